// The section cycle run from the command line: each section built alone,
// what each pass writes written, and the script left as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::ScratchDir;

using plyvane::test::ReadBytes;

namespace {

// "Frame" (N) stays on in every pass; "Fronts" and "Backs" are built alone,
// "Backs" twice, each repetition saving a file of its own number.
QString SectionScript(const QString& lastFlags) {
  return QStringLiteral(
             "CARDS=2\n"
             "CARDSIZE=2,3\n"
             "DPI=50\n"
             "section=Frame,on,N\n"
             "RECTANGLE=1-2,0,0,2,3,#00FF00\n"
             "ENDSECTION\n"
             "SECTION=Fronts,ON\n"
             "RECTANGLE=1-2,0.5,0.5,1,1,#FF0000\n"
             "SAVE=1,fronts.png\n"
             "ENDSECTION\n"
             "SECTION=Backs,OFF,%1,2\n"
             "RECTANGLE=1-2,0.5,0.5,1,1,#0000FF\n"
             "SAVE=1,backs_INFO(B).png\n"
             "ENDSECTION\n")
      .arg(lastFlags);
}

QRgb CentrePixel(const QString& file) {
  const QImage image(file);
  return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

}  // namespace

TEST(E2eSections, CycleBuildWritesEachPassAndLeavesTheScriptAsItWas) {
  struct Case {
    const char* name;
    const char* lastFlags;
    const char* action;
    QStringList written;  // the PNG files, sorted
  } cases[] = {
      {"cyclebuild", "", "/CYCLEBUILD", {"backs_1.png", "backs_2.png", "fronts.png"}},
      {"aflag", "A", "/EXEC", {"backs_1.png", "backs_2.png", "fronts.png"}},
      {"once", "", "/EXEC", {"fronts.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("sections_") + QString::fromUtf8(c.name));
    const QString script = folder + QStringLiteral("/deck.voz");
    {
      QFile f(script);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(SectionScript(QString::fromUtf8(c.lastFlags)).toUtf8());
    }
    const QByteArray before = ReadBytes(script);

    const ProgramRun run = RunPlyvane({script, QString::fromUtf8(c.action)});
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), c.written);
    EXPECT_EQ(ReadBytes(script), before);
    // Each pass had its own section alone: red for the fronts, blue (not
    // red over it) for the backs, the frame of the N section in both.
    EXPECT_EQ(CentrePixel(folder + QStringLiteral("/fronts.png")), 0xFF0000u);
    for (const QString& file : c.written) {
      const QImage image(folder + u'/' + file);
      EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x00FF00u) << file.toStdString();
      if (file.startsWith(QStringLiteral("backs"))) {
        EXPECT_EQ(CentrePixel(folder + u'/' + file), 0x0000FFu) << file.toStdString();
      }
    }
  }
}

// Blanks around a section's name are not part of it: the cycle switches the
// section off in the other section's pass, and "/(A)=OFF" reaches it.
TEST(E2eSections, BlanksAroundASectionNameAreNotPartOfIt) {
  const QString script = QStringLiteral(
      "CARDS=1\nCARDSIZE=2,2\nDPI=20\nBORDER=NONE\n"
      "SECTION= A ,ON\nRECTANGLE=1,0,0,2,2,#FF0000\nSAVE=1,a.png\nENDSECTION\n"
      "SECTION=B,OFF\nSAVE=1,b.png\nENDSECTION\n");
  struct Case {
    const char* name;
    QStringList switches;
    const char* file;  // the picture B's pass saved, which A must have left white
  } cases[] = {
      {"cycle", {QStringLiteral("/CYCLEBUILD")}, "b.png"},
      {"switch", {QStringLiteral("/(A)=OFF"), QStringLiteral("/(B)=ON"), QStringLiteral("/EXEC")}, "b.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder =
        plyvane::test::FreshScratchFolder(QStringLiteral("sections_blanks_") + QString::fromUtf8(c.name));
    const QString file = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(file, script.toUtf8()));
    const ProgramRun run = RunPlyvane(QStringList{file} + c.switches);
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    EXPECT_EQ(CentrePixel(folder + u'/' + QString::fromUtf8(c.file)), 0xFFFFFFu);
  }
}
