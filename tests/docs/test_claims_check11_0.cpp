// What the pages of PAGEFONT, ENDSECTION, SAVELABEL, STORELOAD, STORE, COPY,
// MERGEPDF and INFOSHEETS say, checked against the program by an eleventh
// check of random pages. Where the words read wider than the program or left
// an edge open (a PAGEFONT or MERGEPDF line in a branch that is not taken,
// sections in an included file, the working folder that SAVELABEL and
// INFOSHEETS count from, where STORELOAD looks, a COPY box kept after the
// card that should get it, the size of a kept place, the sources MERGEPDF
// cannot read) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The claims write this name into their MERGEPDF line, and the test below hands the file over
// under the same name. Keeping it in one constant stops the script and the placed file from
// drifting apart.
const QString kCheck110Pages = QStringLiteral("media/PDFMERGE-pages.pdf");

// A page text of two full blocks, drawn in the page font, on page_1.png.
const QString kCheck110PageText = QStringLiteral("PAGETEXT=0,1,100%,2,,\"██\"\nSAVEPAGES=page.png\n");

// How many pixels of page 1 are drawn in the claims' red.
int Check110RedOnPage(const TClaimRun& r) {
  // The two blocks are drawn in the page font, so red shows up on the page when the colour #C0392B
  // of a PAGEFONT line took effect. The claims compare the count with zero alone, which keeps them
  // free of the exact size of the blocks.
  return ClaimColourCount(r.Picture(QStringLiteral("page_1.png")), kClaimRed);
}

QByteArray Check110HelpMedia(const char* file) {
  // Two steps up from the test data lead to docs/help/media, so the claims run on the very files
  // that belong to the help pages. Replacing one of those files can change what a claim sees here.
  return ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(file)));
}

// Each script follows a small card of one card.
QList<TClaim> Check110Claims() {
  // An entry holds the page, the sentence it is held to, the script, the check of the run and,
  // where the script needs them, files to place beside it. The first two scripts share their
  // PAGEFONT line and differ in what encloses it: IF=1=2 is false, and SECTION=off,OFF is switched
  // off.
  return {
      // ---- PAGEFONT ----
      {"PAGEFONT", "a PAGEFONT line in an IF branch that is not taken sets the font; one in a section off does not",
       "IF=1=2\nPAGEFONT=Arial,20,,#C0392B\nENDIF\n" + kCheck110PageText,
       [](const TClaimRun& r) { EXPECT_GT(Check110RedOnPage(r), 0) << r.Log(); }},
      {"PAGEFONT", "a PAGEFONT line in a section switched off is left out",
       "SECTION=off,OFF\nPAGEFONT=Arial,20,,#C0392B\nENDSECTION\n" + kCheck110PageText,
       [](const TClaimRun& r) {
         // A page without red proves something just when the page exists. ASSERT leaves the lambda
         // here if page_1.png is missing, where EXPECT would go on to the count.
         ASSERT_FALSE(r.Picture(QStringLiteral("page_1.png")).isNull()) << r.Log();
         EXPECT_EQ(Check110RedOnPage(r), 0) << r.Log();
       }},
      // ---- ENDSECTION ----
      {"ENDSECTION",
       "a section in a file brought in by INCLUDE switches nothing: its lines are all used",
       "INCLUDE=inc.voz\n",
       [](const TClaimRun& r) {
         // In inc.voz the rectangle that fills the card stands inside a section marked OFF. A red
         // centre therefore shows that the section did not hold it back; white would mean that it
         // did.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // The second ENDSECTION in inc.voz is there on purpose: with one SECTION and two
         // ENDSECTION lines, the file would be out of balance if its section lines were counted.
         EXPECT_FALSE(r.Logged(QStringLiteral("not balanced"))) << r.Log();
       },
       {{QStringLiteral("inc.voz"),
         "SECTION=\"Inc\",OFF\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\nENDSECTION\nENDSECTION\n"}}},
      {"ENDSECTION",
       "an INCLUDE line in a section that is off is left out with its file",
       "SECTION=\"A\",OFF\nINCLUDE=inc.voz\nENDSECTION\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log(); },
       {{QStringLiteral("inc.voz"), "RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      // ---- SAVELABEL ----
      {"SAVELABEL",
       "in a directive's line below a FOLDER line the file counts from that folder; in a label line from the script's",
       "FOLDER=sub\n[a]=x|y\n[f]=SAVELABEL(top.csv,a)\nLOG=1,,SAVELABEL(below.csv,a)\n",
       [](const TClaimRun& r) {
         // The call in [f] stands below FOLDER=sub and still writes beside the script, while the
         // call in the LOG line writes into sub. The values x|y become one line each, which gives
         // "x\ny\n".
         EXPECT_EQ(r.File(QStringLiteral("top.csv")), QByteArray("x\ny\n")) << r.Log();
         // The script makes no use of sub/keep.txt. Placing it gives the run a folder named sub
         // for FOLDER to point at.
         EXPECT_EQ(r.File(QStringLiteral("sub/below.csv")), QByteArray("x\ny\n")) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("below.csv")), QByteArray("(no file)"));
       },
       {{QStringLiteral("sub/keep.txt"), "keep"}}},
      {"SAVELABEL", "a run without a window refuses a file outside the script's folder; its log shows the question",
       "[a]=x\n[r]=SAVELABEL(../check110_up.csv,a)\n",
       [](const TClaimRun& r) {
         // The message is matched in pieces because the path between "<" and the file name depends
         // on the scratch folder. ClaimLogsParts returns a check, which is called here with the
         // run so that the file can be looked at as well.
         ClaimLogsParts({QStringLiteral("SAVELABEL wants to write <"),
                         QStringLiteral("check110_up.csv> outside the folder of the script. Do you allow it?"),
                         QStringLiteral("SAVELABEL refused: <")})(r);
         // The log tells that the write was refused; this looks one folder above the script to see
         // that nothing was written there all the same.
         EXPECT_EQ(r.File(QStringLiteral("../check110_up.csv")), QByteArray("(no file)"));
       }},
      // ---- INFOSHEETS ----
      {"INFOSHEETS",
       "in a directive's line below a FOLDER line the workbook is looked for in that folder; in a label line in the "
       "script's",
       "FOLDER=sub\n[a]=INFOSHEETS(book.xlsx)\nLOG=1,,label <[a]>\nLOG=1,,line INFOSHEETS(book.xlsx)\n",
       ClaimLogsLines({QStringLiteral("label <>"), QStringLiteral("line book.xlsx!Heroes")}),
       {{QStringLiteral("sub/book.xlsx"), Check110HelpMedia("INFOSHEETS-decks.xlsx")}}},
      // ---- STORELOAD ----
      {"STORELOAD",
       "a name not found is looked for by its file name alone in the folder of the FOLDER line",
       "FOLDER=media\nSTORELOAD=old/cards.vur\n",
       [](const TClaimRun& r) {
         // The file is placed as media/cards.vur and the script asks for old/cards.vur, so the
         // cards can load only if "old/" is dropped and the bare name is tried in the folder
         // media.
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Missing store file"))) << r.Log();
       },
       {{QStringLiteral("media/cards.vur"), Check110HelpMedia("STORELOAD-cards.vur")}}},
      {"STORELOAD",
       "a relative name counts from the script's folder",
       "STORELOAD=media/cards.vur\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.CardFiles().size(), 2) << r.Log(); },
       {{QStringLiteral("media/cards.vur"), Check110HelpMedia("STORELOAD-cards.vur")}}},
      // ---- COPY ----
      {"COPY", "a card of the second range built before the card the box is kept from gets nothing, without a message",
       "CARDS=3\nRECTANGLE=2,0,0,50%,50%,#C0392B,#C0392B\nCOPY=2|1-3,0,0,1,1,1,1,1,1\n",
       [](const TClaimRun& r) {
         // COPY=2|1-3 keeps a box of card 2 for cards 1 to 3. Card 1 is built first, when nothing
         // is kept yet, and stays white; card 3 comes later and gets the box. The rectangle ends
         // at 50%, so red at 0.75 must be the pasted copy.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.75), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.75, 0.75), kClaimRed) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Copy area"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("warning"))) << r.Log();
       }},
      {"COPY", "with a second range a place of more pixels than the limits is refused; without one it is pasted",
       "CARDS=2\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\nCOPY=1|2,0,0,1,1,0,0,120,120\n"
       "RECTANGLE=2,0,0,1,1,#2E86C1,#2E86C1\nCOPY=2,0,0,1,1,0,0,120,120\n",
       [](const TClaimRun& r) {
         // Card 1 keeps nothing; card 2's own box, stretched over the place, covers it.
         EXPECT_EQ(r.log.filter(QStringLiteral("Copy area has no size or is too large")).size(), 1) << r.Log();
         // Both COPY lines ask for a place of 120 by 120, yet the message is expected once:
         // COPY=1|2 has a second range and is refused, while COPY=2 has none and is pasted.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // The blue rectangle is 1 by 1 in the upper left corner and does not reach this point, so
         // blue here comes from the stretched copy.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.9, 0.9), kClaimBlue) << r.Log();
       }},
      // ---- MERGEPDF ----
      {"MERGEPDF", "a MERGEPDF line in an IF branch that is not taken still writes its result",
       "IF=1=2\nMERGEPDF=iffed.pdf," + kCheck110Pages + ",1\nENDIF\n",
       [](const TClaimRun& r) {
         // The single entry "blue" stands for page 1 of the source, the one page the line asks
         // for. A list of another length would mean that the page choice was lost.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("iffed.pdf")), QStringList({"blue"})) << r.Log();
       }},
      {"MERGEPDF",
       "a source that is no PDF, and an empty source, are named and that result is not written",
       "MERGEPDF=junk_r.pdf,junk.pdf\nMERGEPDF=empty_r.pdf,\n",
       [](const TClaimRun& r) {
         // Both faulty lines stand in one script, so this also shows that the first failure does
         // not keep the second line from being reported. The file junk.pdf exists but holds plain
         // text, which sets this case apart from a missing file. The reason after "/junk.pdf>: "
         // is left open.
         ClaimLogsParts({QStringLiteral("Unable to read <"), QStringLiteral("/junk.pdf>: "),
                         QStringLiteral("No source PDF file"), QStringLiteral("junk_r.pdf> not saved."),
                         QStringLiteral("empty_r.pdf> not saved.")})(r);
         EXPECT_EQ(r.File(QStringLiteral("junk_r.pdf")), QByteArray("(no file)"));
         EXPECT_EQ(r.File(QStringLiteral("empty_r.pdf")), QByteArray("(no file)"));
       },
       {{QStringLiteral("junk.pdf"), "no PDF"}}},
  };
}

}  // namespace

TEST(Check11P0Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check11_0_claims"));
  // CARDS=1 goes before each script, so a script that needs more cards, such as those of COPY,
  // sets its own number further down, and that later line counts. The PDF is handed to the whole
  // list, though one claim reads it.
  CheckClaims(ClaimsAfter(kClaimSmallCard + QStringLiteral("CARDS=1\n"), Check110Claims()), work,
              {{kCheck110Pages, Check110HelpMedia("PDFMERGE-pages.pdf")}});
}

// The words the claims above hold the pages to.
TEST(Check11P0Claims, PagesSayWhatTheProgramDoes) {
  // One phrase is looked for on two pages, in the description of PAGEFONT and the parameters of
  // MERGEPDF, so rewording it means changing both pages and this line together.
  const QString condition = QStringLiteral("inside an `IF` or `SELECT` branch that is not taken");
  EXPECT_TRUE(ClaimHelpPage(QStringLiteral("PAGEFONT")).Description.contains(condition));
  const THelpPage merge = ClaimHelpPage(QStringLiteral("MERGEPDF"));
  EXPECT_TRUE(merge.Section(QStringLiteral("Parameters")).contains(condition));
  const QString mergeMessages = merge.Section(QStringLiteral("Messages"));
  EXPECT_TRUE(mergeMessages.contains(QStringLiteral("- `Unable to read <...>: ...`")));
  EXPECT_TRUE(mergeMessages.contains(QStringLiteral("- `No source PDF file`")));
  EXPECT_FALSE(mergeMessages.contains(QStringLiteral("it follows `Missing PDF file`, `No page N`")));

  EXPECT_TRUE(
      ClaimHelpPage(QStringLiteral("ENDSECTION"))
          .Description.contains(QStringLiteral("in a file brought in by [INCLUDE](INCLUDE.md) switch nothing")));
  for (const char* page : {"SAVELABEL", "INFOSHEETS"}) {
    const QString rules = ClaimHelpPage(QLatin1String(page)).Section(QStringLiteral("Parameters"));
    // The searched text starts with its comma, so it bars this one clause and leaves the page free
    // to mention the script's folder in other words, as the rule for label lines needs.
    EXPECT_FALSE(rules.contains(QStringLiteral(", relative to the script's folder"))) << page;
    EXPECT_TRUE(rules.contains(QStringLiteral("relative to the working folder"))) << page;
    EXPECT_TRUE(rules.contains(QStringLiteral("a label line is worked out before FOLDER lines take effect"))) << page;
  }
  const QString saveRules = ClaimHelpPage(QStringLiteral("SAVELABEL")).Section(QStringLiteral("Parameters"));
  EXPECT_FALSE(saveRules.contains(QStringLiteral("the command line asks nothing")));
  EXPECT_TRUE(
      saveRules.contains(QStringLiteral("waits for no answer and refuses it, though its log shows the question")));
  // The example on the page uses the same two paths as the STORELOAD claim above, so a change to
  // one calls for the same change to the other.
  EXPECT_TRUE(ClaimHelpPage(QStringLiteral("STORELOAD"))
                  .Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("`STORELOAD=old/cards.vur` loads `media/cards.vur`")));
  const THelpPage copy = ClaimHelpPage(QStringLiteral("COPY"));
  EXPECT_TRUE(copy.Description.contains(QStringLiteral("that comes before it (`COPY=3|2`)")));
  EXPECT_TRUE(copy.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("0 or less wide or high or holds more pixels than those limits")));
}
