// What the pages of SEED, SEEDRANGE and MANDALA say of random values, and
// what the pages of PDFMERGE, PDFMODULE, MERGEPDF, MODULEPDF and SAVEPDF say
// of the PDF files they write: each sentence a small script (or the page's
// own example) written from the page's words, all built in one run of the
// program, and the cards and PDF files they left read back.
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QImage>
#include <functional>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The help pages' sample PDF: page 1 a blue square, page 2 a red disk, each
// on a square page of 113 points.
const QString kRandPdfSource = QStringLiteral("media/PDFMERGE-pages.pdf");
// The claims built on this deck check PDF pages, form fields and the log, not the look of the
// card, so one coarse card at 20 dots per inch is enough. It is put in front of the merge and
// field scripts below.
const QString kRandPdfDeck = QStringLiteral("CARDSIZE=6,8.8\nCARDS=1\nDPI=20\n");

// The scripts' own files: the sample PDF beside every script.
QList<QPair<QString, QByteArray>> RandPdfFiles() {
  // The file keeps its relative path, media folder included, because the scripts name it by
  // kRandPdfSource. The bytes come from the help folder, so the claims read the same PDF that the
  // help pages use.
  return {{kRandPdfSource, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/") + kRandPdfSource))}};
}

// Poppler gives a null pointer for a file that is absent or unreadable, so a caller has to test
// the result before asking for pages.
std::unique_ptr<Poppler::Document> RandPdfOpen(const TClaimRun& run, const QString& file) {
  return Poppler::Document::load(run.folder + u'/' + file);
}

// The form fields of a written PDF, page by page, as many as it holds: a
// PDFMODULE call runs in each of validation's label steps and still gives one
// field. The fields read the document.
struct TRandPdfForm {
  // Declared first so that it is destroyed last: members go in reverse order, which releases the
  // fields and the page objects while the document they refer to is still there.
  std::unique_ptr<Poppler::Document> doc;
  // Runs parallel to pages: pageObjects[i] is the page whose fields stand in pages[i].
  std::vector<std::unique_ptr<Poppler::Page>> pageObjects;
  // The outer index is the page counted from 0, so help page 1 is pages[0]. A page without fields
  // gives an empty inner list, which still keeps the later pages at their own index.
  std::vector<std::vector<std::unique_ptr<Poppler::FormField>>> pages;
};
// The form is handed back by value. The unique pointers move with it, so the addresses of the
// document, pages and fields do not change.
TRandPdfForm RandPdfFields(const TClaimRun& run, const QString& file) {
  TRandPdfForm form;
  form.doc = RandPdfOpen(run, file);
  // A PDF that was not written gives a form without pages. The claims assert on the number of
  // pages before they index into it, so this shows up as a failure with the log.
  if (!form.doc) return form;
  for (int i = 0; i < form.doc->numPages(); ++i) {
    form.pageObjects.push_back(form.doc->page(i));
    // The page was moved into pageObjects on the line before, so it has to be reached through
    // back().
    form.pages.push_back(form.pageObjects.back()->formFields());
  }
  return form;
}

// A page's two fields: a text field holding the text in the font size, its
// box from `at` and `width` wide (fractions of the page), then a check box.
void ExpectRandTextThenCheckBox(const std::vector<std::unique_ptr<Poppler::FormField>>& fields, const QString& text,
                                double fontSize, QPointF at, double width) {
  // An ASSERT in a helper returns from the helper alone, not from the claim that called it. Here
  // it protects the two indexed reads below.
  ASSERT_EQ(fields.size(), 2u);
  ASSERT_EQ(fields[0]->type(), Poppler::FormField::FormText);
  // The type was asserted just above, which is what makes this downcast valid.
  const auto* field = static_cast<const Poppler::FormFieldText*>(fields[0].get());
  EXPECT_EQ(field->text(), text);
  EXPECT_DOUBLE_EQ(field->getFontSize(), fontSize);
  // Poppler gives the box as fractions of the page, from 0 to 1, so 0.01 allows one hundredth of
  // the page: about 0.2 cm across a page 21 cm wide.
  EXPECT_NEAR(field->rect().left(), at.x(), 0.01);
  EXPECT_NEAR(field->rect().top(), at.y(), 0.01);
  EXPECT_NEAR(field->rect().width(), width, 0.01);
  ASSERT_EQ(fields[1]->type(), Poppler::FormField::FormButton);
  EXPECT_EQ(static_cast<const Poppler::FormFieldButton*>(fields[1].get())->buttonType(),
            Poppler::FormFieldButton::CheckBox);
}

// Every pixel of the card outside the box (in pixels, edges included) is white.
bool RandInkOnlyInBox(const QImage& card, const QRect& box) {
  // A card that was not built counts as a failure here. Without this line the loops would look at
  // no pixel and the answer would be true.
  if (card.isNull()) return false;
  // The mask drops the alpha byte, so white is recognised by its three channels alone. An empty
  // box contains no point, and the function then answers whether the whole card is white.
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      if (!box.contains(x, y) && (card.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) return false;
  return true;
}

// Whether every pixel of the card is a grey (its three channels equal).
bool RandAllGrey(const QImage& card) {
  if (card.isNull()) return false;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) {
      const QRgb p = card.pixel(x, y);
      // Two comparisons are enough for three channels. White passes too, and a grey stroke
      // softened against white stays grey, because the three channels are mixed in the same
      // proportion.
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
    }
  return true;
}

// Takes the two runs of a group and compares their whole lists of cards, so a different number of
// cards fails as well as a different pixel.
void ExpectRandCardsSame(const QList<TClaimRun>& runs) {
  ASSERT_EQ(runs.size(), 2);
  const QList<QImage> a = runs[0].Cards(), b = runs[1].Cards();
  // Two runs that built nothing would compare as equal, so at least one card is demanded first.
  ASSERT_FALSE(a.isEmpty()) << runs[0].Log();
  EXPECT_EQ(a, b) << runs[1].Log();
}

// The opposite of ExpectRandCardsSame: one differing card among the lists is enough.
void ExpectRandCardsDiffer(const QList<TClaimRun>& runs) {
  ASSERT_EQ(runs.size(), 2);
  const QList<QImage> a = runs[0].Cards(), b = runs[1].Cards();
  ASSERT_FALSE(a.isEmpty()) << runs[0].Log();
  // Lists of different length are unequal too. Asserting the same count first makes sure that a
  // difference comes from the drawing and not from a lost card.
  ASSERT_EQ(a.size(), b.size()) << runs[1].Log();
  EXPECT_NE(a, b);
}

// The number chooses among the examples of a page; the PDFMERGE claims use 1 and 2.
QString RandExample(const char* page, int number = 1) {
  return ClaimPageExample(QString::fromLatin1(page), number);
}

// The text is taken by value, so the caller's example stays as it was. The searched words must
// stand in the example exactly as given: where they are not found, the text comes back unchanged.
QString RandReplaced(QString text, const char* from, const QString& to) {
  return text.replace(QString::fromLatin1(from), to);
}

// The MANDALA page's example with other parameters after the box.
QString RandMandala(const QString& after, const QString& seed = QStringLiteral("7"),
                    const QString& range = QStringLiteral("1")) {
  // The parameters are joined in the order range, box, rest. With "16,8,6" the line becomes
  // MANDALA=1,0.5,0.5,5,5,16,8,6. SEED stands before MANDALA so that it is set when the ornament
  // is drawn.
  return QStringLiteral("CARDSIZE=6,6\nCARDS=2\nDPI=100\nBORDER=NONE\nSEED=") + seed + QStringLiteral("\nMANDALA=") +
         range + QStringLiteral(",0.5,0.5,5,5,") + after + u'\n';
}
// The first number, 4, is the number of ornaments, the one the claim on 16 and 20 changes. The
// amounts that vary the colours are left out after the three colours.
const QString kRandMandalaTail = QStringLiteral("4,8,24,0.05,0.15,,,#1F618D#F4D03F#2E86C1");

// Each entry holds the page, the sentence, its scripts and a check. The check receives the runs in
// the order of the scripts, so r[0] belongs to the first script and r[1] to the second.
QList<TClaimGroup> RandPdfClaims() {
  const QString seedExample = RandExample("SEED");
  // The placeholder takes the whole argument list. The lists below have a %1 of their own for the
  // source file, which is filled in first, in the inner arg call.
  const QString merge = kRandPdfDeck + QStringLiteral("[m]=PDFMERGE(%1)\n");
  // The FONT line asks for 12 points on purpose: a claim below expects the field to have 10 all
  // the same, since labels are read before that line counts.
  const QString field = kRandPdfDeck + QStringLiteral("FONT=Arial,12,,#000000\n[f]=PDFMODULE(%1)\n");
  return {
      {"SEED", "the same seed gives the same dice at every build", {seedExample, seedExample}, ExpectRandCardsSame},
      {"SEED",
       "another seed gives other dice",
       {seedExample, RandReplaced(seedExample, "SEED=1234", QStringLiteral("SEED=4321"))},
       ExpectRandCardsDiffer},
      {"SEED",
       "the seed may be the name of a label holding it",
       {seedExample,
        QStringLiteral("[lucky]=1234\n") + RandReplaced(seedExample, "SEED=1234", QStringLiteral("SEED=[lucky]"))},
       ExpectRandCardsSame},

      {"SEED",
       "every seed the seed page can show is a seed SEED takes: 4294967295 is the 32-bit seed -1",
       {RandReplaced(seedExample, "SEED=1234", QStringLiteral("SEED=-1")),
        RandReplaced(seedExample, "SEED=1234", QStringLiteral("SEED=4294967295"))},
       ExpectRandCardsSame},
      {"SEEDRANGE",
       "the card of the range gets the same random star whatever happens on the cards before it",
       {RandExample("SEEDRANGE"),
        RandReplaced(RandExample("SEEDRANGE"),
                     "SEEDRANGE=", QStringLiteral("STAR=1,2,3,1,1,5,0,50,#000000,#FF0000,0.05,0,a\nSEEDRANGE="))},
       [](const QList<TClaimRun>& r) {
         // The second script draws one more star on card 1, before the seed is set for card 2.
         ASSERT_EQ(r[1].Cards().size(), 2) << r[1].Log();
         EXPECT_EQ(r[0].Card(2), r[1].Card(2));
         // Shows that the added star really was drawn. Otherwise equal second cards would prove
         // nothing.
         EXPECT_NE(r[0].Card(1), r[1].Card(1));
       }},
      {"SEEDRANGE",
       "the seed is set again for each card of the range",
       {RandReplaced(RandExample("SEEDRANGE"), "SEEDRANGE=2,", QStringLiteral("SEEDRANGE=1-2,"))},
       [](const QList<TClaimRun>& r) {
         // The range now covers both cards with the same seed, 77. Were the seed set once, card 2
         // would carry on with the following random values and get another star.
         ASSERT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[0].Card(2));
       }},
      {"SEEDRANGE",
       "a seed that is not a whole number is named",
       {RandReplaced(RandExample("SEEDRANGE"), "SEEDRANGE=2,77", QStringLiteral("SEEDRANGE=2,seven"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid integer value <seven>"))) << r[0].Log();
       }},

      {"MANDALA",
       "a seed gives the same ornament at every build",
       {RandExample("MANDALA"), RandExample("MANDALA")},
       ExpectRandCardsSame},
      {"MANDALA",
       "another seed gives another ornament",
       {RandExample("MANDALA"), RandReplaced(RandExample("MANDALA"), "SEED=7", QStringLiteral("SEED=8"))},
       ExpectRandCardsDiffer},
      {"MANDALA",
       "every card gets its own ornament",
       {RandMandala(kRandMandalaTail, QStringLiteral("7"), QStringLiteral("1-2"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         // One SEED line serves both cards, so the random values run on from card 1 to card 2.
         // This is the contrast to SEEDRANGE.
         EXPECT_NE(r[0].Card(1), r[0].Card(2));
       }},
      {"MANDALA",
       "the ornament stays in its box",
       {RandMandala(kRandMandalaTail)},
       [](const QList<TClaimRun>& r) {
         // The box runs from 0.5 to 5.5 cm: pixels 19.7 to 216.5 at 100 dots per inch.
         EXPECT_TRUE(RandInkOnlyInBox(r[0].Card(1), QRect(QPoint(19, 19), QPoint(218, 218)))) << r[0].Log();
         // With an empty box a single pixel of ink makes the answer false. This keeps a blank card
         // from passing the check above.
         EXPECT_FALSE(RandInkOnlyInBox(r[0].Card(1), QRect())) << "the card holds an ornament";
       }},
      {"MANDALA",
       "the strokes take the colours given, varied by the red, green and blue amounts (0: not varied)",
       {RandMandala(QStringLiteral("4,8,24,0.05,0.15,,,#808080,0,0,0")),
        RandMandala(QStringLiteral("4,8,24,0.05,0.15,,,#808080,-1,-1,-1"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(RandAllGrey(r[0].Card(1))) << "one grey, never varied: every stroke is a grey";
         // The same seed and the same grey as in the first script, so the three amounts of -1 are
         // what brings in the colour.
         EXPECT_FALSE(RandAllGrey(r[1].Card(1))) << "random amounts vary the channels each their own way";
       }},
      {"MANDALA",
       "at most 16 ornaments are drawn",
       {RandMandala(QStringLiteral("16,8,6")), RandMandala(QStringLiteral("20,8,6"))},
       ExpectRandCardsSame},

      {"PDFMERGE",
       "the pages in the order of the range",
       {RandExample("PDFMERGE", 1)},
       [](const QList<TClaimRun>& r) {
         // Page 1 of the sample is blue and page 2 red, so the backward range shows as red, then
         // blue.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("reversed.pdf")), QStringList({"red", "blue"})) << r[0].Log();
       }},
      {"PDFMERGE",
       "each source's page turned by its own angle, clockwise",
       {RandExample("PDFMERGE", 2)},
       [](const QList<TClaimRun>& r) {
         // A turned page carries its angle after the colour. The first page has no angle, so the
         // 90 degrees went to the second source alone.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("turned.pdf")), QStringList({"blue", "blue/90"})) << r[0].Log();
         const auto doc = RandPdfOpen(r[0], QStringLiteral("turned.pdf"));
         ASSERT_TRUE(doc);
         EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(113, 113));
       }},
      {"PDFMERGE",
       "without a range every page of each source, source after source",
       {merge.arg(QStringLiteral("all.pdf,%1|%1").arg(kRandPdfSource))},
       [](const QList<TClaimRun>& r) {
         // The same source is named twice, and its two pages come complete before the source
         // starts again.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("all.pdf")), QStringList({"blue", "red", "blue", "red"}))
             << r[0].Log();
       }},
      {"PDFMERGE",
       "a sequence of ranges gives one range per step over the one source",
       {merge.arg(QStringLiteral("steps.pdf,%1,2|1-2,180|0").arg(kRandPdfSource))},
       [](const QList<TClaimRun>& r) {
         // Step 1 takes page 2 with 180 degrees, which gives red/180. Step 2 takes pages 1 to 2
         // with 0 degrees, which gives blue and red. That makes three pages from one source.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("steps.pdf")), QStringList({"red/180", "blue", "red"}))
             << r[0].Log();
       }},
      {"PDFMERGE",
       "a later merge into the same file replaces it",
       {merge.arg(QStringLiteral("one.pdf,%1,1").arg(kRandPdfSource)) +
        QStringLiteral("[n]=PDFMERGE(one.pdf,%1,2)\n").arg(kRandPdfSource)},
       [](const QList<TClaimRun>& r) {
         // Had the second call added to the file, the list would be blue, red.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("one.pdf")), QStringList({"red"})) << r[0].Log();
       }},
      {"PDFMERGE",
       "a range holding something that is not a page number is named",
       {merge.arg(QStringLiteral("bad.pdf,%1,1-x").arg(kRandPdfSource))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid page range <1-x>"))) << r[0].Log();
       }},

      {"MERGEPDF",
       "the deck's PDF twice, the second copy turned by 180 degrees",
       {RandExample("MERGEPDF")},
       [](const QList<TClaimRun>& r) {
         const auto deck = RandPdfOpen(r[0], QStringLiteral("deck.pdf"));
         const auto both = RandPdfOpen(r[0], QStringLiteral("both.pdf"));
         ASSERT_TRUE(deck && both) << r[0].Log();
         // The count must hold before the loop, which reads pages up to 2n - 1.
         ASSERT_EQ(both->numPages(), 2 * deck->numPages());
         const int n = deck->numPages();
         // The second copy starts at index n: with a deck of 3 pages, pages 0 to 2 are the upright
         // copy and pages 3 to 5 the turned one.
         for (int i = 0; i < n; ++i) {
           EXPECT_EQ(both->page(i)->pageSizeF(), deck->page(i)->pageSizeF());
           EXPECT_EQ(both->page(i)->orientation(), Poppler::Page::Portrait);
           EXPECT_EQ(both->page(n + i)->orientation(), Poppler::Page::UpsideDown);
         }
       }},
      {"MODULEPDF",
       "a name field with its text and a check box on page 1 of the deck's PDF, in the last FONT's size",
       {RandExample("MODULEPDF")},
       [](const QList<TClaimRun>& r) {
         const TRandPdfForm form = RandPdfFields(r[0], QStringLiteral("form.pdf"));
         // A reference into form, which has to stay in scope as long as the fields are read.
         const auto& pages = form.pages;
         ASSERT_FALSE(pages.empty()) << r[0].Log();
         // 2 cm from the left and 24 cm from the top of a 21 x 29.7 cm page, 8 cm wide.
         ExpectRandTextThenCheckBox(pages[0], QStringLiteral("Your name"), 12, {2 / 21.0, 24 / 29.7}, 8 / 21.0);
       }},
      {"SAVEPDF",
       "the four cards on one portrait page of 21 x 29.7 cm",
       {RandExample("SAVEPDF")},
       [](const QList<TClaimRun>& r) {
         const auto doc = RandPdfOpen(r[0], QStringLiteral("deck.pdf"));
         ASSERT_TRUE(doc) << r[0].Log();
         ASSERT_EQ(doc->numPages(), 1);
         const QSizeF points = doc->page(0)->pageSizeF();
         // 21 cm are 595.3 points and 29.7 cm are 841.9; one point is allowed for rounding.
         EXPECT_NEAR(points.width(), 21 / 2.54 * 72, 1);
         EXPECT_NEAR(points.height(), 29.7 / 2.54 * 72, 1);
         // Each card 6.3 x 8.8 cm: in a page drawn at 10 dots a centimetre, four
         // cards of (about) the card colour cover some 4 x 63 x 88 dots.
         const QImage page = doc->page(0)->renderToImage(25.4, 25.4);
         int cardDots = 0;
         // Counts the dots whose three channels together are at most 6 away from the card colour
         // #FAD7A0, so that small rounding in the rendering does not lose them.
         for (int y = 0; y < page.height(); ++y)
           for (int x = 0; x < page.width(); ++x)
             if (const QRgb dot = page.pixel(x, y);
                 std::abs(qRed(dot) - 0xFA) + std::abs(qGreen(dot) - 0xD7) + std::abs(qBlue(dot) - 0xA0) <= 6)
               ++cardDots;
         // The four cards cover 22176 dots. The tolerance of 1208 is one dot along the whole
         // outline of the four cards, 2 x (63 + 88) for one card, where edge dots may be blended.
         EXPECT_NEAR(cardDots, 4 * 63 * 88, 4 * (63 + 88) * 2);
       }},
      {"PDFMODULE",
       "a text field with its text and a check box, each where the line puts it",
       {RandExample("PDFMODULE")},
       [](const QList<TClaimRun>& r) {
         const TRandPdfForm form = RandPdfFields(r[0], QStringLiteral("form.pdf"));
         const auto& pages = form.pages;
         ASSERT_EQ(pages.size(), 2u) << r[0].Log();
         // The example places its fields on page 1. Page 2 of the source is still written, without
         // a field.
         EXPECT_TRUE(pages[1].empty());
         // 0.3 cm from the page's left and top edges, 3.4 x 0.8 cm, on a page of
         // 113 points; Arial at 10 points.
         const double cm = 72 / 2.54 / 113;
         // One centimetre is about 0.251 of this small page, so the left and top edges are
         // expected near 0.075 and the width near 0.853.
         ExpectRandTextThenCheckBox(pages[0], QStringLiteral("Your name"), 10, {0.3 * cm, 0.3 * cm}, 3.4 * cm);
         // Repeated because a failed ASSERT inside the helper does not stop this check, and both
         // fields are indexed below.
         ASSERT_EQ(pages[0].size(), 2u);
         const auto* text = static_cast<const Poppler::FormFieldText*>(pages[0][0].get());
         EXPECT_EQ(text->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << "left out: LEFT";
         EXPECT_EQ(text->textType(), Poppler::FormFieldText::Normal) << "left out: one line";
         EXPECT_NEAR(text->rect().height(), 0.8 * cm, 0.01);
         // The check box stands 1.3 cm from the top, near 0.326 of the page height, below the text
         // field that ends at 1.1 cm.
         EXPECT_NEAR(pages[0][1]->rect().top(), 1.3 * cm, 0.01);
       }},
      {"PDFMODULE",
       "alignment, several lines, and the page that gets the field",
       {field.arg(QStringLiteral("form.pdf,%1,2,0.2,0.2,2,2,Notes,RIGHT,ON,OFF,TEXT").arg(kRandPdfSource)) +
        QStringLiteral("[g]=PDFMODULE(form.pdf,%1,x,0.2,0.2,2,0.5)\n").arg(kRandPdfSource) +
        QStringLiteral("[h]=PDFMODULE(form.pdf,%1,9,0.2,2.5,2,0.5,,CENTER)\n").arg(kRandPdfSource)},
       [](const QList<TClaimRun>& r) {
         // The three calls name the same output and their fields gather in it, unlike PDFMERGE,
         // where a later call replaces the file.
         const TRandPdfForm form = RandPdfFields(r[0], QStringLiteral("form.pdf"));
         const auto& pages = form.pages;
         ASSERT_EQ(pages.size(), 2u) << r[0].Log();
         // Call g gives x as its page. Its field is the single one on page 1.
         ASSERT_EQ(pages[0].size(), 1u) << "an unreadable page counts as 1";
         ASSERT_EQ(pages[1].size(), 2u) << "page 2, and a page past the last is the last";
         // The fields of page 2 come in the order of the calls: f, which asks for page 2, then h,
         // which asks for page 9 of two.
         const auto* notes = static_cast<const Poppler::FormFieldText*>(pages[1][0].get());
         EXPECT_EQ(notes->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
         EXPECT_EQ(notes->textType(), Poppler::FormFieldText::Multiline);
         EXPECT_DOUBLE_EQ(notes->getFontSize(), 10) << "the labels are read before the FONT line counts";
         const auto* centred = static_cast<const Poppler::FormFieldText*>(pages[1][1].get());
         EXPECT_EQ(centred->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
       }},
      {"PDFMODULE",
       "a wrong alignment, switch or type is named and falls back",
       {field.arg(QStringLiteral("form.pdf,%1,1,0.2,0.2,2,2,,MIDDLE,MAYBE,OFF,LIST").arg(kRandPdfSource))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid alignment <MIDDLE>, only LEFT/CENTER/RIGHT are accepted")))
             << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid MODULEPDF switch value <MAYBE>, only ON/OFF are accepted")));
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid type <LIST>, only TEXT/CHECKBOX are accepted")));
         // The three bad values do not stop the call. A field is still written, and the checks
         // below look at what took the place of each value: a text field, aligned left, of one
         // line.
         const TRandPdfForm form = RandPdfFields(r[0], QStringLiteral("form.pdf"));
         const auto& pages = form.pages;
         ASSERT_FALSE(pages.empty());
         ASSERT_EQ(pages[0].size(), 1u);
         ASSERT_EQ(pages[0][0]->type(), Poppler::FormField::FormText);
         const auto* text = static_cast<const Poppler::FormFieldText*>(pages[0][0].get());
         EXPECT_EQ(text->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
         EXPECT_EQ(text->textType(), Poppler::FormFieldText::Normal);
       }},
  };
}

}  // namespace

// The scripts and their checks are all held in the table, so a new sentence needs a new entry
// there and no new test.
TEST(RandomPdfClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(RandPdfClaims(), FreshScratchFolder(QStringLiteral("random_pdf_claims")), RandPdfFiles());
}
