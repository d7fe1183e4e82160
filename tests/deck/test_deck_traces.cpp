/*
 * Drives a deck's stores of traces, tags, link options, font changes and output requests, plus a
 * free-standing HTML key table, through their add and set methods. Each test starts from a new
 * deck or table and reads the result back as log text, counts or entries. Many checks ask for an
 * index past the end, which gives an empty text or a null pointer. ResetForValidation is the
 * widest reset here: it also empties the output requests.
 */
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/u_ValueClasses.h"

using decktest::NewDeck;

TEST(DeckTraces, TraceLines) {
  auto deck = NewDeck();
  deck->OwnLine().AddCounterTrace(QStringLiteral("AA"), QStringLiteral("2.5"), 4);
  EXPECT_EQ(deck->CounterLogText(), "4) AA ==> 2.5\r\n");
  // The marks \1 and \2 are stripped from the condition and both operands. The fourth argument
  // picks the operator sign, 5 for >=, while 9 in the next call puts none between x and y. The
  // fifth is the line number in front.
  deck->OwnLine().AddIfTrace(QStringLiteral("\1a\2>=b"), QStringLiteral("\1a\2"), QStringLiteral("b"), 5, 2, false);
  deck->OwnLine().AddIfTrace(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y"), 9, 2, true);
  EXPECT_EQ(deck->Traces.IfTrace[0], "2) a>=b ==> a >= b ==> FALSE");
  EXPECT_EQ(deck->Traces.IfTrace[1], "2) x ==> x y ==> TRUE");
  // Without its marks this is bc, the same text as the third range. The log sorts the ranges and
  // lists bc once.
  deck->OwnLine().AddLabelRangeTrace(QStringLiteral("b\1c\2"));
  deck->OwnLine().AddLabelRangeTrace(QStringLiteral("a"));
  deck->OwnLine().AddLabelRangeTrace(QStringLiteral("bc"));
  EXPECT_EQ(deck->LabelRangeLogText(), "a\r\nbc\r\n");
  deck->ClearTraces();
  EXPECT_TRUE(deck->CounterLogText().isEmpty());
  EXPECT_TRUE(deck->IfLogText().isEmpty());
}

TEST(DeckTags, ValuesRulesFiltersAndTheCardList) {
  auto deck = NewDeck();
  deck->SetCardsCount(3);
  EXPECT_EQ(deck->CardListText(), "CARD 1\r\nCARD 2\r\nCARD 3");

  // Once a card has a tag, the tag lines replace the plain CARD lines. The tag is stored in upper
  // case, so setting POWER below overwrites the 7.5, and a value of 0 is listed without brackets.
  deck->SetCardTag(12, QStringLiteral("power"), 7.5);
  EXPECT_EQ(deck->CardListText(), "POWER (7.5) 12");
  deck->SetCardTag(12, QStringLiteral("POWER"), 0);
  EXPECT_EQ(deck->CardListText(), "POWER 12");
  deck->SetCardTag(5, QStringLiteral("cost"), 12);
  EXPECT_EQ(deck->CardListText(), "COST (12) 05\r\nPOWER 12");
  EXPECT_EQ(deck->GetCardTag(5, QStringLiteral("Cost")), 12);
  // A card without the tag reads as 0, just like a tag set to 0.
  EXPECT_EQ(deck->GetCardTag(6, QStringLiteral("cost")), 0);
  EXPECT_EQ(deck->TagNameCount(), 2);
  EXPECT_EQ(deck->TagName(0), "POWER");
  EXPECT_EQ(deck->TagName(2), QString());

  // Rules count from 0 but their parts from 1. Only the tag is put in upper case; part 4 and rule
  // 1 do not exist and give an empty text.
  deck->AddTagRule(QStringLiteral("power"), QStringLiteral("1-3"), QStringLiteral("low"));
  EXPECT_EQ(deck->TagRuleCount(), 1);
  EXPECT_EQ(deck->TagSchemaPart(0, 1), "POWER");
  EXPECT_EQ(deck->TagSchemaPart(0, 2), "1-3");
  EXPECT_EQ(deck->TagSchemaPart(0, 3), "low");
  EXPECT_EQ(deck->TagSchemaPart(0, 4), QString());
  EXPECT_EQ(deck->TagSchemaPart(1, 1), QString());

  // Only this filter is kept. The value needs a decimal point, so 2,5 is dropped, and the last
  // argument must be a number too, so one is dropped.
  deck->AddTagFilter(QStringLiteral("cost"), QStringLiteral("2.5"), QStringLiteral("1"));
  deck->AddTagFilter(QStringLiteral("cost"), QStringLiteral("2,5"), QStringLiteral("1"));
  deck->AddTagFilter(QStringLiteral("cost"), QStringLiteral("2"), QStringLiteral("one"));
  ASSERT_EQ(deck->TagFilters.Count(), 1);
  EXPECT_EQ(static_cast<const TObjIntFloat*>(deck->TagFilters.Objects(0))->Second, 2.5);

  deck->ClearTags();
  EXPECT_EQ(deck->TagNameCount(), 0);
  EXPECT_EQ(deck->TagRuleCount(), 0);
  EXPECT_EQ(deck->TagFilters.Count(), 0);
}

TEST(DeckLinkLists, LookupsAndOptionLists) {
  auto deck = NewDeck();
  deck->AddLinkListEntry(QStringLiteral("[c1]"), QStringLiteral("colour"), 0);
  deck->AddLinkListEntry(QStringLiteral("[c2]"), QStringLiteral("Colour"), 0);
  deck->AddLinkListEntry(QStringLiteral("[x]"), QStringLiteral("colour"), 7);  // no such kind
  // Both entries of kind 0 match, whatever their case, and the later one is returned. Kind 1 holds
  // none, hence -1.
  EXPECT_EQ(deck->FindLinkListEntry(QStringLiteral("COLOUR"), 0), 1);
  EXPECT_EQ(deck->FindLinkListEntry(QStringLiteral("COLOUR"), 1), -1);
  EXPECT_EQ(deck->LinkListLabel(1, 0), "[C2]");
  EXPECT_EQ(deck->LinkListLabel(2, 0), QString());
  deck->ClearLinkLists();
  EXPECT_EQ(deck->FindLinkListEntry(QStringLiteral("COLOUR"), 0), -1);

  // Filters that differ only in case count as one, so [a]=1 and [A]=1 leave a single entry. The
  // word clear empties the list and is not stored itself.
  deck->AddLinkFilter(QStringLiteral("[a]=1"));
  deck->AddLinkFilter(QStringLiteral("[A]=1"));
  deck->AddLinkFilter(QStringLiteral("[b]=2"));
  EXPECT_EQ(deck->LinkFilters.Count(), 2);
  deck->AddLinkFilter(QStringLiteral("clear"));
  EXPECT_EQ(deck->LinkFilters.Count(), 0);

  deck->AddLinkMultiField(QStringLiteral("NAME"));
  deck->AddLinkMultiField(QStringLiteral("name"));
  EXPECT_EQ(deck->LinkMultiFieldCount(), 1);
  EXPECT_EQ(deck->LinkMultiFieldIndex(QStringLiteral("name")), 0);
  EXPECT_EQ(deck->LinkMultiField(3), QString());
  deck->AddLinkMulDisField(QStringLiteral("a"));
  deck->AddLinkExecCommand(QStringLiteral("cmd"));
  EXPECT_EQ(deck->LinkMulDisField(0), "a");
  EXPECT_EQ(deck->LinkExecCommand(1), QString());

  // The first link pass starts from its defaults; the validation reset owns LINKEXEC and LINKADO.
  deck->SetLinkSep(QStringLiteral(";"));
  deck->SetLinkAdo(true);
  deck->ResetLinkOptions();
  EXPECT_EQ(deck->Link.LinkSep, ",");
  EXPECT_EQ(deck->LinkMultiFieldCount(), 0);
  EXPECT_TRUE(deck->Link.LinkAdo);
  EXPECT_EQ(deck->LinkExecCommandCount(), 1);
  deck->ResetForValidation();
  EXPECT_FALSE(deck->Link.LinkAdo);
  EXPECT_EQ(deck->LinkExecCommandCount(), 0);
}

TEST(DeckFontChanges, MapIgnoresCase) {
  auto deck = NewDeck();
  deck->SetFontChange(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(deck->MapFontName(QStringLiteral("Arial")), "Liberation Sans");
  // The name is matched without case, so this replaces the first mapping instead of adding a
  // second. A font with no mapping, such as Times, comes back unchanged.
  deck->SetFontChange(QStringLiteral("ARIAL"), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(deck->FontChangeNames.Count(), 1);
  EXPECT_EQ(deck->MapFontName(QStringLiteral("arial")), "DejaVu Sans");
  EXPECT_EQ(deck->MapFontName(QStringLiteral("Times")), "Times");
}

TEST(HtmlKeyTable, KeysTheirCaseAndTheirLog) {
  THtmlKeyTable keys;
  // With the seventh argument false the key is stored in upper case; Silver below passes true and
  // keeps its own case.
  keys.AddKey(QStringLiteral("Gold"), QStringLiteral("<b>gold</b>"), QString(), QString(), QString(), QString(), false,
              false, false, false);
  keys.AddKey(QStringLiteral("Silver"), QStringLiteral("s"), QString(), QString(), QString(), QString(), true, false,
              false, false);
  EXPECT_EQ(keys.Key(0), "GOLD");
  EXPECT_EQ(keys.Key(1), "Silver");

  // The pointer is used again after the second AddKey, so that call must update the entry in
  // place: the text changes while the uses and cards gathered so far stay.
  TObjStrBool* gold = keys.KeyEntry(0);
  gold->AddUses(2);
  gold->AppendCard(QStringLiteral("1"));
  gold->AppendCard(QStringLiteral("2"));
  keys.AddKey(QStringLiteral("gold"), QStringLiteral("<i>gold</i>"), QString(), QString(), QString(), QString(), false,
              false, false, false);
  EXPECT_EQ(keys.KeyCount(), 2);
  EXPECT_EQ(gold->Text(), "<i>gold</i>");
  EXPECT_EQ(gold->Uses(), 2);
  EXPECT_EQ(keys.LogText(), "GOLD \"1-2\" (2)\r\nSilver \"\" (0)\r\n");

  keys.DeleteKey(QStringLiteral("silver"), false);  // looked up as SILVER
  EXPECT_EQ(keys.KeyCount(), 2);
  keys.DeleteKey(QStringLiteral("Silver"), true);
  keys.DeleteKey(QStringLiteral("gold"), false);
  EXPECT_EQ(keys.KeyCount(), 0);
}

TEST(DeckQueues, DisplayStoreSavePdfAndMerge) {
  auto deck = NewDeck();
  TOutputRequests& requests = deck->OutputRequests();
  TDisplayData sheet;
  sheet.RangeText = QStringLiteral("1-9");
  requests.AddDisplayItem(QStringLiteral("out/Sheet.png"), sheet);
  sheet.RangeText = QStringLiteral("10-18");
  requests.AddDisplayItem(QStringLiteral("other/sheet.jpg"), sheet);
  EXPECT_EQ(requests.DisplayItemCount(), 2);
  // Folder, extension and case are ignored: SHEET matches both out/Sheet.png and other/sheet.jpg.
  EXPECT_EQ(requests.DisplayItemByFile(QStringLiteral("SHEET")), "10-18");  // the last match wins
  EXPECT_EQ(requests.DisplayItemByFile(QStringLiteral("none")), QString());
  EXPECT_EQ(requests.DisplayItem(2), nullptr);
  EXPECT_EQ(requests.DisplayItemName(0), "out/Sheet.png");

  requests.AddStoreSaveFile(QStringLiteral("a.vur"));
  EXPECT_EQ(requests.StoreSaveFile(0), "a.vur");
  EXPECT_EQ(requests.StoreSaveFile(1), QString());

  requests.AddPdfOutput(QStringLiteral("deck.pdf"), QString(), true, false, false, false, true, 3);
  // Ends the test on a wrong count, because the lines below dereference entry 0.
  ASSERT_EQ(requests.PdfOutputCount(), 1);
  EXPECT_EQ(requests.PdfOutputName(0), "deck.pdf");
  EXPECT_TRUE(requests.PdfOutput(0)->PdfA);
  EXPECT_TRUE(requests.PdfOutput(0)->OpenPdf);
  EXPECT_EQ(requests.PdfOutput(0)->Compression, 3);
  EXPECT_EQ(requests.PdfOutput(1), nullptr);

  requests.AddMergePdf(QStringLiteral("r.pdf"), QStringLiteral("a.pdf"), QStringLiteral("1-2"), QStringLiteral("0"));
  EXPECT_EQ(requests.MergeRequests.size(), 1);
  deck->ResetForValidation();
  EXPECT_EQ(deck->OutputRequests().DisplayItemCount(), 0);
  EXPECT_EQ(deck->OutputRequests().StoreSaveFileCount(), 0);
  EXPECT_EQ(deck->OutputRequests().PdfOutputCount(), 0);
  EXPECT_TRUE(deck->OutputRequests().MergeRequests.isEmpty());
}

// A build's copy of the requests holds requests of its own: changing or
// dropping it leaves the deck's as they were.
TEST(DeckQueues, ACopyOfTheRequestsIsIndependent) {
  auto deck = NewDeck();
  TOutputRequests& requests = deck->OutputRequests();
  requests.AddPdfOutput(QStringLiteral("deck.pdf"), QString(), false, false, false, false, false, 2);
  requests.AddDisplayItem(QStringLiteral("sheet.png"), TDisplayData());
  {
    // The copy is changed and then destroyed at the end of this block. If it shared its entries
    // with the deck, Compression would read 0 instead of 2 below, or the entries would already be
    // gone.
    TOutputRequests copy(requests);
    copy.PdfOutput(0)->Compression = 0;
    copy.DisplayItem(0)->RangeText = QStringLiteral("1-3");
    copy.AddStoreSaveFile(QStringLiteral("a.vur"));
  }
  EXPECT_EQ(requests.PdfOutput(0)->Compression, 2);
  EXPECT_EQ(requests.DisplayItem(0)->RangeText, QString());
  EXPECT_EQ(requests.StoreSaveFileCount(), 0);
}
