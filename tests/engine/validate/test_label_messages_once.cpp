// Validation works the labels out more than once (two steps, and again for
// each round FRAMEREC adds): a wrong call or a warning of a label line is
// still logged once.
#include "ValidateFixture.h"

using plyvane::test::ValidateTest;

TEST_F(ValidateTest, ALabelLineGivesEachMessageOnce) {
  QFile bad(folder + QStringLiteral("/bad.pdf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no pdf");
  bad.close();
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"CARDS=1\n[c]=RANGEINT(1-5)\n", "Wrong function <RANGEINT("},
      {"CARDS=1\nFRAMEREC=4\n[c]=RANGEINT(1-5)\n", "Wrong function <RANGEINT("},
      {"CARDS=1\n[e]=ENVIRONMENT()\n", "Wrong function <ENVIRONMENT("},
      {"CARDS=1\n[a]=AUTORANGE(200000)\n", "Wrong function <AUTORANGE("},
      {"CARDS=1\n[p]=PDFPAGES(bad.pdf)\n", "PDF file not readable"},
      {"CARDS=1\nFRAMEREC=3\n[p]=PDFPAGES(bad.pdf)\n", "PDF file not readable"},
      // The linked-data pass meets a LABELMERGE line in each of its runs too.
      {"CARDS=1\nLABELMERGE=maybe\n", "Invalid LABELMERGE switch value <maybe>"},
      {"CARDS=1\nLABELMERGE=\n", "Wrong directive <LABELMERGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QStringList log = Validate(QString::fromUtf8(c.script));
    EXPECT_EQ(log.filter(QString::fromUtf8(c.message)).size(), 1) << log.join(u'\n').toStdString();
  }
  // Two lines with the same wrong call each give theirs.
  const QStringList log = Validate(QStringLiteral("CARDS=1\n[a]=RANGEINT(1-5)\n[b]=RANGEINT(1-5)\n"));
  EXPECT_EQ(log.filter(QStringLiteral("Wrong function <RANGEINT(")).size(), 2) << log.join(u'\n').toStdString();
}
