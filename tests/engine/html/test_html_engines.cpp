// The engines on a 200 x 100 card: a coloured box and a bold span land where
// the page puts them, every engine reports about the same content size, and
// hostile markup neither crashes nor hangs. Probes look at the box colour and
// at where ink lies, never at glyph pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "foundation/u_TLog.h"
#include "platform/HtmlPage.h"

namespace {

// A green box one line high across the page, then a bold word in black.
const char* const kDocument =
    "<html><head><style>body{margin:0;padding:0;font:10px Arial} div{font:10px "
    "Arial;background-color:#00A000;color:#00A000}"
    " p{margin:0} b{font:bold 10px Arial;color:#000000}</style></head>"
    "<body><div>MMM</div><p><b>Bold</b></p></body></html>";

bool IsGreen(QRgb p) {
  return qGreen(p) > 140 && qRed(p) < 40 && qBlue(p) < 40;
}
bool IsBlue(QRgb p) {
  return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90;
}
bool IsInk(QRgb p) {
  return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110;
}

QRect Bounds(const QImage& image, const std::function<bool(QRgb)>& pass) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (pass(image.pixel(x, y))) r = r.united(QRect(x, y, 1, 1));
  return r;
}

struct EngineCase {
  const char* name;
  int engine;
};

class HtmlEngines : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    card = QImage(200, 100, QImage::Format_RGB32);
    card.fill(Qt::white);
    file = plyvane::test::ScratchDir() + QStringLiteral("/doc.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kDocument);
  }
  THtmlRender Args(int engine) {
    THtmlRender r;
    r.Target = &card;
    r.Source = engine == heInternal || engine == heBrowser ? QString::fromLatin1(kDocument) : file;
    r.LoadMode = engine == heBrowser ? 1 : 0;
    r.DestRect = TRect(0, 0, 200, 100);
    r.PageWidth = 200;
    r.PageHeight = 100;
    r.Dpi = 96;
    r.Log = &log;
    InitAlphaSpec(r.Options.Alpha);
    return r;
  }
  // The content size in card pixels (the browsers report CSS pixels).
  QSizeF Render(int engine, bool capture = true) {
    THtmlRender r = Args(engine);
    r.Capture = capture;
    r.WantSize = true;
    switch (engine) {
      case heRichText:
        RenderRichText(r);
        return {};
      case heInternal:
        return RenderHtmlInternal(r);
      case heBrowser:
        return QSizeF(RenderHtmlExplorer(r)) * (300.0 / 96.0);
      default:
        RenderHtmlChrome(r);
        return {};
    }
  }
  QImage card;
  QString file;
  TLog log;
};

TEST_P(HtmlEngines, BoxAndBoldSpanLandOnTheCard) {
  const int engine = GetParam().engine;
  if (engine >= heBrowser) {
    ASSERT_FALSE(HtmlBrowserProgram().isEmpty()) << "Chromium is not installed";
  }
  Render(engine);
  if (qEnvironmentVariableIsSet("PV_SAVE")) card.save(QStringLiteral("/tmp/i29t/engine%1.png").arg(engine));
  // The box: green across the page from its top, about one 10-pixel line of
  // CSS at 300 dpi high (31 card pixels and the line's leading).
  const QRect box = Bounds(card, IsGreen);
  ASSERT_FALSE(box.isNull()) << log.GetText().toStdString();
  EXPECT_LE(box.top(), 2);
  EXPECT_LE(box.left(), 2);
  EXPECT_GE(box.width(), 190);
  EXPECT_GE(box.height(), 28);
  EXPECT_LE(box.height(), 50);
  EXPECT_TRUE(IsGreen(card.pixel(190, box.center().y())));
  // The bold word: ink below the box, at the left, within the card.
  const int below = box.bottom() + 1;
  const QRect ink = Bounds(card.copy(0, below, 200, 100 - below), IsInk);
  ASSERT_FALSE(ink.isNull());
  EXPECT_LE(ink.top(), 10);
  EXPECT_LE(ink.left(), 10);
  EXPECT_GE(ink.width(), 40);
  EXPECT_LE(ink.right(), 120);
  EXPECT_GE(ink.height(), 15);
}

INSTANTIATE_TEST_SUITE_P(All, HtmlEngines,
                         ::testing::Values(EngineCase{"RichText", heRichText}, EngineCase{"Internal", heInternal},
                                           EngineCase{"Browser", heBrowser}, EngineCase{"Chrome", heChrome}),
                         [](const auto& info) { return std::string(info.param.name); });

class HtmlEngineSizes : public HtmlEngines {
 protected:
  // The internal engine draws a body as the HTML text directives compose it.
  void RenderInternalBody(const char* body) {
    THtmlRender r = Args(heInternal);
    r.Source = QStringLiteral("<body style=\"height:100vh; \" bgcolor=\"#FFFFFF\";>") + QLatin1String(body) +
               QStringLiteral("</body>");
    RenderHtmlInternal(r);
  }
  // The card, of colour `under`, after the internal engine drew a page of
  // the given size into the box (10, 5)-(190, 95) in bands of `bandBytes`.
  QImage DrawBox(qint64 bandBytes, QRgb under, QSize page, const std::function<void(THtmlRender&)>& set = {}) {
    card.fill(under);
    SetHtmlPageBandBytes(bandBytes);
    THtmlRender r = Args(heInternal);
    r.DestRect = TRect(10, 5, 190, 95);
    r.PageWidth = page.width();
    r.PageHeight = page.height();
    if (set) set(r);
    RenderHtmlInternal(r);
    return card.copy();
  }
};

TEST_F(HtmlEngineSizes, TheEnginesAgreeOnTheContentSizeAndMeasuringDrawsNothing) {
  ASSERT_FALSE(HtmlBrowserProgram().isEmpty()) << "Chromium is not installed";
  const QSizeF internal = Render(heInternal, false);
  const QSizeF browser = Render(heBrowser, false);
  EXPECT_EQ(Bounds(card, [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }), QRect());
  // The page is 200 card pixels wide (64 CSS pixels), two 10-pixel lines
  // high; the internal engine gives its page's own width, not a rounding of it.
  EXPECT_EQ(internal.width(), 200);
  EXPECT_NEAR(browser.width(), 200, 6);
  EXPECT_NEAR(internal.height(), browser.height(), 10);
  EXPECT_GE(internal.height(), 62);
  EXPECT_LE(internal.height(), 94);
}

TEST_F(HtmlEngineSizes, RotationAndStretchChangeTheLayoutPage) {
  THtmlRender r = Args(heInternal);
  r.Angle = 90;
  EXPECT_EQ(HtmlLayoutSize(r), QSize(100, 200));
  r.Angle = 0;
  r.StretchH = 200;
  EXPECT_EQ(HtmlLayoutSize(r), QSize(100, 100));
  // A quarter turn draws the box down the left or right side of the card.
  r.StretchH = 100;
  r.Angle = 90;
  RenderHtmlInternal(r);
  const QRect box = Bounds(card, IsGreen);
  ASSERT_FALSE(box.isNull());
  EXPECT_GE(box.height(), 90);
  EXPECT_LE(box.width(), 50);
}

// A paragraph font (a div as high as the page, on a body as high as the
// page) is followed by more text: that text is drawn below the paragraph,
// not pushed off the page.
TEST_F(HtmlEngineSizes, TextAfterAPageHighParagraphIsDrawn) {
  RenderInternalBody(
      "<div style=\"font:8px 'Arial'; color: #000000; text-align:center; height:100vh; \">Title</div>"
      "<span style=\"font:8px 'Arial'; color: #0000FF; \">After</span>");
  const QRect title = Bounds(card, IsInk);
  ASSERT_FALSE(title.isNull()) << log.GetText().toStdString();
  const QRect after = Bounds(card, IsBlue);
  ASSERT_FALSE(after.isNull());
  EXPECT_GT(after.top(), title.bottom());
  EXPECT_LT(after.left(), title.left());  // the title is centred
}

// A paragraph font with a border and a background: the border closes
// below the background, on the page.
TEST_F(HtmlEngineSizes, BorderOfAParagraphFontIsDrawnWhole) {
  RenderInternalBody(
      "<div style=\"font:6px 'Arial'; color: #FFFFFF; text-align:center; height:100vh;    border-style: solid; "
      "border-color: #000000; border-width: 1px; background: #0000FF; \">Box</div>");
  const QRect blue = Bounds(card, IsBlue);
  ASSERT_FALSE(blue.isNull()) << log.GetText().toStdString();
  EXPECT_LT(blue.bottom(), card.height() - 4);
  const QRect below(blue.left() + 4, blue.bottom() + 1, blue.width() - 8, 4);
  EXPECT_FALSE(Bounds(card.copy(below), IsInk).isNull());
}

// A border with rounded corners is rounded as its background is: the
// corners of the box keep the colour under it, the sides are the border's.
TEST_F(HtmlEngineSizes, ARoundedBorderLeavesTheCornersOfItsBox) {
  RenderInternalBody(
      "<div style=\"height:6px; width:40px; border-style: solid; border-color: #000000; border-width: 2px; "
      "border-radius: 8px; background: #0000FF; \"></div>");
  const QRect box = Bounds(card, [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
  ASSERT_FALSE(box.isNull()) << log.GetText().toStdString();
  for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
    EXPECT_EQ(card.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << corner.x() << "," << corner.y();
  EXPECT_TRUE(IsInk(card.pixel(box.left() + 1, box.center().y())));
  EXPECT_TRUE(IsInk(card.pixel(box.center().x(), box.top() + 1)));
  EXPECT_TRUE(IsBlue(card.pixel(box.center())));
}

TEST(HtmlHostile, MarkupNeitherCrashesNorHangs) {
  const QString deep = QString(QStringLiteral("<div>")).repeated(100000);
  struct Case {
    const char* name;
    QString html;
    bool valid;
  } cases[] = {
      {"deep nesting", deep, false},
      {"deep tables", QString(QStringLiteral("<table><tr><td>")).repeated(200), false},
      {"shallow tables", QString(QStringLiteral("<table><tr><td>")).repeated(2), true},
      {"nested inline blocks", QString(QStringLiteral("<span style='display:inline-block'>")).repeated(40), false},
      {"blocks made costly by a style sheet",
       QStringLiteral("<style>div{float:left}</style>") + QString(QStringLiteral("<div>")).repeated(40), false},
      {"unclosed paragraphs", QString(QStringLiteral("<p><li>x")).repeated(2000), true},
      {"broken tags",
       QString(QStringLiteral("<<a =\"<b <img src=x width=99999999 height=-5>&#xFFFFFF;&")).repeated(2000), false},
      {"huge sizes", QStringLiteral("<div style='font-size:99999px;width:999999999px;margin:-99999px'>x</div>"), true},
      {"missing pictures", QStringLiteral("<img src='nope.png'><img src='http://example.invalid/x.png'>"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlPage page(c.html, QString(), 3.1);
    EXPECT_EQ(page.IsValid(), c.valid);
    page.Layout(200, 100);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    page.Paint(image);
    const QByteArray bytes = c.html.left(20000).toUtf8();
    EXPECT_EQ(FuzzHtmlDocument(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
  }
  EXPECT_EQ(HtmlPage::EstimateNesting(QStringLiteral("<div><p><br><img/><span>x</span></div>")), 2);
  const QByteArray noise("\x00\xff<\x80\xc3<div\x00>", 10);
  EXPECT_EQ(FuzzHtmlDocument(reinterpret_cast<const uint8_t*>(noise.constData()), size_t(noise.size())), 0);
}

// Every span, length and count the layout reads from the markup is held
// within bounds before the library sees it, however it is written; the rest
// of the text stays as it was. Tables whose grid would hold too many cells
// are refused.
TEST(HtmlHostile, SpansAndSizesOfTheMarkupAreBounded) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<td colspan=2147483647>x</td>", "<td colspan=1000>x</td>"},
      {"<TD ROWSPAN = '99999999999999999999' colspan=\"0\">", "<TD ROWSPAN = '1000' colspan=\"1\">"},
      {"<td colspan=\"&#50;&#49;&#52;&#55;&#52;&#56;&#51;&#54;&#52;&#55;\">", "<td colspan=\"1000\">"},
      {"<img width=99999999 height=\"1e12\" src=\"a1234567.png\">",
       "<img width=100000 height=\"100000\" src=\"a1234567.png\">"},
      {"<table cellspacing=9999999 border=99999999 bgcolor=#999999>",
       "<table cellspacing=100000 border=100000 bgcolor=#999999>"},
      {"<ol start=2147483647>", "<ol start=100000>"},
      {"<p style=\"width:1e9px; color:#123456; margin:-99999999px 2px\">9999999</p>",
       "<p style=\"width:100000px; color:#123456; margin:-100000px 2px\">9999999</p>"},
      {"<style>h1{font-size:99999999999px} .x123456{padding:.5e7em}</style>h1 99999999",
       "<style>h1{font-size:100000px} .x123456{padding:100000em}</style>h1 99999999"},
      {"<!-- <td colspan=99999> --><b>12</b>", "<!-- <td colspan=99999> --><b>12</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(HtmlPage::BoundedMarkup(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
  const QString grid = QStringLiteral("<table><tr>") + QString(QStringLiteral("<td colspan=1000>x</td>")).repeated(100) +
                       QString(QStringLiteral("<tr></tr>")).repeated(5000) + QStringLiteral("</table>");
  EXPECT_EQ(HtmlPage::RefusalReason(grid), QStringLiteral("its tables have too many cells"));
  const QString wide = QStringLiteral("<table><tr>") + QString(QStringLiteral("<td colspan=1000>x</td>")).repeated(100) +
                       QStringLiteral("</table>");
  EXPECT_EQ(HtmlPage::RefusalReason(wide), QString());
  const QString cssCells = QStringLiteral("<style>div{display:table-cell}</style>") +
                           QString(QStringLiteral("<div>x</div>")).repeated(600);
  EXPECT_EQ(HtmlPage::RefusalReason(cssCells), QStringLiteral("its tables have too many cells"));
  HtmlPage bomb(QStringLiteral("<table><tr><td colspan=2147483647>x</td></tr></table>"), QString(), 3.1);
  ASSERT_TRUE(bomb.IsValid());
  EXPECT_LE(bomb.Layout(200, 100).width(), 10000 * 3.1);
}

// A box far larger than the card, or reaching past it, is painted only
// where it lands on the card: the text at the box's corner shows on the
// card, and a box beside the card draws nothing.
TEST(HtmlHostile, BoxesFarLargerThanTheCardDrawWhatLandsOnIt) {
  for (int engine : {int(heRichText), int(heInternal)}) {
    SCOPED_TRACE(engine);
    QImage card(200, 100, QImage::Format_RGB32);
    const QString file = plyvane::test::ScratchDir() + QStringLiteral("/box.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kDocument);
    f.close();
    THtmlRender r;
    r.Target = &card;
    r.Source = engine == heInternal ? QString::fromLatin1(kDocument) : file;
    r.PageWidth = r.PageHeight = 37795;
    r.Dpi = 96;
    InitAlphaSpec(r.Options.Alpha);
    // The box drawn on a white card at `angle`; the bounds of its green.
    const auto greenOf = [&](const TRect& box, double angle) {
      card.fill(Qt::white);
      r.DestRect = box;
      r.Angle = angle;
      engine == heInternal ? void(RenderHtmlInternal(r)) : RenderRichText(r);
      return Bounds(card, IsGreen);
    };
    const QRect box = greenOf(TRect(-10, -10, 37785, 37785), 0);
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.top(), 0);
    EXPECT_EQ(box.right(), 199);
    greenOf(TRect(300, 0, 400000, 100), 0);
    EXPECT_TRUE(Bounds(card, [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }).isNull());
    // Turned half round, the top of the page lands at the bottom of the box,
    // which here ends at the card's bottom-right corner; the page's white
    // below its top shows above.
    const QRect turned = greenOf(TRect(200 - 37785, 100 - 37785, 200, 100), 180);
    ASSERT_FALSE(turned.isNull());
    EXPECT_EQ(turned.right(), 199);
    EXPECT_EQ(turned.bottom(), 99);
    EXPECT_GT(turned.top(), 0);
  }
}

}  // namespace

// A page past the budget whose box is a pixel off its size (the box's
// corners and its size rounded apart) is painted in bands at the box's size,
// never whole and stretched; where the bands are cut does not show.
TEST_F(HtmlEngineSizes, APagePastTheBudgetOffItsBoxIsPaintedInBandsAtTheBoxSize) {
  const auto draw = [&](qint64 bandBytes) { return DrawBox(bandBytes, qRgb(255, 255, 255), QSize(181, 91)); };
  SetHtmlPageBudgetPixels(180 * 90 / 2);
  TakeLargestHtmlPageBitmapBytes();  // what tests before this one painted
  const QImage seven = draw(180 * 4 * 7);
  EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), 180 * 4 * 7);
  const QImage thirty = draw(180 * 4 * 30);
  EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), 180 * 4 * 30);
  EXPECT_EQ(seven, thirty);
  // The page is on the box: the green line across its top, the bold word.
  const QRect box = Bounds(seven, IsGreen);
  EXPECT_EQ(box.left(), 10);
  EXPECT_EQ(box.top(), 5);
  EXPECT_GE(box.right(), 185);
  EXPECT_FALSE(Bounds(seven.copy(10, box.bottom() + 1, 180, 95 - box.bottom() - 1), IsInk).isNull());
  SetHtmlPageBudgetPixels(0);
  SetHtmlPageBandBytes(qint64(8) << 20);
}

// A page painted and put on the card a band of rows at a time (a large page)
// has the pixels of the page painted whole, and holds a band where the page
// whole took a bitmap of its size: straight, mirrored, keyed out and
// see-through, over a card that is not white.
TEST_F(HtmlEngineSizes, APageDrawnInBandsHasThePixelsOfThePageDrawnWhole) {
  const struct {
    const char* name;
    std::function<void(THtmlRender&)> set;
  } cases[] = {
      {"straight", [](THtmlRender&) {}},
      {"mirrored", [](THtmlRender& r) { r.Options.FlipH = r.Options.FlipV = true; }},
      {"keyed out",
       [](THtmlRender& r) {
         r.Options.UseKey = true;
         r.Options.KeyColors = {clWhite};
         r.Options.KeyTolerances = {0};
       }},
      {"see-through", [](THtmlRender& r) { r.Options.Alpha.Level = 128; }},
  };
  const auto draw = [&](const std::function<void(THtmlRender&)>& set, qint64 bandBytes) {
    return DrawBox(bandBytes, qRgb(200, 120, 40), QSize(180, 90), set);
  };
  const qint64 usual = qint64(8) << 20;
  TakeLargestHtmlPageBitmapBytes();  // what tests before this one painted
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage whole = draw(c.set, usual);
    EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), 180 * 4 * 90);
    // Bands of 7 rows: the box and the bold word are cut across.
    const QImage banded = draw(c.set, 180 * 4 * 7);
    EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), 180 * 4 * 7);
    EXPECT_EQ(banded, whole);
    // The page was drawn.
    EXPECT_NE(whole.pixel(100, 10), qRgb(200, 120, 40));
  }
  SetHtmlPageBandBytes(usual);
}

// An RTF page of green text and a bold word drawn by the rich text engine
// onto the card, and the same page drawn by hand at the box's size.
class RichTextPages : public HtmlEngineSizes {
 protected:
  void SetUp() override {
    HtmlEngineSizes::SetUp();
    rtf = plyvane::test::ScratchDir() + QStringLiteral("/page.rtf");
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}{\\colortbl;\\red0\\green160\\blue0;}\\f0\\fs40\\cf1 MMM Rules "
        "of the game\\par\\cf0{\\b Bold} words\\par}");
    TakeLargestHtmlPageBitmapBytes();  // what tests before this one painted
  }
  void TearDown() override {
    SetHtmlPageBudgetPixels(0);
    SetHtmlPageBandBytes(qint64(8) << 20);
  }
  // The width of the box's part on the card.
  static int ShownWidth(const TRect& box) { return std::min(box.Right, 200) - box.Left; }
  // The card's part under the box after the engine drew the page (in bands
  // of `rows` rows, or with the default band size for 0).
  QImage Draw(const TRect& box, int rows = 0, bool mirrored = false) {
    card.fill(qRgb(200, 120, 40));
    if (rows > 0) SetHtmlPageBandBytes(qint64(ShownWidth(box)) * 4 * rows);
    THtmlRender r = Args(heRichText);
    r.Source = rtf;
    r.DestRect = box;
    r.Options.FlipH = r.Options.FlipV = mirrored;
    RenderRichText(r);
    return card.copy(box.Left, box.Top, ShownWidth(box), box.Height());
  }
  // The page drawn whole at the box's size (96 dpi: one page pixel a point
  // of the document's layout), cut to the card.
  QImage Page(const TRect& box) const {
    QTextDocument doc;
    EXPECT_TRUE(LoadRtfDocument(rtf, doc));
    doc.setDocumentMargin(0);
    doc.setTextWidth(box.Width());
    QImage image(box.Width(), box.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    doc.drawContents(&p, QRectF(0, 0, box.Width(), box.Height()));
    p.end();
    const QImage shown = image.copy(0, 0, ShownWidth(box), box.Height());
    // The page was drawn: green text on it.
    EXPECT_FALSE(Bounds(shown, IsGreen).isNull());
    return shown;
  }
  QString rtf;
};

// The page goes on the box pixel for pixel, mirrored too: its last row and
// column are kept and nothing is resampled.
TEST_F(RichTextPages, APageIsDrawnPixelForPixelAtTheBoxSize) {
  for (const TRect& box : {TRect(10, 5, 190, 95), TRect(10, 5, 250, 95)}) {
    SCOPED_TRACE(box.Right);
    EXPECT_EQ(Draw(box), Page(box));
    EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), qint64(ShownWidth(box)) * 4 * box.Height());
  }
  const TRect box(10, 5, 190, 95);
  EXPECT_EQ(Draw(box, 0, true), Page(box).mirrored(true, true));
}

// A page larger than a band is painted in bands with the pixels of the whole
// page, under the budget and past it (where it is painted at the box's size).
TEST_F(RichTextPages, APageLargerThanABandIsPaintedInBandsUnderAndPastTheBudget) {
  for (double budget : {0.0, 180.0 * 90 / 2}) {
    SCOPED_TRACE(budget);
    SetHtmlPageBudgetPixels(budget);
    for (const TRect& box : {TRect(10, 5, 190, 95), TRect(10, 5, 250, 95)}) {
      SCOPED_TRACE(box.Right);
      const QImage expected = Page(box);
      for (int rows : {7, 30}) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(Draw(box, rows), expected);
        EXPECT_EQ(TakeLargestHtmlPageBitmapBytes(), qint64(ShownWidth(box)) * 4 * rows);
      }
    }
  }
}

// The browser engines with a stand-in browser that leaves a screenshot the
// test made where it is asked for one: as wide as the page and, as a real
// browser's, as high as its window (at least 128 CSS pixels), which the
// engine cuts to the page. No browser is needed.
class BrowserShots : public HtmlEngines {
 protected:
  void SetUp() override {
    HtmlEngines::SetUp();
    card = QImage(240, 130, QImage::Format_RGB32);
    const QString dir = plyvane::test::ScratchDir();
    shotFile = dir + QStringLiteral("/shot.png");
    stand = std::make_unique<plyvane::test::StandInBrowser>(
        dir + QStringLiteral("/browser.sh"),
        QStringLiteral("for a in \"$@\"; do case \"$a\" in --screenshot=*) cp '%1' \"${a#--screenshot=}\";; "
                       "esac; done\n")
            .arg(shotFile));
    ASSERT_TRUE(stand->written());
  }
  // A screenshot of `width` device pixels by `height`, saved for the
  // stand-in browser.
  QImage Shot(int width, int height, const std::function<QRgb(int x, int y)>& pixel) const {
    QImage shot(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) shot.setPixel(x, y, pixel(x, y));
    EXPECT_TRUE(shot.save(shotFile));
    return shot;
  }
  // The card's part under `box` after the engine put the screenshot there
  // (a page of the box's size: at 300 dpi, 3.125 device pixels a CSS pixel).
  QImage Draw(int engine, const TRect& box, bool mirrored = false) {
    card.fill(qRgb(200, 120, 40));
    THtmlRender r = Args(engine);
    r.DestRect = box;
    r.PageWidth = box.Width();
    r.PageHeight = box.Height();
    r.Options.FlipH = r.Options.FlipV = mirrored;
    engine == heChrome ? RenderHtmlChrome(r) : void(RenderHtmlExplorer(r));
    EXPECT_EQ(log.GetText(), QString());
    return card.copy(box.ToQRect());
  }
  QString shotFile;
  std::unique_ptr<plyvane::test::StandInBrowser> stand;
};

// A page of whole CSS pixels (64 x 32: 200 x 100 device pixels) gives a
// screenshot of the box's size, which goes on the box pixel for pixel,
// mirrored too: its last row and column are kept and nothing is resampled
// (a pattern whose neighbouring pixels differ shows any blur).
TEST_F(BrowserShots, AScreenshotOfTheBoxSizeGoesOnItPixelForPixel) {
  const QImage page = Shot(200, 400, [](int x, int y) {
                        return qRgb((x * 37 + y) & 255, (y * 53 + x * 3) & 255, (x * y) & 255);
                      }).copy(0, 0, 200, 100);
  const TRect box(20, 15, 220, 115);
  for (const EngineCase& e : {EngineCase{"Browser", heBrowser}, EngineCase{"Chrome", heChrome}}) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Draw(e.engine, box), page);
    EXPECT_EQ(Draw(e.engine, box, true), page.mirrored(true, true));
  }
}

// A box that is not a whole number of CSS pixels (180 x 90 device pixels:
// a page of 58 x 29 CSS pixels, 181 x 91) takes the screenshot whole,
// stretched over it: the page's last column and row show along the box's
// right and bottom edges.
TEST_F(BrowserShots, AScreenshotOffTheBoxSizeIsStretchedWhole) {
  Shot(181, 400, [](int x, int y) { return x == 180 || y == 90 ? qRgb(255, 0, 0) : qRgb(255, 255, 255); });
  const QImage shown = Draw(heChrome, TRect(10, 5, 190, 95));
  // Red, with at most a trace of the white next to it.
  const auto red = [](const QImage& edge) {
    return Bounds(edge, [](QRgb p) { return qRed(p) == 255 && qGreen(p) < 16 && qBlue(p) < 16; }) == edge.rect();
  };
  EXPECT_TRUE(red(shown.copy(179, 0, 1, 90)));
  EXPECT_TRUE(red(shown.copy(0, 89, 180, 1)));
  EXPECT_EQ(shown.pixel(90, 45), qRgb(255, 255, 255));
}

// HTMLTEXT's work files, for every engine that works from a file, go to the
// temporary folder and never beside the script, and go with the deck at the
// latest; a browser reading its copy there is told the script's folder as
// the page's base, so relative picture names still resolve there. A
// stand-in browser keeps the page it is given.
TEST(HtmlWorkFiles, StayOutOfTheDecksFolder) {
  const QString dir = plyvane::test::ScratchDir();
  const QString deckFolder = dir + QStringLiteral("/deck");
  ASSERT_TRUE(QDir().mkpath(deckFolder));
  const plyvane::test::StandInBrowser stand(
      dir + QStringLiteral("/browser.sh"),
      QStringLiteral("for a in \"$@\"; do case \"$a\" in file://*) page=\"${a#file://}\";; esac; done\n"
                     "printf '%s' \"$page\" > '%1/page-path.txt'\ncp \"$page\" '%1/page.html'\n")
          .arg(dir));
  ASSERT_TRUE(stand.written());
  const QString base = QUrl::fromLocalFile(deckFolder + QLatin1Char('/')).toString(QUrl::FullyEncoded);
  QStringList workFiles;
  for (const char* letter : {"I", "E", "K"}) {
    SCOPED_TRACE(letter);
    QFile::remove(dir + QStringLiteral("/page-path.txt"));
    TLog log;
    TEngine engine{&log};
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    deck->SetSettingsReader([] { return TDeckSettings(); });
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetDpi(100);
    deck->SetCardWidth(3);
    deck->SetCardHeight(2);
    deck->SetCardsCount(1);
    deck->SetDeckSize(1);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    deck->WorkFolder = deckFolder;
    engine.ExecHTMLTEXT(
        engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target), *deck,
        QStringLiteral("1,<b>Hi</b> <img src=\"pic.png\">,0,0,100%,100%,#FFFFFF,0,") + QLatin1String(letter), 1, false,
        0, 1);
    EXPECT_EQ(QDir(deckFolder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    for (int i = 0; i < deck->TempFiles.Count(); ++i) {
      EXPECT_FALSE(deck->TempFiles[i].startsWith(deckFolder)) << deck->TempFiles[i].toStdString();
      workFiles.append(deck->TempFiles[i]);
    }
    if (QByteArray(letter) == "I") continue;
    QFile path(dir + QStringLiteral("/page-path.txt"));
    ASSERT_TRUE(path.open(QIODevice::ReadOnly)) << log.GetText().toStdString();
    EXPECT_FALSE(QString::fromUtf8(path.readAll()).startsWith(deckFolder));
    QFile page(dir + QStringLiteral("/page.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("<base href=\"") + base + u'"'));
  }
  EXPECT_FALSE(workFiles.isEmpty());
  for (const QString& file : workFiles) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}
