// What the pages of the block ends, CARDS, DPI, FOLDER and the pages after
// them say at the edges of their parameters: a text after a word that takes
// none, 0 and negative counts, empty values, limits, and letter case.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <algorithm>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A picture of 4 by 4 pixels in one colour, as PNG bytes.
QByteArray Edges6Png(QRgb colour) {
  // The format has no transparency, and a picture in one colour still shows that colour after
  // IMAGE stretches it over the card, so a single pixel can tell which file was drawn.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  return ClaimPngBytes(image);
}

// How many colours a picture holds.
int Edges6Colours(const QImage& image) {
  // The set drops repeats, so its size is the number of different colours. A null picture has no
  // pixels and counts 0.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// A picture of 64 by 64 pixels whose colour changes at every pixel, as PNG bytes.
QByteArray Edges6Gradient() {
  // Red and green alone tell the pixels apart: x * 4 and y * 4 run from 0 to 252 without
  // overflowing a byte, which gives 64 * 64 = 4096 different colours. That is far more than a
  // reduced colour depth can keep unchanged.
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  return ClaimPngBytes(image);
}

// A check that the run logged each of `in` as a whole line and none of `out`.
std::function<void(const TClaimRun&)> Edges6Logs(const QStringList& in, const QStringList& out) {
  // The lists are captured by value because the check runs long after this call, when the
  // temporary lists passed in are gone. Capturing by reference would leave the lambda with
  // dangling references.
  return [in, out](const TClaimRun& r) {
    ClaimLogsLines(in)(r);
    // EXPECT does not stop at the first failure, so one run names every unwanted line it finds,
    // together with the whole log.
    for (const QString& line : out) EXPECT_FALSE(r.LoggedLine(line)) << line.toStdString() << "\n" << r.Log();
  };
}

// A check that no card was built and the log holds `part`.
std::function<void(const TClaimRun&)> Edges6NoCard(const QString& part) {
  // The text is copied into the check for the same reason as in Edges6Logs: the argument is gone
  // by the time the check runs.
  return [part](const TClaimRun& r) {
    ClaimLogsParts({part})(r);
    EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
  };
}

// Each script follows kClaimSmallCard; `encoded` is a workbook whose field T holds "[x] a".
QList<TClaim> Edges6Claims(const QByteArray& encoded) {
  // Both pictures have the same file name but different colours. A script that draws p.png
  // therefore shows by its colour which folder was in force: red for art, blue for art/cards.
  const TClaimFiles art = {{QStringLiteral("art/p.png"), Edges6Png(kClaimRed)},
                           {QStringLiteral("art/cards/p.png"), Edges6Png(kClaimBlue)}};
  // An entry holds the word, the claim, the script, the check and, where needed, the files the
  // script reads. The two DPI limits are met one at a time. 2.54 by 0.0254 cm at 33000 DPI is
  // 33000 by 330 pixels, about 10.9 million, so just the side is too long. 6.3 by 8.8 cm at 3500
  // DPI is about 8681 by 12126 pixels, some 105 million, with both sides below 32767.
  return {
      // ---- ENDIF ----
      {"ENDIF", "a text after ENDIF= is ignored: the line still ends the block",
       "CARDS=2\nIF={§}=1\nLOG=1-2,,in{§}\nENDIF=whatever\nLOG=1-2,,after{§}\n",
       Edges6Logs({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")},
                  {QStringLiteral("in2")})},
      {"ENDIF", "a line that adds to the word, ENDIF 2, is no ENDIF", "CARDS=1\nIF=1=1\nLOG=1,,x\nENDIF 2\n",
       ClaimLogsParts({QStringLiteral("IF is lacking its closing ENDIF")})},
      // ---- ENDSECTION ----
      {"ENDSECTION", "a name after ENDSECTION= is ignored: it ends the section opened last",
       "CARDS=1\nSECTION=A,OFF\nSECTION=B,ON\nLOG=1,,inB\nENDSECTION=A\nLOG=1,,inA\nENDSECTION\nLOG=1,,after\n",
       Edges6Logs({QStringLiteral("after")}, {QStringLiteral("inB"), QStringLiteral("inA")})},
      {"ENDSECTION", "a section off that no ENDSECTION ends is left out to the end of the script, the deck built",
       "CARDS=1\nLOG=1,,before\nSECTION=A,OFF\nLOG=1,,in\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         // The line "after" is meant to be missing too: with no ENDSECTION, the section that is
         // off swallows the rest of the script.
         Edges6Logs({QStringLiteral("before")}, {QStringLiteral("in"), QStringLiteral("after")})(r);
         ClaimLogsParts({QStringLiteral("SECTION and ENDSECTION are not balanced")})(r);
         // The imbalance is reported but does not stop the deck, unlike the cases checked with
         // Edges6NoCard.
         EXPECT_EQ(r.Cards().size(), 1) << r.Log();
       }},
      {"ENDSECTION", "a section on that no ENDSECTION ends runs to the end; a lone ENDSECTION is ignored",
       "CARDS=1\nENDSECTION\nLOG=1,,before\nSECTION=A,ON\nLOG=1,,in\n",
       Edges6Logs({QStringLiteral("before"), QStringLiteral("in")}, {})},
      // ---- END ----
      {"ENDX", "a text after END= is ignored: the line still closes the macro",
       "CARDS=1\nMACRO=M\nLOG=1,,body\nEND=M\nLOG=1,,after\nM\n",
       Edges6Logs({QStringLiteral("after"), QStringLiteral("body")}, {})},
      {"ENDX", "macros do not nest: a MACRO line before the END of the one open is refused",
       "CARDS=1\nMACRO=M\nMACRO=N\nLOG=1,,x\nEND\nEND\n",
       Edges6NoCard(QStringLiteral("Macro already started, validation aborted"))},
      // ---- CARDS ----
      {"CARDS", "CARDS=0 builds no card", "CARDS=0\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n",
       Edges6NoCard(QStringLiteral("CARDS gives 0 cards"))},
      {"CARDS", "a negative CARDS builds no card", "CARDS=-1\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       Edges6NoCard(QStringLiteral("CARDS gives -1 cards"))},
      {"CARDS", "an empty value cancels an earlier CARDS line without a message",
       "CARDS=1\nCARDS=\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // Three cards can come neither from the earlier CARDS=1 nor from the empty line. The
         // count follows the range 1-3 of RECTANGLE once no CARDS value is in force.
         EXPECT_EQ(r.Cards().size(), 3) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("CARDS must"))) << r.Log();
       }},
      {"CARDS", "a decimal number is no whole number", "CARDS=1\nCARDS=2.0\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("CARDS must be a whole number, not <2.0>")})(r);
         // The refused line also cancels the CARDS=1 before it. If the 1 had stayed there would be
         // one card, and if 2.0 had been read as 2 there would be two; three is the end of the
         // range 1-3.
         EXPECT_EQ(r.Cards().size(), 3) << r.Log();
       }},
      {"CARDS", "more than 100000 cards make the deck not valid", "CARDS=100001\n",
       Edges6NoCard(QStringLiteral("CARDS: the card count <100001> is too large, at most 100000 cards"))},
      // ---- DPI ----
      {"DPI", "a card picture more than 32767 pixels wide makes the deck not valid",
       "CARDS=1\nCARDSIZE=2.54,0.0254\nDPI=33000\n",
       Edges6NoCard(
           QStringLiteral("The card bitmap is too large at this resolution, at most 32767 pixels a side and 100 "
                          "million pixels"))},
      {"DPI", "a card of 6.3 by 8.8 cm at 3500 DPI is more than 100 million pixels",
       "CARDS=1\nCARDSIZE=6.3,8.8\nDPI=3500\n", Edges6NoCard(QStringLiteral("The card bitmap is too large"))},
      {"DPI", "an empty value is refused and the resolution stays", "CARDS=1\nDPI=100\nDPI=\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("DPI: missing dpi number")})(r);
         // The size proves that DPI=100 still holds: 79 pixels at 100 DPI are 0.79 inch, about 2
         // cm. Another resolution would give another number of pixels.
         EXPECT_EQ(r.Card(1).size(), QSize(79, 79)) << r.Log();
       }},
      // ---- FOLDER ----
      {"FOLDER", "the folder's own name may differ in letter case",
       "CARDS=1\nFOLDER=ART\nIMAGE=1,p.png,0,0,100%,100%\n", ClaimCardPixels({{1, 50, 50, kClaimRed}}), art},
      {"FOLDER", "the folders above it may not differ in letter case",
       "CARDS=1\nFOLDER=Art/cards\nIMAGE=1,p.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Folder not found: Art/cards")})(r);
         // The picture in art/cards is blue, so a different colour in the middle of the card shows
         // that the refused folder was not used after all.
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.5) & 0xFFFFFF, kClaimBlue) << r.Log();
       },
       art},
      {"FOLDER", "an empty value is refused and the folder stays as it was",
       "CARDS=1\nFOLDER=art/cards\nFOLDER=\nIMAGE=1,p.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("FOLDER: missing folder")})(r);
         // Blue means art/cards is still in force after the empty FOLDER line. A reset to the
         // starting folder would not find p.png, as the files given hold it just in art and
         // art/cards.
         ClaimCardPixels({{1, 50, 50, kClaimBlue}})(r);
       },
       art},
      // ---- HTMLTOANSI ----
      {"HTMLTOANSI",
       "named references are decoded in lower case only; &#1114111; is a character, &#1114112; and \\1114112\\ "
       "give the replacement character",
       "CARDS=1\n[a]=HTMLTOANSI(x&AMP;y)\n[b]=HTMLTOANSI(&#1114111;)\n[c]=HTMLTOANSI(&#1114112;z\\1114112\\)\n"
       "LOG=1,,a [a]\nLOG=1,,b [b]\nLOG=1,,c [c] end\n",
       ClaimLogsLines({QStringLiteral("a \"x&AMP;y\""), QStringLiteral("b ") + QString::fromUcs4(U"\U0010FFFF"),
                       QStringLiteral("c \uFFFDz\uFFFD end")})},
      {"HTMLTOANSI", "a character code \\nnn\\ may have more than three digits",
       "CARDS=1\n[a]=HTMLTOANSI(\\256\\)\nLOG=1,,a [a]\n", ClaimLogsLines({QStringLiteral("a ") + QChar(0x100)})},
      {"HTMLTOANSI", "empty is refused, and a comma must stand in double quotes",
       "CARDS=1\n[a]=HTMLTOANSI()\n[b]=HTMLTOANSI(x,y)\n[c]=HTMLTOANSI(\"x,y\")\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Wrong function <HTMLTOANSI(string)> : x,y")})(r);
         // The message for the empty call is also the beginning of the message for x,y, so a
         // search for a part of the log would be met by the wrong line. Testing the end of the
         // line makes sure that nothing follows the last colon.
         EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(), [](const QString& line) {
           return line.endsWith(QLatin1String("5: error: Wrong function <HTMLTOANSI(string)> : "));
         })) << r.Log();
         // The third call has its comma in double quotes and must be accepted, so no message may
         // quote it.
         EXPECT_FALSE(r.Logged(QStringLiteral(": \"x,y\""))) << r.Log();
       }},
      // ---- INFOSHEETS ----
      {"INFOSHEETS", "empty is refused", "CARDS=1\n[e]=INFOSHEETS()\n",
       Edges6NoCard(QStringLiteral("Wrong function <INFOSHEETS(filename)>"))},
      {"INFOSHEETS",
       "the file's own name may differ in letter case, and is written as given",
       "CARDS=1\n[s]=INFOSHEETS(BOOK.XLSX)\nLOG=1,,[s]\n",
       ClaimLogsLines({QStringLiteral("BOOK.XLSX!Cards")}),
       {{QStringLiteral("book.xlsx"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKCOLOR-cards.xlsx")))}}},
      // ---- LINKAUTO, LINKRANDOM, LINKUNI ----
      {"LINKAUTO", "an empty value is a wrong directive and the deck is not valid", "CARDS=1\nLINKAUTO=\n",
       Edges6NoCard(QStringLiteral("Wrong directive <LINKAUTO=auto ON/OFF>"))},
      {"LINKRANDOM", "off in lower case is taken", "CARDS=1\nLINKRANDOM=off\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 1) << r.Log(); }},
      {"LINKRANDOM", "a value other than ON or OFF is a wrong directive and the deck is not valid",
       "CARDS=1\nLINKRANDOM=1\n", Edges6NoCard(QStringLiteral("Wrong directive <LINKRANDOM=random ON/OFF>"))},
      {"LINKRANDOM", "ON in quotes is a wrong directive too", "CARDS=1\nLINKRANDOM=\"ON\"\n",
       Edges6NoCard(QStringLiteral("Wrong directive <LINKRANDOM=random ON/OFF>"))},
      {"LINKUNI", "another value is reported and the line left out, the cards built",
       "CARDS=1\nLINKUNI=1\nLINKUNI=off\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid LINKUNI switch value <1>, only ON/OFF are accepted")})(r);
         // The wrong value costs just its own line here, whereas LINKRANDOM=1 above leaves no card
         // at all. The second line, LINKUNI=off, also shows that lower case does no harm to the
         // deck.
         EXPECT_EQ(r.Cards().size(), 1) << r.Log();
       }},
      {"LINKUNI", "an empty value is a wrong directive and the deck is not valid", "CARDS=1\nLINKUNI=\n",
       Edges6NoCard(QStringLiteral("Wrong directive <LINKUNI=unicode ON/OFF>"))},
      // ---- LINKENCODE ----
      {"LINKENCODE",
       "without the line [ is written as a code: a cell's [x] is drawn as it stands",
       "LINK=enc.xlsx\nLOG=1,,<[T]>\n",
       ClaimLogsLines({QStringLiteral("<[x] a>")}),
       {{QStringLiteral("enc.xlsx"), encoded}}},
      {"LINKENCODE",
       "LINKENCODE alone is empty: a cell's [x] is a label again",
       "LINKENCODE\nLINK=enc.xlsx\nLOG=1,,<[T]>\n",
       ClaimLogsParts({QStringLiteral("Label unknown: <[X]>")}),
       {{QStringLiteral("enc.xlsx"), encoded}}},
      // ---- LINKMULDIS ----
      {"LINKMULDIS", "a field name is read in any letter case; an unknown one is ignored without a message",
       "LINKSEP=;\nLINKMULTI=Copies\nLINKMULDIS=weapon,Nope\nLINK\nName;Copies;Weapon\nOrc;2;axe|bow\nENDLINK\n"
       "LOG=1-{(Name)},,{§} [Weapon]\n",
       [](const TClaimRun& r) {
         // Orc has 2 copies, and the spread hands out the parts of axe|bow in order: copy 1 gets
         // axe, copy 2 gets bow. This works only if "weapon" was matched to the column Weapon.
         ClaimLogsLines({QStringLiteral("1 axe"), QStringLiteral("2 bow")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("Nope"))) << r.Log();
       }},
      {"LINKMULDIS", "an empty spread field leaves every copy of its row empty, and the next row keeps its value",
       "LINKSEP=;\nLINKMULTI=Copies\nLINKMULDIS=Weapon\nLINK\nName;Copies;Weapon\nImp;2;\nElf;1;harp\nENDLINK\n"
       "LOG=1-{(Name)},,{§} <[Weapon]>\n",
       ClaimLogsLines({QStringLiteral("1 <>"), QStringLiteral("2 <>"), QStringLiteral("3 <harp>")})},
      {"LINKMULDIS", "an empty value is a wrong directive and the deck is not valid",
       "LINKMULDIS=\nLINK\nName\nOrc\nENDLINK\n",
       Edges6NoCard(QStringLiteral("Wrong directive <LINKMULDIS=\"field\">"))},
      // ---- PRINT ----
      {"PRINT", "an empty value prints every card", "CARDS=2\nPRINT=\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 2) << r.Log();
         // Without this check, an empty value that was refused as a range and then ignored would
         // look the same, since both cards would be built anyway.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong range"))) << r.Log();
       }},
      {"PRINT", "3-2 is cards 2 and 3", "CARDS=3\nPRINT=3-2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
         // The cards keep their own numbers when part of the deck is printed: the files are those
         // of cards 2 and 3, not renumbered to 1 and 2. A card that was not printed comes back as
         // a null picture.
         EXPECT_TRUE(r.Card(1).isNull() && !r.Card(2).isNull() && !r.Card(3).isNull()) << r.Log();
       }},
      {"PRINT", "a range that names no card of the deck prints nothing", "CARDS=2\nPRINT=5\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Cards().isEmpty()) << r.Log(); }},
      {"PRINT", "compare in lower case without a COMPARE line prints every card", "CARDS=2\nPRINT=compare\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 2) << r.Log();
         // The word in lower case must not be taken for a card range that cannot be read.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong range"))) << r.Log();
       }},
      // ---- STORESAVE ----
      {"STORESAVE", "the name is used as written, no extension added", "CARDS=1\nSTORESAVE=cards\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.OtherFiles().contains(QStringLiteral("cards"))) << r.Log(); }},
      {"STORESAVE", "a folder that does not exist is not made: the store is not saved",
       "CARDS=1\nSTORESAVE=none/cards.zip\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("not saved. No such file or directory")})(r);
         // A failed save must leave nothing behind, so the missing folder may not turn up among
         // the files of the run.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("none"))) << r.Log();
       }},
      {"STORESAVE", "empty is a wrong directive", "CARDS=1\nSTORESAVE=\n",
       ClaimLogsParts({QStringLiteral("STORESAVE: missing store file")})},
      // ---- DEPTH ----
      {"DEPTH", "an empty depth is reported as an invalid expression", "CARDS=1\nDEPTH=1,\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>")})},
      // ---- FONTALIAS ----
      {"FONTALIAS", "a | sequence is no value: it is reported", "CARDS=1\nFONTALIAS=1,OFF|ON\n",
       ClaimLogsParts({QStringLiteral("Invalid font aliasing value <OFF|ON>, only ON/OFF are accepted")})},
  };
}

// The numbers of three dice of 1 to 1000000 after the SEED line, as logged.
QString Edges6Seed(const QString& seed) {
  // The call to arg binds to the literal alone, so kClaimSmallCard is not searched for %1. Three
  // dice of a million sides make it very unlikely that two different seeds log the same numbers by
  // chance.
  return kClaimSmallCard + QStringLiteral("CARDS=3\nSEED=%1\nDICE=1-3,A,1-1000000\nLOG=1-3,,die {A}\n").arg(seed);
}
QStringList Edges6Dice(const TClaimRun& run) {
  QStringList dice;
  // The space belongs to the prefix, and the lines stay in log order, so two runs can be compared
  // as lists. A run that logged no dice gives an empty list, which is why the callers check for 3
  // lines first.
  for (const QString& line : run.log)
    if (line.startsWith(QLatin1String("die "))) dice << line;
  return dice;
}

// Two cards of a picture of many colours after `line`.
QString Edges6Depth(const QString& line) {
  // An empty `line` leaves a blank line in the script, which gives the run without DEPTH to
  // compare with. The group must supply grad.png itself.
  return kClaimSmallCard + QStringLiteral("CARDS=2\n%1\nIMAGE=1-2,grad.png,0,0,100%,100%\n").arg(line);
}
// Two cards of the text "Ag" after a FONTALIAS line of that range and value.
QString Edges6Alias(const QString& values) {
  // `values` is everything after the equals sign, range and value together, so ",off" is an empty
  // range followed by off.
  return kClaimSmallCard +
         QStringLiteral("CARDS=2\nFONT=DejaVu Sans,20,,#000000\nFONTALIAS=%1\nTEXT=1-2,Ag,0,0,100%,100%\n").arg(values);
}

// The claims compared across runs.
QList<TClaimGroup> Edges6Groups() {
  // An entry lists several scripts, and its check gets their runs in the same order: r[0] belongs
  // to the first script, r[1] to the second.
  return {
      {"SEED",
       "a number past 32 bits wraps round: 4294967297 is the seed 1",
       {Edges6Seed(QStringLiteral("4294967297")), Edges6Seed(QStringLiteral("1"))},
       [](const QList<TClaimRun>& r) {
         // Two empty lists would be equal as well, so the comparison below means something only
         // when the dice were really logged.
         EXPECT_EQ(Edges6Dice(r[0]).size(), 3) << r[0].Log();
         // 4294967297 is 2^32 + 1, so keeping the lowest 32 bits leaves 1, the seed of the second
         // run.
         EXPECT_EQ(Edges6Dice(r[0]), Edges6Dice(r[1]));
       }},
      {"SEED",
       "a braced expression is not worked out: {2+3} is not the seed 5, and nothing is reported",
       {Edges6Seed(QStringLiteral("{2+3}")), Edges6Seed(QStringLiteral("5"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(Edges6Dice(r[0]).size(), 3) << r[0].Log();
         // The dice are still thrown, but not those of seed 5, which they would be if the sum had
         // been worked out.
         EXPECT_NE(Edges6Dice(r[0]), Edges6Dice(r[1]));
         EXPECT_FALSE(r[0].Logged(QStringLiteral("error")) || r[0].Logged(QStringLiteral("warning"))) << r[0].Log();
       }},
      {"DEPTH",
       "a decimal depth keeps 24 bits without a message; an empty range is every card",
       {Edges6Depth(QStringLiteral("DEPTH=,8.5")), Edges6Depth(QString()), Edges6Depth(QStringLiteral("DEPTH=,8"))},
       [](const QList<TClaimRun>& r) {
         // ASSERT leaves this check at once if a card is missing, so the comparisons below work on
         // two real cards.
         ASSERT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         // The second run has no DEPTH line, so equal pictures mean that 8.5 changed nothing.
         EXPECT_EQ(r[0].Cards(), r[1].Cards());
         EXPECT_FALSE(r[0].Logged(QStringLiteral("error"))) << r[0].Log();
         // This is the counterpart: a valid depth of 8 with the same empty range does change the
         // picture. It shows that the range reaches card 2 and that the gradient has enough
         // colours for a lost depth to be seen.
         EXPECT_NE(r[2].Card(2), r[1].Card(2)) << "8 bits on card 2 too";
       },
       {{QStringLiteral("grad.png"), Edges6Gradient()}}},
      {"FONTALIAS",
       "off in lower case switches smoothing off; an empty range is every card",
       {Edges6Alias(QStringLiteral(",off")), Edges6Alias(QStringLiteral("1-2,ON"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         for (int n : {1, 2}) {
           // The second run smooths the same text, so a difference shows that off was understood
           // and not ignored.
           EXPECT_NE(r[0].Card(n), r[1].Card(n)) << n;
           // Text without smoothing has just the text colour and the background, so at most 2
           // colours. Smoothed edges would add shades in between.
           EXPECT_LE(Edges6Colours(r[0].Card(n)), 2) << n;
         }
       }},
  };
}

}  // namespace

TEST(Edges6Claims, WhatThePagesSayAtTheEdges) {
  const QString work = FreshScratchFolder(QStringLiteral("edges_6_claims"));
  // The workbook has one sheet S with the field name T in row 1 and the value in row 2. The cells
  // use inline strings, so the text stands in the row itself and needs no shared string table. The
  // bytes must exist before the claims are built, as two LINKENCODE claims hand them to their
  // scripts as enc.xlsx.
  const QByteArray encoded =
      ClaimWorkbook(work + QStringLiteral("/book/enc.xlsx"),
                    {{QStringLiteral("S"), R"(<row r="1"><c r="A1" t="inlineStr"><is><t>T</t></is></c></row>)"
                                           R"(<row r="2"><c r="A2" t="inlineStr"><is><t>[x] a</t></is></c></row>)"}});
  // ClaimsAfter puts the small card in front of these scripts. The two lists run in separate
  // folders below `work`, so files written by one cannot be counted by the other.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges6Claims(encoded)), work + QStringLiteral("/one"));
  // These scripts go in as they are, because Edges6Seed, Edges6Depth and Edges6Alias already begin
  // with kClaimSmallCard.
  CheckClaimGroups(Edges6Groups(), work + QStringLiteral("/groups"));
}
