// HTMLTEXT end to end: a card with HTMLFONT tags, a coloured box and an
// inline picture, built by the program and read back from the PNG it wrote.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <functional>

#include "TestSupport.h"

using namespace plyvane::test;

namespace {

QRect Bounds(const QImage& image, const std::function<bool(QRgb)>& pass) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (pass(image.pixel(x, y))) r = r.united(QRect(x, y, 1, 1));
  return r;
}

TEST(E2eHtml, StyledTextBoxAndInlinePictureOnTheCard) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmltext.voz"), QStringLiteral("html"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/htmldot.png")), folder + QStringLiteral("/htmldot.png")));
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/createpng")}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();

  for (int card = 1; card <= 2; ++card) {
    SCOPED_TRACE(card);
    const QImage image(folder + QStringLiteral("/htmltext_%1.png").arg(card));
    ASSERT_EQ(image.size(), QSize(200, 100));
    // The body's 8 CSS pixels of margin at 300 dpi are 25 card pixels; the
    // 20 x 8 box is 62 x 25.
    const QRect box = Bounds(image, [](QRgb p) { return p == qRgb(0, 0xA0, 0); });
    EXPECT_NEAR(box.left(), 25, 2);
    EXPECT_NEAR(box.top(), 25, 2);
    EXPECT_NEAR(box.width(), 62, 2);
    EXPECT_NEAR(box.height(), 25, 2);
    // Bold red text below the box, italic blue text right of it, and the
    // picture right of that, on one line.
    const QRect below(0, box.bottom() + 1, 200, 100 - box.bottom() - 2);
    const QRect dot = Bounds(image.copy(below), [](QRgb p) { return p == qRgb(255, 0, 0); });
    ASSERT_FALSE(dot.isNull());
    // Left of the picture, whose smoothed edge is red too.
    const QImage text = image.copy(below).copy(0, 0, dot.left() - 2, below.height());
    const QRect red = Bounds(text, [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80; });
    const QRect blue = Bounds(text, [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80; });
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    EXPECT_GE(red.width(), 40);  // "Bold" at 24 points
    EXPECT_GT(blue.left(), red.right());
    EXPECT_GT(red.height(), blue.height());  // the bigger font
    EXPECT_NEAR(dot.width(), 12, 1);         // 4 CSS pixels
    EXPECT_NEAR(dot.height(), 12, 1);
    EXPECT_GE(dot.left(), blue.right() - 2);
  }
  // The Y flag of card 2 kept its document; card 1's was never a file.
  const QStringList kept = QDir(folder).entryList({QStringLiteral("temp*_000002.html")}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("temp*_000001.html")}, QDir::Files).isEmpty());
  QFile doc(folder + u'/' + kept[0]);
  ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(doc.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold; "))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("font-style:italic; ")));
  EXPECT_TRUE(html.startsWith(QStringLiteral("<body style=\"height:100vh; \" bgcolor=\"#FFFFFF\";>")));
}

// The B flag: the card under the box becomes the page's background picture,
// so the text lies on the card instead of on the white page. With H the
// picture is mirrored before the page is, so the card comes out unmirrored
// while the text is mirrored.
TEST(E2eHtml, BackgroundPictureShowsTheCardUnderTheText) {
  const QString script = CopyDataFile(QStringLiteral("e2e/htmlback.voz"), QStringLiteral("htmlback"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/createpng")}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QRgb blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);
  for (int card = 1; card <= 2; ++card) {
    SCOPED_TRACE(card);
    const QImage image(folder + QStringLiteral("/htmlback_%1.png").arg(card));
    ASSERT_EQ(image.size(), QSize(200, 100));
    for (const QPoint p : {QPoint(2, 2), QPoint(60, 90), QPoint(97, 50)}) EXPECT_EQ(image.pixel(p), blue) << p.x();
    for (const QPoint p : {QPoint(103, 50), QPoint(150, 90), QPoint(197, 97)})
      EXPECT_EQ(image.pixel(p), yellow) << p.x();
    // Inside the rectangles' one-pixel black outlines.
    const QRect text = Bounds(image.copy(3, 3, 194, 94), [](QRgb p) {
                         return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
                       }).translated(3, 3);
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.width(), 20);  // "Hi" at 24 points
    // Body margin of 8 CSS pixels: 25 card pixels from the left, or from the
    // right when mirrored.
    if (card == 1)
      EXPECT_NEAR(text.left(), 25, 3);
    else
      EXPECT_NEAR(199 - text.right(), 25, 3);
  }
}

}  // namespace
