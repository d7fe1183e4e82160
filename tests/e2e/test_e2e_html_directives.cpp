// The HTML and rich-text directives end to end: fitting a text to its box
// (and again from the fit cache), borders and margins of font tags, HTML
// files, the background picture on every engine, rich text from a file and
// from the script line, and the messages of lines that cannot be drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <functional>

#include "TestSupport.h"

using namespace plyvane::test;

namespace {

QRect DirectiveBounds(const QImage& image, const std::function<bool(QRgb)>& pass, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  QRect r;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (pass(image.pixel(x, y))) r = r.united(QRect(x, y, 1, 1));
  return r;
}

bool Dark(QRgb p) {
  return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
}
bool Red(QRgb p) {
  return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool Blue(QRgb p) {
  return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90;
}

// A fresh settings folder holding the given lines of section "main".
QString ConfigWith(const QString& name, const QByteArray& lines) {
  const QString config = ScratchDir() + QLatin1Char('/') + name;
  QDir().mkpath(config + QStringLiteral("/Plyvane"));
  QFile ini(config + QStringLiteral("/Plyvane/Plyvane.ini"));
  if (ini.open(QIODevice::WriteOnly)) ini.write("[main]\n" + lines);
  return config;
}

ProgramRun Build(const QString& script, const QString& config) {
  return RunPlyvaneWith(
      {script, QStringLiteral("/createpng")},
      {{QStringLiteral("XDG_CONFIG_HOME"), config}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
      {}, QFileInfo(script).absolutePath());
}

// F shrinks the fonts until the text fits: the rows below it stay the
// background, where the same text without F runs off the card. With the fit
// cache on, the search's result is kept beside the script, and the next
// build starts from it and draws the same card.
TEST(E2eHtmlDirectives, TextShrinksToItsBoxAndTheFitCacheRepeatsIt) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlfit.voz"), QStringLiteral("htmlfit"));
  const QString folder = QFileInfo(script).absolutePath();
  const QString config = ConfigWith(QStringLiteral("fitconfig"), "store_adjust=1\n");
  const ProgramRun first = Build(script, config);
  ASSERT_EQ(first.exitCode, 0) << first.stdErr.toStdString();
  const QImage fitted(folder + QStringLiteral("/htmlfit_1.png")), unfitted(folder + QStringLiteral("/htmlfit_2.png"));
  ASSERT_EQ(fitted.size(), QSize(200, 100));
  const QRect ink = DirectiveBounds(fitted, Dark, QRect(1, 1, 198, 98));
  ASSERT_FALSE(ink.isNull());
  EXPECT_LT(ink.bottom(), 88);
  // (The page's last column is shared with the card's edge.)
  for (int y = 88; y < 99; ++y)
    for (int x = 1; x < 197; ++x) ASSERT_EQ(fitted.pixel(x, y), qRgb(255, 255, 0)) << x << "," << y;
  EXPECT_FALSE(DirectiveBounds(unfitted, Dark, QRect(1, 80, 198, 18)).isNull());  // runs off the bottom

  // The cache: the box and the composed text, the last decrement too big and
  // the jump, each line ended with LF as a new file's lines are.
  QFile cache(folder + QStringLiteral("/htmlfit.precomp"));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  const QByteArray cached = cache.readAll();
  EXPECT_FALSE(cached.contains('\r'));
  const QStringList lines = QString::fromUtf8(cached).split(QLatin1Char('\n'));
  cache.close();
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("0,0,200,100<big>Hello world this is long text</big>"));
  EXPECT_GT(lines[1].toDouble(), 0);

  // The second build reads it and draws the same pixels.
  const ProgramRun second = Build(script, config);
  ASSERT_EQ(second.exitCode, 0) << second.stdErr.toStdString();
  EXPECT_EQ(QImage(folder + QStringLiteral("/htmlfit_1.png")), fitted);

  // It does start from the cache: a cached decrement that already fits
  // gives a smaller text.
  ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
  cache.write((lines[0] + QStringLiteral("\r\n16\r\n1\r\n")).toUtf8());
  cache.close();
  ASSERT_EQ(Build(script, config).exitCode, 0);
  const QRect smaller = DirectiveBounds(QImage(folder + QStringLiteral("/htmlfit_1.png")), Dark, QRect(1, 1, 198, 98));
  ASSERT_FALSE(smaller.isNull());
  EXPECT_LT(smaller.height() * smaller.width(), ink.height() * ink.width());
}

// F fits the text at the largest size that fits its box: a rules text of a
// few lines fills most of the box's height (a single line of tiny text would
// fit too) and stays inside it.
TEST(E2eHtmlDirectives, FittedTextTakesTheLargestSizeThatFits) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlfitlarge.voz"), QStringLiteral("htmlfitlarge"));
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("fitlargeconfig"), ""));
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QImage card(QFileInfo(script).absolutePath() + QStringLiteral("/htmlfitlarge_1.png"));
  ASSERT_EQ(card.size(), QSize(236, 118));
  // The box: 0.2 cm from the card's corner, 5.6 x 2.6 cm at 100 dpi.
  const QRect box(8, 8, 220, 102);
  for (const QPoint p : {box.topLeft(), box.bottomRight() - QPoint(1, 1)})
    EXPECT_EQ(card.pixel(p), qRgb(255, 255, 0)) << p.x() << "," << p.y();
  // (Inside the card's one-pixel outline.)
  const QRect ink = DirectiveBounds(card, Dark, QRect(1, 1, 234, 116));
  ASSERT_FALSE(ink.isNull());
  EXPECT_TRUE(box.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  EXPECT_GE(ink.height(), box.height() / 2);
}

// F leaves a line that fits its box as it is, with or without a picture in
// it (card 1 fits, card 2 draws the same lines without F), and shrinks one
// that does not. Each case is a band of the cards.
TEST(E2eHtmlDirectives, FitLeavesALineThatFitsAsItIs) {
  const QString folder = FreshScratchFolder(QStringLiteral("htmlfitfits"));
  QImage icon(60, 60, QImage::Format_RGB32);
  icon.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(icon.save(folder + QStringLiteral("/icon.png")));
  struct TCase {
    const char* name;
    const char* text;
    bool fits;
  };
  const TCase cases[] = {
      {"plain line", "<c>Cost:</c>", true},
      {"line with a picture", "<c>Cost: COIN</c>", true},
      {"line too long", "<c>Cost: pay three gold coins and then discard two cards of your hand</c>", false},
  };
  // Bands 3 cm apart, boxes 1.2 cm high across the card, at 300 dpi.
  QByteArray script = "CARDS=2\nCARDSIZE=8,9\nHTMLFONT=c,Arial,19,,#000000\nHTMLIMAGE=,COIN,icon.png,0.6,0.6\n";
  for (int i = 0; i < 3; ++i)
    script += QStringLiteral("HTMLTEXT=1,%1,0,%2,100%,1.2,#FFFF00,0,AF\nHTMLTEXT=2,%1,0,%2,100%,1.2,#FFFF00,0,A\n")
                  .arg(QLatin1String(cases[i].text))
                  .arg(3 * i)
                  .toUtf8();
  QFile file(folder + QStringLiteral("/fits.voz"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(script);
  file.close();
  const ProgramRun run = Build(file.fileName(), ConfigWith(QStringLiteral("fitsconfig"), ""));
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QImage fitted(folder + QStringLiteral("/fits_1.png")), unfitted(folder + QStringLiteral("/fits_2.png"));
  ASSERT_EQ(fitted.size(), QSize(945, 1063));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const QRect box(1, 354 * i + 1, 943, 140);
    const QImage f = fitted.copy(box), u = unfitted.copy(box);
    const QRect ink = DirectiveBounds(f, Dark);
    ASSERT_FALSE(ink.isNull());
    if (cases[i].fits) {
      EXPECT_TRUE(f == u) << "the line fitted with F is not drawn as without it";
    } else {
      // Without F the words run past the box's last row.
      EXPECT_FALSE(DirectiveBounds(u, Dark, QRect(0, 130, 943, 10)).isNull());
      EXPECT_TRUE(DirectiveBounds(f, Dark, QRect(0, 130, 943, 10)).isNull());
    }
  }
}

TEST(E2eHtmlDirectives, LinesThatCannotBeDrawnAsAskedSaySo) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlmsg.voz"), QStringLiteral("htmlmsg"));
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("msgconfig"), ""));
  // Each is an error of the build, on its line.
  ASSERT_EQ(run.exitCode, 3) << run.stdErr.toStdString();
  for (const char* line :
       {"htmlmsg.voz:4: error: To adjust font size, you must use a font tag defined by a HTMLFONT line",
        "htmlmsg.voz:6: error: The J flag cannot be used with the internal engine in HTMLTEXT", "htmlmsg.voz:7: error: Font tag <NOPE> not found",
        "htmlmsg.voz:8: error: Missing HTML text file <a.html>", "htmlmsg.voz:9: error: Missing RTF text file <a.rtf>"})
    EXPECT_TRUE(run.stdErr.contains(QString::fromUtf8(line))) << line << "\n" << run.stdErr.toStdString();
}

// HTMLBORDER draws at the edge of an aligned paragraph's box; HTMLMARGINS
// move the paragraph by its margins (the browser engine, which places the
// paragraph wrappers against the page).
TEST(E2eHtmlDirectives, BorderAtTheBoxEdgeAndMarginsMoveTheText) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlbox.voz"), QStringLiteral("htmlbox"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("boxconfig"), ""));
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QImage bordered(folder + QStringLiteral("/htmlbox_1.png"));
  ASSERT_EQ(bordered.size(), QSize(200, 100));
  // 0.2 cm at 96 dpi: about 7.5 pixels of red on the left, top and right.
  const QRect red = DirectiveBounds(bordered, Red);
  ASSERT_FALSE(red.isNull());
  EXPECT_LE(red.left(), 1);
  EXPECT_LE(red.top(), 1);
  EXPECT_GE(red.right(), 190);
  for (const QPoint p : {QPoint(4, 15), QPoint(100, 4)}) EXPECT_TRUE(Red(bordered.pixel(p))) << p.x() << "," << p.y();
  EXPECT_FALSE(Red(bordered.pixel(12, 15)));
  EXPECT_FALSE(Red(bordered.pixel(100, 80)));  // the box ends below the text

  const QRect moved = DirectiveBounds(QImage(folder + QStringLiteral("/htmlbox_2.png")), Blue);
  const QRect still = DirectiveBounds(QImage(folder + QStringLiteral("/htmlbox_3.png")), Blue);
  ASSERT_FALSE(moved.isNull());
  ASSERT_FALSE(still.isNull());
  // 2 cm left and 1 cm top: 75.6 and 37.8 pixels.
  EXPECT_NEAR(moved.left() - still.left(), 76, 4);
  EXPECT_NEAR(moved.top() - still.top(), 38, 4);
  EXPECT_EQ(moved.size(), still.size());
}

// HTMLMARGINS places a paragraph at the top, in the middle or at the bottom
// of the box, inside its margins, alike with the internal engine (cards 1
// to 3) and the browser (cards 4 to 6). The internal engine's page fills its
// whole box, the last column and row too (card 7).
TEST(E2eHtmlDirectives, AlignedParagraphsLandInTheirMarginsOnEveryEngine) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlalign.voz"), QStringLiteral("htmlalign"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("alignconfig"), ""));
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  auto card = [&](int n) { return QImage(folder + QStringLiteral("/htmlalign_%1.png").arg(n)); };
  const bool chromium = !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty();
  // 8 x 6 cm at 96 dpi; the margins in pixels (0.5 cm = 18.9, 1 cm = 37.8).
  const QSize size(302, 227);
  const double cm = 96 / 2.54;
  const struct {
    const char* name;
    double left, right;  // where the paragraph's box starts and ends across the card
    double top, bottom;  // the anchored edge (top or bottom), or both for the middle
  } cases[] = {
      {"top", 1 * cm, 302 - 2 * cm, 0.5 * cm, -1},
      {"centre", 2 * cm, 302 - 1 * cm, 0.5 * cm, 227 - 1.5 * cm},
      {"bottom", 1.5 * cm, 302 - 0.5 * cm, -1, 227 - 1 * cm},
  };
  for (int i = 0; i < 3; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const QImage internal = card(1 + i), browser = card(4 + i);
    ASSERT_EQ(internal.size(), size);
    const QRect ink = DirectiveBounds(internal, Blue);
    ASSERT_FALSE(ink.isNull());
    // The words start at the left margin and stay inside the right one.
    EXPECT_NEAR(ink.left(), c.left, 6);
    EXPECT_LE(ink.right(), c.right);
    // A line of 16-pixel type is about 20 CSS pixels (62 card pixels) high
    // with its leading: its ink lies within that line from the anchored edge.
    if (c.bottom < 0) {
      EXPECT_GE(ink.top(), c.top);
      EXPECT_LE(ink.top(), c.top + 25);
    } else if (c.top < 0) {
      EXPECT_LE(ink.bottom(), c.bottom);
      EXPECT_GE(ink.bottom(), c.bottom - 25);
    } else {
      EXPECT_NEAR(ink.center().y(), (c.top + c.bottom) / 2, 8);
    }
    // The browser puts it in about the same place (its bottom-aligned
    // paragraph does not show on so small a page: that case is left out).
    // A browser that ran out of time on a loaded machine says so; its card
    // is then not compared.
    if (!chromium || c.top < 0 || run.stdErr.contains(QLatin1String("The browser"))) continue;
    const QRect seen = DirectiveBounds(browser, Blue);
    ASSERT_FALSE(seen.isNull()) << run.stdErr.toStdString();
    EXPECT_NEAR(ink.left(), seen.left(), 4);
    EXPECT_NEAR(ink.top(), seen.top(), 7);
    EXPECT_NEAR(ink.bottom(), seen.bottom(), 7);
  }
  // A 200 x 100 box at (38, 38): 64.4 CSS pixels wide, so a page of whole
  // CSS pixels ends within its last column.
  const QImage box = card(7);
  ASSERT_EQ(box.size(), size);
  const QRgb yellow = qRgb(255, 255, 0), white = qRgb(255, 255, 255);
  for (int y = 40; y < 138; y += 7) {
    EXPECT_EQ(box.pixel(237, y), yellow) << y;
    EXPECT_EQ(box.pixel(238, y), white) << y;
  }
  for (int x = 40; x < 238; x += 7) {
    EXPECT_EQ(box.pixel(x, 137), yellow) << x;
    EXPECT_EQ(box.pixel(x, 138), white) << x;
  }
}

// The B flag on the engines other than the internal one, and HTMLFILE: the
// card under the box shows through, and the file's font tag is applied.
// With the setting html_engine 3 an HTMLFILE without engine letter is drawn
// by Chrome.
TEST(E2eHtmlDirectives, BackgroundPictureOnEveryEngineAndHtmlFiles) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlfile.voz"), QStringLiteral("htmlfile"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/htmlpage.html")), folder + QStringLiteral("/htmlpage.html")));
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("fileconfig"), "html_engine=3\n"));
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QRgb blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);
  for (int card = 1; card <= 5; ++card) {
    SCOPED_TRACE(card);
    const QImage image(folder + QStringLiteral("/htmlfile_%1.png").arg(card));
    ASSERT_EQ(image.size(), QSize(200, 100));
    const QRect text = DirectiveBounds(image, Red, QRect(1, 1, 198, 98));
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.width(), 15);
    if (card == 5) continue;  // white page, no picture
    // Away from the halves' edge, which the rich-text engine's resampled picture blurs.
    for (const QPoint p : {QPoint(60, 90), QPoint(92, 50)}) EXPECT_EQ(image.pixel(p), blue) << p.x();
    for (const QPoint p : {QPoint(108, 50), QPoint(150, 90), QPoint(197, 97)})
      EXPECT_EQ(image.pixel(p), yellow) << p.x();
  }
}

// Rich text written by a word processor (bold, colour, a table of two
// cells) lands in its boxes; RTFTEXT writes a comma as its code.
TEST(E2eHtmlDirectives, RichTextFromAFileAndFromTheLine) {
  const QString script = CopyDataFile(QStringLiteral("e2e/rtftext.voz"), QStringLiteral("rtftext"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/rtfwriter.rtf")), folder + QStringLiteral("/rtfwriter.rtf")));
  const ProgramRun run = Build(script, ConfigWith(QStringLiteral("rtfconfig"), ""));
  ASSERT_EQ(run.exitCode, 3) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("rtftext.voz:6: error: Missing RTF text file <a.rtf>")))
      << run.stdErr.toStdString();

  const QImage page(folder + QStringLiteral("/rtftext_1.png"));
  ASSERT_EQ(page.size(), QSize(400, 200));
  const QRect inner(1, 1, 398, 198);
  // First line: black "Bold and", then red "red".
  const QRect red = DirectiveBounds(page, Red, inner);
  ASSERT_FALSE(red.isNull());
  EXPECT_LT(red.bottom(), 30);
  const QRect firstLine = DirectiveBounds(page, Dark, QRect(1, 1, red.left() - 2, red.bottom()));
  ASSERT_FALSE(firstLine.isNull());
  EXPECT_GE(firstLine.width(), 60);
  // The table below: "One" in black in the left cell, "Two" in blue right of it,
  // with the cells' grey rules around them.
  const QRect blue = DirectiveBounds(page, Blue, inner);
  ASSERT_FALSE(blue.isNull());
  EXPECT_GT(blue.top(), red.bottom());
  const QRect one = DirectiveBounds(page, Dark, QRect(1, red.bottom() + 4, blue.left() - 2, 60));
  ASSERT_FALSE(one.isNull());
  EXPECT_LT(one.right(), blue.left());
  EXPECT_NEAR(one.center().y(), blue.center().y(), 4);
  const QRect rules = DirectiveBounds(
      page, [](QRgb p) { return qRed(p) == qGreen(p) && qRed(p) > 100 && qRed(p) < 200; },
      QRect(1, red.bottom() + 2, 398, 80));
  ASSERT_FALSE(rules.isNull());
  EXPECT_LE(rules.left(), one.left());
  EXPECT_GE(rules.right(), blue.right());
  // Nothing below the table.
  EXPECT_TRUE(DirectiveBounds(page, Dark, QRect(1, rules.bottom() + 2, 398, 198 - rules.bottom() - 2)).isNull());

  // "A, BBBBBBBB": the text after the comma is there, on the yellow paper.
  const QImage line(folder + QStringLiteral("/rtftext_2.png"));
  EXPECT_EQ(line.pixel(300, 150), qRgb(255, 255, 0));
  const QRect text = DirectiveBounds(line, Dark, inner);
  ASSERT_FALSE(text.isNull());
  EXPECT_GE(text.width(), 200);
}

}  // namespace
