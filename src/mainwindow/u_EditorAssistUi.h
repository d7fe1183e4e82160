#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <array>

#include "ui/u_EditorAssist.h"

class QKeyEvent;

class QAction;
class QLabel;
class QListWidget;
class QSplitter;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class QFont;
class TDeck;
class TScriptEditor;
class TfrmMain;

// The help the main window adds around its script editors: the hint bar
// with the syntax of the caret line, the preview panes (label values,
// colours, images, flag letters), completion of lines, names, labels and
// parameters, snippets and the custom buttons, the keys file, the text
// tools and the contextual hint strips. One per main window; every editor
// tab is attached to it.
class TEditorAssist : public QObject {
  Q_OBJECT
 public:
  explicit TEditorAssist(TfrmMain* main);
  ~TEditorAssist() override;

  // Widgets the main window places: the hint bar below the editors, the
  // preview panes right of the log, the custom buttons beside the editors
  // and the hint strips above them.
  QWidget* HintBar() const { return pnHint_; }
  // The log and the preview panes right of it share a splitter.
  QSplitter* PreviewPanes() const { return pnPreview_; }
  void AttachLog(QWidget* log);
  QWidget* CustomPanel() const { return pnCustom_; }
  QWidget* HintStrips() const { return pnStrips_; }

  // Reads the seen hints, the snippets and the custom panel's place from
  // the options; once, after the settings were read.
  void Start();
  // The custom panel left of the editors (0), right of them (1) or hidden (2).
  void SetCustomPanel(int place);
  // The custom panel's least height: every button at its own height.
  void KeepCustomButtonsWhole();
  // Key, mouse and caret handling of one editor tab.
  void AttachEditor(TScriptEditor* editor);

  // ---- Syntax hint and previews ----
  void UpdateSyntaxHint();
  const TSyntaxHint& CurrentHint() const { return hint_; }
  QString HintHtml() const;
  bool HintBarVisible() const;
  // Each shown pane takes its share of the log panel's width ("wid_*_preview",
  // per cent); dragging a splitter stores the new shares.
  void ApplyPaneWidths();
  void PaneWidthsChanged();
  QPlainTextEdit* ValuePreview() const { return memPreview_; }
  QLabel* ImagePreview() const { return imgPreview_; }
  QListWidget* FlagsList() const { return clbPreview_; }
  // Applies the ticked flag letters to the caret line's flags parameter.
  void ApplyCheckedFlags();
  // The same flags on every line of the caret line's directive.
  void ApplyFlagsToAllLines();
  // Ticked items first, then by text.
  void SortFlags();
  // The first letters of the ticked items, in list order.
  QString CheckedFlags() const;
  // Error lines, highlighted lines and block lines coloured; the bracket at
  // the caret and its partner marked.
  void RefreshMarks(TScriptEditor* editor);

  // ---- Completion ----
  // Ctrl+Space: labels after "[", frames after "<", directive and function names.
  void Autocomplete();
  QMenu* AutocompleteMenu() const { return popAuto_; }
  // Ctrl+F12 / Ctrl+Shift+F12.
  void CompleteParameters(bool all);

  // ---- Snippets, custom buttons and keys ----
  void LoadShortcuts();
  void InsertSnippet(QChar letter);
  void CustomClick(const QString& caption);
  const TSnippets& Snippets() const { return snippets_; }
  void LoadKeys();
  bool SaveKeys();

  // ---- Text tools ----
  void IndentAll(bool add);
  void ChangeCase();
  void DuplicateLine();
  void DeleteLine();
  void CommentDirective(bool add);
  void ConvertText();
  void CycleFont(bool forward);
  void InsertImageEncoding();
  void InsertFolder();
  void InsertPdfFields(bool withNames);
  void InsertText(const QString& text);

  // ---- Insert pickers ----
  // The label window (frames when `frames`): the text it makes (a name, or
  // ICON / HTMLIMAGE lines through IconLinesFromLabel and
  // HtmlImageLinesFromLabel); empty when cancelled. Unset: the actions do nothing.
  std::function<QString(TDeck& deck, bool frames)> PickLabel;
  // The icon-font picker: the glyph text to insert, empty when cancelled. Unset: Ctrl+F5 does nothing.
  std::function<QString()> PickIconGlyph;
  void PickColor();
  void PickFont(bool html);
  void PickImage();
  void PickGradient();
  void PickLinkOrInclude(bool link);
  void PickExpression();
  // The font the next font pick writes, in place of the font dialog (tests, scripted runs).
  std::function<bool(QFont& font)> ChooseFont;

  // ---- Log ----
  // Puts the caret on the line a log line names and selects its word.
  bool LogLineGoTo(const QString& logLine);

  // ---- Contextual hints ----
  bool HintPending(int n) const;
  void ShowHintPanel(int n);
  void DismissHint(int n);
  void DismissAllHints();
  void ResetHints();
  QStringList DisplayedHints() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateWidgets();
  void UpdatePreview(const QString& line, int column);
  void UpdateFlags(const QString& line);
  void CompleteLine(TScriptEditor* editor);
  bool HandleKeyPress(TScriptEditor* editor, class QKeyEvent* key);
  // The key is one of a window command's keys.
  bool IsCommandKey(const QKeyEvent& key) const;
  // A line completion proposed and not yet taken: Return, End or Right take
  // it, Escape, Backspace or Delete decline it, and any other key that types
  // or moves takes it back before it acts; true when the key is spent.
  bool HandlePendingCompletion(TScriptEditor* editor, QKeyEvent* key);
  bool CompletionPending(const TScriptEditor* editor) const;
  void RevertCompletion(TScriptEditor* editor);
  // Puts the chosen autocomplete entry at the caret in place of the
  // selection (the typed prefix) or, without one, of the `typed`
  // characters before the caret that the entry begins with.
  void InsertCompletion(TScriptEditor* editor, const QString& text, int typed);
  void ReplaceLine(TScriptEditor* editor, int line, const QString& text);
  void SetEditorText(TScriptEditor* editor, const QString& text);
  void SaveSeenFlags();

  TfrmMain* main_;
  TSyntaxHint hint_;
  TSnippets snippets_;
  bool lineCompletion_ = false;
  // The line completion on offer: its editor, the proposed text's range and
  // the document's state right after it was inserted.
  struct TPendingCompletion {
    const TScriptEditor* Editor = nullptr;
    int Start = 0;
    int End = 0;
    int Revision = -1;
    int UndoSteps = -1;
  } pending_;
  int flagsRow_ = 0;
  int paramRow_ = 0;
  QString previewImage_;
  int htmlFontCounter_ = 1;
  std::array<bool, CONTEXT_HINT_COUNT> seen_{};
  QHash<int, QWidget*> strips_;  // displayed hint strips by hint number

  QWidget* pnHint_ = nullptr;
  QLabel* rieHint_ = nullptr;
  QSplitter* pnPreview_ = nullptr;
  int shownPanes_ = -1;  // which panes the widths were last applied for
  QPlainTextEdit* memPreview_ = nullptr;
  QLabel* imgPreview_ = nullptr;
  QListWidget* clbPreview_ = nullptr;
  QWidget* pnCustom_ = nullptr;
  QVBoxLayout* customLayout_ = nullptr;
  QWidget* pnStrips_ = nullptr;
  QVBoxLayout* stripsLayout_ = nullptr;
  QMenu* popAuto_ = nullptr;
};
