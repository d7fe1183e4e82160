// What the pages of HTMLIMAGE, ICON, HTMLLANG, TOKEN, IMAGELIMIT and
// ENDIMAGEENC say, checked against the program by a tenth check of random
// pages. Where the words left an edge open or misled (the CSS the program's
// own renderer draws, the cards an ICON line binds on and a binding made
// again, a language holding a double quote, an empty token number, a
// negative token size, a picture sequence counted round, an area of no
// column) the page now says what the program does.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck10cCoin = 0xF1C40F;

// A black card of 2 cm (39 pixels a side), a box measured on it and its
// edges logged after a name.
const QString kCheck10cBlackCard = QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000,#000000,0\n");
QString Check10cLimit(const QString& name, const QString& area) {
  return QStringLiteral("IMAGELIMIT=1,%1,#FFFFFF\nLOG=1,,%2 {PL} {PR} {PT} {PB}\n").arg(area, name);
}

// A card of HTML texts: one line of text with the key COIN in it.
const QString kCheck10cHtmlCard =
    QStringLiteral("CARDSIZE=4,2\nDPI=100\nBORDER=NONE\nHTMLFONT=body,Arial,14,,#202020\n");
const QString kCheck10cHtmlText = QStringLiteral("HTMLTEXT=,xx COIN yy zz ww,0,0,100%,100%,#FFFFFF,0,,100,body\n");
QString Check10cCoin(int card, const QString& css) {
  return QStringLiteral("HTMLIMAGE=%1,COIN,media/ICON-coin.png,0.6,0.6,,,,,,,,,,,%2\n").arg(card).arg(css);
}

// A text that a word breaks in two, in a deck of that language.
QString Check10cLanguage(const QString& language) {
  return QStringLiteral(
             "CARDSIZE=3,4\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLLANG=%1\nHTMLFONT=body,Arial,14,H,#202020,JUSTIFY\n"
             "HTMLTEXT=,Unpredictable creatures wander throughout the countryside.,0,0,100%,100%,#FFFFFF,0,Y,100,"
             "body\n")
      .arg(language);
}

// The language of the HTML file that HTMLTEXT flag Y kept.
QString Check10cKeptLanguage(const TClaimRun& r) {
  for (const QString& name : r.OtherFiles()) {
    if (!name.endsWith(QStringLiteral(".html"))) continue;
    const QString page = QString::fromUtf8(r.File(name));
    const int at = page.indexOf(QStringLiteral("<html lang=\""));
    if (at < 0) return QStringLiteral("(none)");
    const int from = at + 12;
    return page.mid(from, page.indexOf(QStringLiteral("\">"), from) - from);
  }
  return QStringLiteral("(no file)");
}

// A yellow coin and a red gem: square pictures of one colour each.
TClaimFiles Check10cMedia() {
  auto solid = [](QRgb colour) {
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return ClaimPngBytes(picture);
  };
  return {{QStringLiteral("media/ICON-coin.png"), solid(kCheck10cCoin)},
          {QStringLiteral("media/ICON-gem.png"), solid(kClaimRed)}};
}

QList<TClaim> Check10cClaims() {
  return {
      // ---- IMAGELIMIT ----
      {"IMAGELIMIT",
       "a width of 0 searches the column at pos x, none with CORRECTION off, where PL equals PR and only PT greater "
       "than PB tells that nothing was found",
       kClaimSmallCard + kCheck10cBlackCard + Check10cLimit(QStringLiteral("on"), QStringLiteral("1,0.5,0,0.5")) +
           "CORRECTION=1,OFF\n" + Check10cLimit(QStringLiteral("off"), QStringLiteral("1,0.5,0,0.5")),
       ClaimLogsLines({QStringLiteral("on 1.026 1.026 0.513 1.026"), QStringLiteral("off 1.026 1.026 1.026 0.513")})},
      {"IMAGELIMIT",
       "a negative width finds nothing, about a pixel below 0 with PL equal to PR; one so small that the right edge "
       "falls in the column of pos x searches that column",
       kClaimSmallCard + kCheck10cBlackCard + Check10cLimit(QStringLiteral("one"), QStringLiteral("1,0.5,-1,0.5")) +
           Check10cLimit(QStringLiteral("pixel"), QStringLiteral("1.01,0.5,-0.03,0.5")) +
           Check10cLimit(QStringLiteral("tiny"), QStringLiteral("1.01,0.5,-0.005,0.5")),
       ClaimLogsLines({QStringLiteral("one 1.026 0.051 1.077 0.513"), QStringLiteral("pixel 1.026 1.026 1.077 0.513"),
                       QStringLiteral("tiny 1.026 1.026 0.513 1.026")})},
      // ---- ICON ----
      {"ICON", "the range is where the key is bound: an ICONS line on a card without the binding draws nothing",
       QStringLiteral("CARDSIZE=6,2\nDPI=50\nBORDER=NONE\nCARDS=2\nICON=2,C,media/ICON-coin.png\n"
                      "ICONS=1-2,C,0,0,6,1,1,1,0,P\n"),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimColourCount(r.Card(1), kCheck10cCoin), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2), kCheck10cCoin), 0) << r.Log();
       }},
      {"ICON",
       "a second line for a key replaces the whole binding: the factors, offsets, alpha and angle it leaves out go "
       "back to their defaults",
       QStringLiteral("CARDSIZE=6,2\nDPI=50\nBORDER=NONE\nCARDS=2\n"
                      "ICON=1,C,media/ICON-coin.png,50,50,30,30,40,45\nICON=1-2,C,media/ICON-gem.png\n"
                      "ICONS=1-2,C,0,0,6,1,1,1,0,P\n"),
       ClaimCardsAlike({{1, 2}}, {})},
      // ---- HTMLIMAGE ----
      {"HTMLIMAGE", "the program's own renderer draws a size given in the CSS, not an opacity or a turn",
       kCheck10cHtmlCard + "CARDS=4\n" + Check10cCoin(1, QString()) + Check10cCoin(2, QStringLiteral("opacity:0.2")) +
           Check10cCoin(3, QStringLiteral("transform:rotate(90deg)")) + Check10cCoin(4, QStringLiteral("height:40px")) +
           kCheck10cHtmlText,
       ClaimCardsAlike({{1, 2}, {1, 3}}, {{1, 4}})},
      // ---- HTMLLANG ----
      {"HTMLLANG", "quotes around the language are taken off; an empty line is refused and the line before it counts",
       Check10cLanguage(QStringLiteral("\"fr\"\nHTMLLANG=")),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("HTMLLANG: missing language")})(r);
         EXPECT_EQ(Check10cKeptLanguage(r), QStringLiteral("fr")) << r.Log();
       }},
      {"HTMLLANG", "the last line counts also in an IF branch not taken, but not in a section that is off",
       Check10cLanguage(QStringLiteral("de\nIF=1=2\nHTMLLANG=fr\nENDIF\nSECTION=(x),OFF\nHTMLLANG=it\nENDSECTION")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10cKeptLanguage(r), QStringLiteral("fr")) << r.Log(); }},
      {"HTMLLANG", "a label is replaced by its value",
       QStringLiteral("[lg]=it\n") + Check10cLanguage(QStringLiteral("[lg]")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10cKeptLanguage(r), QStringLiteral("it")) << r.Log(); }},
  };
}

QList<TClaimGroup> Check10cGroups() {
  return {
      {"HTMLLANG",
       "a double quote in the language is written escaped, and the texts draw as with any other language",
       {Check10cLanguage(QStringLiteral("en")), Check10cLanguage(QStringLiteral("a\"b<i>"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(Check10cKeptLanguage(r[1]), QStringLiteral("a&quot;b&lt;i&gt;")) << r[1].Log();
         EXPECT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[1].Log();
       }},
  };
}

// A TOKEN line laid on a table of 800 by 600 pixels, after `files` were
// written beside the script; the tokens it laid.
QList<const TTableObject*> Check10cTokens(TClaimTable& table, const QString& line,
                                          const QList<QPair<QString, QRgb>>& files = {}) {
  QList<const TTableObject*> tokens;
  if (!table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=1\nDPI=100\n") + line + QStringLiteral("\n"),
                   QStringLiteral("check10b_token"))) {
    ADD_FAILURE() << line.toStdString() << table.Log();
    return tokens;
  }
  for (const auto& [name, colour] : files) {
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(WriteClaimFile(QDir(table.deck->WorkFolder).filePath(name), ClaimPngBytes(picture)));
  }
  TClaimTable::LayTable(800, 600);
  for (const auto& o : ProgramTable().Objects())
    if (o->Kind == TTableKind::Token) tokens << o.get();
  return tokens;
}

}  // namespace

TEST(Check10CClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10b_claims"));
  CheckClaims(Check10cClaims(), work + QStringLiteral("/one"), Check10cMedia());
  CheckClaimGroups(Check10cGroups(), work + QStringLiteral("/groups"));
}

// TOKEN: an empty number lays no token, as 0 does; a negative width or height
// lays a token that cannot be seen, as 0 does, centred where it was asked
// for (it was a mirrored box of its back colour that the mouse could not take).
TEST(Check10CClaims, TokenNumberAndSizeAtTheirEdges) {
  {
    TClaimTable table;
    EXPECT_TRUE(Check10cTokens(table, QStringLiteral("TOKEN=a,40,40,,,,50,50")).isEmpty()) << table.Log();
  }
  for (const char* line : {"TOKEN=a,-40,40,,,1,50,50", "TOKEN=a,40,-40,,,1,50,50"}) {
    TClaimTable table;
    const QList<const TTableObject*> tokens = Check10cTokens(table, QString::fromUtf8(line));
    ASSERT_EQ(tokens.size(), 1) << line << table.Log();
    const QRectF place = tokens[0]->Location;
    EXPECT_EQ(place.width() * place.height(), 0.0) << line;
    EXPECT_GE(place.width(), 0.0) << line;
    EXPECT_GE(place.height(), 0.0) << line;
    EXPECT_EQ(place.center(), QPointF(50, 50)) << line;
  }
}

// TOKEN: the value counts round the picture sequence, 4 of three pictures
// showing the first, 0 and -3 the third; a name that is no file is shown as
// its text, as a token of that text is.
TEST(Check10CClaims, TokenPictureSequenceCountsRound) {
  const QList<QPair<QString, QRgb>> files = {{QStringLiteral("r.png"), kClaimRed},
                                             {QStringLiteral("g.png"), kClaimGreen},
                                             {QStringLiteral("b.png"), kClaimBlue}};
  const QList<QPair<const char*, QRgb>> cases = {{"4", kClaimRed}, {"0", kClaimBlue}, {"-3", kClaimBlue}};
  for (const auto& [value, colour] : cases) {
    TClaimTable table;
    const QList<const TTableObject*> tokens =
        Check10cTokens(table, QStringLiteral("TOKEN=%1,40,40,,,1,50,50,r.png|g.png|b.png").arg(value), files);
    ASSERT_EQ(tokens.size(), 1) << value << table.Log();
    EXPECT_EQ(ClaimPixel(tokens[0]->Picture, 0.5, 0.5), colour) << value;
  }
  QImage named, text;
  {
    TClaimTable table;
    const QList<const TTableObject*> tokens =
        Check10cTokens(table, QStringLiteral("TOKEN=2,40,40,,,1,50,50,r.png|Gold"));
    ASSERT_EQ(tokens.size(), 1) << table.Log();
    named = tokens[0]->Picture;
  }
  {
    TClaimTable table;
    const QList<const TTableObject*> tokens = Check10cTokens(table, QStringLiteral("TOKEN=Gold,40,40,,,1,50,50"));
    ASSERT_EQ(tokens.size(), 1) << table.Log();
    text = tokens[0]->Picture;
  }
  EXPECT_NE(ClaimColourCount(text, kClaimWhite), text.width() * text.height()) << "the text is drawn";
  EXPECT_EQ(named.convertToFormat(QImage::Format_RGB32), text.convertToFormat(QImage::Format_RGB32));
}

// The words the claims above hold the pages to.
TEST(Check10CClaims, PagesSayWhatTheProgramDoes) {
  const THelpPage limit = ClaimHelpPage(QStringLiteral("IMAGELIMIT"));
  EXPECT_FALSE(limit.Description.contains(QStringLiteral("inverted (PL greater than PR)")));
  EXPECT_TRUE(limit.Description.contains(QStringLiteral("gives PL equal to PR")));
  EXPECT_FALSE(limit.Section(QStringLiteral("Parameters")).contains(QStringLiteral("The cards it is drawn on")));
  EXPECT_TRUE(limit.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("searches the one column at pos x (with `CORRECTION` off, none)")));
  const THelpPage icon = ClaimHelpPage(QStringLiteral("ICON"));
  EXPECT_FALSE(icon.Section(QStringLiteral("Parameters")).contains(QStringLiteral("The cards it is drawn on")));
  EXPECT_FALSE(icon.Description.contains(QStringLiteral("on the card replaces its picture.")));
  EXPECT_TRUE(icon.Description.contains(QStringLiteral("replaces the whole binding")));
  const THelpPage image = ClaimHelpPage(QStringLiteral("HTMLIMAGE"));
  EXPECT_TRUE(image.Section(QStringLiteral("Parameters")).contains(QStringLiteral("but not an opacity or a turn")));
  const THelpPage language = ClaimHelpPage(QStringLiteral("HTMLLANG"));
  EXPECT_TRUE(language.Section(QStringLiteral("Parameters")).contains(QStringLiteral("in HTML's escaped form")));
  EXPECT_TRUE(language.Section(QStringLiteral("Parameters")).contains(QStringLiteral("the line before it counts")));
  EXPECT_TRUE(language.Description.contains(QStringLiteral("also one in an IF branch that is not taken")));
  const THelpPage token = ClaimHelpPage(QStringLiteral("TOKEN"));
  const QString tokenTable = token.Section(QStringLiteral("Parameters"));
  EXPECT_TRUE(tokenTable.contains(QStringLiteral("an empty one, 0, a negative number or a fraction lays no token")));
  EXPECT_EQ(tokenTable.count(QStringLiteral("0 or a negative number lays a token that cannot be seen")), 2);
  EXPECT_TRUE(tokenTable.contains(QStringLiteral("4 shows the first and 0 or -3 the third")));
}
