// Every function of the string, range, CALC, sequence and combining families
// has its handler: a well-formed call of one never reports "Wrong function".
#include "LabelPassFixture.h"
#include "engine/labels/u_FunctionTables.h"

namespace {

// Walks the function table, whose rows count from 1, and checks the handler of each row whose name
// is in the list. Rows outside the list are passed over unchecked, so a new function is covered
// only once its name is added here.
TEST(LabelFunctionHandlers, EveryBuiltFamilyIsRegistered) {
  const QStringList built = {"AUTOLABEL",   "AUTORANGE",   "CALC",       "CASESTRING",  "COLRGB",      "CONCAT",
                             "CONCAT1",     "ENVIRONMENT", "EVAL",       "EXPAND",      "GRADIENTSEQ", "GROUP",
                             "HTMLTOANSI",  "INDEX",       "JOIN",       "LABELRANGE",  "LABELSTRING", "LABELSUB",
                             "LENGTH",      "LOOKUP",      "PRODUCT",    "RANGEADD",    "RANGECOUNT",  "RANGEINS",
                             "RANGEINT",    "RANGELABEL",  "RANGEMERGE", "RANGEMUL",    "RANGEREM",    "RANGEREP",
                             "RANGESUB",    "RANGETRANS",  "REPEAT",     "REPLACE",     "ROUND",       "SCHEMA",
                             "STRINGLABEL", "STRINGSUB",   "TOKENIZE",   "TOKENIZESEQ", "TRANSLATE",   "TRIMSTRING"};
  QStringList found;
  for (int row = 1; row <= kLabelFunctionCount; ++row) {
    const TLabelFunctionInfo& info = LabelFunctionInfo(row);
    if (built.contains(QLatin1String(info.Name))) {
      EXPECT_TRUE(bool(info.Handler)) << info.Name;
      found << info.Name;
    }
  }
  // A listed name that has no row in the table never enters the loop's check, so only this count
  // shows it. A row without a handler is still counted.
  EXPECT_EQ(found.size(), built.size());
}

}  // namespace
