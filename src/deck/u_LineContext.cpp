// The state one script line reads and changes, handed to whoever runs it.
#include "deck/u_LineContext.h"

TLineContext::TLineContext(TDeck& deck, TScriptValues& values, TRangeReading& ranges, const TCardPlacement& placement,
                           TDeckTraces& traces)
    : deck_(deck),
      values_(values),
      ranges_(ranges),
      placement_(placement),
      traces_(traces),
      labels_(values.LabelNames, values.LabelValues) {}
