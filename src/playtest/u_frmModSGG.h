#pragma once

#include <QDialog>
#include <functional>

#include "export/u_ScreentopJson.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TDeck;

// "Screentop - JSON creation": the variants and anchors texts of the current
// deck, shown in the memo and copied to the clipboard for the service. The
// fields are kept in the script's own settings file beside it (or in
// "mod_SGG.ini" for a deck without a file).
class TfrmModSGG : public QDialog {
  Q_OBJECT
 public:
  TfrmModSGG(TDeck* deck, QWidget* parent = nullptr);
  ~TfrmModSGG() override;

  // The texts of the virtual table's DECK records ("Read data from the script").
  std::function<TScreentopDeckTexts()> DeckTexts;

  void Create();
  void SetDefaults();
  void ReadFromScript();
  void CopyToClipboard();

  TScreentopVariantFields VariantFields() const;
  TScreentopAnchorFields AnchorFields() const;
  void SetFields(const TScreentopVariantFields& v, const TScreentopAnchorFields& a);
  QTabWidget* Pages() const { return pcoSGG_; }
  QPlainTextEdit* Memo() const { return memWork_; }
  QLabel* FramesLabel() const { return labFrames_; }

 private:
  TDeck* deck_;
  QString settingsFile_;
  QPlainTextEdit* memWork_ = nullptr;
  QTabWidget* pcoSGG_ = nullptr;
  QLineEdit *edtKindVar_, *edtFrontAsset_, *edtFrontRange_, *edtFrontOffset_, *edtBackAsset_, *edtBackRange_,
      *edtBackOffset_;
  QComboBox* cboNameVar_ = nullptr;
  QLineEdit *edtKindAnc_, *edtNameAnc_, *edtCap_, *edtRot_, *edtCon_, *edtTil_, *edtFrames_, *edtContW_, *edtContH_,
      *edtOffX_, *edtOffY_;
  QCheckBox* chkRelative_ = nullptr;
  QLabel* labFrames_ = nullptr;
};
