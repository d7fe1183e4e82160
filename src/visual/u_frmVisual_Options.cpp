// The block's options: the rulers, grid and snap boxes of the editor, read
// from the block's opening line and written back only when the user changed
// one of them.
#include <QCheckBox>
#include <QLabel>

#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_IniFile.h"
#include "visual/u_frmVisual.h"

namespace {

const QString kOptionsSection = QStringLiteral("form_vis");

}  // namespace

void TfrmVisual::ShowBlockOptions(const QString& options) {
  optionsRead_ = options;
  DMBase().SetVisualEditorOptions(options);
  const struct {
    QCheckBox* box;
    const char* key;
  } boxes[] = {{cboHRuler_, "vis_show_hruler"},       {cboVRuler_, "vis_show_vruler"},
               {cboShowGrid_, "vis_show_grid"},       {cboSnapPosi_, "vis_snap_posi"},
               {cboSnapSize_, "vis_snap_size"},       {cboSnapPosiAll_, "vis_snap_posi_all"},
               {cboSnapSizeAll_, "vis_snap_size_all"}};
  for (const auto& b : boxes) b.box->setChecked(ReadSettingBool(kOptionsSection, QLatin1String(b.key), false));
  SetGridStepX(ReadSettingFloat(kOptionsSection, QStringLiteral("vis_steph_grid"), 10));
  SetGridStepY(ReadSettingFloat(kOptionsSection, QStringLiteral("vis_stepv_grid"), 10));
  optionsShown_ = BoxOptions();
}

QString TfrmVisual::BoxOptions() const {
  // The letters in the order of the opening line.
  const bool checked[] = {
      cboHRuler_->isChecked(),      cboVRuler_->isChecked(),     cboShowGrid_->isChecked(), snapOption_, sizeOption_,
      cboSnapPosiAll_->isChecked(), cboSnapSizeAll_->isChecked()};
  const char letters[] = "HVGPSXY";
  QString text;
  for (int i = 0; i < 7; ++i)
    if (checked[i]) text += QLatin1Char(letters[i]);
  return text + QStringLiteral(", ") + FloatToStrG(GridStepX()) + QStringLiteral(", ") + FloatToStrG(GridStepY());
}

void TfrmVisual::ShowSnapFlags(bool snap, bool size) {
  const bool was = showingSnapFlags_;
  showingSnapFlags_ = true;
  cboSnapPosi_->setChecked(snap);
  cboSnapSize_->setChecked(size);
  showingSnapFlags_ = was;
}

void TfrmVisual::ShowSnapScope(bool object) {
  labSnapScope_->setText(object ? QStringLiteral("This object") : QStringLiteral("New objects"));
  labSnapScope_->setToolTip(object ? QStringLiteral("The selected object's own grid flags")
                                   : QStringLiteral("The grid flags new objects get"));
}

QString TfrmVisual::OptionsLine() const {
  const QString now = BoxOptions();
  return now == optionsShown_ ? optionsRead_ : now;
}
