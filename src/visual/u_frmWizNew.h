#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "visual/u_WizNewData.h"
#include "visual/u_WizNewText.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TDeck;

// The new-deck wizard: a starter script from a card and page set-up, IMAGE,
// TEXT and FONT lines composed with the directive wizard, optional labels
// (named colours, a grid of cells, a folder's pictures) and a linked file
// with an automatic layout of its fields; or, instead, one ready template of
// a print service. The caller reads the confirmed and visual flags and the
// result lines after the modal run. The choices are kept in the settings
// section "wizard" between uses.
class TfrmWizNew : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWizNew(QWidget* parent = nullptr);
  ~TfrmWizNew() override;

  // What the window asks of its caller; each has a working default.
  // Runs a dialog modally (the directive wizard); its result code.
  std::function<int(QDialog&)> RunModal;
  // The colour picker: the chosen "#RRGGBB", empty when cancelled.
  std::function<QString(const QString& color)> PickColor;
  // The folder picker: the chosen folder, empty when cancelled.
  std::function<QString(const QString& title, const QString& start)> ChooseFolder;
  // The linked-file open dialog: the chosen file, empty when cancelled.
  std::function<QString()> OpenLinkFile;

  // The deck the directive wizard draws its preview with (not owned).
  void SetDeck(TDeck* deck) { deck_ = deck; }
  // Fills the four template boxes from a templates file; false (the boxes
  // offer only "None", the reason shown on the page) when it cannot be read.
  bool LoadTemplates(const QString& file);
  const QList<TWizService>& Services() const { return services_; }

  // The choices as the controls hold them, and back.
  TWizNewChoices Choices() const;
  void SetChoices(const TWizNewChoices& choices);
  // Reads (true) or writes (false) the page choices of section "wizard".
  void LoadSaveSettings(bool load);

  // "Confirm" (false) and "Confirm + Visual" (true): the template chosen, or
  // the checked choices composed; the window closes once the engine finds
  // the result valid.
  void GenerateScript(bool visual);
  // One message per failed check; the cleaned number fields are written back.
  bool ValidateInput();
  // Validates the result lines with the engine; when they are not valid,
  // shows why and answers false.
  bool ValidateResult();
  // Template i of a service (its box's item i + 1), comment marker expanded,
  // into the result lines.
  void LoadServiceTemplate(const QString& service, int index);
  void LoadArtscowTemplate(int index) { LoadServiceTemplate(QStringLiteral("Artscow"), index); }
  void LoadPrintAndPlayTemplate(int index) { LoadServiceTemplate(QStringLiteral("Print & Play"), index); }
  void LoadPrintersStudioTemplate(int index) { LoadServiceTemplate(QStringLiteral("Printer's Studio"), index); }
  void LoadGameCrafterTemplate(int index) { LoadServiceTemplate(QStringLiteral("The Game Crafter"), index); }

  void SetConfirmed(bool on) { confirmed_ = on; }
  void SetVisual(bool on) { visual_ = on; }
  bool Confirmed() const { return confirmed_; }
  bool Visual() const { return visual_; }
  const QStringList& ResultLines() const { return result_; }

  // The pages' buttons, for the window and for tests.
  void AddDirective(const QString& keyword);  // "Add" (IMAGE), "Add text" (TEXT), "Add font" (FONT)
  void ModifySelected(bool imagePage);
  void DeleteSelected(bool imagePage);
  void ChooseBorderColor();
  void BrowseImageFolder();
  void BrowseLinkFile();

  QTabWidget* Pages() const { return pages_; }
  QListWidget* ImageList() const { return lbImages_; }
  QListWidget* TextList() const { return lbText_; }
  // The template box of a service by its name ("Artscow", ...).
  QComboBox* TemplateBox(const QString& service) const;

 private:
  void CreateControls();
  void UpdateEnabled();
  QGroupBox* RadioGroup(const QString& objectName, const QString& title, const QStringList& items,
                        QButtonGroup*& group);
  // The directive wizard for one line: the parameters it returns, or
  // nothing when cancelled. `upper` receives its keyword case choice.
  bool RunDirectiveWizard(int keywordRow, const QString& params, QString& result, bool& upper);

  TDeck* deck_ = nullptr;
  bool confirmed_ = false;
  bool visual_ = false;
  QStringList result_;
  QList<TWizService> services_;

  QTabWidget* pages_ = nullptr;
  QLineEdit* edCardW_ = nullptr;
  QLineEdit* edCardH_ = nullptr;
  QButtonGroup* rgBorder_ = nullptr;
  QGroupBox* gbBorderCol_ = nullptr;
  QLineEdit* edBorderCol_ = nullptr;
  QLineEdit* edBorderThi_ = nullptr;
  QButtonGroup* rgPageSize_ = nullptr;
  QGroupBox* gbCustSize_ = nullptr;
  QLineEdit* edWidth_ = nullptr;
  QLineEdit* edHeight_ = nullptr;
  QButtonGroup* rgOrientation_ = nullptr;
  QButtonGroup* rgDPI_ = nullptr;
  QGroupBox* gbCustDPI_ = nullptr;
  QLineEdit* edCustDPI_ = nullptr;
  QLineEdit* edCardNumber_ = nullptr;
  QGroupBox* gbMargins_ = nullptr;
  QLineEdit* edLeft_ = nullptr;
  QLineEdit* edRight_ = nullptr;
  QLineEdit* edTop_ = nullptr;
  QLineEdit* edBottom_ = nullptr;
  QCheckBox* cbCenterPage_ = nullptr;
  QLineEdit* edGapH_ = nullptr;
  QLineEdit* edGapV_ = nullptr;
  QButtonGroup* rgUnits_ = nullptr;
  QButtonGroup* rgBaseRange_ = nullptr;
  QLineEdit* edLinkFile_ = nullptr;
  QCheckBox* cbAutoLink_ = nullptr;
  QCheckBox* cbGridLink_ = nullptr;
  QCheckBox* cbFrames_ = nullptr;
  QListWidget* lbImages_ = nullptr;
  QListWidget* lbText_ = nullptr;
  QLineEdit* edPathImageDir_ = nullptr;
  QButtonGroup* rgImageName_ = nullptr;
  QCheckBox* cbLabColor_ = nullptr;
  QCheckBox* cbLabGrid_ = nullptr;
  QLineEdit* edGridRow_ = nullptr;
  QLineEdit* edGridCol_ = nullptr;
  QCheckBox* cbGridVis_ = nullptr;
  QComboBox* cbTGC_ = nullptr;
  QComboBox* cbPrintersStudio_ = nullptr;
  QComboBox* cbArtscow_ = nullptr;
  QComboBox* cbPrintAndPlay_ = nullptr;
  QLabel* labTemplates_ = nullptr;
};
