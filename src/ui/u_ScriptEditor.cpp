/*
 * A plain text editor for scripts with a line number gutter, an active line and marks. The gutter
 * is a child widget that owns no data: it passes its paint event back to the editor, which keeps
 * its width, scrolling and painting in step with the text through the signals connected in the
 * constructor. The active line and the marks share one list of extra selections, rebuilt at each
 * caret move. Files dropped or pasted go to the DropFiles callback when one is set; everything
 * else takes the text control's own way.
 */
#include "ui/u_ScriptEditor.h"

#include <QDropEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QUrl>

#include "foundation/u_TColor.h"

// The strip left of the text that shows the line numbers.
class TLineNumberGutter : public QWidget {
 public:
  explicit TLineNumberGutter(TScriptEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  // Painted by the editor because the block geometry it needs is protected in QPlainTextEdit.
  void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

 private:
  TScriptEditor* editor_;
};

namespace {


}  // namespace

TScriptEditor::TScriptEditor(QWidget* parent) : QPlainTextEdit(parent) {
  // Made before the signals are connected, as their handlers use it.
  gutter_ = new TLineNumberGutter(this);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFrameShape(QFrame::NoFrame);
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(10);
  setFont(font);
  activeLine_ = QColor(0xF0, 0xF0, 0xF0);
  gutterText_ = Qt::black;
  gutterStart_ = Qt::white;
  gutterEnd_ = QColor(0xF0, 0xF0, 0xF0);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) { UpdateGutter(r, dy); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { MarkActiveLine(); });
  UpdateGutterWidth();
  MarkActiveLine();
}

QStringList TScriptEditor::Lines() const {
  QStringList lines;
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) lines.append(b.text());
  return lines;
}

void TScriptEditor::ReplaceText(int start, int length, const QString& text) {
  QTextCursor c(document());
  // characterCount() includes the closing paragraph mark, so the last valid position is one less:
  // in "abc" it is 3. Start 2 with length 10 is cut to 2 to 3 and replaces the "c".
  c.setPosition(std::clamp(start, 0, document()->characterCount() - 1));
  c.setPosition(std::clamp(start + length, 0, document()->characterCount() - 1), QTextCursor::KeepAnchor);
  c.insertText(text);
}

void TScriptEditor::SetText(const QString& text) {
  // Switching undo off empties both stacks; the text goes in unrecorded.
  document()->setUndoRedoEnabled(false);
  ReplaceWholeText(text);
  document()->setUndoRedoEnabled(true);
}

void TScriptEditor::ReplaceWholeText(const QString& text) {
  // The same text again is no edit: the document keeps its clean state.
  if (text != toPlainText()) {
    // Inserting through a cursor keeps the undo history, which setPlainText would clear; with undo
    // on, the whole replacement can be undone.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(text);
  }
  moveCursor(QTextCursor::Start);
}

void TScriptEditor::GoToLine(int line) {
  // Lines count from 0 here, while the gutter shows them from 1: 4 goes to the line numbered 5. A
  // negative number goes to the first line, one past the end leaves the caret alone.
  const QTextBlock block = document()->findBlockByNumber(std::max(0, line));
  if (!block.isValid()) return;
  QTextCursor c(block);
  setTextCursor(c);
  centerCursor();
}

void TScriptEditor::InsertAtCaret(const QString& text) {
  textCursor().insertText(text);
}

int TScriptEditor::SelectionStart() const {
  return textCursor().selectionStart();
}

int TScriptEditor::SelectionLength() const {
  return textCursor().selectionEnd() - textCursor().selectionStart();
}

void TScriptEditor::Select(int start, int length) {
  const int last = document()->characterCount() - 1;
  QTextCursor c(document());
  c.setPosition(std::clamp(start, 0, last));
  // The anchor stays at the start and the caret lands at the end of the range, both held inside
  // the document.
  c.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TScriptEditor::ApplyColors(const TEditorColors& colors) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(colors.BackColor));
  p.setColor(QPalette::Text, ToQColor(colors.TextColor));
  setPalette(p);
  QFont f = font();
  // Qt refuses a point size of zero or less, hence the lower limit of 1.
  f.setPointSize(std::max(1, colors.FontSize));
  setFont(f);
  // Measured after the font is set, since the tab stop is a multiple of that font's blank: 4
  // blanks of 8 pixels give 32.
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * std::max(1, colors.TabWidth));
  activeLine_ = ToQColor(colors.ActiveLineColor);
  gutterText_ = ToQColor(colors.GutterFontColor);
  gutterStart_ = ToQColor(colors.GutterColor1);
  gutterEnd_ = ToQColor(colors.GutterColor2);
  // The digits' width follows the new font, so the margin has to be worked out again.
  UpdateGutterWidth();
  MarkActiveLine();
  gutter_->update();
}

int TScriptEditor::GutterWidth() const {
  int digits = 3;
  for (int n = std::max(1, blockCount()); n >= 1000; n /= 10) ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

QWidget* TScriptEditor::Gutter() const {
  return gutter_;
}

void TScriptEditor::UpdateGutterWidth() {
  // Only frees the space left of the text; the gutter itself gets its place and size in
  // resizeEvent.
  setViewportMargins(GutterWidth(), 0, 0, 0);
}

void TScriptEditor::UpdateGutter(const QRect& rect, int dy) {
  // A scroll moves the pixels already painted, leaving just the uncovered strip to paint;
  // otherwise the band beside the changed text is repainted.
  if (dy)
    gutter_->scroll(0, dy);
  else
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  if (rect.contains(viewport()->rect())) UpdateGutterWidth();
}

void TScriptEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect cr = contentsRect();
  // The gutter lies in the editor's contents area, in the margin beside the viewport, so its
  // height has to be set by hand at every resize.
  gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TScriptEditor::MarkActiveLine() {
  QTextEdit::ExtraSelection line;
  line.format.setBackground(activeLine_);
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  // With FullWidthSelection, a cursor without a selection colours its whole line.
  line.cursor.clearSelection();
  // The call replaces the entire list, so the marks must be handed over again each time or they
  // would vanish at the next caret move.
  setExtraSelections(QList<QTextEdit::ExtraSelection>{line} + marks_);
}

void TScriptEditor::SetMarks(const QList<QTextEdit::ExtraSelection>& marks) {
  // Kept, because the list is rebuilt from them whenever the caret moves.
  marks_ = marks;
  MarkActiveLine();
}

void TScriptEditor::PaintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  QLinearGradient gradient(0, 0, gutter_->width(), 0);
  gradient.setColorAt(0, gutterStart_);
  gradient.setColorAt(1, gutterEnd_);
  painter.fillRect(event->rect(), gradient);
  painter.setPen(gutterText_);
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  // The content offset turns document coordinates into viewport ones; from there each block's top
  // is the bottom of the one before.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int h = fontMetrics().height();
  // Starts at the first visible block and stops below the area to paint, so the cost does not grow
  // with the length of the script.
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top())
      painter.drawText(0, top, gutter_->width() - 4, h, Qt::AlignRight, QString::number(block.blockNumber() + 1));
    block = block.next();
    top = bottom;
  }
}

namespace {

// The local files a drop carries; empty for text and for other URLs.
QStringList DroppedLocalFiles(const QMimeData* source) {
  QStringList files;
  if (!source || !source->hasUrls()) return files;
  // URLs that are not local are left out; a mixed drop yields just its local files.
  for (const QUrl& url : source->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  return files;
}

}  // namespace

bool TScriptEditor::canInsertFromMimeData(const QMimeData* source) const {
  // Without this the text control could refuse a clipboard that holds only files, and
  // insertFromMimeData would not be reached.
  if (DropFiles && !DroppedLocalFiles(source).isEmpty()) return true;
  return QPlainTextEdit::canInsertFromMimeData(source);
}

// A drag of files is the window's: the editor shows no drop caret and, on
// the drop, leaves its caret where it was, so the line goes in there (the
// text control would put it under the pointer, in the middle of a line).
void TScriptEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (DropFiles && !DroppedLocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    QPlainTextEdit::dragEnterEvent(event);
}

// Decides by the same test as the enter event; the base handler would otherwise take over at the
// first move and show its drop caret.
void TScriptEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (DropFiles && !DroppedLocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    QPlainTextEdit::dragMoveEvent(event);
}

void TScriptEditor::dropEvent(QDropEvent* event) {
  // Without a callback the list stays empty, so the drop falls through to the text control.
  const QStringList files = DropFiles ? DroppedLocalFiles(event->mimeData()) : QStringList();
  if (files.isEmpty()) {
    QPlainTextEdit::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  DropFiles(files);
}

void TScriptEditor::insertFromMimeData(const QMimeData* source) {
  // A paste of files takes the same route as a drop, so their paths are not inserted as text by
  // the control.
  const QStringList files = DropFiles ? DroppedLocalFiles(source) : QStringList();
  if (files.isEmpty()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  DropFiles(files);
}
