// What the pages of POLY, LOADPDF, MERGEPDF, MODULEPDF, PDFMERGE, PDFMODULE,
// PDFPAGES, LOOKUP, MACRO, MEASURE, NEXT, PRODUCT and the LINK options say
// of their defaults and of what they do, where their own examples do not
// show it: each default drawn left out (or empty) and written as its rule
// says, and each sentence a small script written from the page's words, all
// built in one run of the program; the cards, the log and the PDF files they
// left read back.
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "linkdata/u_DMExcelOEX.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// At 254 dots per inch one pixel is 0.01 cm.
const QString kLpCard = QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\n");

// Three points of a triangle, each on a POLY line of its own; the last line
// gets `rest` (its colours and thickness).
QString LpTriangle(const QString& rest, const QString& range = QStringLiteral("1")) {
  // The two values are put in with one arg() call, so a percent sign inside `rest` could not be
  // taken for another place marker. `rest` is glued straight to the last coordinate and must be
  // empty or start with a comma: ",#C0392B" makes the third line "POLY=1,2,1.8,#C0392B". An empty
  // `rest` leaves three bare points and no colour. The text has no final line break, so a script
  // that goes on has to add one.
  return QStringLiteral("POLY=%1,0.2,0.2\nPOLY=%1,3.8,0.4\nPOLY=%1,2,1.8%2").arg(range, rest);
}

// Each row holds the page, the sentence, the script with the parameter left out and the script
// with the value written. A row that ends in false turns the comparison round: the two must draw
// differently, which shows that the parameter has an effect at all. The scripts carry no card
// header; the test at the end hands that over separately.
QList<TDescribedDefault> LpPolyDefaults() {
  // An empty value and one left out are separate cases here. ",#C0392B" fills the triangle with
  // the outline colour, while ",#C0392B," with its trailing comma leaves the inside clear. A
  // dropped or added comma therefore changes which rule a row tests.
  return {
      {"POLY", "the fill left out is the outline colour", LpTriangle(QStringLiteral(",#C0392B")),
       LpTriangle(QStringLiteral(",#C0392B,#C0392B"))},
      {"POLY", "an empty fill leaves the inside clear", LpTriangle(QStringLiteral(",#C0392B,")),
       LpTriangle(QStringLiteral(",#C0392B,EMPTY"))},
      {"POLY", "an empty outline colour is black", LpTriangle(QStringLiteral(",,#F4D03F")),
       LpTriangle(QStringLiteral(",#000000,#F4D03F"))},
      {"POLY", "an empty outline and an empty fill draw a black outline", LpTriangle(QStringLiteral(",,")),
       LpTriangle(QStringLiteral(",#000000,EMPTY"))},
      {"POLY", "an empty outline and an empty fill are not the colours left out", LpTriangle(QString()),
       LpTriangle(QStringLiteral(",,")), false},
      {"POLY", "the thickness left out is 1 pixel", LpTriangle(QStringLiteral(",#C0392B,EMPTY")),
       LpTriangle(QStringLiteral(",#C0392B,EMPTY,0.01"))},
      {"POLY", "a thickness thinner than one pixel is drawn one pixel wide",
       LpTriangle(QStringLiteral(",#C0392B,EMPTY,0.001")), LpTriangle(QStringLiteral(",#C0392B,EMPTY,0.01"))},
      {"POLY", "a thicker outline draws otherwise", LpTriangle(QStringLiteral(",#C0392B,EMPTY")),
       LpTriangle(QStringLiteral(",#C0392B,EMPTY,0.1")), false},
      {"POLY", "the line with a colour draws the polygon through all points collected so far",
       LpTriangle(QStringLiteral(",#C0392B,#F4D03F,0.05")),
       QStringLiteral("TRIANGLE=1,0.2,0.2,3.8,0.4,2,1.8,#C0392B,#F4D03F,0.05")},
      {"POLY", "a drawn polygon starts a new list",
       LpTriangle(QStringLiteral(",#C0392B,#F4D03F,0.05")) +
           QStringLiteral("\nPOLY=1,0.5,1.9\nPOLY=1,1,1.2\nPOLY=1,1.5,1.9,#1E8449"),
       QStringLiteral("TRIANGLE=1,0.2,0.2,3.8,0.4,2,1.8,#C0392B,#F4D03F,0.05\n"
                      "TRIANGLE=1,0.5,1.9,1,1.2,1.5,1.9,#1E8449")},
      {"POLY", "a point on a line whose range leaves the card out is not added",
       QStringLiteral("POLY=1,0.2,0.2\nPOLY=2,1,1.9\n") + LpTriangle(QStringLiteral(",#C0392B")).section(u'\n', 1),
       QStringLiteral("TRIANGLE=1,0.2,0.2,3.8,0.4,2,1.8,#C0392B")},
  };
}

// The help pages' sample PDFs: PDFMERGE-pages.pdf has a blue square on page
// 1 and a red disk on page 2, each on a square page of 113 points.
const QString kLpPages = QStringLiteral("media/PDFMERGE-pages.pdf");
const QString kLpDeck = QStringLiteral("CARDSIZE=4,4\nCARDS=1\nDPI=50\nBORDER=NONE\n");

// Files the scripts of LpClaims read, each under the name a script gives it. media/nowhere.pdf is
// left out on purpose, as two claims need a file that does not exist.
QList<QPair<QString, QByteArray>> LpFiles() {
  QList<QPair<QString, QByteArray>> files;
  // The two real PDFs come from the help pages' own media folder, so new artwork there can upset
  // the pixel and page colour checks below.
  for (const char* name : {"PDFMERGE-pages.pdf", "LOADPDF-star.pdf"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // PDFPAGES needs a file that exists but cannot be read as a PDF; this is a different case from a
  // missing one.
  files.append({QStringLiteral("media/not-a.pdf"), QByteArray("plain text, no PDF\n")});
  return files;
}

// The form fields of a written PDF, each as its kind, text, alignment and
// lines: "text 'Notes' left single", "check box".
QStringList LpFields(const TClaimRun& run, const QString& file) {
  // A file that was not written or cannot be opened gives one marker text instead of an empty
  // list, so it cannot pass for a PDF without fields.
  const auto doc = Poppler::Document::load(run.folder + u'/' + file);
  if (!doc) return {QStringLiteral("(no PDF)")};
  QStringList out;
  // Poppler counts pages from 0 and the scripts from 1, hence the i + 1 in the text. The list runs
  // page by page, so the order of the commands that made the fields shows only within a page.
  for (int i = 0; i < doc->numPages(); ++i) {
    const auto page = doc->page(i);
    for (const auto& field : page->formFields()) {
      QString text = QStringLiteral("page %1 ").arg(i + 1);
      if (field->type() == Poppler::FormField::FormText) {
        // The cast is valid because the field's type was checked just before; the same holds for
        // the button below, where && tests the type first.
        const auto* t = static_cast<const Poppler::FormFieldText*>(field.get());
        // The alignment may carry vertical flags as well, and the comparisons below need the
        // horizontal part alone.
        const Qt::Alignment a = t->textAlignment() & Qt::AlignHorizontal_Mask;
        // All three values go in with one arg() call, so a field text that holds something like
        // "%2" stays as it is. An alignment that is neither right nor centred is written as left.
        text += QStringLiteral("text '%1' %2 %3")
                    .arg(t->text(),
                         a == Qt::AlignRight     ? QStringLiteral("right")
                         : a == Qt::AlignHCenter ? QStringLiteral("centre")
                                                 : QStringLiteral("left"),
                         t->textType() == Poppler::FormFieldText::Multiline ? QStringLiteral("lines")
                                                                            : QStringLiteral("single"));
      } else if (field->type() == Poppler::FormField::FormButton &&
                 static_cast<const Poppler::FormFieldButton*>(field.get())->buttonType() ==
                     Poppler::FormFieldButton::CheckBox) {
        // Push buttons and radio buttons are form buttons too, so the button type has to match
        // before a field counts as a check box.
        text += QStringLiteral("check box");
      } else {
        // Any further kind of field still gets an entry, so an unexpected field makes the list
        // comparison fail instead of going unnoticed.
        text += QStringLiteral("other");
      }
      out << text;
    }
  }
  return out;
}

// The number a logged line holds after `head` ("up 0.5" gives 0.5); -1 when
// no line holds it.
double LpLoggedNumber(const TClaimRun& run, const QString& head) {
  // The pattern takes an optional minus and a decimal part with a point. It is static so that it
  // is compiled once for all calls.
  static const QRegularExpression number(QStringLiteral("(-?\\d+(?:\\.\\d+)?)"));
  // The search for the number starts behind `head`, so digits before it do not count: "right 1.02"
  // with the head "right " gives 1.02. A line that holds the head but no number after it is passed
  // over and the next one is tried.
  for (const QString& line : run.log)
    if (const qsizetype at = line.indexOf(head); at >= 0)
      if (const auto m = number.match(line, at + head.size()); m.hasMatch()) return m.captured(1).toDouble();
  // The distances the callers expect are all positive, so -1 lies outside their tolerances and a
  // missing line fails the check.
  return -1;
}

// Each part is looked for on its own, without regard to order, and a missing one does not stop the
// loop, so one run reports all that are missing along with the full log.
void LpExpectLogged(const TClaimRun& run, const QStringList& parts) {
  for (const QString& part : parts) EXPECT_TRUE(run.Logged(part)) << part.toStdString() << "\n" << run.Log();
}

// An empty card list alone does not say why a build stopped, so the callers check the message in
// the log as well.
void LpExpectNotBuilt(const TClaimRun& run) {
  EXPECT_TRUE(run.Cards().isEmpty()) << run.Log();
}

// The cards of two builds are alike.
void LpExpectSameCards(const QList<TClaimRun>& r) {
  // An ASSERT leaves this function but not the one that called it, so a caller's later checks
  // still run. The function has the same form as the checks in the claim lists and can stand there
  // by itself.
  ASSERT_EQ(r.size(), 2);
  // Two builds that both failed would have equal, empty lists of cards; this check keeps them from
  // passing as alike.
  ASSERT_FALSE(r[0].Cards().isEmpty()) << r[0].Log();
  EXPECT_EQ(r[0].Cards(), r[1].Cards()) << r[1].Log();
}

// Each group holds the page, the sentence, the scripts to build and a check. The check gets the
// runs in the order of the scripts, so r[1] belongs to the second one, and a script put in between
// shifts the numbers the check uses.
QList<TClaimGroup> LpClaims() {
  // The claims fill in the file name first and then put the finished parameters into this
  // template, so the %1 of the inner text and the %1 here do not meet in one call.
  const QString load = kLpDeck + QStringLiteral("LOADPDF=1,%1\n");
  const QString merge = kLpDeck + QStringLiteral("MERGEPDF=%1\n");
  const QString module = kLpDeck + QStringLiteral("FONT=Arial,12,,#000000\nMODULEPDF=%1\n");
  const QString function = kLpDeck + QStringLiteral("%1\n");
  // Three small cards for values that change from card to card; nothing is compared by pixel on
  // them, so the low resolution does no harm.
  const QString three = QStringLiteral("CARDSIZE=2,2\nCARDS=3\nDPI=20\n%1\n");
  // All three parameters have defaults. The call BADGE=2 puts the square from 2 to 3 cm across and
  // 0 to 1 cm down on a 4 cm card, so its middle is at 2.5/4 = 0.625 and 0.5/4 = 0.125, the point
  // the checks read. At the default of 0.5 cm the square would end at 1.5/4 = 0.375 and miss that
  // point.
  const QString badge = kLpDeck + QStringLiteral(
                                      "MACRO=BADGE,(x)0.5,(colour)#C0392B,(word)fox\n"
                                      "RECTANGLE=1,(x),0,1,1,#000000,(colour)\nLOG=1,,(word)\nEND\n");
  // A card 400 x 200 pixels, white; the blue band covers pixels 0 to 150.
  const QString measure =
      kLpCard + QStringLiteral("LOG=1,,before MEASURE(0.5,1,RIGHT)\nRECTANGLE=1,0,0,1.5,100%,#2E86C1,#2E86C1\n%1\n");
  return {
      {"POLY",
       "the list is emptied at the start of every card",
       {QStringLiteral("CARDSIZE=4,2\nCARDS=2\nDPI=254\nBORDER=NONE\nPOLY=1,3.9,1.9\n") +
            LpTriangle(QStringLiteral(",#C0392B"), QStringLiteral("2")),
        QStringLiteral("CARDSIZE=4,2\nCARDS=2\nDPI=254\nBORDER=NONE\nTRIANGLE=2,0.2,0.2,3.8,0.4,2,1.8,#C0392B")},
       [](const QList<TClaimRun>& r) {
         // Two missing cards would compare as equal, so the card has to exist first.
         ASSERT_FALSE(r[0].Card(2).isNull()) << r[0].Log();
         // Card 1 collects a point at 3.9,1.9 and does not draw it. Were it kept, card 2 would get
         // a polygon of four corners instead of the triangle that the second script draws.
         EXPECT_EQ(r[0].Card(2), r[1].Card(2)) << "card 1's point is not on card 2";
       }},
      {"POLY",
       "an empty thickness is refused",
       {kLpCard + LpTriangle(QStringLiteral(",#C0392B,EMPTY,"))},
       [](const QList<TClaimRun>& r) {
         // Four header lines and two plain POLY lines come first, so the line with the trailing
         // comma is number 7.
         LpExpectLogged(r[0], {QStringLiteral(".voz:7: error: Invalid expression <>")});
       }},

      {"LOADPDF",
       "the page is stretched to the box",
       {load.arg(QStringLiteral("%1,0,1,4,2").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The box is 4 cm wide and goes from 1 to 3 cm down a 4 cm card, which is 0.25 to 0.75 of
         // its height. The points at 0.1 and 0.9 therefore lie outside it and the one at 0.5 in
         // its middle.
         const QImage card = r[0].Card(1);
         ASSERT_FALSE(card.isNull()) << r[0].Log();
         // The blue square fills its page but for a narrow margin: stretched to
         // a box twice as wide as high it stays in the box and spans most of
         // its width (fitted, it would span half of it).
         EXPECT_EQ(ClaimPixel(card, 0.5, 0.1), 0xFFFFFFu) << "above the box";
         EXPECT_EQ(ClaimPixel(card, 0.5, 0.9), 0xFFFFFFu) << "below the box";
         // A page fitted into the box would be 2 cm wide and reach from 0.25 to 0.75 of the card.
         // The points at 0.2 and 0.8 lie just beyond that, so colour there shows that the page was
         // stretched.
         const QRgb left = ClaimPixel(card, 0.2, 0.5), right = ClaimPixel(card, 0.8, 0.5);
         EXPECT_GT(qBlue(left), 150) << std::hex << left;
         EXPECT_GT(qBlue(right), 150) << std::hex << right;
         // White has a high blue value as well; the low red value is what shows that this point is
         // painted and not bare card.
         EXPECT_LT(qRed(left), 100);
       }},
      {"LOADPDF",
       "the number names the page drawn, counted from 1",
       {load.arg(QStringLiteral("%1,0,0,4,4,2,100").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         const QRgb middle = ClaimPixel(r[0].Card(1), 0.5, 0.5);
         // Red must be high and blue low: a white card would pass the first test alone, and the
         // blue square of page 1 fails both.
         EXPECT_GT(qRed(middle), 150) << "page 2 is the red disk " << std::hex << middle << r[0].Log();
         EXPECT_LT(qBlue(middle), 100);
       }},
      {"LOADPDF",
       "a page that does not exist draws nothing, and is named",
       {load.arg(QStringLiteral("%1,0,0,4,4,3,100").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The card must still be there, since a missing page is a message in the log and not a
         // reason to stop the build.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The file has two pages, so page 3 does not exist. The log gives the file's name without
         // its folder.
         LpExpectLogged(r[0], {QStringLiteral("PDF page not drawn <PDFMERGE-pages.pdf>")});
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), 0xFFFFFFu);
       }},
      {"LOADPDF",
       "a missing file is named",
       {load.arg(QStringLiteral("media/nowhere.pdf,0,0,4,4"))},
       [](const QList<TClaimRun>& r) {
         // As with the missing page, the name is logged without "media/", and the middle of the
         // card stays white.
         LpExpectLogged(r[0], {QStringLiteral("Missing PDF file <nowhere.pdf>")});
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), 0xFFFFFFu);
       }},
      {"LOADPDF",
       "the angle turns the page clockwise",
       {load.arg(QStringLiteral("media/LOADPDF-star.pdf,0,0,4,4,1,100")),
        load.arg(QStringLiteral("media/LOADPDF-star.pdf,0,0,4,4,1,100,90"))},
       [](const QList<TClaimRun>& r) {
         // The yellow star on blue points up; turned clockwise it points right.
         const auto yellow = [](QRgb c) { return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) < 100; };
         // A quarter turn clockwise moves a point x,y of the square card to 1-y,x. The yellow
         // point at 0.5,0.3 goes to 0.7,0.5, and the point at 0.5,0.8, which is not yellow, goes
         // to 0.2,0.5. These are the four points read below.
         const QImage upright = r[0].Card(1), turned = r[1].Card(1);
         ASSERT_FALSE(upright.isNull() || turned.isNull()) << r[0].Log() << r[1].Log();
         EXPECT_TRUE(yellow(ClaimPixel(upright, 0.5, 0.3)));
         EXPECT_FALSE(yellow(ClaimPixel(upright, 0.5, 0.8)));
         EXPECT_TRUE(yellow(ClaimPixel(turned, 0.7, 0.5)));
         EXPECT_FALSE(yellow(ClaimPixel(turned, 0.2, 0.5)));
       }},
      {"LOADPDF",
       "the resolution is the one the page is turned into pixels at: a low one draws coarser",
       {load.arg(QStringLiteral("media/LOADPDF-star.pdf,0,0,4,4,1,8")),
        load.arg(QStringLiteral("media/LOADPDF-star.pdf,0,0,4,4,1"))},
       [](const QList<TClaimRun>& r) {
         // A null image would also differ from a drawn card, so the coarse one must exist before
         // the comparison says anything about resolution.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_NE(r[0].Card(1), r[1].Card(1));
       }},
      {"LOADPDF",
       "an angle of 450 degrees turns as one of 90",
       {load.arg(QStringLiteral("%1,0,0,4,4,1,100,90").arg(kLpPages)),
        load.arg(QStringLiteral("%1,0,0,4,4,1,100,450").arg(kLpPages))},
       LpExpectSameCards},
      {"LOADPDF",
       "flag E without an external converter draws with the program's own renderer, with a warning",
       {load.arg(QStringLiteral("%1,0,0,4,4,1,100,0,E").arg(kLpPages)),
        load.arg(QStringLiteral("%1,0,0,4,4,1,100,0,I").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         LpExpectSameCards(r);
         LpExpectLogged(r[0], {QStringLiteral("switching to internal engine")});
         EXPECT_FALSE(r[1].Logged(QStringLiteral("switching to internal engine")));
       }},
      {"LOADPDF",
       "an empty page number, resolution or angle is refused",
       {load.arg(QStringLiteral("%1,0,0,4,4,,100").arg(kLpPages)),
        load.arg(QStringLiteral("%1,0,0,4,4,1,").arg(kLpPages)),
        load.arg(QStringLiteral("%1,0,0,4,4,1,100,").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // Each script leaves another value empty, in the order page number, resolution, angle,
         // and each has a message of its own.
         LpExpectLogged(r[0], {QStringLiteral(".voz:5: error: Page number not valid: ")});
         LpExpectLogged(r[1], {QStringLiteral(".voz:5: error: DPI value not valid: ")});
         LpExpectLogged(r[2], {QStringLiteral(".voz:5: error: Angle not valid: <>")});
       }},

      {"MERGEPDF",
       "without a range and a rotation every page of each source, unturned",
       {merge.arg(QStringLiteral("all.pdf,%1|%1").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The same source is named twice, so its two pages come twice. A page that is not turned
         // is listed by its colour alone, a turned one with a slash and the angle.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("all.pdf")), QStringList({"blue", "red", "blue", "red"}))
             << r[0].Log();
       }},
      {"MERGEPDF",
       "a shorter list starts again from its beginning",
       {merge.arg(QStringLiteral("cycle.pdf,%1|%1|%1,2|1,90").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // Three sources meet two ranges and one rotation. Step 1 takes page 2, step 2 takes page
         // 1, and step 3 goes back to the first range, page 2; the single 90 serves all three
         // steps.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("cycle.pdf")), QStringList({"red/90", "blue/90", "red/90"}))
             << r[0].Log();
       }},
      {"MERGEPDF",
       "each step's rotation turns its pages",
       {merge.arg(QStringLiteral("turns.pdf,%1,1|2|1,0|180|270").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // Here the source is the short list: one file is used for three steps, with pages 1, 2
         // and 1 turned by 0, 180 and 270 degrees.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("turns.pdf")), QStringList({"blue", "red/180", "blue/270"}))
             << r[0].Log();
       }},

      {"MODULEPDF",
       "left out: no text, LEFT, one line, a text field",
       {module.arg(QStringLiteral("out.pdf,%1,1,0.2,0.2,2,0.5").arg(kLpPages)) +
        QStringLiteral("MODULEPDF=written.pdf,%1,1,0.2,0.2,2,0.5,,LEFT,OFF,OFF,TEXT\n").arg(kLpPages)},
       [](const QList<TClaimRun>& r) {
         // The first command stops after the size of the field, and the second writes out an empty
         // text, LEFT, OFF, OFF and TEXT. Each goes to a PDF of its own so that the fields do not
         // mix.
         EXPECT_EQ(LpFields(r[0], QStringLiteral("out.pdf")), QStringList({"page 1 text '' left single"}))
             << r[0].Log();
         // Two unreadable files would give equal lists too; the check before has already fixed
         // what out.pdf must hold.
         EXPECT_EQ(LpFields(r[0], QStringLiteral("written.pdf")), LpFields(r[0], QStringLiteral("out.pdf")));
       }},
      {"MODULEPDF",
       "the text, the alignment, several lines and a check box as written",
       {module.arg(QStringLiteral("f.pdf,%1,2,0.2,0.2,2,2,Notes,RIGHT,ON,OFF,TEXT").arg(kLpPages)) +
        QStringLiteral("MODULEPDF=f.pdf,%1,2,0.2,2.5,2,0.5,Title,CENTER\n").arg(kLpPages) +
        QStringLiteral("MODULEPDF=f.pdf,%1,1,0.2,0.2,0.5,0.5,,LEFT,OFF,OFF,CHECKBOX\n").arg(kLpPages)},
       [](const QList<TClaimRun>& r) {
         // All three commands name the same output file, and each adds its field to those already
         // there. The check box is written last but listed first because it is on page 1; on page
         // 2 the fields keep the order of their commands.
         EXPECT_EQ(
             LpFields(r[0], QStringLiteral("f.pdf")),
             QStringList({"page 1 check box", "page 2 text 'Notes' right lines", "page 2 text 'Title' centre single"}))
             << r[0].Log();
       }},
      {"MODULEPDF",
       "an empty alignment, switch or type is refused",
       {module.arg(QStringLiteral("e.pdf,%1,1,0.2,0.2,2,0.5,,,OFF,OFF,TEXT").arg(kLpPages)),
        module.arg(QStringLiteral("e.pdf,%1,1,0.2,0.2,2,0.5,,LEFT,,OFF,TEXT").arg(kLpPages)),
        module.arg(QStringLiteral("e.pdf,%1,1,0.2,0.2,2,0.5,,LEFT,OFF,,TEXT").arg(kLpPages)),
        module.arg(QStringLiteral("e.pdf,%1,1,0.2,0.2,2,0.5,,LEFT,OFF,OFF,").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The four scripts empty the alignment, the first switch, the second switch and the type
         // in turn. Both switches share one message, so r[1] and r[2] expect the same text.
         LpExpectLogged(r[0], {QStringLiteral("Invalid alignment <>")});
         LpExpectLogged(r[1], {QStringLiteral("Invalid MODULEPDF switch value <>")});
         LpExpectLogged(r[2], {QStringLiteral("Invalid MODULEPDF switch value <>")});
         LpExpectLogged(r[3], {QStringLiteral("Invalid type <>")});
       }},

      {"PDFMERGE",
       "the rotation left out is 0",
       {function.arg(QStringLiteral("[m]=PDFMERGE(out.pdf,%1)\n[n]=PDFMERGE(zero.pdf,%1,,0)").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The second call leaves the range empty to reach the rotation, so this also shows that
         // an empty range stands for all pages.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("out.pdf")), QStringList({"blue", "red"})) << r[0].Log();
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("zero.pdf")), QStringList({"blue", "red"}));
       }},
      {"PDFMERGE",
       "the pages of several sources in turn, each with its own range",
       {function.arg(QStringLiteral("[m]=PDFMERGE(two.pdf,%1|%1,2|1-2)").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // Ranges go with the sources by position: page 2 of the first source gives red, pages 1-2
         // of the second give blue and red.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("two.pdf")), QStringList({"red", "blue", "red"})) << r[0].Log();
       }},

      {"PDFMODULE",
       "the type written after an empty alignment and empty switches: each empty one is reported",
       {function.arg(QStringLiteral("[f]=PDFMODULE(box.pdf,%1,1,0.2,0.2,0.5,0.5,,,,,CHECKBOX)").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // Both messages are logged and the check box is made all the same. The five commas after
         // the size pass over the text, the alignment and the two switches to reach the type.
         LpExpectLogged(r[0], {QStringLiteral("Invalid alignment <>, only LEFT/CENTER/RIGHT are accepted"),
                               QStringLiteral("Invalid MODULEPDF switch value <>, only ON/OFF are accepted")});
         EXPECT_EQ(LpFields(r[0], QStringLiteral("box.pdf")), QStringList({"page 1 check box"}));
       }},
      {"PDFMODULE",
       "the transparent switch and the type left out: an ordinary text field",
       {function.arg(QStringLiteral("[f]=PDFMODULE(t.pdf,%1,1,0.2,0.2,2,0.5,Hi,RIGHT,OFF)").arg(kLpPages))},
       [](const QList<TClaimRun>& r) {
         // The text, RIGHT and OFF are written, and the list ends there. The field that comes out
         // is still a text field of one line.
         EXPECT_EQ(LpFields(r[0], QStringLiteral("t.pdf")), QStringList({"page 1 text 'Hi' right single"}))
             << r[0].Log();
       }},

      {"PDFPAGES",
       "a missing file, or one that is not a PDF, gives 0",
       {function.arg(QStringLiteral("[a]=PDFPAGES(media/nowhere.pdf)\n[b]=PDFPAGES(media/not-a.pdf)\n"
                                    "[c]=PDFPAGES(media/LOADPDF-star.pdf)\nLOG=1,,pages [a] [b] [c]"))},
       [](const QList<TClaimRun>& r) { LpExpectLogged(r[0], {QStringLiteral("pages 0 0 1")}); }},

      {"LOOKUP",
       "the first equal item counts, and a plain value gives one position",
       {three.arg(QStringLiteral("[i]=LOOKUP(b|A|c,a|B|b|a)\n[j]=LOOKUP(b,a|B)\nLOG=1-3,,Card {§}: [i] [j]"))},
       [](const QList<TClaimRun>& r) {
         // For b the first match in a|B|b|a is B at position 2, so letter case does not count. A
         // finds the first a at 1 and not the one at 4, and c is not in the list and gives 0. The
         // second lookup has one plain value and gives 2 on all three cards.
         LpExpectLogged(r[0],
                        {QStringLiteral("Card 1: 2 2"), QStringLiteral("Card 2: 1 2"), QStringLiteral("Card 3: 0 2")});
       }},

      {"MACRO",
       "a call that stops early takes the defaults of the parameters after it",
       {badge + QStringLiteral("BADGE=2\n"), badge + QStringLiteral("BADGE=2,#C0392B,fox\n")},
       [](const QList<TClaimRun>& r) {
         // The second script writes the two defaults out, so like cards show that the short call
         // used them.
         LpExpectSameCards(r);
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("fox"))) << r[0].Log();
         // The square is at the 2 cm the call gave and in the default colour, so the value given
         // and the value left out are both seen at work.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.625, 0.125), 0xC0392Bu);
       }},
      {"MACRO",
       "the name is found whatever its letter case, and a value holding a blank (and here a comma) is put in "
       "double quotes, so that it stays one value",
       {badge + QStringLiteral("badge=2,#1E8449,\"red, fox\"\n")},
       [](const QList<TClaimRun>& r) {
         // The whole logged line has to be the value; had the comma split it, the line would be
         // only a part of it.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("red, fox"))) << r[0].Log();
         // The call is written in small letters and gives a green of its own, so a square in the
         // default red would mean that its second value was lost.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.625, 0.125), 0x1E8449u);
       }},
      {"MACRO",
       "the block may define and use labels, and call another macro",
       {kLpDeck + QStringLiteral("MACRO=NAMED,(v)x\n[k]=(v)(v)\nLOG=1,,label [k]\nEND\n"
                                 "MACRO=TWICE,(w)y\nNAMED=(w)\nNAMED=z\nEND\nTWICE=ab\n")},
       [](const QList<TClaimRun>& r) {
         // TWICE hands ab on to NAMED, which doubles it to abab, and then calls NAMED with z for
         // zz. The label [k] is set anew in each call, and each LOG line shows the value of its
         // own call.
         LpExpectLogged(r[0], {QStringLiteral("label abab"), QStringLiteral("label zz")});
       }},
      {"MACRO",
       "an empty parameter declares none, and the next keeps its place",
       {kLpDeck + QStringLiteral("MACRO=PAIR,,(b)y\nLOG=1,,second (b)\nEND\nPAIR=1,2\nPAIR=1\n")},
       [](const QList<TClaimRun>& r) {
         // PAIR=1,2 gives its first value to the empty place and 2 to (b). PAIR=1 fills the empty
         // place alone, so (b) falls back to y.
         LpExpectLogged(r[0], {QStringLiteral("second 2"), QStringLiteral("second y")});
       }},
      {"MACRO",
       "the messages of a wrong block, and a macro that calls itself",
       {kLpDeck + QStringLiteral("MACRO=A\nMACRO=B\nEND\n"), kLpDeck + QStringLiteral("MACRO=\nEND\n"),
        kLpDeck + QStringLiteral("END\n"), kLpDeck + QStringLiteral("MACRO=A\nLOG=1,,a\n"),
        kLpDeck + QStringLiteral("MACRO=LOOP,(n)1\nLOOP=(n)\nEND\nLOOP=2\n")},
       [](const QList<TClaimRun>& r) {
         // The scripts in order: a second MACRO before END, a MACRO without a name, an END on its
         // own, a block without END, and a macro that calls itself.
         LpExpectLogged(r[0], {QStringLiteral("Macro already started, validation aborted")});
         LpExpectLogged(r[1], {QStringLiteral("Macro without name, validation aborted")});
         LpExpectLogged(r[2], {QStringLiteral("Macro not started, validation aborted")});
         LpExpectLogged(r[3], {QStringLiteral("Macro not terminated, validation aborted")});
         LpExpectLogged(r[4], {QStringLiteral("Macro <LOOP> calls itself, validation aborted")});
         // These messages stop the whole build, so besides the text in the log no script may leave
         // a card.
         for (const TClaimRun& run : r) LpExpectNotBuilt(run);
       }},

      {"MEASURE",
       "the card as drawn so far is read, in each direction, to the border when the colour holds",
       {measure.arg(QStringLiteral("LOG=1,,right MEASURE(0.5,1,RIGHT)\nLOG=1,,left MEASURE(0.5,1,LEFT)\n"
                                   "LOG=1,,up MEASURE(0.5,0.5,UP)\nLOG=1,,down MEASURE(0.5,0.5,DOWN)\n"
                                   "LOG=1,,white MEASURE(2,1,RIGHT)"))},
       [](const QList<TClaimRun>& r) {
         // This reading is taken before the blue band is drawn. The card is white from 0.5 cm to
         // its right border, so the distance is 4 - 0.5 = 3.5 cm. Were the band already there, the
         // reading would end at its edge.
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("before ")), 3.5, 0.02) << r[0].Log();
         // Pixel 151 differs: 101 pixels on and one more.
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("right ")), 1.02, 0.015);
         // The band reaches the left, top and bottom borders, so these three readings end at the
         // border: 0.5 cm to the left, 0.5 cm up, and 2 - 0.5 = 1.5 cm down. The tolerance of
         // 0.015 cm is one and a half pixels.
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("left ")), 0.5, 0.015);
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("up ")), 0.5, 0.015);
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("down ")), 1.5, 0.015);
         // The start at 2 cm is pixel 200, to the right of the band, so the white goes on to the
         // border: 4 - 2 = 2 cm.
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("white ")), 2, 0.015);
       }},
      {"MEASURE",
       "the distance is in the deck unit",
       {QStringLiteral("UNIT=MM\nCARDSIZE=40,20\nCARDS=1\nDPI=254\nBORDER=NONE\nLOG=1,,mm MEASURE(5,10,RIGHT)\n")},
       [](const QList<TClaimRun>& r) {
         // 40 - 5 = 35 mm to the right border. One pixel is 0.1 mm at this resolution, so the
         // tolerance is again one and a half pixels.
         EXPECT_NEAR(LpLoggedNumber(r[0], QStringLiteral("mm ")), 35, 0.15) << r[0].Log();
       }},
      {"MEASURE",
       "a direction other than UP, RIGHT, DOWN or LEFT is named",
       {measure.arg(QStringLiteral("LOG=1,,MEASURE(0.5,1,NORTH)"))},
       [](const QList<TClaimRun>& r) {
         LpExpectLogged(r[0],
                        {QStringLiteral(
                            ".voz:7: error: Invalid MEASURE parameter <NORTH>, only UP/RIGHT/DOWN/LEFT are accepted")});
       }},

      {"NEXT",
       "each NEXT closes the innermost open FOR",
       {kLpDeck + QStringLiteral("FOR=A,1,2\nFOR=B,1,3\nLOG=1,,pair {A}{B}\nNEXT\nLOG=1,,after {A}\nNEXT\n")},
       [](const QList<TClaimRun>& r) {
         // The lines of both LOG commands go into one list in the order of the log, as that order
         // is what shows where each loop ends. "pair " is cut off, while "after " stays so that
         // the two kinds can be told apart.
         QStringList pairs;
         for (const QString& line : r[0].log)
           if (const qsizetype at = line.indexOf(QLatin1String("pair ")); at >= 0)
             pairs << line.mid(at + 5);
           else if (const qsizetype after = line.indexOf(QLatin1String("after ")); after >= 0)
             pairs << line.mid(after);
         // "after" follows each full round of B and not each pair, so the first NEXT closes B and
         // the second closes A.
         EXPECT_EQ(pairs, QStringList({"11", "12", "13", "after 1", "21", "22", "23", "after 2"})) << r[0].Log();
       }},

      {"PRODUCT",
       "a sequence of 2 items and one of 3 give 6 items, grouped by the first",
       {QStringLiteral("CARDSIZE=2,2\nCARDS=6\nDPI=20\n[p]=PRODUCT(a|b,1|2|3)\nLOG=1-6,,Card {§}: [p]\n")},
       [](const QList<TClaimRun>& r) {
         // Each card gets one item, and the second sequence runs through before the first moves
         // on. The three items of a fill cards 1 to 3, so card 4 starts again with b1.
         LpExpectLogged(r[0], {QStringLiteral("Card 1: a1"), QStringLiteral("Card 3: a3"), QStringLiteral("Card 4: b1"),
                               QStringLiteral("Card 6: b3")});
       }},
      {"PRODUCT",
       "three sequences: the first varies slowest",
       {three.arg(QStringLiteral("[p]=PRODUCT(x,a|b,1|2)\nLOG=1-3,,Card {§}: [p]"))},
       [](const QList<TClaimRun>& r) {
         // One, two and two items give four in all; the three cards show the first three, and xb2
         // has no card.
         LpExpectLogged(r[0],
                        {QStringLiteral("Card 1: xa1"), QStringLiteral("Card 2: xa2"), QStringLiteral("Card 3: xb1")});
       }},
      {"PRODUCT",
       "with a single parameter the text comes back unchanged",
       {three.arg(QStringLiteral("[p]=PRODUCT(x|y z)\nLOG=1-3,,Card {§}: [p]"))},
       [](const QList<TClaimRun>& r) {
         // The text is split into cards at the bar alone, so "y z" with its blank stays one item.
         LpExpectLogged(r[0], {QStringLiteral("Card 1: x"), QStringLiteral("Card 2: y z")});
       }},
  };
}

// The linked-data pages' scripts: a small card, the help pages' cards.csv
// and workbook, and small files of their own.
const QString kLpLinkCard = QStringLiteral("CARDSIZE=2,2\nDPI=20\n");
// {(Name)} stands for the number of items in Name, so the range covers all linked cards. The "Card
// n: " at the start is what LpLoggedNames looks for, and the two have to change together.
const QString kLpLogNames = QStringLiteral("LOG=1-{(Name)},,Card {§}: [Name]\n");

// The linked files lie in the script's own folder, without "media/", because the LINK lines name
// them plainly.
QList<QPair<QString, QByteArray>> LpLinkFiles() {
  QList<QPair<QString, QByteArray>> files;
  for (const char* name : {"cards.csv", "LINKCOLOR-cards.xlsx"})
    files.append({QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // Made for the filter claims: Beast and beast differ in case alone, and 2, 10 and 9.5 sort
  // differently as numbers and as texts.
  files.append(
      {QStringLiteral("filter.csv"), QByteArray("Name,Kind,Cost\nAsh,Beast,2\nBay,Spirit,10\nCob,beast,9.5\n")});
  // The cell holds a real tab character, which the LINKTAB claim follows through three ways of
  // reading.
  files.append({QStringLiteral("tabs.csv"), QByteArray("Name,Text\nAsh,x\ty\n")});
  files.append({QStringLiteral("less.csv"), QByteArray("Name,Text\nAsh,1 &lt; 2\n")});
  // A workbook whose header has a name with blanks and brackets and a column
  // without a name.
  QTemporaryDir scratch;
  // The workbook is written into a temporary folder that is removed when this function ends, so
  // its bytes have to be read before the return.
  const QString book = scratch.filePath(QStringLiteral("names.xlsx"));
  // EXPECT and not ASSERT, because an ASSERT needs a function that returns nothing.
  EXPECT_TRUE(TDMExcelOEX::WriteRows({QStringLiteral("Card Name [en],,Cost"), QStringLiteral("Orc,axe,2")}, book, false,
                                     QStringLiteral("Sheet1")));
  files.append({QStringLiteral("names.xlsx"), ClaimFileBytes(book)});
  return files;
}

// The names a build logged as "Card n: name", in card order.
QStringList LpLoggedNames(const TClaimRun& run) {
  // The pattern is tied to the start of the line and needs the colon, so messages and lines such
  // as "Card 1 drawn" do not count as names.
  static const QRegularExpression card(QStringLiteral("^Card \\d+: (.*)$"));
  QStringList names;
  for (const QString& line : run.log)
    if (const auto m = card.match(line); m.hasMatch()) names << m.captured(1);
  return names;
}

// One filtered build of filter.csv: the names of the rows that pass.
QString LpFiltered(const QString& conditions) {
  // The filter line goes in front of LINK, where the other link settings of these scripts stand
  // too.
  return kLpLinkCard + conditions + QStringLiteral("\nLINK=filter.csv\n") + kLpLogNames;
}

// Built like LpClaims: a check gets its runs in the order of the group's scripts.
QList<TClaimGroup> LpLinkClaims() {
  // %1 takes the option line and %2 the field to log. An empty %1 leaves a blank line, which
  // stands for a script without the option.
  const QString workbook =
      kLpLinkCard + QStringLiteral("%1\nLINK=LINKCOLOR-cards.xlsx\nLOG=1-{(Name)},,Card {§}: [%2]\n");
  // The table is written inside the script, between LINK and ENDLINK, with semicolons between its
  // fields. The three logged fields are joined by blanks, so empty ones still leave their blanks
  // at the end of the line.
  const QString multi = kLpLinkCard + QStringLiteral(
                                          "LINKSEP=;\n%1\nLINK\nName;Copies;Weapon;Armour\n%2\nENDLINK\n"
                                          "LOG=1-{(Name)},,Card {§}: [Name] [Weapon] [Armour]\n");
  // The check that uses this text runs after the function has returned, so its lambda takes a
  // copy; a reference would point to a string that is gone.
  const QString text = QStringLiteral("Deals <b>2</b> fire damage.");
  const QString drawText = QStringLiteral("FONT=Arial,8,,#000000\nTEXT=1,[Text],0,0,100%,100%,CENTER,CENTER\n");
  return {
      {"LINKADO",
       "LINKADO=OFF reads workbooks as workbooks, as no LINKADO line does",
       {workbook.arg(QStringLiteral("LINKADO=OFF"), QStringLiteral("Text")),
        workbook.arg(QString(), QStringLiteral("Text"))},
       [](const QList<TClaimRun>& r) {
         // Equal lists could both be empty; the next line makes sure that the text of a real row
         // was read.
         EXPECT_EQ(LpLoggedNames(r[0]), LpLoggedNames(r[1]));
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Card 2: Draw <b>one</b> card."))) << r[0].Log();
       }},

      {"LINKADO",
       "read as a table, blanks in a field name become _, brackets are dropped and an unnamed column is F and its "
       "number",
       {kLpLinkCard + QStringLiteral("LINKADO=ON\nLINK=names.xlsx\nLOG=1,,Card 1: [Card_Name_en] [F2] [Cost]\n")},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"Orc axe 2"})) << r[0].Log(); }},

      {"LINKCOLOR",
       "an empty kind is refused, a kind left out is B",
       {workbook.arg(QStringLiteral("LINKCOLOR=Back,Name,"), QStringLiteral("Back")),
        workbook.arg(QStringLiteral("LINKCOLOR=Back,Name"), QStringLiteral("Back")),
        workbook.arg(QStringLiteral("LINKCOLOR=Back,Name,B"), QStringLiteral("Back"))},
       [](const QList<TClaimRun>& r) {
         // The trailing comma makes the kind empty, which is refused; without the comma it is left
         // out and taken as B, as the third script writes it.
         LpExpectLogged(r[0], {QStringLiteral("Invalid LINKCOLOR parameter <>, only F/B/N/S (or none) are accepted")});
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"#C0392B", "#2E86C1", "#27AE60"})) << r[1].Log();
         EXPECT_EQ(LpLoggedNames(r[2]), LpLoggedNames(r[1]));
       }},

      {"LINKFILTER",
       "numbers compare as numbers",
       {LpFiltered(QStringLiteral("LINKFILTER=Cost<10")), LpFiltered(QStringLiteral("LINKFILTER=Cost>=10")),
        LpFiltered(QStringLiteral("LINKFILTER=Cost<=2"))},
       [](const QList<TClaimRun>& r) {
         // As texts neither 2 nor 9.5 comes before 10, because 1 sorts before both 2 and 9. Ash
         // and Cob pass only when the cells are compared as numbers.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"Ash", "Cob"})) << r[0].Log();
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"Bay"})) << r[1].Log();
         // Compared as text, 10 would come before 2 and let Bay through.
         EXPECT_EQ(LpLoggedNames(r[2]), QStringList({"Ash"})) << r[2].Log();
       }},
      {"LINKFILTER",
       "other values compare as texts, case matters",
       {LpFiltered(QStringLiteral("LINKFILTER=Kind=beast")), LpFiltered(QStringLiteral("LINKFILTER=Kind==Beast")),
        LpFiltered(QStringLiteral("LINKFILTER=Kind<>Beast")), LpFiltered(QStringLiteral("LINKFILTER=Kind>Beast"))},
       [](const QList<TClaimRun>& r) {
         // = and == do the same; the two scripts differ in the case of the word, and each finds
         // the one row written that way.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"Cob"})) << r[0].Log();
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"Ash"})) << r[1].Log();
         EXPECT_EQ(LpLoggedNames(r[2]), QStringList({"Bay", "Cob"})) << r[2].Log();
         // Small letters sort after capitals, so beast is greater than Beast, as is Spirit. Ash is
         // equal to the value and not greater.
         EXPECT_EQ(LpLoggedNames(r[3]), QStringList({"Bay", "Cob"})) << r[3].Log();
       }},
      {"LINKFILTER",
       "# keeps the rows whose cell does not occur in the value",
       {LpFiltered(QStringLiteral("LINKFILTER=Kind#Beast|Spirit"))},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"Cob"})) << r[0].Log(); }},
      {"LINKFILTER",
       "a condition on a field that is not in the file: no card",
       {LpFiltered(QStringLiteral("LINKFILTER=Colour=Red"))},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(LpLoggedNames(r[0]), QStringList()) << r[0].Log(); }},

      {"LINKFONT",
       "LINKFONT=OFF writes style tags only, as no LINKFONT line does",
       {workbook.arg(QStringLiteral("LINKFONT=OFF"), QStringLiteral("Text"))},
       [text](const QList<TClaimRun>& r) { LpExpectLogged(r[0], {QStringLiteral("Card 1: ") + text}); }},

      {"LINKMULCOPY",
       "LINKMULCOPY=ON copies, as no line does",
       {kLpLinkCard + QStringLiteral("LINKMULCOPY=ON\nLINKMULTI=2\nLINK=cards.csv\nLOG=1-{(Name)},,Card {§} drawn\n")},
       [](const QList<TClaimRun>& r) {
         // Two cards come from each row, so cards 1 and 3 are the first of theirs and run the LOG
         // line. Card 2 is a copy of card 1 and logs nothing, which is how copying is seen here.
         LpExpectLogged(r[0], {QStringLiteral("Card 1 drawn"), QStringLiteral("Card 3 drawn")});
         EXPECT_FALSE(r[0].Logged(QStringLiteral("Card 2 drawn"))) << r[0].Log();
       }},
      {"LINKMULCOPY",
       "a script with SAVE or LABELMERGE draws every card",
       {kLpLinkCard + QStringLiteral("LABELMERGE=ON\nLINKMULTI=2\nLINK=cards.csv\nLOG=1-{(Name)},,Card {§} drawn\n"),
        kLpLinkCard +
            QStringLiteral("LINKMULTI=2\nLINK=cards.csv\nLOG=1-{(Name)},,Card {§} drawn\nSAVE=1,saved.png\n")},
       [](const QList<TClaimRun>& r) {
         // Neither script has a LINKMULCOPY line, so card 2 would be a copy by default. Its line
         // in the log shows that it was drawn for itself.
         LpExpectLogged(r[0], {QStringLiteral("Card 2 drawn")});
         LpExpectLogged(r[1], {QStringLiteral("Card 2 drawn")});
       }},

      {"LINKMULDIS",
       "the values start again when there are more copies than values, and copying is switched off",
       {multi.arg(QStringLiteral("LINKMULCOPY=ON\nLINKMULTI=Copies\nLINKMULDIS=Weapon,Armour"),
                  QStringLiteral("Orc;3;axe|bow;mail"))},
       [](const QList<TClaimRun>& r) {
         // Three copies share two weapons, so the third starts again with axe, while the single
         // mail serves all. Copying is asked for, yet all three cards are logged, so it was
         // switched off; otherwise card 1 alone would have a line.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"Orc axe mail", "Orc bow mail", "Orc axe mail"})) << r[0].Log();
       }},

      {"LINKMULTI",
       "a fixed number makes that many cards of every row",
       {kLpLinkCard + QStringLiteral("LINKMULTI=3\nLINK=cards.csv\n") + kLpLogNames},
       [](const QList<TClaimRun>& r) {
         // The file has four rows, so three cards of each make 12. Row n starts at card 3(n-1)+1:
         // row 2 at card 4 and row 4 at card 10.
         EXPECT_EQ(r[0].Cards().size(), 12) << r[0].Log();
         // The first card of each row is drawn, the others are its copies.
         LpExpectLogged(r[0], {QStringLiteral("Card 4: Tide Wisp"), QStringLiteral("Card 10: Glade Stag")});
       }},
      {"LINKMULTI",
       "Text\\n cuts the text at the last blank before n characters",
       {multi.arg(QStringLiteral("LINKMULCOPY=OFF\nLINKMULTI=Copies"), QStringLiteral("aaa bbb ccc ddd;Name\\10;;"))},
       [](const QList<TClaimRun>& r) {
         // The first 10 characters are "aaa bbb cc", and the last blank in them comes after bbb,
         // so the text is cut there and the rest fills a second card. The two blanks at the end of
         // each line come from the empty Weapon and Armour.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"aaa bbb  ", "ccc ddd  "})) << r[0].Log();
       }},

      {"LINKNEW",
       "the line break left out is \\13\\, which TEXT draws as a new line",
       {workbook.arg(QString(), QStringLiteral("Text")) + drawText,
        workbook.arg(QStringLiteral("LINKNEW=\\13\\"), QStringLiteral("Text")) + drawText,
        workbook.arg(QStringLiteral("LINKNEW=/"), QStringLiteral("Text")) + drawText},
       [](const QList<TClaimRun>& r) {
         // The helper takes exactly two runs, so the third is left out of this comparison.
         LpExpectSameCards(r.mid(0, 2));
         // This shows that the text of card 1 really holds a line break; without one the setting
         // would change nothing and the first comparison would prove little.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "another text draws otherwise";
       }},

      {"LINKSEP",
       "the separator left out is a comma, and only the first character counts",
       {kLpLinkCard + QStringLiteral("LINKSEP=,\nLINK=cards.csv\n") + kLpLogNames,
        kLpLinkCard + QStringLiteral("LINKSEP=;x\nLINK\nName;Cost\nOrc, the tall;2\nENDLINK\n") + kLpLogNames},
       [](const QList<TClaimRun>& r) {
         // value(1) gives an empty string when the list is too short, so a failed build ends in a
         // failed check and not in a bad index.
         EXPECT_EQ(LpLoggedNames(r[0]).value(1), QStringLiteral("Tide Wisp")) << r[0].Log();
         // The x after the semicolon is ignored, and the comma in the name no longer splits the
         // cell.
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"Orc, the tall"})) << r[1].Log();
       }},

      {"LINKSEP",
       "a character code that is not a number changes nothing",
       {kLpLinkCard + QStringLiteral("LINKSEP=\\x\\\nLINK=cards.csv\n") + kLpLogNames},
       [](const QList<TClaimRun>& r) {
         // The file is separated by commas, so reading the second name correctly shows that the
         // comma stayed in force.
         EXPECT_EQ(LpLoggedNames(r[0]).value(1), QStringLiteral("Tide Wisp")) << r[0].Log();
       }},
      {"LINKSEP",
       "LINKSEP, LINKNEW, LINKTAB and LINKMULTI need a value: an empty one is refused",
       {kLpLinkCard + QStringLiteral("LINKSEP=\nLINK=cards.csv\n"),
        kLpLinkCard + QStringLiteral("LINKNEW=\nLINK=cards.csv\n"),
        kLpLinkCard + QStringLiteral("LINKTAB=\nLINK=cards.csv\n"),
        kLpLinkCard + QStringLiteral("LINKMULTI=\nLINK=cards.csv\n")},
       [](const QList<TClaimRun>& r) {
         // Each script has another of the four settings empty, and each must stop the whole deck,
         // not merely lose the line.
         for (const TClaimRun& run : r) {
           LpExpectLogged(run, {QStringLiteral("Wrong directive <"), QStringLiteral("Deck not valid")});
           LpExpectNotBuilt(run);
         }
       }},

      {"LINKSPLIT",
       "several fields of one list are separated by |",
       {kLpLinkCard + QStringLiteral("LINKSPLIT=Name,Kind|Cost,Power\nLINK=cards.csv\n"
                                     "LOG=1-{(Name)},,Card {§}: [Name]/[Kind]/[Cost]/[Power]\n")},
       [](const QList<TClaimRun>& r) {
         const QStringList cards = LpLoggedNames(r[0]);
         // The next lines use the first two entries by number, so a list of another length has to
         // end the check here.
         ASSERT_EQ(cards.size(), 8) << r[0].Log();
         // Each of the four rows becomes two cards. Name is on both; the first card takes the
         // fields before the bar and the second those after it, so Kind and Cost are filled on
         // card 1 and Power on card 2.
         EXPECT_EQ(cards[0], QStringLiteral("Ember Fox/Beast/2/"));
         EXPECT_EQ(cards[1], QStringLiteral("Ember Fox///3"));
       }},

      {"LINKRANDOM",
       "without a LINKRANDOM line, or with OFF, the rows keep the file's order",
       {kLpLinkCard + QStringLiteral("LINK=cards.csv\n") + kLpLogNames,
        kLpLinkCard + QStringLiteral("LINKRANDOM=OFF\nLINK=cards.csv\n") + kLpLogNames},
       [](const QList<TClaimRun>& r) {
         // The order of the rows in cards.csv; sorting the names would put Glade Stag before Stone
         // Warden, so a sorted list fails too.
         const QStringList order = {"Ember Fox", "Tide Wisp", "Stone Warden", "Glade Stag"};
         EXPECT_EQ(LpLoggedNames(r[0]), order) << r[0].Log();
         EXPECT_EQ(LpLoggedNames(r[1]), order) << r[1].Log();
       }},

      {"LINKREP",
       "the pair <,&lt; keeps &lt; in a cell from being turned into <",
       {kLpLinkCard + QStringLiteral("LINKCSV=UTF8\nLINK=less.csv\nLOG=1,,Card 1: [Text]\n"),
        kLpLinkCard + QStringLiteral("LINKCSV=UTF8\nLINKREP=<,\"&lt;\"\nLINK=less.csv\nLOG=1,,Card 1: [Text]\n")},
       [](const QList<TClaimRun>& r) {
         // Without the pair the entity in the cell becomes a plain <; with it the cell keeps the
         // four characters as written. The value is in quotes in the script.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"1 < 2"})) << r[0].Log();
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"1 &lt; 2"})) << r[1].Log();
       }},

      {"LINKSTYLES",
       "tags not given keep their values; an empty value is refused",
       {workbook.arg(QStringLiteral("LINKSTYLES=<key>"), QStringLiteral("Text")),
        workbook.arg(QStringLiteral("LINKSTYLES="), QStringLiteral("Text"))},
       [](const QList<TClaimRun>& r) {
         // The one tag given replaces the opening bold tag; the closing tag keeps its default, so
         // the result is a mixed pair.
         LpExpectLogged(r[0], {QStringLiteral("Card 2: Draw <key>one</b> card.")});
         LpExpectLogged(r[1], {QStringLiteral("Wrong directive")});
       }},

      {"LINKTAB",
       "a CSV file read without LINKCSV keeps its tabs; with LINKCSV they are replaced, or dropped without LINKTAB",
       {kLpLinkCard + QStringLiteral("LINKTAB=-\nLINK=tabs.csv\nLOG=1,,Card 1: [Text]\n"),
        kLpLinkCard + QStringLiteral("LINKCSV=UTF8\nLINKTAB=-\nLINK=tabs.csv\nLOG=1,,Card 1: [Text]\n"),
        kLpLinkCard + QStringLiteral("LINKCSV=UTF8\nLINK=tabs.csv\nLOG=1,,Card 1: [Text]\n")},
       [](const QList<TClaimRun>& r) {
         // The three runs read the same cell. LINKTAB is set in the first as well but has no
         // effect there, as LINKCSV is missing. The second puts the dash in place of the tab, and
         // the third has no LINKTAB and drops it.
         EXPECT_EQ(LpLoggedNames(r[0]), QStringList({"x\ty"})) << r[0].Log();
         EXPECT_EQ(LpLoggedNames(r[1]), QStringList({"x-y"})) << r[1].Log();
         EXPECT_EQ(LpLoggedNames(r[2]), QStringList({"xy"})) << r[2].Log();
       }},

      {"LINKUNI",
       "LINKUNI=ON reads cells richly, as no LINKUNI line does, characters beyond ASCII as entities",
       {workbook.arg(QStringLiteral("LINKUNI=ON\nLINKNEW=/"), QStringLiteral("Text")),
        workbook.arg(QStringLiteral("LINKUNI=OFF\nLINKNEW=/"), QStringLiteral("Text"))},
       [](const QList<TClaimRun>& r) {
         // E9 is the hexadecimal character code of é, so the entity stands for the last letter of
         // Café. With LINKUNI=OFF no such entity may show up in the log.
         LpExpectLogged(r[0], {QStringLiteral("Card 1: Deals <b>2</b>"), QStringLiteral("Caf&#xE9; rules.")});
         EXPECT_FALSE(r[1].Logged(QStringLiteral("&#xE9;"))) << r[1].Log();
       }},
  };
}

}  // namespace

// These scripts are compared by their drawing alone, so the test passes the card header and needs
// no extra files.
TEST(DefaultsLpClaims, PolyDefaultsDrawAsTheRuleWritten) {
  ExpectDescribedDefaults(LpPolyDefaults(), kLpCard, FreshScratchFolder(QStringLiteral("defaults_lp_poly")));
}

// The scripts of LpClaims bring their own headers, since several need another size, unit or number
// of cards. The PDFs they read are handed over with them.
TEST(DefaultsLpClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(LpClaims(), FreshScratchFolder(QStringLiteral("defaults_lp_claims")), LpFiles());
}

// A folder and a set of files of its own keep these builds apart from those of the test above.
TEST(DefaultsLpClaims, WhatTheLinkedDataPagesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(LpLinkClaims(), FreshScratchFolder(QStringLiteral("defaults_lp_link_claims")), LpLinkFiles());
}
