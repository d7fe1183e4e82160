// The built-in HTML engine against Chromium: a generated table of HTML texts
// (paragraph margins with TOP, CENTER and BOTTOM alignment, bordered boxes of
// several thicknesses and minimum heights, alignments with justify, sizes,
// bold and italic, shadows, outlines, breaks and paragraphs, an inline
// picture, background colours; at 100 and 300 dpi; one line and several) is
// drawn by HTMLTEXT with the built-in engine (flag A) and with the Chrome
// engine (flag K), and a few HTML files by HTMLFILE with the built-in engine
// and the browser engine (flag E). Each coloured part of each picture (text, border, box
// background, shadow, outline, picture) has its ink bounding box compared
// within 2 pixels, and the text its lines: as many, each within 2 pixels.
//
// Chromium is slow to start, so the Chrome engine's pages are not drawn one
// by one: a stand-in program takes the place of the browser while HTMLTEXT
// runs and keeps each page as the engine handed it over; the pages are then
// drawn by the real browser in one run, side by side in frames of their own
// window size, at the engine's scale, and each frame's part of that picture
// is put into the box as the engine puts its screenshot.
//
// Box sizes are whole CSS pixels at both engines' scales (the browser's
// window is a whole number of CSS pixels wide, so a box that is not would
// give the two engines pages of different widths).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TLog.h"

namespace {

// The parts of a picture, by colour.
struct TPart {
  const char* name;
  QRgb color;
};
const TPart kParts[] = {{"text", 0xFF0000},   {"border", 0x0000FF},  {"box", 0x00FF00},
                        {"shadow", 0xFF00FF}, {"outline", 0x8000FF}, {"picture", 0xFFFF00}};

bool Near(QRgb p, QRgb c) {
  return std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) + std::abs(qBlue(p) - qBlue(c)) < 100;
}

QRect PartBounds(const QImage& image, QRgb color, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!Near(image.pixel(x, y), color)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The lines of the text: runs of rows holding text ink, each with its ink's
// bounding box.
QList<QRect> TextLines(const QImage& image) {
  QList<QRect> lines;
  int start = -1;
  for (int y = 0; y <= image.height(); ++y) {
    bool ink = false;
    for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
      ink = Near(image.pixel(x, y), kParts[0].color);
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      lines << PartBounds(image, kParts[0].color, QRect(0, start, image.width(), y - start));
      start = -1;
    }
  }
  return lines;
}

QString RectText(const QRect& r) {
  return r.isNull() ? QStringLiteral("none")
                    : QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

bool Within(const QRect& a, const QRect& b, int tolerance) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// One HTML text of the table: the deck's resolution, the box in pixels, the
// directive lines that define its fonts (directive name, parameters), the
// text and its background colour.
struct TDocCase {
  QString name;
  int dpi = 300;
  int width = 250, height = 200;
  QList<QPair<QString, QString>> setup;
  QString text;
  QString back = QStringLiteral("#FFFFFF");
  // Why the case is drawn but not held to the browser's picture (a layout
  // the library does not do as browsers do); empty for a compared case.
  QString leftOut;
  // An HTML file drawn by HTMLFILE (built-in engine against the browser
  // engine, flag E) in place of the text; its CSS lengths are lengths of
  // the card at the deck's resolution.
  QString file{};
};

// A size in points that comes to about `css` CSS pixels at the resolution.
QString PointsFor(int dpi, double css) {
  return QString::number(css * 2.26 * 96 / dpi, 'f', 1);
}

QList<TDocCase> DocumentTable(const QString& pictureFile) {
  QList<TDocCase> table;
  for (const int dpi : {100, 300}) {
    const QString at = QStringLiteral("@%1").arg(dpi);
    // 300 dpi: 250 x 200 pixels (80 x 64 CSS pixels); 100 dpi: 200 x 150.
    const int w = dpi == 300 ? 250 : 200, h = dpi == 300 ? 200 : 150;
    const QString size = PointsFor(dpi, 9);
    const QString small = PointsFor(dpi, 7);
    auto add = [&](const QString& name, QList<QPair<QString, QString>> setup, const QString& text,
                   const QString& back = QStringLiteral("#FFFFFF"), const QString& leftOut = QString()) {
      table.append({name + at, dpi, w, h, setup, text, back, leftOut});
    };
    // The low resolution takes a sample of the table: its pages are laid
    // out as the high one's, only the font and margin sizes differ.
    const bool all = dpi == 300;
    // Paragraph margins, aligned, with borders of several thicknesses and
    // minimum heights, with and without side margins.
    const char* const aligns[] = {"TOP", "CENTER", "BOTTOM"};
    const QString borders[] = {
        QString(), QStringLiteral("m,RECTANGLE,#0000FF,2px"),
        QStringLiteral("m,RECTANGLE,#0000FF,6px,4px,4px,4px,4px,,#00FF00,,%1px").arg(dpi == 300 ? 90 : 60)};
    int n = 0;
    for (const char* align : aligns) {
      for (int b = 0; b < 3; ++b, ++n) {
        QList<QPair<QString, QString>> setup{
            {QStringLiteral("HTMLFONT"), QStringLiteral("m,Arial,%1,,#FF0000,CENTER").arg(small)}};
        if (!borders[b].isEmpty()) setup.append({QStringLiteral("HTMLBORDER"), borders[b]});
        const QString side = n % 2 ? QStringLiteral("12px") : QStringLiteral("0");
        setup.append({QStringLiteral("HTMLMARGINS"),
                      QStringLiteral("m,9px,%1,%2,6px,%3").arg(side, side, QLatin1String(align))});
        if (!all && b != 2) continue;
        add(QStringLiteral("margins-%1-border%2").arg(QLatin1String(align)).arg(b), setup,
            n % 3 == 0 ? QStringLiteral("<m>MINT HIT</m>") : QStringLiteral("<m>HIT ME NOW IN TIME</m>"));
      }
    }
    // Alignments, sizes, bold and italic, over several lines.
    const QString words = QStringLiteral("HIT THE MINT IN TIME WITH NINE MEN");
    const char* const fonts[][2] = {{"LEFT", ""}, {"CENTER", "BI"}, {"RIGHT", "B"}, {"JUSTIFY", ""}, {"JUSTIFY", "I"}};
    for (const auto& f : fonts)
      if (all || QLatin1String(f[0]) == QLatin1String("JUSTIFY"))
        add(QStringLiteral("align-%1-%2").arg(QLatin1String(f[0]), QLatin1String(f[1])),
            {{QStringLiteral("HTMLFONT"),
              QStringLiteral("f,Arial,%1,%2,#FF0000,%3").arg(small, QLatin1String(f[1]), QLatin1String(f[0]))}},
            QStringLiteral("<f>") + words + QStringLiteral("</f>"));
    if (all)
      add(QStringLiteral("size-large"), {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(size)}},
          QStringLiteral("<f>HIT IT</f>"));
    // Shadows and outlines.
    add(QStringLiteral("shadow"),
        {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000,,4px,4px,0,#FF00FF").arg(size)}},
        QStringLiteral("<f>HIT ME</f>"));
    if (all)
      add(QStringLiteral("shadow-blur"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000,,5px,5px,3px,#FF00FF").arg(size)}},
          QStringLiteral("<f>HIT ME</f>"));
    if (all)
      add(QStringLiteral("outline"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000,,0,0,0,,#8000FF,4px").arg(size)}},
          QStringLiteral("<f>HIT ME</f>"));
    // Breaks and paragraphs; an inline picture; a background colour.
    add(QStringLiteral("breaks"), {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
        QStringLiteral("<f>HIT<br>ME NOW<br>TIN</f>"));
    // A line holding only a break is a line of the font.
    add(QStringLiteral("empty-line"), {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
        QStringLiteral("<f>HIT<br><br>TIN</f>"));
    if (all) {
      add(QStringLiteral("empty-lines"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
          QStringLiteral("<f>HIT<br> <br><br>TIN</f>"));
      add(QStringLiteral("leading-break"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
          QStringLiteral("<f><br>HIT ME</f>"));
      add(QStringLiteral("break-after-paragraph"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
          QStringLiteral("<p><f>HIT</f></p><f><br>TIN</f>"));
    }
    if (all)
      add(QStringLiteral("paragraphs"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
          QStringLiteral("<f>HIT</f><p><f>ME NOW</f></p><f>TIN</f>"));
    if (all)
      add(QStringLiteral("picture"),
          {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)},
           {QStringLiteral("HTMLIMAGE"), QStringLiteral("1,(pic),%1,%2px,%3px")
                                             .arg(pictureFile)
                                             .arg(dpi == 300 ? 120 : 100)
                                             .arg(dpi == 300 ? 90 : 75)}},
          QStringLiteral("<f>HIT (pic) ME</f>"));
    add(QStringLiteral("background"), {{QStringLiteral("HTMLFONT"), QStringLiteral("f,Arial,%1,,#FF0000").arg(small)}},
        QStringLiteral("<f>HIT ME NOW</f>"), QStringLiteral("#D0D0D0"));
    // HTML files whose CSS gives sizes in several units: a CSS inch is an
    // inch of the card at every resolution (the page's margin is left out:
    // the browser engine draws the page without it).
    const QString page = QStringLiteral("<style>body {margin: 0}</style>");
    const QString files[][2] = {
        {QStringLiteral("file-text"),
         QStringLiteral("<div style=\"font-family: Arial; font-size: 24px; color: #FF0000\">HIT MINT</div>")},
        {QStringLiteral("file-box"),
         QStringLiteral(
             "<span style=\"font: 18pt Arial; color: #FF0000\">HIT</span><div style=\"width: 0.4in; "
             "height: 20px; border: 2px solid #0000FF; background: #00FF00; margin: 6pt 0 0 0.1in\"></div>")},
        {QStringLiteral("file-sheet"),
         QStringLiteral("<style>p {font: 16px Arial; color: #FF0000; margin: 0 3mm 0.05in} .b {border: 1px solid "
                        "#0000FF; width: 30px; height: 10px}</style><p>HIT THE MINT</p><div class=\"b\"></div>")},
        {QStringLiteral("file-default-font"),
         QStringLiteral("<span style=\"font-family: Arial; color: #FF0000\">HIT ME<br><br>TIN</span>")}};
    for (const auto& [name, text] : files)
      if (all || name != QLatin1String("file-sheet"))
        table.append({name + at, dpi, w, h, {}, QString(), QStringLiteral("#FFFFFF"), QString(), page + text});
  }
  return table;
}

// The Chrome engine's page of one case: its text and window size.
struct TRecordedPage {
  QString html;
  int ww = 0, wh = 0;
};

class HtmlAgainstChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    browser = ChromeExePath();
    if (browser.isEmpty()) return;
    dir = plyvane::test::ScratchDir();
    // The stand-in browser: keeps the page it is given, draws nothing.
    stand = std::make_unique<plyvane::test::StandInBrowser>(
        dir + QStringLiteral("/browser.sh"),
        QStringLiteral("for a in \"$@\"; do case \"$a\" in --dump-dom) exit 0;; file://*) "
                       "page=\"${a#file://}\";; esac; done\ncp \"$page\" '%1/page.html'\n")
            .arg(dir));
    ASSERT_TRUE(stand->written());
    // A yellow picture for the inline-picture case.
    picture = dir + QStringLiteral("/yellow.png");
    QImage yellow(40, 30, QImage::Format_RGB32);
    yellow.fill(qRgb(255, 255, 0));
    ASSERT_TRUE(yellow.save(picture));
  }
  // HTMLTEXT of a case with an engine letter on a fresh deck; the box's
  // picture (engine A), or the page the Chrome engine handed over.
  QImage Draw(const TDocCase& c, const char* engineLetter) {
    if (!c.file.isEmpty() && QLatin1String(engineLetter) == QLatin1String("K")) engineLetter = "E";
    TLog log;
    TEngine engine{&log};
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    deck->SetSettingsReader([] { return TDeckSettings(); });
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetDpi(c.dpi);
    deck->SetCardWidth(c.width * 2.54 / c.dpi + 0.1);
    deck->SetCardHeight(c.height * 2.54 / c.dpi + 0.1);
    deck->SetCardsCount(1);
    deck->SetDeckSize(1);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    deck->WorkFolder = dir;
    for (const auto& [directive, params] : c.setup) {
      if (directive == QLatin1String("HTMLFONT")) engine.ExecHTMLFONT(*deck, params, 1, 1);
      if (directive == QLatin1String("HTMLBORDER")) engine.ExecHTMLBORDER(*deck, params, 1, 1);
      if (directive == QLatin1String("HTMLMARGINS")) engine.ExecHTMLMARGINS(*deck, params, 1, 1);
      if (directive == QLatin1String("HTMLIMAGE")) engine.ExecHTMLIMAGE(*deck, params, 1, false, 1);
    }
    TDrawBitmap& target = engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target);
    target.Image().fill(Qt::white);
    const QString line = QStringLiteral("1,%1,0,0,%2px,%3px,%4,0,%5")
                             .arg(c.text)
                             .arg(c.width)
                             .arg(c.height)
                             .arg(c.back, QLatin1String(engineLetter));
    if (c.file.isEmpty()) {
      EXPECT_TRUE(engine.ExecHTMLTEXT(target, *deck, line, 1, false, 0, 1)) << log.GetText().toStdString();
    } else {
      const QString name = QStringLiteral("case-%1.html").arg(QString(c.name).replace(u'@', u'-'));
      QFile f(dir + QLatin1Char('/') + name);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file.toUtf8());
      f.close();
      const QString fileLine = QStringLiteral("1,%1,0,0,%2px,%3px,%4,0,%5")
                                   .arg(name)
                                   .arg(c.width)
                                   .arg(c.height)
                                   .arg(c.back, QLatin1String(engineLetter));
      EXPECT_TRUE(engine.ExecHTMLFILE(target, *deck, fileLine, 1, false, 1)) << log.GetText().toStdString();
    }
    return target.Image().copy(0, 0, c.width, c.height);
  }

  TRecordedPage Record(const TDocCase& c) {
    QFile::remove(dir + QStringLiteral("/page.html"));
    Draw(c, "K");
    TRecordedPage page;
    QFile f(dir + QStringLiteral("/page.html"));
    if (!f.open(QIODevice::ReadOnly)) return page;
    page.html = QString::fromUtf8(f.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("html\\{width:(\\d+)px !important;height:(\\d+)px")).match(page.html);
    if (m.hasMatch()) {
      page.ww = m.captured(1).toInt();
      page.wh = m.captured(2).toInt();
    }
    return page;
  }

  QString browser, dir, picture;
  std::unique_ptr<plyvane::test::StandInBrowser> stand;
};

TEST_F(HtmlAgainstChromium, EveryColouredPartLandsWhereTheBrowserPutsIt) {
  if (browser.isEmpty())
    GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs it): the built-in HTML engine is "
                    "not compared with the browser";
  const QList<TDocCase> table = DocumentTable(picture);
  QList<QImage> internal;
  QList<TRecordedPage> pages;
  for (const TDocCase& c : table) {
    internal << Draw(c, "A");
    pages << Record(c);
    ASSERT_GT(pages.back().ww, 0) << c.name.toStdString() << ": the Chrome engine handed over no page";
  }

  // All pages in one browser run: frames at whole multiples of 8 CSS pixels,
  // 25 device pixels at the engine's scale of 300 / 96.
  constexpr double kScale = 300.0 / 96.0;
  constexpr int kPitch = 96, kColumns = 8;
  const int rows = int((pages.size() + kColumns - 1) / kColumns);
  QString batch = QStringLiteral("<html><body style=\"margin:0\">");
  for (qsizetype i = 0; i < pages.size(); ++i) {
    // A page of its own file, not a "srcdoc" text: a page without a document
    // type is laid out in the browser's quirks mode, a "srcdoc" one never.
    const QString pageFile = dir + QStringLiteral("/page%1.html").arg(i);
    QFile f(pageFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pages[i].html.toUtf8());
    f.close();
    batch += QStringLiteral(
                 "<iframe style=\"position:absolute;border:0;left:%1px;top:%2px;width:%3px;height:%4px\" "
                 "scrolling=\"no\" src=\"%5\"></iframe>")
                 .arg((i % kColumns) * kPitch)
                 .arg((i / kColumns) * kPitch)
                 .arg(pages[i].ww)
                 .arg(pages[i].wh)
                 .arg(QUrl::fromLocalFile(pageFile).toString());
  }
  batch += QStringLiteral("</body></html>");
  const QString batchFile = dir + QStringLiteral("/batch.html");
  {
    QFile f(batchFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(batch.toUtf8());
  }
  QTemporaryDir profile(dir + QStringLiteral("/profile_XXXXXX"));
  const QString png = dir + QStringLiteral("/batch.png");
  TCommand run;
  run.Program = browser;
  run.Arguments = {QStringLiteral("--headless"),
                   QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"),
                   QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-sync"),
                   QStringLiteral("--hide-scrollbars"),
                   QStringLiteral("--user-data-dir=") + profile.path(),
                   QStringLiteral("--window-size=%1,%2").arg(kColumns * kPitch).arg(rows * kPitch),
                   QStringLiteral("--force-device-scale-factor=3.125"),
                   QStringLiteral("--screenshot=") + png,
                   QUrl::fromLocalFile(batchFile).toString()};
  RunProgram(run, 60000);
  QImage shot(png);
  ASSERT_FALSE(shot.isNull()) << "the browser drew no picture of the table";
  shot = shot.convertToFormat(QImage::Format_RGB32);

  int compared = 0, documents = 0;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const TDocCase& c = table[i];
    // The frame's screenshot, put into the box as the Chrome engine puts it.
    const int x = int(std::lround((i % kColumns) * kPitch * kScale)),
              y = int(std::lround((i / kColumns) * kPitch * kScale));
    const QImage frame =
        shot.copy(x, y, int(std::lround(pages[i].ww * kScale)), int(std::lround(pages[i].wh * kScale)));
    const QImage chrome = frame.scaled(c.width, c.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    const std::string name = c.name.toStdString();
    if (!c.leftOut.isEmpty()) {
      std::printf("left out: %s: %s\n", name.c_str(), qPrintable(c.leftOut));
      continue;
    }
    for (const TPart& part : kParts) {
      const QRect a = PartBounds(internal[i], part.color), k = PartBounds(chrome, part.color);
      if (a.isNull() && k.isNull()) continue;
      ++compared;
      if (!Within(a, k, 2))
        ADD_FAILURE() << name << " " << part.name << ": built-in " << RectText(a).toStdString() << ", browser "
                      << RectText(k).toStdString();
    }
    ++documents;
    const QList<QRect> linesA = TextLines(internal[i]), linesK = TextLines(chrome);
    if (linesA.size() != linesK.size())
      ADD_FAILURE() << name << ": " << linesA.size() << " lines built-in, " << linesK.size() << " in the browser";
    for (qsizetype l = 0; l < std::min(linesA.size(), linesK.size()); ++l)
      if (!Within(linesA[l], linesK[l], 2))
        ADD_FAILURE() << name << " line " << l + 1 << ": built-in " << RectText(linesA[l]).toStdString() << ", browser "
                      << RectText(linesK[l]).toStdString();
  }
  std::printf("%d of %lld documents compared, %d coloured parts\n", documents, static_cast<long long>(table.size()),
              compared);
  EXPECT_GE(compared, documents);
}

}  // namespace
