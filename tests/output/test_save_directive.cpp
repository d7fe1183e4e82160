/*
 * Exercises what a deck build writes out: SAVE lines with their transparency, masks, areas, turns,
 * archives and temporary files, the CMYK and PNG compression settings, whole-range image export,
 * and the argument list for a further program run. Parsing helpers are checked through tables of
 * texts and expected results. The directive tests share a fixture whose engine owns a build run;
 * directives leave files on disk or state in that run, which the test then reads back. Order
 * matters for queued work: a SAVE comes first, then the archive is made, and only then are
 * temporary files deleted.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <memory>

#include "OutputTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_SaveDirective.h"
#include "platform/ImageCodecs.h"

using plyvane::test::ScratchDir;

namespace {

// Skips the leading "#" and reads the rest as hexadecimal over an opaque black base, so "#FF0000"
// gives 0xFFFF0000. Six digits fill only the low 24 bits and leave the alpha at 255. Text that
// does not parse gives 0, which comes out as black.
QRgb PlainColor(const QString& text) {
  bool ok = false;
  return qRgb(0, 0, 0) | text.mid(1).toUInt(&ok, 16);
}

// A deck of `cards` cards of 2 x 3 cm at 100 dpi in a folder of its own,
// with its drawing bitmaps made and its store open.
struct DeckFixture {
  std::unique_ptr<TDeck> deck;
  QString folder;
  // Must stay declared before the engine, which takes its address: members are built in this order
  // and destroyed in reverse, so the log outlives the engine.
  TLog log;
  TLogLinesList lines;
  TEngine engine{&log};

  // The sizes in centimetres and the resolution are set before the pixel sizes are computed, and
  // the bitmaps are made after that. At 100 dpi, 2 cm is 78.7 and 3 cm is 118.1 pixels, hence the
  // 79 x 118 card the tests expect.
  explicit DeckFixture(const QString& name, int cards = 3) {
    deck = outputtest::NewDeckInFolder(name, folder);
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetCardWidth(2);
    deck->SetCardHeight(3);
    deck->SetCanvasWidth(2);
    deck->SetCanvasHeight(3);
    deck->SetDpi(100);
    deck->SetCardsCount(cards);
    deck->SetDeckSize(cards);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    log.SetLines(&lines);
  }

  // Hands out the run's own card bitmap by reference, so painting on it changes what a later
  // ExecSAVE with this bitmap writes.
  TDrawBitmap& Card() { return engine.BuildRun().Bitmap(kTargetCard); }

  // Stores the card bitmap, filled with the colour, as card n.
  void StoreCard(int n, QRgb color) {
    // Overwrites the shared card bitmap, so anything a test drew there before is gone afterwards.
    Card().Image().fill(color);
    TDMData* store = deck->Store();
    store->AppendCard(n);
    store->EditCard();
    store->SetCardImage(Card().Image());
    store->PostCard();
  }
};

}  // namespace

TEST(Transparency, GroupsAreReadByTheirLength) {
  // The digits after "#" decide the meaning: two are an alpha for the whole image, six a colour,
  // eight an alpha and a colour, and eleven add a likeness in decimal. "#00FFFFFF010G" thus splits
  // into alpha 00, white, likeness 10 and the graded mark.
  struct Case {
    const char* text;
    bool wholeAllowed;
    int rules;
    bool wholeSet;
    int wholeAlpha;
    TAlphaRule first;
  } cases[] = {
      {"#FFFFFF", true, 1, false, 255, {qRgb(255, 255, 255), 0, 0, false}},
      {"#80FF0000", true, 1, false, 255, {qRgb(255, 0, 0), 0x80, 0, false}},
      {"#00FFFFFF010G", true, 1, false, 255, {qRgb(255, 255, 255), 0, 10, true}},
      {"#40000000005", true, 1, false, 255, {qRgb(0, 0, 0), 0x40, 5, false}},
      {"#80", true, 0, true, 0x80, {}},
      {"#80", false, 0, false, 255, {}},      // no whole-image alpha here
      {"#ZZ", true, 0, false, 255, {}},       // not hexadecimal: not set
      {"#12345", true, 0, false, 255, {}},    // other lengths are ignored
      {"FFFFFF#000000", true, 0, false, 255, {}},  // must start with "#"
      {"#GGFFFFFF", true, 1, false, 255, {qRgb(255, 255, 255), 0, 0, false}},  // bad alpha counts as 0
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const TTransparency t = ParseTransparency(QString::fromLatin1(k.text), PlainColor, k.wholeAllowed);
    EXPECT_EQ(t.Rules.size(), k.rules);
    EXPECT_EQ(t.WholeAlphaSet, k.wholeSet);
    EXPECT_EQ(t.WholeAlpha, k.wholeAlpha);
    // Cases that expect no rule leave `first` unfilled and have no Rules[0] to compare.
    if (k.rules > 0) {
      // Only the colour bits are compared, because a rule carries its alpha in a field of its own.
      EXPECT_EQ(t.Rules[0].Color & 0xFFFFFF, k.first.Color & 0xFFFFFF);
      EXPECT_EQ(t.Rules[0].Alpha, k.first.Alpha);
      EXPECT_EQ(t.Rules[0].Likeness, k.first.Likeness);
      EXPECT_EQ(t.Rules[0].Graded, k.first.Graded);
    }
  }
}

TEST(Transparency, RulesSetAlphaExactlyOrGradedByDistance) {
  QImage image(4, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgb(255, 255, 255));
  image.setPixel(1, 0, qRgb(250, 250, 250));
  image.setPixel(2, 0, qRgb(150, 150, 150));
  image.setPixel(3, 0, qRgb(0, 0, 255));
  // Each variant starts from a fresh copy of the opaque picture, so one rule set never sees the
  // alpha left by another.
  QImage exact = image;
  // With no alpha and no likeness given, both are 0: exact white turns fully transparent, while
  // 250,250,250 stays opaque.
  ApplyTransparency(exact, ParseTransparency(QStringLiteral("#FFFFFF"), PlainColor, false));
  EXPECT_EQ(qAlpha(exact.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(exact.pixel(1, 0)), 255);

  // Alpha 0x80, likeness 20, graded: the nearer to white, the more transparent.
  QImage graded = image;
  ApplyTransparency(graded, ParseTransparency(QStringLiteral("#80FFFFFF020G"), PlainColor, false));
  EXPECT_EQ(qAlpha(graded.pixel(0, 0)), 0x80);
  // The near-white pixel is only required to lie strictly between the rule's alpha and opaque,
  // which leaves the exact grading curve open.
  EXPECT_GT(qAlpha(graded.pixel(1, 0)), 0x80);
  EXPECT_LT(qAlpha(graded.pixel(1, 0)), 255);
  EXPECT_EQ(qAlpha(graded.pixel(2, 0)), 255);  // too far
  EXPECT_EQ(qAlpha(graded.pixel(3, 0)), 255);

  // The whole-image alpha first; a later matching rule wins over it.
  QImage whole = image;
  // The last argument has to be true here; otherwise the two-digit group would be ignored and the
  // white pixel would stay opaque.
  ApplyTransparency(whole, ParseTransparency(QStringLiteral("#40#0000FF"), PlainColor, true));
  EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 0x40);
  EXPECT_EQ(qAlpha(whole.pixel(3, 0)), 0);
}

TEST(SaveDirective, NamesFlagsAndDirectiveFlags) {
  struct NameCase {
    const char* name;
    TImageFormat format;
    const char* file;
  } names[] = {
      {"a.png", TImageFormat::Png, "a.png"},        {"a.JPG", TImageFormat::Jpg, "a.JPG"},
      {"a.jpeg", TImageFormat::Jpg, "a.jpeg"},      {"x/a.Tif", TImageFormat::Tif, "x/a.Tif"},
      {"a.gif", TImageFormat::Gif, "a.gif"},        {"noext", TImageFormat::Bmp, "noext.bmp"},
      {"x/a.webp", TImageFormat::Bmp, "x/a.bmp"},
  };
  // A known extension keeps its spelling and picks the format whatever its case. An unknown one is
  // replaced by ".bmp", and a name without one gets ".bmp" appended.
  for (const NameCase& k : names) {
    SCOPED_TRACE(k.name);
    const TSaveFormatChoice c = SaveFormatOfName(QString::fromLatin1(k.name));
    EXPECT_EQ(c.Format, k.format);
    EXPECT_EQ(c.File, QString::fromLatin1(k.file));
  }

  EXPECT_EQ(ParseSaveFlags(QStringLiteral("rt")).Turn, 90);   // R wins over T
  EXPECT_EQ(ParseSaveFlags(QStringLiteral("TL")).Turn, 180);  // T over L
  const TSaveFlags we = ParseSaveFlags(QStringLiteral("WEBN"));
  EXPECT_TRUE(we.WidthAtLeast);
  EXPECT_FALSE(we.WidthAtMost);  // W with E applies only W
  EXPECT_TRUE(we.HeightAtLeast);
  EXPECT_FALSE(we.HeightAtMost);

  // FLAGS letters for SAVE count as the line's own: F makes the file temporary.
  DeckFixture f(QStringLiteral("flags"));
  SetDirectiveFlags(f.engine.BuildRun(), QStringLiteral("SAVE"), QStringLiteral("F"));
  // The line itself carries no flags, so the temporary entry checked next can come only from the
  // flags set on the run.
  f.engine.ExecSAVE(f.Card(), *f.deck, QStringLiteral("1,temp.png"), 1, false, 0);
  EXPECT_EQ(f.engine.BuildRun().TemporaryFiles, QStringList{f.folder + QStringLiteral("/temp.png")});
  f.engine.BuildRun().DeleteTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/temp.png")));
  // A run that goes takes the temporary files it still lists with it.
  {
    // A second engine in its own block has a separate run. The file must exist until the closing
    // brace and be gone after it, without a call to DeleteTemporaryFiles.
    TEngine engine;
    engine.BuildRun().StartLines(f.deck->OwnLine());
    engine.ExecSAVE(f.Card(), *f.deck, QStringLiteral("1,gone.png,,,,,,,,,,,F"), 1, false, 0);
    EXPECT_TRUE(QFileInfo::exists(f.folder + QStringLiteral("/gone.png")));
  }
  EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/gone.png")));
}

TEST(SaveDirective, AreasResizingAndRotation) {
  DeckFixture f(QStringLiteral("areas"));
  // Left half red, right half blue.
  QImage& card = f.Card().Image();
  card.fill(qRgb(0, 0, 255));
  // Half of 79 is 39, so columns 0 to 38 are red. An area starting at 1 cm begins at column 39 and
  // is therefore blue from its first pixel.
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width() / 2; ++x) card.setPixel(x, y, qRgb(255, 0, 0));
  // Counted from 1, the parameters used are card, file, area left, top, width and height in
  // centimetres (3 to 6), archive (8), mask (9), width and height in pixels (10 and 11) and flags
  // (13). A width alone keeps the proportions: 118 * 40 / 79 is 59.7, so 60 rows. A `topLeft` of 0
  // means the colour is not checked; even opaque black would be nonzero.
  struct Case {
    const char* params;
    const char* file;
    QSize size;
    QRgb topLeft;
  } cases[] = {
      {"1,whole.png", "whole.png", QSize(79, 118), qRgb(255, 0, 0)},
      {"1,right.png,1,0,1,3", "right.png", QSize(39, 118), qRgb(0, 0, 255)},
      {"1,small.bmp,,,,,,,,40", "small.bmp", QSize(40, 60), qRgb(255, 0, 0)},
      {"1,both.bmp,,,,,,,,40,20", "both.bmp", QSize(40, 20), qRgb(255, 0, 0)},
      // A quarter turn swaps the sides; the red half ends up at the top or bottom.
      {"1,turned.png,,,,,,,,,,,R", "turned.png", QSize(118, 79), 0},
      {"2,elsewhere.png", nullptr, QSize(), 0},  // another card's line
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.params);
    // The result tells whether the line applies to card 1, not whether a file was written, so the
    // "2," line gives false.
    const bool inRange = f.engine.ExecSAVE(f.Card(), *f.deck, QString::fromLatin1(k.params), 1, false, 0);
    if (!k.file) {
      EXPECT_FALSE(inRange);
      continue;
    }
    EXPECT_TRUE(inRange);
    const QImage saved = LoadPicture(f.folder + u'/' + QLatin1String(k.file));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), k.size);
    if (k.topLeft) {
      EXPECT_EQ(saved.pixel(2, 2) & 0xFFFFFF, k.topLeft & 0xFFFFFF);
    }
  }
  EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/elsewhere.png")));
}

TEST(SaveDirective, MaskZipAndTemporaryFiles) {
  DeckFixture f(QStringLiteral("zip"));
  f.Card().Image().fill(qRgb(10, 200, 10));
  // A mask whose left half is transparent.
  QImage mask(10, 10, QImage::Format_ARGB32);
  mask.fill(qRgba(0, 0, 0, 255));
  // Stretched over the 79 pixel wide card, the five transparent columns reach to about x = 39. The
  // probes at x = 5 and x = 70 lie well to either side.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) mask.setPixel(x, y, qRgba(0, 0, 0, 0));
  mask.save(f.folder + QStringLiteral("/mask.png"));
  // This format has no alpha channel, so the saved picture has none either, which is what triggers
  // the message below.
  QImage flat(10, 10, QImage::Format_RGB32);
  flat.fill(Qt::black);
  flat.save(f.folder + QStringLiteral("/flat.png"));

  f.engine.ExecSAVE(f.Card(), *f.deck, QStringLiteral("1,masked.png,,,,,,,mask.png"), 1, false, 0);
  const QImage masked(f.folder + QStringLiteral("/masked.png"));
  EXPECT_EQ(qAlpha(masked.pixel(5, 50)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(70, 50)), 255);

  // A mask without alpha is reported and the file is written opaque.
  f.deck->LineOrigins.Add(QStringLiteral("7"));
  // The line origin added just before supplies the "7" that opens the expected message.
  f.engine.ExecSAVE(f.Card(), *f.deck, QStringLiteral("1,unmasked.png,,,,,,,flat.png"), 1, false, 0);
  EXPECT_EQ(qAlpha(QImage(f.folder + QStringLiteral("/unmasked.png")).pixel(5, 50)), 255);
  EXPECT_TRUE(f.lines.Lines().contains(QStringLiteral("7: Mask file does not contain transparency info.")))
      << f.lines.Lines().join(u'\n').toStdString();

  // F with a zip name: after the build the archive holds the image and the folder does not.
  f.engine.ExecSAVE(f.Card(), *f.deck, QStringLiteral("1,zipped.png,,,,,,cards.zip,,,,,F"), 1, false, 0);
  EXPECT_TRUE(QFileInfo::exists(f.folder + QStringLiteral("/zipped.png")));
  // The archive is made from the file on disk, so this has to run before the temporary files are
  // deleted. Success also empties the queue.
  EXPECT_TRUE(ZipQueuedFiles(*f.deck, f.engine.BuildRun(), &f.log));
  EXPECT_TRUE(f.engine.BuildRun().ZipEntries.isEmpty());
  f.engine.BuildRun().DeleteTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/zipped.png")));
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(f.folder + QStringLiteral("/cards.zip")).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(zip_get_num_entries(zip, 0), 1);
  // The entry is looked up by its bare name: the deck's folder is no part of it. A missing entry
  // would give -1.
  EXPECT_GE(zip_name_locate(zip, "zipped.png", 0), 0);
  zip_close(zip);
}

TEST(SaveDirective, CmykAndPngCompressionSettings) {
  DeckFixture f(QStringLiteral("settings"));
  TDeck& d = *f.deck;
  // A reference into the run's state, so the effect of each directive shows here without fetching
  // it again.
  TCardOutputOptions& out = f.engine.BuildRun().Card.CardOutput;
  EXPECT_TRUE(f.engine.ExecCMYK(d, QStringLiteral("1,on,,ycck,55"), 1, false, 0));
  EXPECT_TRUE(out.Cmyk);
  EXPECT_EQ(out.ColorSpace, 6);
  EXPECT_EQ(out.CmykCompression, 55);
  // Each parameter is judged by itself: OFF takes effect although the colour space and the
  // compression in the same line are not understood.
  EXPECT_TRUE(f.engine.ExecCMYK(d, QStringLiteral("1,OFF,,WHATEVER,x"), 1, false, 0));
  EXPECT_FALSE(out.Cmyk);
  EXPECT_EQ(out.ColorSpace, 6);  // unknown texts leave the settings
  EXPECT_EQ(out.CmykCompression, 55);
  EXPECT_FALSE(f.engine.ExecCMYK(d, QStringLiteral("2,ON"), 1, false, 0));

  struct Case {
    const char* params;
    bool on;
    int level, filter;
  } cases[] = {
      {"1,3,paeth", true, 3, 4},
      {"1,12,NONE", true, 6, 0},    // out of 0..9: 6
      {"1,x,UP", false, 7, 1},      // not a number: nothing changes, filter included
      {"1,{2+2}", true, 4, 1},      // braces are substituted
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.params);
    // Resets the run's options through the reference, so no case inherits from the one before. The
    // defaults show through where nothing is set: level 7 and filter 1, the latter still there
    // after "x,UP" although Up is filter 2 in PNG.
    out = TCardOutputOptions();
    f.engine.ExecPNGCOMP(d, QString::fromLatin1(k.params), 1, false, 0);
    EXPECT_EQ(out.PngCompOn, k.on);
    EXPECT_EQ(out.PngLevel, k.level);
    EXPECT_EQ(out.PngFilter, k.filter);
  }
}

TEST(SaveImages, NumbersArePaddedToTheCardCountAndCanRunSequentially) {
  DeckFixture f(QStringLiteral("numbers"), 120);
  // Cards 2 to 9 stay unstored, as no case reads them. The red value equals the card number, so a
  // saved picture tells which card it came from.
  for (int n = 1; n <= 120; ++n)
    if (n == 1 || n >= 10) f.StoreCard(n, qRgb(n, 0, 0));
  // With 120 cards the numbers take three digits. Sequential numbering starts at 1 whatever the
  // first card is, so cards 10 to 12 become 001 to 003.
  struct Case {
    int first, last;
    bool sequential;
    QStringList files;
  } cases[] = {
      {10, 12, false, {"deck_010.bmp", "deck_011.bmp", "deck_012.bmp"}},
      {10, 12, true, {"deck_001.bmp", "deck_002.bmp", "deck_003.bmp"}},
      {119, 500, false, {"deck_119.bmp", "deck_120.bmp"}},  // clamped to the card count
      {5, 3, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first);
    // Two cases begin at card 10, so the flag joins the folder name to keep their files apart:
    // "out100" is the plain run and "out101" the sequential one.
    const QString out = f.folder + QStringLiteral("/out%1%2").arg(k.first).arg(k.sequential);
    f.deck->FirstCard = k.first;
    f.deck->LastCard = k.last;
    TSaveImagesRequest request;
    request.Path = f.deck->FileName;
    request.Sequential = k.sequential;
    request.OutputFolder = out;
    // A range that ends before it starts is no failure: the result is still Ok and the folder
    // lists no files.
    const TSaveImagesResult r = SaveImages(f.deck->OwnLine(), request, &f.log);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), k.files);
  }
  // The first saved file holds its card's picture and the deck's resolution.
  const QString file = f.folder + QStringLiteral("/out100/deck_010.bmp");
  EXPECT_EQ(QImage(file).pixel(0, 0) & 0xFFFFFF, qRgb(10, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(ReadBmpDpi(file), 100);
}

TEST(PlyvaneDirective, CopyArgumentsFollowTheParameters) {
  // Parameters count by position. A leading "*" is dropped from the file name, and "svg" or no
  // format at all gives /EXEC. The empty fifth parameter adds nothing, yet an empty output folder
  // still yields "/OUTPUT=". The seventh is split at "|", and its piece without "=" is left out.
  struct Case {
    QStringList params;
    QStringList args;
  } cases[] = {
      {{"other.voz"}, {"other.voz", "/EXEC"}},
      {{"*other.voz", "png", "/tmp/out/", "150", "", "1-3", "TITLE=x|bad|N=2", "S1=1"},
       {"other.voz", "/CREATEPNG", "/OUTPUT=/tmp/out/", "/DPI=150", "/RANGE=1-3", "/[TITLE]=x", "/[N]=2",
        "/(S1)=1"}},
      {{"other.voz", "svg", ""}, {"other.voz", "/EXEC", "/OUTPUT="}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.params.join(u',').toStdString());
    EXPECT_EQ(PlyvaneCopyArguments(k.params), k.args);
  }
}
