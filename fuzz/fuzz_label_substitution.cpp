// Label substitution: the input's lines of the form "[NAME]=value" are
// labels, the other lines the text substituted with them, plainly and as
// markup.
#include <QString>
#include <QStringList>

#include "FuzzSupport.h"
#include "foundation/u_TarCounters.h"
#include "foundation/u_Function_Substitute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TLabelStore labels;
  QStringList text;
  for (const QString& line : input.split(QLatin1Char('\n'))) {
    const qsizetype close = line.indexOf(QStringLiteral("]="));
    if (line.startsWith(QLatin1Char('[')) && close > 0)
      labels.AddLabel(line.left(close + 1), line.mid(close + 2));
    else
      text.append(line);
  }
  const QString joined = text.join(QLatin1Char('\n'));
  TarCounters counters;
  SubstituteLabels(joined, counters, &labels, true);
  SubstituteLabels(joined, counters, nullptr, false);
  ReplaceLabelCounts(joined, &labels, true);
  SubstituteLabelsInMarkup(joined, 1, 1, &labels, TarCounters(), QStringLiteral("{"), QStringLiteral("}"));
  return 0;
}
