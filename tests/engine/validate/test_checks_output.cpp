/*
 * Runs short scripts of output directives through the validator and compares the messages, each
 * led by its script line number, then what the deck holds afterwards. SAVE is checked and can
 * enlarge the deck, while the PDF, page, merge, module, sheet, hand and showcase directives queue
 * requests that are read back by index. The GIF settings and the range to build are kept on the
 * deck itself. Many cases pair a message with a check of the deck, because some mistakes drop a
 * request and others leave it queued with defaults.
 */
#include "ChecksFixture.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_DeckRecords.h"
#include "deck/u_OutputRequests.h"

using plyvane::test::ChecksTest;

// The range 1-3 alone makes the deck three cards large. The last line must report its four
// mistakes together, in field order, so a bad field may not stop the check of the fields after it.
TEST_F(ChecksTest, SaveIsOnlyChecked) {
  RunCases({
      {{"SAVE=1,out.png,0,0"}, {WrongDirective("SAVE", "SAVE=1,out.png,0,0")}},
      {{"SAVE=1-3,out.png"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"SAVE=1,out.png,0,0,0,1,#FF0000|#00FF00,z.zip,m.png,{w},,,AQ,x"},
       {"1: Warning - element's width equal to zero", "1: Invalid color <#FF0000|#00FF00>",
        "1: Invalid SAVE flags <AQ>, only A/S/K/F/C/R/T/L/W/E/B/N are accepted", "1: Invalid expression <x>"}},
  });
}

TEST_F(ChecksTest, SavePdfFlagsQueueTheirSettings) {
  // The profile has to exist before the cases run, as the last one names it and expects no
  // message. An empty profile field after flag C is reported as not found, but C with no such
  // field at all, as in ajscoNM, is accepted.
  const QString profile = WriteFile("print.icc", "profile");
  RunCases({
      {{"SAVEPDF=cards.pdf,ajscoNM", "SAVEPDF=plain.pdf"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().PdfOutputCount(), 2);
         EXPECT_EQ(d.OutputRequests().PdfOutputName(0), "cards.pdf");
         const TPDFData* pdf = d.OutputRequests().PdfOutput(0);
         EXPECT_TRUE(pdf->PdfA && pdf->JpegCompression && pdf->ScaledImages && pdf->Cmyk && pdf->OpenPdf);
         EXPECT_EQ(pdf->Compression, 3);  // of N and M the later in N, L, D, M wins
         const TPDFData* plain = d.OutputRequests().PdfOutput(1);
         EXPECT_FALSE(plain->PdfA || plain->JpegCompression || plain->Cmyk);
         // 2 is the level a line without flags gets. LD in the next case gives 2 as well, because
         // D stands after L in the order N, L, D, M.
         EXPECT_EQ(plain->Compression, 2);
       }},
      {{"SAVEPDF=a.pdf,LD"}, {}, [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().PdfOutput(0)->Compression, 2); }},
      {{"SAVEPDF=a.pdf,AQ"},
       {"1: Invalid SAVEPDF flags <AQ>, only A/J/S/N/L/D/M/C/O are accepted"},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().PdfOutputCount(), 1);  // queued with the defaults
         // A is a valid letter, but the Q beside it drops the whole set, so PdfA stays off.
         EXPECT_FALSE(d.OutputRequests().PdfOutput(0)->PdfA);
         EXPECT_EQ(d.OutputRequests().PdfOutput(0)->Compression, 2);
       }},
      {{"SAVEPDF=a.pdf,C,"}, {"1: ICC profile not found: "}},
      {{"SAVEPDF=a.pdf,C,print.icc"},
       {},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().PdfOutput(0)->IccProfile, "print.icc"); }},
  });
}

TEST_F(ChecksTest, GifPagesAndMergeRequests) {
  RunCases({
      {{"SAVEGIFA= anim*.png ,x,opt, #ff00ff"},
       {},
       [](const TDeck& d) {
         // The name is trimmed, loses its star and has its ending replaced, so " anim*.png "
         // becomes anim.gif.
         EXPECT_EQ(d.Output.GifFileName, "anim.gif");
         // The x is no number, and such a delay falls back to 1000 without a message.
         EXPECT_EQ(d.Output.GifDelay, 1000);
         EXPECT_TRUE(d.Output.GifOnePalette && d.Output.GifPacked && d.Output.GifTransparent);
         EXPECT_EQ(d.Output.GifTransparentColor, "#FF00FF");
       }},
      {{"SAVEGIFA=anim.gif,250,Z"},
       {"1: Invalid SAVEGIFA flags <Z>, only O/P/T are accepted"},
       [](const TDeck& d) {
         EXPECT_EQ(d.Output.GifDelay, 250);
         EXPECT_FALSE(d.Output.GifOnePalette);
       }},
      {{"SAVEPAGES=page.png,maybe,none.icc,#FFFFFF,mask.png"},
       {"1: Invalid CMYK value <maybe>, only ON/OFF are accepted", "1: ICC profile not found: none.icc"},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().SavePagesRequests.size(), 1);
         // A wrong CMYK word is stored as OFF and a profile that is not found as empty; the
         // request stays queued and keeps its mask.
         EXPECT_EQ(d.OutputRequests().SavePagesRequests[0].Cmyk, "OFF");
         EXPECT_EQ(d.OutputRequests().SavePagesRequests[0].Profile, "");
         EXPECT_EQ(d.OutputRequests().SavePagesRequests[0].Mask, "mask.png");
       }},
      // A name that comes to nothing is refused, not passed over without a
      // word nor written as ".pdf" or ".gif".
      {{"SAVEPAGES=,ON", "SAVEPAGES=\"\"", "savepdf=,A", "SAVEPDF=\" \"", "SAVEGIFA=,100", "SAVE=1,", "SAVE=1, ,plain",
        "SAVE=1,\"\",0,0,1,1"},
       {"1: SAVEPAGES: missing filename (parameter 1)", "2: SAVEPAGES: missing filename (parameter 1)",
        "3: SAVEPDF: missing filename (parameter 1)", "4: SAVEPDF: missing filename (parameter 1)",
        "5: SAVEGIFA: missing filename (parameter 1)", "6: SAVE: missing filename (parameter 2)",
        "7: SAVE: missing filename (parameter 2)", "8: SAVE: missing filename (parameter 2)"},
       [](const TDeck& d) {
         // Empty, quoted empty and blank names all count as missing. SAVE reports parameter 2
         // because its first parameter is the card range.
         EXPECT_TRUE(d.OutputRequests().SavePagesRequests.isEmpty());
         EXPECT_EQ(d.OutputRequests().PdfOutputCount(), 0);
         EXPECT_TRUE(d.Output.GifFileName.isEmpty());
       }},
      {{"SAVEPAGES=\"page.png\",on,"},
       {},
       [](const TDeck& d) {
         // The quotes are taken off the name. The empty profile after the last comma gives no
         // message here, unlike the one after flag C of SAVEPDF.
         EXPECT_EQ(d.OutputRequests().SavePagesRequests[0].File, "page.png");
         EXPECT_EQ(d.OutputRequests().SavePagesRequests[0].Cmyk, "ON");
       }},
      {{"MERGEPDF=all.pdf,a.pdf|b.pdf,1-2,90", "MERGEPDF=all.pdf,a.pdf|b.pdf,1-2,90", "MERGEPDF=all.pdf,c.pdf"},
       {},
       [](const TDeck& d) {
         // Two identical lines count once, so three lines give two requests. The third shares the
         // target all.pdf but has other sources, and stays a request of its own.
         EXPECT_EQ(d.OutputRequests().MergeRequests.size(), 2);
         EXPECT_EQ(d.OutputRequests().MergeRequests[1].Sources, "c.pdf");
       }},
  });
}

// A wrong alignment, switch or type is reported and the field stays queued, while a bad position
// or size leaves the field out. Positions and sizes take no percentage, braces or unit suffix
// here, and seven parameters are needed: six are refused.
TEST_F(ChecksTest, ModulePdfTakesTheLastFont) {
  RunCases({
      {{"FONT=DejaVu Sans,14,,#FF0000,#FFFF00", "MODULEPDF=out.pdf,in.pdf,x,0,2,3,4,hello"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().ModuleFields.Count(), 1);
         EXPECT_EQ(d.OutputRequests().ModuleFields[0], "out.pdf|in.pdf");
         const auto* f = d.OutputRequests().ModulePdfField(0);
         ASSERT_NE(f, nullptr);
         // The page x is no number and becomes page 1 without a message.
         EXPECT_EQ(f->Page, 1);
         EXPECT_EQ(f->X, 0);
         // Centimetres become pixels at 96 to the inch: 2 cm is 2 / 2.54 * 96, about 75.6, and the
         // width of 3 cm is about 113.4.
         EXPECT_DOUBLE_EQ(f->Y, 2 / 2.54 * 96);
         EXPECT_DOUBLE_EQ(f->Width, 3 / 2.54 * 96);
         EXPECT_EQ(f->Text, "hello");
         EXPECT_EQ(f->Alignment, "LEFT");
         EXPECT_FALSE(f->Multiline || f->Transparent);
         EXPECT_EQ(f->Type, 0);
         EXPECT_EQ(f->FontName, "DejaVu Sans");
         EXPECT_EQ(f->FontSize, 14);
         EXPECT_EQ(f->FontColor, RGBColor(255, 0, 0));
       }},
      {{"UNIT=INCH", "MODULEPDF=out.pdf,in.pdf,2,1,1,1,1,,right,on,off,checkbox"},
       {},
       [](const TDeck& d) {
         const auto* f = d.OutputRequests().ModulePdfField(0);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->Page, 2);
         EXPECT_DOUBLE_EQ(f->X, 96);
         EXPECT_EQ(f->Alignment, "RIGHT");
         EXPECT_TRUE(f->Multiline);
         EXPECT_EQ(f->Type, 1);
         EXPECT_EQ(f->FontName, "Arial");  // no FONT line
       }},
      {{"MODULEPDF=out.pdf,in.pdf,1,0,0,1,1,,up,yes,no,radio"},
       {"1: Invalid alignment <UP>, only LEFT/CENTER/RIGHT are accepted",
        "1: Invalid MODULEPDF switch value <YES>, only ON/OFF are accepted",
        "1: Invalid MODULEPDF switch value <NO>, only ON/OFF are accepted",
        "1: Invalid type <RADIO>, only TEXT/CHECKBOX are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().ModuleFields.Count(), 1); }},
      // A place or a size that is no plain number would put the field at 0
      // or give it no size: refused, and the field left out.
      {{"MODULEPDF=out.pdf,in.pdf,1,1%,2,{3},4", "MODULEPDF=out.pdf,in.pdf,1,2cm,,0,1"},
       {"1: Invalid number <1%>", "1: Invalid number <{3}>", "2: Invalid number <2cm>", "2: Invalid number <>"},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().ModuleFields.Count(), 0); }},
      {{"MODULEPDF=out.pdf,in.pdf,1,0,0,1"}, {WrongDirective("MODULEPDF", "MODULEPDF=out.pdf,in.pdf,1,0,0,1")}},
  });
}

// Files and card lists are split at the bars and paired by position. A bad card number is reported
// once per file, so a.png|b.png gives the message twice, and nothing is queued. A wrong range is
// reported too, but its sheet stays queued.
TEST_F(ChecksTest, DisplayQueuesOneSheetPerFile) {
  RunCases({
      {{"DISPLAY="},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().DisplayItemCount(), 1);
         EXPECT_EQ(d.OutputRequests().DisplayItemName(0), "");
         EXPECT_EQ(d.OutputRequests().DisplayItem(0)->FirstCard, 1);
       }},
      {{"RECTANGLE=1-20,0,0,1,1,#000000", "DISPLAY=a.png|b.png|c.png,1|10,9|18"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.OutputRequests().DisplayItemCount(), 3);
         EXPECT_EQ(d.OutputRequests().DisplayItemName(2), "c.png");
         EXPECT_EQ(d.OutputRequests().DisplayItem(1)->FirstCard, 10);
         EXPECT_EQ(d.OutputRequests().DisplayItem(1)->LastCard, 18);
         // Two card ranges serve three files, so the lists start again: the third file takes the
         // first pair, cards 1 to 9.
         EXPECT_EQ(d.OutputRequests().DisplayItem(2)->FirstCard, 1);
         EXPECT_EQ(d.OutputRequests().DisplayItem(2)->LastCard, 9);
       }},
      {{"DISPLAY=s.png,1,4,3x3/2,\"2-5\",#FFFFFF,m.png,8,0,0,50%,50%,>=800,<=600"},
       {},
       [](const TDeck& d) {
         const TDisplayData* s = d.OutputRequests().DisplayItem(0);
         ASSERT_NE(s, nullptr);
         // 3x3/2 reads as columns, rows and cards per file. A bare number, as in the next case,
         // gives the columns and leaves the rows at 0.
         EXPECT_EQ(s->Columns, 3);
         EXPECT_EQ(s->Rows, 3);
         EXPECT_EQ(s->CardsPerFile, 2);
         EXPECT_EQ(s->RangeText, "2-5");
         EXPECT_EQ(s->TransparentColor, "#FFFFFF");
         EXPECT_EQ(s->MaskFile, "m.png");
         // The 8 on the line is stored as 1, so the field does not hold the number as written.
         EXPECT_EQ(s->Bitplanes, 1);
         EXPECT_TRUE(s->HasArea);
         // 50% gives 3, so the percentage is taken of a card 6 wide when the script sets no card
         // size.
         EXPECT_DOUBLE_EQ(s->CardWidth, 3);
         // >=800 is split into the mode 1 and the size 800, and <=600 gives the mode -1.
         EXPECT_EQ(s->WidthMode, 1);
         EXPECT_EQ(s->ResizeWidth, 800);
         EXPECT_EQ(s->HeightMode, -1);
         EXPECT_EQ(d.Script.DeckSize, 5);
       }},
      {{"DISPLAY=s.png,1,9,4"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.OutputRequests().DisplayItem(0)->Columns, 4);
         EXPECT_EQ(d.OutputRequests().DisplayItem(0)->Rows, 0);
       }},
      {{"DISPLAY=a.png|b.png,one,2"},
       {"1: Wrong number <one>", "1: Wrong number <one>"},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().DisplayItemCount(), 0); }},
      {{"DISPLAY=a.png,1,2,3,x-"},
       {"1: Wrong range <x->"},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().DisplayItemCount(), 1); }},
      {{"DISPLAY=a.png,1"}, {WrongDirective("DISPLAY", "DISPLAY=a.png,1")}},
  });
}

// RENDER is announced to the user interface as well as stored, so these checks capture the fixture
// to reach ui. Each expected list has one entry, so nothing recorded by an earlier case may
// remain.
TEST_F(ChecksTest, RenderSetsTheBuildRange) {
  RunCases({
      {{"RECTANGLE=1-9,0,0,1,1,#000000", "RENDER=2,4,fronts"},
       {},
       [this](const TDeck& d) {
         EXPECT_EQ(d.FirstCard, 2);
         EXPECT_EQ(d.LastCard, 4);
         EXPECT_TRUE(d.Script.RangeFromScript);
         EXPECT_EQ(ui.renderings, QStringList{"fronts (2, 4)"});  // the name as written
       }},
      {{"RENDER=1,3,backs,\"7-12\""},
       {},
       [this](const TDeck& d) {
         EXPECT_EQ(d.Script.RenderRange, "7-12");
         // The deck grows to the upper end of 7-12, not to the last card 3.
         EXPECT_EQ(d.Script.DeckSize, 12);
         EXPECT_EQ(ui.renderings, QStringList{"backs (1, 3) 7-12"});
       }},
      {{"RENDER=1,3,,q-"}, {"1: Wrong range <q->"}, [](const TDeck& d) { EXPECT_EQ(d.Script.RenderRange, ""); }},
  });
}

// CARDFILESTYLE: the corner radius and shadow of the card files, in
// centimetres; the last line wins and a script without one keeps square
// corners without shadow.
TEST_F(ChecksTest, CardFileStyleIsStoredForTheCardFiles) {
  const auto style = [](double radius, double x, double y, double blur, const char* color, int opacity) {
    // The closure runs after this call has returned, so it needs copies of the expected values and
    // not references to them.
    return [=](const TDeck& d) {
      const TCardFileStyle& s = DeckExtras(d).FileStyle;
      EXPECT_NEAR(s.Radius, radius, 1e-9);
      EXPECT_NEAR(s.ShadowX, x, 1e-9);
      EXPECT_NEAR(s.ShadowY, y, 1e-9);
      EXPECT_NEAR(s.ShadowBlur, blur, 1e-9);
      EXPECT_EQ(s.ShadowColor, color);
      EXPECT_EQ(s.ShadowOpacity, opacity);
    };
  };
  // A later line starts from the defaults: 0.5,0.1,0.1 followed by 0.2 leaves no shadow offset
  // behind. Offsets may be negative, but the radius and the blur may not.
  RunCases({
      // The new forms.
      {{"CARDFILESTYLE=0.3"}, {}, style(0.3, 0, 0, 0, "#000000", 50)},
      {{"CARDFILESTYLE=3mm,1mm,2mm,0.2,#202020,75"}, {}, style(0.3, 0.1, 0.2, 0.2, "#202020", 75)},
      {{"CARDFILESTYLE=0,-0.1,,,"}, {}, style(0, -0.1, 0, 0, "#000000", 50)},
      {{"CARDFILESTYLE=0.5,0.1,0.1", "CARDFILESTYLE=0.2"}, {}, style(0.2, 0, 0, 0, "#000000", 50)},
      // Today's scripts: square corners, no shadow.
      {{"CARDS=2", "SAVE=1-2,card.png"}, {}, style(0, 0, 0, 0, "#000000", 50)},
      // Nonsense is refused on its line.
      {{"CARDS=1", "CARDFILESTYLE=-1"}, {"2: Invalid corner radius <-1>, only 0 or more is accepted"}},
      {{"CARDFILESTYLE=x"}, {"1: Invalid expression <x>"}},
      {{"CARDFILESTYLE=0.3,0,0,-2"}, {"1: Invalid shadow blur <-2>, only 0 or more is accepted"}},
      {{"CARDFILESTYLE=0.3,0,0,0,#12,101"},
       {"1: Invalid color <#12>", "1: Invalid shadow opacity <101>, only 0 to 100 is accepted"}},
      {{"CARDFILESTYLE=1,2,3,4,#000000,50,7"}, {WrongDirective("CARDFILESTYLE", "CARDFILESTYLE=1,2,3,4,#000000,50,7")}},
  });
}

// SAVEHAND and SAVESHOWCASE queue one picture of several cards each.
TEST_F(ChecksTest, HandAndShowcasePicturesAreQueued) {
  // Turns the queue into text, so that one comparison covers the fields along with the number and
  // order of the requests. SAVEHAND=hand.png comes out as "hand hand.png [] 8 30".
  const auto pictures = [](std::initializer_list<const char*> expected) {
    // The copied initializer_list does not own its strings. Their array lasts until the end of the
    // RunCases statement, so the closure has to run within it and must not be kept for later.
    return [=](const TDeck& d) {
      QStringList got;
      for (const TDeckPictureRequest& r : d.OutputRequests().DeckPictures)
        got << QStringLiteral("%1 %2 [%3] %4 %5")
                   .arg(r.Showcase ? "showcase" : "hand", r.File, r.Range)
                   .arg(r.Angle)
                   .arg(r.Reflection);
      QStringList want;
      for (const char* e : expected) want << QString::fromUtf8(e);
      EXPECT_EQ(got, want);
    };
  };
  // The angle defaults to 8 for a hand and 25 for a showcase, the reflection to 30. A range is
  // stored as written: 3-1 stays 3-1, and the warning alone gives the card order.
  RunCases({
      // The new forms.
      {{"SAVEHAND=hand.png"}, {}, pictures({"hand hand.png [] 8 30"})},
      {{"SAVEHAND=\"fan.PNG\",1-3,12", "SAVESHOWCASE=show.png,2-4,30,0"},
       {},
       pictures({"hand fan.PNG [1-3] 12 30", "showcase show.png [2-4] 30 0"})},
      {{"SAVESHOWCASE=show.png,,,"}, {}, pictures({"showcase show.png [] 25 30"})},
      // A range out of card order is taken in card order, and the line says so.
      {{"SAVEHAND=hand.png,3-1"},
       {"1: Warning: the range <3-1> is not in card order, its cards are shown in card order (1-3)"},
       pictures({"hand hand.png [3-1] 8 30"})},
      {{"SAVESHOWCASE=show.png,\"5,2-3\""},
       {"1: Warning: the range <5,2-3> is not in card order, its cards are shown in card order (2-3,5)"},
       pictures({"showcase show.png [5,2-3] 25 30"})},
      {{"SAVEHAND=hand.png,\"1,3-4\""}, {}, pictures({"hand hand.png [1,3-4] 8 30"})},
      // Today's scripts queue none.
      {{"CARDS=2", "SAVEPAGES=page.png"}, {}, pictures({})},
      // Nonsense is refused on its line and queues nothing.
      {{"CARDS=1", "SAVEHAND=hand.jpg"},
       {"2: Invalid picture file <hand.jpg>, only .png files are accepted"},
       pictures({})},
      {{"SAVEHAND=hand.png,1-x"}, {"1: Wrong range <1-x>"}, pictures({})},
      {{"SAVEHAND=hand.png,,50"}, {"1: Invalid fan angle <50>, only 0 to 45 degrees are accepted"}, pictures({})},
      {{"SAVESHOWCASE=s.png,,80,200"},
       {"1: Invalid turn angle <80>, only 0 to 75 degrees are accepted",
        "1: Invalid reflection <200>, only 0 to 100 is accepted"},
       pictures({})},
      {{"SAVEHAND=h.png,1,8,3mm,0.2,-10..10,#FFFFFF,x"},
       {WrongDirective("SAVEHAND", "SAVEHAND=h.png,1,8,3mm,0.2,-10..10,#FFFFFF,x")},
       pictures({})},
      {{"SAVESHOWCASE=s.png,1,8,9,3mm,#FFFFFF,x"},
       {WrongDirective("SAVESHOWCASE", "SAVESHOWCASE=s.png,1,8,9,3mm,#FFFFFF,x")},
       pictures({})},
      // The trim, corner radius, fan range and fill that follow.
      {{"SAVEHAND=h.png,1,8,9"}, {}, pictures({"hand h.png [1] 8 30"})},
      {{"SAVEHAND=h.png,1,8,,,-100..50"},
       {"1: Invalid fan range <-100..50>, only from..to in degrees from -90 to 90 is accepted"},
       pictures({})},
  });
}
