// A LINK file name that still holds a label no line above defined is no key
// of an online spreadsheet: nothing is fetched, and the line is refused with
// the label it names.

#include "../engine/validate/ValidateFixture.h"
#include "TinyHttpServer.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Download.h"
#include "foundation/u_IniFile.h"

using plyvane::test::TinyHttpServer;
using plyvane::test::ValidateTest;

TEST_F(ValidateTest, LinkNameWithAnUnknownLabelIsRefusedNotFetched) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  TinyHttpServer server([](const QByteArray&) { return TinyHttpServer::Reply("404 Not Found", "<html>no</html>"); });
  ASSERT_TRUE(server.Running());
  const QString settings = SettingsFileName();
  ASSERT_TRUE(
      WriteIniString(settings, QStringLiteral("main"), QStringLiteral("sheet_url"), server.Url("/export?key=#KEY#")));
  WriteFile(QStringLiteral("lk.csv"), QStringLiteral("Name,Cost\nFox,1\nWisp,2\n"));
  struct Case {
    const char* script;
    const char* refusal;
  } cases[] = {
      // Defined only below the LINK line: unknown in every step.
      {"CARDS=2\nLINK=[file]\n[file]=lk.csv", "2: Label unknown in LINK file name: <[FILE]>"},
      {"LINKPOST=ON\nLINK=[file]\n[file]=lk.csv", "2: Label unknown in LINK file name: <[FILE]>"},
      // A label that another unknown label leaves behind.
      {"[file]=[base]\nLINK=[file]\n[base]=lk", "2: Label unknown in LINK file name: <[BASE]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QStringList log = Validate(QString::fromUtf8(c.script));
    const QString refusal = QString::fromUtf8(c.refusal) + QStringLiteral(", define it on a line above the LINK line");
    EXPECT_TRUE(log.contains(refusal)) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Validation aborted")));
    EXPECT_TRUE(log.filter(QStringLiteral("download")).isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_FALSE(DeckValid());
  }
  EXPECT_EQ(server.Requests(), 0);
  // A key without brackets is fetched when the settings allow it: nobody
  // answers the question here.
  Validate(QStringLiteral("LINK=sheetkey"));
  EXPECT_EQ(server.Requests(), 0);
  DMBase().AllowOutsideFiles = true;
  Validate(QStringLiteral("LINK=sheetkey"));
  DMBase().AllowOutsideFiles = false;
  EXPECT_GT(server.Requests(), 0);
  WriteIniString(settings, QStringLiteral("main"), QStringLiteral("sheet_url"), QString());
}
