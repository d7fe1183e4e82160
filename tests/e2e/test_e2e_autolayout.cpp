// "/AUTOMONO", "/AUTOCOLOR" and "/AUTOINV": the real program appends the
// automatic layout of a deck's linked fields to the script, without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "TestSupport.h"
#include "foundation/u_Function_Color.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

namespace {

const char* const kScript = "LINK=autolayout.csv\nCARDSIZE=6,9\nDPI=100\n";

// The block for black on white; the inverse swaps the two colours.
QString Block(const QString& text, const QString& back) {
  return QStringLiteral(
             "VISUAL=, 10, 10\n"
             "<FRAME_NAME>=0%,0%,50%,33%\n"
             "<FRAME_COST>=50%,0%,50%,33%\n"
             "<FRAME_TEXT>=0%,33%,100%,66%\n"
             "<FRAME_TEXT_2>=2%,35%,96%,62%\n"
             "FONT=Arial,24,F,T,B\n"
             ";Field: NAME\n"
             "TEXT=\"1-{(NAME)}\",[NAME],<FRAME_NAME>\n"
             "FONT=Arial,24,F,T,B\n"
             ";Field: COST\n"
             "TEXT=\"1-{(COST)}\",[COST],<FRAME_COST>\n"
             "RECTANGLE=\"1-{(TEXT)}\",<FRAME_TEXT>,B\n"
             "FONT=Arial,12,F,T,B\n"
             ";Field: TEXT\n"
             "TEXT=\"1-{(TEXT)}\",[TEXT],<FRAME_TEXT_2>,LEFT,WWTOP\n"
             "ENDVISUAL\n")
      .replace(QStringLiteral(",T,B"), u',' + text + u',' + back)
      .replace(QStringLiteral(">,B\n"), QStringLiteral(">,") + back + u'\n');
}

// The deck and its CSV in a folder of the test's own; the script's path.
QString CopyDeck(const QString& folderName, const QByteArray& script = kScript) {
  const QString csv = plyvane::test::CopyDataFile(QStringLiteral("e2e/autolayout.csv"), folderName);
  const QString path = QFileInfo(csv).absolutePath() + QStringLiteral("/autolayout.voz");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(script);
  return path;
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(E2eAutoLayout, MonoAndInverseAppendTheBlockOfTheLinkedFields) {
  const struct {
    const char* option;
    const char* text;
    const char* back;
  } cases[] = {
      {"/AUTOMONO", "#000000", "#FFFFFF"}, {"/automono", "#000000", "#FFFFFF"}, {"/AUTOINV", "#FFFFFF", "#000000"}};
  for (const auto& k : cases) {
    const QString script = CopyDeck(QStringLiteral("autolayout-") + QString::fromLatin1(k.option).mid(1));
    const ProgramRun run = RunPlyvane({script, QString::fromLatin1(k.option)});
    EXPECT_EQ(run.exitCode, 0) << k.option << run.stdErr.toStdString();
    EXPECT_EQ(QString::fromUtf8(Contents(script)),
              QString::fromLatin1(kScript) + Block(QString::fromLatin1(k.text), QString::fromLatin1(k.back)))
        << k.option;
    // The result is a deck the program builds.
    const ProgramRun build = RunPlyvane({script, QStringLiteral("/CREATEPNG")});
    EXPECT_EQ(build.exitCode, 0) << build.stdErr.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(script).absolutePath() + QStringLiteral("/autolayout_2.png")));
  }
}

TEST(E2eAutoLayout, ColourPicksAPairThatReads) {
  const QString script = CopyDeck(QStringLiteral("autolayout-color"));
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/AUTOCOLOR")});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString text = QString::fromUtf8(Contents(script));
  const QRegularExpression font(QStringLiteral("FONT=Arial,24,F,(#[0-9A-F]{6}),(#[0-9A-F]{6})\n"));
  const QRegularExpressionMatch m = font.match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  const double fore = ColorToHSV(int(HtmlToColor(m.captured(1)).value)).v;
  const double back = ColorToHSV(int(HtmlToColor(m.captured(2)).value)).v;
  EXPECT_GT(qAbs(fore - back), 50);
  // The same pair throughout: the whole block is the mono one in these colours.
  EXPECT_EQ(text, QString::fromLatin1(kScript) + Block(m.captured(1), m.captured(2)));
}

TEST(E2eAutoLayout, OnlyLaysOutAndKeepsTheFileAsItWas) {
  // With an output switch too, only the layout is made; CR LF line ends
  // and a last line without a break stay as they were.
  const QString script = CopyDeck(QStringLiteral("autolayout-pdf"), "LINK=autolayout.csv\r\nCARDSIZE=6,9\r\nDPI=100");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/AUTOMONO"), QStringLiteral("/CREATEPDF")});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString folder = QFileInfo(script).absolutePath();
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
  QString expected = QStringLiteral("LINK=autolayout.csv\nCARDSIZE=6,9\nDPI=100\n") +
                     Block(QStringLiteral("#000000"), QStringLiteral("#FFFFFF"));
  expected.chop(1);
  expected.replace(u'\n', QStringLiteral("\r\n"));
  EXPECT_EQ(QString::fromUtf8(Contents(script)), expected);
}

TEST(E2eAutoLayout, AScriptThatIsNotValidIsLeftAlone) {
  const QByteArray broken = "LINK=missing.csv\nCARDSIZE=6,9\nRECTANGLE=1,x\n";
  const QString script = CopyDeck(QStringLiteral("autolayout-invalid"), broken);
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/AUTOINV")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("is not valid: no layout was added"))) << run.stdErr.toStdString();
  EXPECT_EQ(Contents(script), broken);
  // No script at all: nothing to lay out.
  EXPECT_EQ(RunPlyvane({QStringLiteral("/AUTOMONO")}).exitCode, 1);
}
