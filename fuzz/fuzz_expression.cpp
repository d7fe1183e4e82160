// The input as a script expression, evaluated with and without braces.
#include <QString>

#include "FuzzSupport.h"
#include "foundation/u_TarCounters.h"
#include "foundation/u_Function_Expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TarCounters counters;
  EvalExpression(text, counters);
  TarCounters braced;
  EvalBracedExpression(text, braced);
  return 0;
}
