#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

#include "deck/u_DeckViews.h"
#include "foundation/u_Encoding.h"

class TLineNumberGutter;

// The script editor of one deck tab: a plain text editor with a gutter of
// line numbers and the active line marked, seen by the deck through
// IDeckEditor. It remembers the encoding and line endings its file was read
// with, so that saving writes the file back the same way.
class TScriptEditor : public QPlainTextEdit, public IDeckEditor {
  Q_OBJECT
 public:
  explicit TScriptEditor(QWidget* parent = nullptr);

  // IDeckEditor
  QString Text() const override { return toPlainText(); }
  QStringList Lines() const override;
  int CaretLine() const override { return textCursor().blockNumber(); }
  void ReplaceText(int start, int length, const QString& text) override;
  void ApplyColors(const TEditorColors& colors) override;

  // A script loaded, reverted or reloaded: the text is set without an undo
  // step and the undo history is cleared, so that undoing can never bring
  // back the text of another file. The document's modified flag is left
  // alone (the deck keeps its own).
  void SetText(const QString& text);
  // An edit of the whole text (indentation, replace all, conversions): one
  // undoable step.
  void ReplaceWholeText(const QString& text);
  // Puts the caret at the start of the 0-based line and shows it.
  void GoToLine(int line);
  // Inserts the text at the caret.
  void InsertAtCaret(const QString& text);
  // The selection as start and length in characters.
  int SelectionStart() const;
  int SelectionLength() const;
  void Select(int start, int length);

  // Line colours and bracket marks decided outside the editor, drawn over
  // the active line's mark.
  void SetMarks(const QList<QTextEdit::ExtraSelection>& marks);
  const QList<QTextEdit::ExtraSelection>& Marks() const { return marks_; }

  const TTextFormat& FileFormat() const { return format_; }
  void SetFileFormat(const TTextFormat& format) { format_ = format; }

  // The gutter's width in pixels for the current line count (three digits at least).
  int GutterWidth() const;
  QWidget* Gutter() const;
  void PaintGutter(QPaintEvent* event);

  // Files dropped or pasted on the editor (local files only), which go in at
  // the caret, not at the drop point; unset, they are dropped as text like
  // any other drop.
  std::function<void(const QStringList& files)> DropFiles;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateGutterWidth();
  void UpdateGutter(const QRect& rect, int dy);
  void MarkActiveLine();

  TLineNumberGutter* gutter_ = nullptr;
  TTextFormat format_;
  QList<QTextEdit::ExtraSelection> marks_;
  QColor activeLine_;
  QColor gutterText_;
  QColor gutterStart_;
  QColor gutterEnd_;
};
