// What the pages of SAVEPDF, LINKCSV, INPUTLIST, MEASURE and ENDIMAGEENC
// say, checked against the program by a seventh check of random pages. Where
// a sentence misled (a label defined as MEASURE, the pixel a stopped run
// reaches past its colour, the files flag C leaves, the name SAVEPDF writes,
// an answer holding a blank, a picture file already beside the script) the
// page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A card of 20 by 10 mm at 254 DPI (ten pixels a millimetre) whose left half
// is a blue band, followed by the lines.
const QString kCheck7cBand = QStringLiteral(
    "UNIT=MM\nCARDSIZE=20,10\nDPI=254\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,10,100%,#2E86C1,#2E86C1,0\n");

// A picture of 4 by 4 pixels, red with white pixels on its diagonal, as the
// Base64 lines of an IMAGEENC block.
const QByteArray kCheck7cPicture =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4YKkNRwzEcQDkExJBOCzjDwAAAABJRU5ErkJggg==";

// A deck of two cards of one colour laid out on a page, as the PDF claims
// need (after kClaimSmallCard).
const QString kCheck7cPaged = QStringLiteral("CARDS=2\nPAGE=10,10,PORTRAIT,HV\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n");

// Whether the run wrote a PDF file of that name beside its script.
void Check7cExpectPdf(const TClaimRun& r, const QString& name) {
  // A file that was not written reads as "(no file)", so this one test covers both a missing file
  // and one that is not a PDF.
  EXPECT_TRUE(r.File(name).startsWith("%PDF")) << name.toStdString() << r.Log();
}

// These scripts set millimetres and 254 DPI themselves, where one pixel is 0.1 mm, so a reading
// that is one pixel off shows in the first decimal.
QList<TClaim> Check7cMeasureClaims() {
  // The card is 20 by 10 mm and the band covers x from 0 to 10. From 18 leftwards there are 8 mm
  // of white plus one pixel of the band, hence 8.1. From 12 to the right edge it is 8 with nothing
  // added, and from y 5 up or down it is 5. On the blank card the run from 2 to 20 gives 18, where
  // the band would have stopped it. 60% of 20 and 50% of 10 are the same point 12,5.
  return {
      {"MEASURE", "a run stopped by another colour reaches one pixel into it; a run to the border ends there",
       kCheck7cBand + QStringLiteral("LOG=1,,left MEASURE(18,5,LEFT)\nLOG=1,,right MEASURE(12,5,RIGHT)\n"
                                     "LOG=1,,up MEASURE(2,5,UP)\nLOG=1,,down MEASURE(2,5,DOWN)\n"),
       // The white run from 18 mm down to the band is 8 mm (80 pixels).
       ClaimLogsLines(
           {QStringLiteral("left 8.1"), QStringLiteral("right 8"), QStringLiteral("up 5"), QStringLiteral("down 5")})},
      {"MEASURE", "a label defined as MEASURE is worked out before the card is drawn: from the command line it holds 0",
       kCheck7cBand + QStringLiteral("[w]=MEASURE(12,5,RIGHT)\nLOG=1,,label [w]\nLOG=1,,line MEASURE(12,5,RIGHT)\n"),
       ClaimLogsLines({QStringLiteral("label 0"), QStringLiteral("line 8")})},
      {"MEASURE", "the card is read as drawn so far: a line above the shape does not see it",
       QStringLiteral("UNIT=MM\nCARDSIZE=20,10\nDPI=254\nBORDER=NONE\nCARDS=1\nLOG=1,,before MEASURE(2,5,RIGHT)\n"
                      "RECTANGLE=1,0,0,10,100%,#2E86C1,#2E86C1,0\n"),
       ClaimLogsLines({QStringLiteral("before 18")})},
      {"MEASURE", "the direction may be in small letters with blanks around it; positions may be in %",
       kCheck7cBand + QStringLiteral("LOG=1,,small MEASURE(12,5, right )\nLOG=1,,pc MEASURE(60%,50%,RIGHT)\n"),
       ClaimLogsLines({QStringLiteral("small 8"), QStringLiteral("pc 8")})},
      {"MEASURE", "a call without its direction is a wrong function",
       kCheck7cBand + QStringLiteral("LOG=1,,MEASURE(12,5)\n"),
       ClaimLogsParts({QStringLiteral("Wrong function <MEASURE(pos x, pos y, direction)>")})},
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check7cClaims() {
  const QString picture = QString::fromLatin1(kCheck7cPicture);
  // The place mark stands for the closing line, so each claim can supply its own spelling of it.
  // Base64 has no percent sign, so the picture's text cannot be mistaken for a place mark.
  const QString block = QStringLiteral("IMAGEENC=pic.png\n") + picture + QStringLiteral("\n%1\n");
  // The line stands after the block in the scripts, so it draws the file that the block provides.
  const QString drawn = QStringLiteral("IMAGE=1,pic.png,0,0,100%,100%\n");
  // The two rows are alike, so both cards carry the same name and can be compared with each other.
  // The bytes C3 A8 are è in UTF-8. A hex escape takes in the hex digits that follow it, which
  // works here because the next letter is m.
  const TClaimFiles names = {
      {QStringLiteral("names.csv"), QByteArray("Name,Cost\nCr\xC3\xA8me Fox,2\nCr\xC3\xA8me Fox,2\n")}};
  // The UTF-16 file gives its length, 22 bytes, because its first byte is zero and a plain C
  // string would end there: 10 bytes for the heading line and 12 for the name. In UTF-7, +AOg-
  // stands for the same letter, code E8, so both files must log Cr&#xE8;me. In the LINK block the
  // same +AOg- has to stay as written.
  return {
      // ---- SAVEPDF ----
      {"SAVEPDF", "the name's extension becomes .pdf; a folder it names is made",
       kCheck7cPaged + QStringLiteral("SAVEPDF=cards.txt\nSAVEPDF=plain\nSAVEPDF=out/x.pdf\n"),
       [](const TClaimRun& r) {
         // The extension .txt is replaced, not added to, while the name without one just gains
         // .pdf.
         Check7cExpectPdf(r, QStringLiteral("cards.pdf"));
         Check7cExpectPdf(r, QStringLiteral("plain.pdf"));
         Check7cExpectPdf(r, QStringLiteral("out/x.pdf"));
         // The name as written in the script must not appear as a second file.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("cards.txt"))) << r.Log();
       }},
      {"SAVEPDF", "flag C leaves Ghostscript's messages in gscript_log.txt and gscript_err.txt beside the PDF",
       kCheck7cPaged + QStringLiteral("SAVEPDF=out/c.pdf,C\n"),
       [](const TClaimRun& r) {
         // The CMYK copy takes the PDF's name with _CMYK before the extension, in the same folder.
         Check7cExpectPdf(r, QStringLiteral("out/c_CMYK.pdf"));
         // Only the presence of the two message files is asked for, as their text depends on the
         // Ghostscript that ran; an empty file passes too.
         EXPECT_NE(r.File(QStringLiteral("out/gscript_log.txt")), QByteArray("(no file)")) << r.Log();
         EXPECT_NE(r.File(QStringLiteral("out/gscript_err.txt")), QByteArray("(no file)")) << r.Log();
       }},
      {"SAVEPDF", "an empty or missing profile is reported, and the PDF and its CMYK copy are still written",
       kCheck7cPaged + QStringLiteral("SAVEPDF=e.pdf,C,\nSAVEPDF=m.pdf,C,none.icc\n"),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("ICC profile not found: none.icc"))) << r.Log();
         // A profile that cannot be used must cost neither file, so the plain PDF and the copy are
         // looked for in both cases.
         for (const char* name : {"e.pdf", "e_CMYK.pdf", "m.pdf", "m_CMYK.pdf"})
           Check7cExpectPdf(r, QLatin1String(name));
       }},
      {"SAVEPDF", "the flag letters may be small", kCheck7cPaged + QStringLiteral("SAVEPDF=s.pdf,am\n"),
       [](const TClaimRun& r) {
         // The prefix pdfaid belongs to the metadata by which a PDF declares itself PDF/A, so
         // finding it shows that the small a took effect and was not merely let through.
         EXPECT_TRUE(r.File(QStringLiteral("s.pdf")).contains("pdfaid")) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid SAVEPDF flags"))) << r.Log();
       }},
      // ---- LINKCSV ----
      {"LINKCSV",
       "a UTF16BE file is read; the codes of its letters beyond ASCII reach the labels",
       "LINKCSV=UTF16BE\nLINK=be.csv\nLOG=1-{(Name)},,be [Name]\n",
       ClaimLogsLines({QStringLiteral("be Cr&#xE8;me")}),
       {{QStringLiteral("be.csv"), QByteArray("\0N\0a\0m\0e\0\n\0C\0r\0\xE8\0m\0e\0\n", 22)}}},
      {"LINKCSV",
       "a UTF7 file is read; the codes of its letters beyond ASCII reach the labels",
       "LINKCSV=utf7\nLINK=u7.csv\nLOG=1-{(Name)},,u7 [Name]\n",
       ClaimLogsLines({QStringLiteral("u7 Cr&#xE8;me")}),
       {{QStringLiteral("u7.csv"), QByteArray("Name\nCr+AOg-me\n")}}},
      {"LINKCSV", "TEXT draws a code that reached a label as the character",
       "LINKCSV=UTF8\nLINK=names.csv\nFONT=DejaVu Sans,12,,#000000\n"
       "TEXT=1,[Name],0,0,100%,100%\nTEXT=2,Crème Fox,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // Two null cards would compare equal at the end of this check, so a missing card has to
         // stop it here.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // Two blank cards would be equal as well; the first must show some ink before the
         // comparison means anything.
         EXPECT_NE(ClaimLeftInk(r.Card(1)), -1) << r.Log();
         // Card 1 gets its text through the label, where the letter is a code, and card 2 has the
         // letter typed in the script. Equal pixels show that the code was drawn as the character.
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       },
       names},
      {"LINKCSV", "a LINK block in the script is not decoded: its letters beyond ASCII reach the labels as codes",
       "LINKCSV=UTF7\nLINK\nName,Cost\nCrème+AOg-,2\nENDLINK\nLOG=1,,block [Name]\n",
       ClaimLogsLines({QStringLiteral("block Cr&#xE8;me+AOg-")})},
      {"LINKCSV", "two encodings are a wrong directive and the script is not valid", "CARDS=1\nLINKCSV=UTF8,UTF16\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKCSV="))) << r.Log();
         // With the script not valid there is no card to read back, although CARDS=1 stands above
         // the wrong line.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- INPUTLIST ----
      {"INPUTLIST", "an answer holding a blank becomes the label's value in double quotes",
       "CARDS=1\nINPUTLIST=kind,Kind,Big Beast,Big Beast|Spirit\nLOG=1,,<[kind]>\n",
       ClaimLogsLines({QStringLiteral("<\"Big Beast\">")})},
      {"INPUTLIST", "a default outside the list, or an empty list of values, is taken as it is",
       "CARDS=1\nINPUTLIST=a,Kind,Cat,Beast|Spirit\nINPUTLIST=b,Kind,Beast,\nLOG=1,,<[a]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("<Cat> <Beast>")})},
      {"INPUTLIST", "three or five parameters are a wrong directive and the script is not valid",
       "CARDS=1\nINPUTLIST=kind,Kind,Beast\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <INPUTLIST=label,"))) << r.Log();
         // A missing list is not the same as an empty one: in the claim before, the fourth
         // parameter is there but empty and the default is taken.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"INPUTLIST", "a fifth parameter is a wrong directive too", "CARDS=1\nINPUTLIST=kind,Kind,Beast,A|B,C\n",
       [](const TClaimRun& r) {
         // Too many parameters give the same message as too few, since it shows the expected form
         // of the line.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <INPUTLIST=label,"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- ENDIMAGEENC ----
      {"ENDIMAGEENC", "the closing word may be in small letters with blanks around it",
       "CARDS=1\n" + block.arg(QStringLiteral("  endimageenc  ")) + drawn,
       [](const TClaimRun& r) { EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log(); }},
      {"ENDIMAGEENC", "ENDIMAGEENC with a word after it does not end the block",
       "CARDS=1\n" + block.arg(QStringLiteral("ENDIMAGEENC done")) + drawn,
       ClaimLogsParts({QStringLiteral("IMAGEENC closing keyword <ENDIMAGEENC> not found")})},
      {"ENDIMAGEENC",
       "a different file of the name beside the script is not replaced and the script is not valid",
       "CARDS=1\n" + block.arg(QStringLiteral("ENDIMAGEENC")) + drawn,
       [](const TClaimRun& r) {
         // The claim lays a file pic.png holding "mine" beside the script before the run, so the
         // block finds its name taken by other content.
         EXPECT_TRUE(r.Logged(QStringLiteral("already exists"))) << r.Log();
         // The bytes are compared as well as the message, because a report alone would not show
         // that the user's file was left as it was.
         EXPECT_EQ(r.File(QStringLiteral("pic.png")), QByteArray("mine")) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       },
       {{QStringLiteral("pic.png"), QByteArray("mine")}}},
      {"ENDIMAGEENC",
       "a file of the name holding the same picture is used and stays after the build",
       "CARDS=1\n" + block.arg(QStringLiteral("ENDIMAGEENC")) + drawn,
       [](const TClaimRun& r) {
         // The file laid beside the script is decoded from the same Base64 text as the block, so
         // the contents agree and the build goes on.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // Read after the run, this shows that the build neither removed nor changed a file that
         // was there before it.
         EXPECT_EQ(r.File(QStringLiteral("pic.png")), QByteArray::fromBase64(kCheck7cPicture)) << r.Log();
       },
       {{QStringLiteral("pic.png"), QByteArray::fromBase64(kCheck7cPicture)}}},
  };
}

}  // namespace

TEST(Check7CClaims, WhatThePagesSay) {
  // The MEASURE claims stay outside ClaimsAfter, as they begin with their own unit, card size and
  // DPI; the other scripts set no card size and need the common card in front.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7cClaims()) + Check7cMeasureClaims(),
              FreshScratchFolder(QStringLiteral("check7c_claims")));
}
