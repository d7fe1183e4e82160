// The block's options: the rulers, grid and snap boxes of the editor, read
// from the block's opening line and written back only when the user changed
// one of them.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include "foundation/u_Float.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "visual/u_frmVisual.h"

namespace {

const QString kOptionsSection = QStringLiteral("form_vis");

}  // namespace

void TfrmVisual::ShowBlockOptions(const QString& options) {
  optionsRead_ = options;
  // The block's options decide; only what they leave out (no item at all, a
  // step that is no number) comes from the stored settings, which opening
  // the editor does not write.
  const QStringList items = SplitDelimited(options);
  const QString letters = items.isEmpty() ? QString() : UpperCase(items[0]);
  const struct {
    QCheckBox* box;
    char letter;
    const char* key;
  } boxes[] = {{cboHRuler_, 'H', "vis_show_hruler"},         {cboVRuler_, 'V', "vis_show_vruler"},
               {cboShowGrid_, 'G', "vis_show_grid"},         {cboSnapPosi_, 'P', "vis_snap_posi"},
               {cboSnapSize_, 'S', "vis_snap_size"},         {cboSnapPosiAll_, 'X', "vis_snap_posi_all"},
               {cboSnapSizeAll_, 'Y', "vis_snap_size_all"}};
  for (const auto& b : boxes)
    b.box->setChecked(items.isEmpty() ? ReadSettingBool(kOptionsSection, QLatin1String(b.key), false)
                                      : letters.contains(QLatin1Char(b.letter)));
  const auto step = [&](int item, const char* key) {
    double value = 0;
    if (item < items.size() && TryStrToFloat(items[item].trimmed(), value)) return value;
    return ReadSettingFloat(kOptionsSection, QLatin1String(key), 10);
  };
  SetGridStepX(step(1, "vis_steph_grid"));
  SetGridStepY(step(2, "vis_stepv_grid"));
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

bool TfrmVisual::SnapBoxesShowOptions() const {
  // On the frames tab the boxes are the selected frame's.
  return SelectedIndex() < 0 && (!pages_ || pages_->currentIndex() == 0);
}

QString TfrmVisual::OptionsLine() const {
  const QString now = BoxOptions();
  return now == optionsShown_ ? optionsRead_ : now;
}
