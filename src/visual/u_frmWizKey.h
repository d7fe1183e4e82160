#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "visual/u_DirectivePreview.h"
#include "visual/u_WizKeyText.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class TDeck;
class TfrmVisual;
class QListWidget;

// The directive wizard: one row of controls per parameter group of a
// directive, the line composed again on every change and drawn on a card
// through the engine beside the form. In editor mode the editor's line is
// rewritten as the form changes; in dialog mode the caller reads the
// composed text afterwards.
class TfrmWizKey : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWizKey(QWidget* parent = nullptr);
  ~TfrmWizKey() override;

  void SetKeywordIndex(int row) { keywordIndex_ = row; }
  void SetDeck(TDeck* deck) { deck_ = deck; }
  void SetParameterText(const QString& text) { initialText_ = text; }
  // The script editor whose line the wizard writes as the user types.
  void SetEditor(QPlainTextEdit* editor);
  void SetEditorLine(int line) { editorLine_ = line; }
  void SetEditorMode(bool on) { editorMode_ = on; }
  void SetOpenPicker(bool on) { openPicker_ = on; }
  void SetCurrentParameter(int n) { currentParameter_ = n; }
  void SetInlineComment(const QString& text) { inlineComment_ = text; }
  void SetIndent(int blanks) { indent_ = blanks; }
  void SetTrailingBlanks(int blanks) { trailingBlanks_ = blanks; }
  // The script the preview draws the line in: its lines, its folder and the
  // line's index (-1: the line is added at the end). In editor mode the
  // editor's text is taken when this is not set.
  void SetPreviewScript(const QStringList& lines, const QString& folder, int lineIndex);
  void SetPreviewCard(int card) { preview_.SetCard(card); }
  // Visual mode: the composed parameters go to an object of the visual
  // editor (its list position), which draws it again at every change.
  void SetVisualObject(int index) { visualObject_ = index; }
  void SetVisualEditor(TfrmVisual* editor) { visualEditor_ = editor; }
  void SetVisualMode(bool on) { visualMode_ = on; }
  void WriteVisualObject(const QString& params);

  // Makes the rows; after the setters above, before the window is shown.
  void BuildParameterPanels();

  QString ComposedText() const { return composed_; }
  bool UppercaseKeyword() const;
  // The whole line as the form gives it: keyword, "=" and the parameters.
  QString ComposedLine() const;

  // The value edits in line order, the groups they belong to, the preview.
  const QList<QLineEdit*>& ValueEdits() const { return edits_; }
  const QList<TWizGroup>& Groups() const { return groups_; }
  const TDirectivePreview& Preview() const { return preview_; }
  // Composes and draws the preview now instead of after the short pause.
  void RefreshPreview();

  void actConfirmExecute();
  void actCancelExecute();
  void actHelpExecute();
  // Esc and closing the window cancel as "Cancel" does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddPanel(int panelIndex, const TWizGroup& group);
  void EditChange(QLineEdit* edit);
  void Compose();
  // Draws the preview after the short pause, or abandons a running one for it.
  void SchedulePreview();
  void WriteWizardLine(const QString& params);
  QString LineFor(const QString& params) const;
  void PickColorFor(QLineEdit* edit);
  void PickGradientFor(QLineEdit* edit);
  void BrowseFor(QLineEdit* edit, TWizExtra kind);
  void ChooseFontFor(QLineEdit* edit);
  void PickRectFor(int firstEdit, int count);
  void SwitchPercentFor(int firstEdit);
  void SetRangeFor(QLineEdit* edit);
  void ChooseLabelFor(QLineEdit* edit);
  void ShowHint(int highlighted);

  int keywordIndex_ = 0;
  TDeck* deck_ = nullptr;
  QString initialText_;
  QPlainTextEdit* editor_ = nullptr;
  int editorUndoSteps_ = 0;  // the editor's undo steps when the wizard opened
  int editorLine_ = -1;
  bool editorMode_ = false;
  bool openPicker_ = false;
  int currentParameter_ = 1;
  QString inlineComment_;
  int indent_ = 0;
  int trailingBlanks_ = 0;
  QString composed_;
  bool loading_ = false;
  bool previewScriptSet_ = false;
  bool previewAgain_ = false;  // a change came in while the preview ran
  QList<TWizGroup> groups_;
  QList<QLineEdit*> edits_;
  QList<QButtonGroup*> choiceGroups_;
  int fontSizeEdit_ = -1;
  int fontFlagEdit_ = -1;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* panels_ = nullptr;
  QLabel* hint_ = nullptr;
  QLineEdit* lineView_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* messages_ = nullptr;
  QCheckBox* uppercase_ = nullptr;
  QTimer* previewTimer_ = nullptr;
  QTimer* timClose_ = nullptr;  // confirms shortly after the rectangle picker's "all"
  QPushButton* pickerButton_ = nullptr;
  int visualObject_ = -1;
  TfrmVisual* visualEditor_ = nullptr;
  bool visualMode_ = false;
  TDirectivePreview preview_;
};
