/*
 * Checks the tables and small services a deck offers to a build: icon and picture keys, render
 * entries, range cursors, visual blocks, colour bounds, alpha texts, file stamps and batch
 * commands. The tests mostly fill a table, read it back and then try a name or index it does not
 * hold, as lookups answer with neutral values instead of failing. Where a deck works on outside
 * things, a fake editor, a fake host or real files in a scratch folder record the effect.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_Limits.h"
#include "foundation/u_ValueClasses.h"

using decktest::FakeEditor;
using decktest::FakeHost;
using decktest::NewDeck;

namespace {

// Gives a spec that InitAlphaSpec has filled, so that a test can change one member, such as the
// level, and leave the others at their defaults.
TAlphaSpec DefaultAlpha() {
  TAlphaSpec a;
  InitAlphaSpec(a);
  return a;
}

}  // namespace

TEST(DeckIcons, KeysFilesAndPlacement) {
  TBuildRun run;
  // The reference is used again after ResetCard below, so the reset has to empty this table in
  // place.
  TIconKeys& icons = run.Card.IconKeys;
  EXPECT_EQ(icons.MinKeyLength(), 0);
  EXPECT_EQ(icons.MaxKeyLength(), 0);
  TAlphaSpec half = DefaultAlpha();
  half.Level = 127;
  icons.Set(QStringLiteral("AB"), QStringLiteral("ab.png"), false, 100, 100, 0, 0, 0, DefaultAlpha());
  icons.Set(QStringLiteral("XYZW"), QStringLiteral("x.png"), true, 50, 60, 5, 6, 45, half);
  EXPECT_EQ(icons.File(QStringLiteral("AB"), 3), "ab.png");
  EXPECT_EQ(icons.File(QStringLiteral("ABC"), 3), QString());
  EXPECT_EQ(icons.File(QStringLiteral("ab"), 0), "ab.png");
  EXPECT_EQ(icons.File(QStringLiteral("ab"), 3), QString());  // with a length, keys compare exactly
  // Both lengths are taken over the keys present, here AB and XYZW, and are 0 while there are
  // none.
  EXPECT_EQ(icons.MinKeyLength(), 2);
  EXPECT_EQ(icons.MaxKeyLength(), 4);

  EXPECT_EQ(icons.Scale(QStringLiteral("xyzw")), QSizeF(50, 60));
  EXPECT_EQ(icons.Offsets(QStringLiteral("XYZW")), QPointF(5, 6));
  EXPECT_TRUE(icons.AlphaGiven(QStringLiteral("XYZW")));
  EXPECT_EQ(icons.Alpha(QStringLiteral("XYZW")).Level, 127);
  EXPECT_EQ(icons.Angle(QStringLiteral("XYZW")), 45);
  // An unknown key gets values that change nothing: full size, no offset and full opacity.
  EXPECT_EQ(icons.Scale(QStringLiteral("none")), QSizeF(100, 100));
  EXPECT_EQ(icons.Offsets(QStringLiteral("none")), QPointF(0, 0));
  EXPECT_FALSE(icons.AlphaGiven(QStringLiteral("none")));
  EXPECT_EQ(icons.Alpha(QStringLiteral("none")).Level, 255);

  // Setting ab again replaces the entry AB with its file and scale, and the count stays at 2.
  icons.Set(QStringLiteral("ab"), QStringLiteral("new.png"), false, 10, 10, 0, 0, 0, DefaultAlpha());
  EXPECT_EQ(icons.Count(), 2);
  EXPECT_EQ(icons.File(QStringLiteral("AB"), 0), "new.png");
  EXPECT_EQ(icons.Scale(QStringLiteral("AB")), QSizeF(10, 10));
  run.ResetCard(TDeckSettings());
  EXPECT_EQ(icons.Count(), 0);
  EXPECT_EQ(icons.File(QStringLiteral("XYZW"), 0), QString());
}

TEST(HtmlKeyTable, PictureKeysFollowTheCaseFlag) {
  THtmlKeyTable keys;
  keys.SetImage(QStringLiteral("(one)"), false, std::make_unique<TObjInt>(1));
  keys.SetImage(QStringLiteral("(Two)"), true, std::make_unique<TObjInt>(2));
  // Without the case flag a key is stored in upper case, so this call replaces the picture of
  // (one). The key (Two) was set with the flag and keeps its spelling, which is why (two) is not
  // found.
  keys.SetImage(QStringLiteral("(ONE)"), false, std::make_unique<TObjInt>(3));
  const TListHImage& images = keys.Images();
  ASSERT_EQ(images.Count(), 2);
  EXPECT_EQ(images.Key(0), "(ONE)");
  EXPECT_EQ(static_cast<TObjInt*>(images.GetImage(0))->Value(), 3);
  EXPECT_EQ(images.IndexOfName(QStringLiteral("(two)")), -1);
  // The name becomes (TWO), which differs from the stored (Two), so nothing is removed.
  keys.DeleteImage(QStringLiteral("(Two)"));  // looked up in upper case
  EXPECT_EQ(images.Count(), 2);
  keys.DeleteImage(QStringLiteral("(one)"));
  EXPECT_EQ(images.Count(), 1);
  EXPECT_EQ(images.GetImage(5), nullptr);
}

TEST(DeckRenderList, EntriesAndTheirTexts) {
  auto deck = NewDeck();
  deck->SetFirstCard(1);
  deck->SetLastCard(9);
  EXPECT_EQ(deck->AddRenderEntry(QStringLiteral("front")), 0);
  // An entry takes over the range and the card limits in force when it is added. The range set
  // here therefore belongs to back only, and front shows none.
  deck->SetRenderRange(QStringLiteral("2-3"));
  deck->AddRenderEntry(QStringLiteral("back"));
  EXPECT_EQ(deck->RenderEntryText(0), "front (1, 9)");
  EXPECT_EQ(deck->RenderEntryText(1), "back (1, 9) 2-3");
  EXPECT_EQ(deck->RenderEntryRange(1), "2-3");
  // Starting at -1 shows that an index outside the list still writes both results, as 0.
  int first = -1, last = -1;
  deck->RenderEntryCards(5, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(deck->RenderEntryName(5), QString());
}

TEST(DeckCounters, RangeSubs) {
  TRangeSubCursors cursors;
  // Next returns the first card of a block and moves the cursor to its last: four cards from 1
  // leave 4, four more start at 5 and leave 8. Names are matched without regard to case.
  EXPECT_EQ(cursors.Next(QStringLiteral("x"), 4), 1);
  EXPECT_EQ(cursors.Next(QStringLiteral("X"), 4), 5);
  EXPECT_EQ(cursors.Values[0], "8");
  // A cursor that is no number counts as 0, so the next block starts at 1 again.
  cursors.Values.Put(0, QStringLiteral("oops"));
  EXPECT_EQ(cursors.Next(QStringLiteral("x"), 2), 1);
  EXPECT_EQ(cursors.Values[0], "2");
  // The cards handed out stay within what a range may list, either way: a
  // block past them is refused and the cursor stays, never starting again.
  EXPECT_EQ(cursors.Next(QStringLiteral("x"), int(MaxRangeSubCards) - 2), 3);
  EXPECT_EQ(cursors.Next(QStringLiteral("x"), 1), std::nullopt);
  EXPECT_EQ(cursors.Next(QStringLiteral("x"), 2147483647), std::nullopt);
  EXPECT_EQ(cursors.Values[0], QString::number(MaxRangeSubCards));
  EXPECT_EQ(cursors.Next(QStringLiteral("y"), -int(MaxRangeSubCards) - 1), std::nullopt);
  // The refused block for y left no cursor behind; x is still the only name.
  EXPECT_EQ(cursors.Names.Count(), 1);
}

TEST(DeckVisualBlocks, ReadAndReplaceInTheEditor) {
  FakeEditor editor(QStringLiteral("ORIGIN=0,0\nVISUAL=p\nRECTANGLE=1\nENDVISUAL\nTEXT=1,a"));
  auto deck = NewDeck();
  deck->SetEditor(&editor);
  ASSERT_EQ(deck->VisualBlockCount(), 0);
  EXPECT_EQ(deck->CurrentVisualBlock(), -1);
  deck->AddVisualBlock();
  EXPECT_EQ(deck->VisualBlockLines(0), QString());
  EXPECT_FALSE(deck->HasHeaderDirectives());
  deck->SetVisualBlockStart(0, 1);
  deck->SetVisualBlockEnd(0, 3);
  deck->SetVisualBlockText(0, QStringLiteral("p"));
  EXPECT_EQ(deck->VisualBlockLines(0), "RECTANGLE=1\r\n");
  EXPECT_TRUE(deck->HasHeaderDirectives());

  deck->ReplaceVisualBlock(0, {QStringLiteral("ELLIPSE=1"), QStringLiteral("LINE=1")});
  EXPECT_EQ(editor.text, "ORIGIN=0,0\nVISUAL=p\nELLIPSE=1\nLINE=1\nENDVISUAL\nTEXT=1,a");
  // Both markers stay in place, and the whole replacement reaches the editor as a single edit.
  EXPECT_EQ(editor.edits, 1);

  deck->AddVisualBlock();
  deck->SetVisualBlockText(1, QStringLiteral("q"));
  // This block has no lines in the editor yet, so it is appended at the end with markers of its
  // own.
  deck->ReplaceVisualBlock(1, {QStringLiteral("LINE=2")});
  EXPECT_TRUE(editor.text.endsWith("TEXT=1,a\nVISUAL=q\nLINE=2\nENDVISUAL"));

  editor.caret = 2;
  EXPECT_EQ(deck->CurrentVisualBlock(), 0);
  deck->SetVisualBlockStart(1, 7);
  deck->SetVisualBlockEnd(1, 9);
  editor.caret = 6;
  EXPECT_EQ(deck->CurrentVisualBlock(), 1);
  EXPECT_EQ(deck->VisualBlockStart(7), -1);
}

TEST(DeckFill, BoundsOfAColour) {
  auto deck = NewDeck();
  QImage card(deck->CardPixelWidth(), deck->CardPixelHeight(), QImage::Format_RGB32);
  card.fill(Qt::white);
  QPoint topLeft, bottomRight;
  deck->FillBounds(card, RGBColor(255, 0, 0), topLeft, bottomRight);
  // Without a matching pixel the corners stay at their starting values, the last pixel and the
  // first. A top left beyond the bottom right thus means that the colour was not found.
  EXPECT_EQ(topLeft, QPoint(708, 1062));
  EXPECT_EQ(bottomRight, QPoint(0, 0));
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 20; ++x) card.setPixel(x, y, qRgb(255, 0, 0));
  card.setPixel(30, 2, qRgb(255, 0, 0));
  deck->FillBounds(card, RGBColor(255, 0, 0), topLeft, bottomRight);
  // The bounds join both areas and include their edges: x = 10 and y = 14 come from the square, y
  // = 2 and x = 30 from the single pixel.
  EXPECT_EQ(topLeft, QPoint(10, 2));
  EXPECT_EQ(bottomRight, QPoint(30, 14));
  deck->FillBounds(QImage(), RGBColor(255, 0, 0), topLeft, bottomRight);
  EXPECT_EQ(bottomRight, QPoint(0, 0));
}

// Percentages become levels up to 255: 50 gives 127.5, cut to 127, and 020080 gives a start of 51
// and an end of 204. The angle follows @ and is 9999 when there is none; the ramp follows & and
// falls back to 100 when it is no number.
TEST(DeckAlpha, AlphaTexts) {
  struct Case {
    const char* text;
    int level;
    int startLevel;
    double angle;
    int percent;
    bool invert;
  } cases[] = {
      {"50", 127, 0, 9999, 100, false},       {"50@90&30", 127, 0, 90, 30, false}, {"!@", 255, 0, 0, 100, true},
      {"020080@45", 204, 51, 45, 100, false}, {"-10", 0, 0, 9999, 100, false},     {"100&x", 255, 0, 9999, 100, false},
  };
  for (const Case& c : cases) {
    auto deck = NewDeck();
    TDrawState style;
    // The rotation is taken from the gradient state passed along, not from the text, so it is 12
    // in each case.
    style.SetGradientRotation(12);
    const TAlphaSpec a = deck->OwnLine().ParseAlphaSpec(QString::fromLatin1(c.text), style.Gradient);
    EXPECT_EQ(a.Level, c.level) << c.text;
    EXPECT_EQ(a.StartLevel, c.startLevel) << c.text;
    EXPECT_EQ(a.Angle, c.angle) << c.text;
    EXPECT_EQ(a.RampPercent, c.percent) << c.text;
    EXPECT_EQ(a.Invert, c.invert) << c.text;
    EXPECT_EQ(a.Rotation, 12) << c.text;
    EXPECT_EQ(a.CenterX, 0.5) << c.text;
  }
}

TEST(DeckTables, StampsShapesAndTexts) {
  auto deck = NewDeck();
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/linked.csv");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("a,b\n");
  f.close();
  deck->SetFileStamp(file);
  EXPECT_FALSE(deck->AnyFileChanged());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Moving the time a minute ahead makes the change certain without waiting for the clock. Qt sets
  // file times on open files only, hence the open and close around it.
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_TRUE(deck->AnyFileChanged());
  deck->SetFileStamp(file);
  EXPECT_FALSE(deck->AnyFileChanged());

  deck->AddShape(QStringLiteral("E"), clBlack, 1, 2, 3, 4, QStringLiteral("1-2"));
  deck->AddText(QStringLiteral("O"), clWhite, 1, 12, 90, 1, 2, 3, 4, QStringLiteral("page"), QStringLiteral("Arial"));
  ASSERT_EQ(deck->ShapeEntries.Count(), 1);
  const auto* shape = static_cast<const TObjShape*>(deck->ShapeEntries.Objects(0));
  // The last of the four numbers ends up in Left and the third in Top, so the order of the
  // arguments is not that of left and top.
  EXPECT_EQ(shape->Left, 4);
  EXPECT_EQ(shape->Top, 3);
  EXPECT_EQ(shape->Range, "1-2");
  const auto* text = static_cast<const TObjText*>(deck->TextEntries.Objects(0));
  EXPECT_EQ(deck->TextEntries[0], "O");
  EXPECT_EQ(text->Text, "page");
  EXPECT_EQ(text->Angle, 90);
  deck->ResetForValidation();
  EXPECT_EQ(deck->ShapeEntries.Count(), 0);
  EXPECT_EQ(deck->TextEntries.Count(), 0);
}

TEST(DeckTables, SmallHelpers) {
  FakeHost host;
  FakeEditor editor{QString()};
  auto deck = NewDeck();
  deck->SetHost(&host);
  deck->SetEditor(&editor);
  EXPECT_TRUE(deck->OwnLine().CanExpandNow(QStringLiteral("{1+1}")));
  EXPECT_FALSE(deck->OwnLine().CanExpandNow(QStringLiteral("{L?}")));
  EXPECT_FALSE(deck->OwnLine().CanExpandNow(QString(QChar(0xA7))));
  // {L?} can be expanded only once a card is current, whereas {1+1} needs none.
  deck->Values().Counters.CardNumber = 2;
  EXPECT_TRUE(deck->OwnLine().CanExpandNow(QStringLiteral("{L?}")));

  // The 2 picks the second item of 1|3. On a card of 6 by 9 with 709 by 1063 pixels, 3 comes to
  // 354.5 and 4.5 to 531.5; the expected 354 and 532 fit halves going to the even number.
  EXPECT_EQ(deck->OwnLine().PointFromTexts(QString(), QStringLiteral("1|3"), QStringLiteral("{4.5}"), 2, true),
            QPoint(354, 532));

  deck->SetEditorColors(TEditorColors());
  EXPECT_TRUE(editor.colorsApplied);
  EXPECT_TRUE(host.calls.contains("highlighter"));
}

TEST(DeckBatch, CommandsRunWithCardCountAndScript) {
  const QString dir = plyvane::test::ScratchDir();
  const QString script = dir + QStringLiteral("/note.sh");
  const QString out = dir + QStringLiteral("/args.txt");
  {
    // The block closes the file, so the script is complete on disk before it is run.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only %1 is filled in here; the $ arguments are left to the shell. Appending with >> matters,
    // since an unwanted second run would show as another line.
    f.write(QStringLiteral("#!/bin/sh\necho \"$1|$2|$3\" >> \"%1\"\n").arg(out).toUtf8());
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  auto deck = NewDeck();
  deck->SetWorkFolder(dir);
  // The space in the name checks that the path reaches the command as one argument.
  deck->SetFileName(dir + QStringLiteral("/my deck.voz"));
  deck->SetCardsCount(5);
  deck->AddBatch(QStringLiteral("note.sh"), QStringLiteral("cE"));
  deck->AddBatch(QStringLiteral("note.sh"), QStringLiteral("S"));
  // The letters are matched without regard to case: C finds cE but not S, and V finds neither. One
  // line is written, with the card 3, the count 5 and the script.
  deck->RunBatch(QLatin1Char('C'), 3);
  deck->RunBatch(QLatin1Char('V'), 1);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("3|5|%1/my deck.voz\n").arg(dir));
  // A program that cannot be started is reported as -1.
  EXPECT_EQ(deck->RunBatchCommand(QStringLiteral("no-such-program-here"), 1), -1);
}
