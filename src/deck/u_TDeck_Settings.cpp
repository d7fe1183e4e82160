// Where a deck's defaults come from, and its labels as the substitution sees them.
#include "deck/u_TDeck.h"

#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"

TDeckSettings ProgramDeckSettings() {
  TDeckSettings s;
  const TDMBase& base = DMBase();
  s.BaseRangeOn = base.BaseRangeOn;
  s.HtmlExpSingle = base.HtmlExpSingle;
  s.ResetHtmlX = base.ResetHtmlX;
  s.FontMultiStep = base.FontMultiStep;
  s.FrameInception = base.FrameInception;
  // Options of the main window, which keeps them in section "main" too.
  const QString main = QStringLiteral("main");
  s.UseTemp = ReadSettingBool(main, QStringLiteral("usetemp"), false);
  s.DpiLow = ReadSettingBool(main, QStringLiteral("dpi_low"), false);
  s.AutoCounters = ReadSettingBool(main, QStringLiteral("auto_counters"), false);
  return s;
}

QString TLineContext::ApplyLabels(const QString& text, TarCounters& counters) const {
  return SubstituteLabels(text, counters, &labels_, true);
}
