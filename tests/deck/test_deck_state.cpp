/*
 * Checks how a deck's state is set up, changed, reset and reported. The reset tests walk the field
 * tables: they change each listed field, run one reset and compare the result with the scope bits
 * of the field, so table and resets must agree. The lifecycle tests drive a deck through
 * validation with a fake host and fake windows, whose recorded calls show what was reported and in
 * which order. The remaining tests cover labels, working lines, counters, small setters and
 * temporary files. ResetForValidation is the common thread: it reads settings and host anew and
 * clears what the last script left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUndoStack>
#include <functional>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"

using decktest::FakeHost;
using decktest::FakeWindow;
using decktest::NewDeck;
using decktest::ViewLog;

namespace {

// Changes a field to a value that is certainly not its default.
template <class Owner>
void Disturb(Owner& owner, const TStateField<Owner>& field) {
  // Ref yields a variant of pointers into the owner, so the visitor writes straight to the field.
  // The branches start from the current value instead of assigning a constant: 1 becomes 65, an
  // empty optional becomes 1.5.
  std::visit(
      [](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        // There is no final else: a field type without a branch would stay at its default, and the
        // reset tests would then report it for each reset that should leave it alone. A new type
        // in the variant needs a branch here.
        if constexpr (std::is_same_v<T, bool>)
          *p = !*p;
        else if constexpr (std::is_same_v<T, int>)
          *p ^= 0x40;
        else if constexpr (std::is_same_v<T, double>)
          *p += 1.5;
        else if constexpr (std::is_same_v<T, std::optional<double>>)
          *p = p->value_or(0) + 1.5;
        else if constexpr (std::is_same_v<T, QString>)
          *p += QStringLiteral("x");
        else if constexpr (std::is_same_v<T, TColor>)
          *p = TColor(p->value ^ 0x123456u);
        else if constexpr (std::is_same_v<T, QPoint>)
          *p += QPoint(3, 4);
        else if constexpr (std::is_same_v<T, TQuad>)
          for (int& v : *p) v += 1;
        else if constexpr (std::is_same_v<T, QStringList>)
          p->append(QStringLiteral("x"));
      },
      field.Ref(owner));
}

// Couples one reset with the scope bits it is expected to cover. Validation is listed with two
// bits, since it also puts back the page settings.
struct ResetCase {
  const char* name;
  std::function<void(TDeck&)> reset;
  unsigned scopes;
};

}  // namespace

// Every reset puts back exactly the fields of its scopes and leaves all
// others as they were.
TEST(DeckResets, EachResetRestoresExactlyItsScopes) {
  const TDeckSettings settings;
  const ResetCase cases[] = {
      {"page", [](TDeck& d) { d.ResetPageSettings(); }, kResetP},
      {"card", [](TDeck& d) { d.ResetCard(d.Values()); }, kResetC},
      {"link", [](TDeck& d) { d.ResetLinkOptions(); }, kResetLink},
      {"fold", [](TDeck& d) { d.ResetFold(); }, kResetFold},
      {"validation", [](TDeck& d) { d.ResetForValidation(); }, kResetV | kResetP},
  };
  // Each case gets a deck of its own, so nothing disturbed for one reset can reach the next.
  for (const ResetCase& c : cases) {
    auto deck = NewDeck();
    deck->StartBuild();  // the card reset uses the settings of the build
    // All fields are disturbed before the reset, also those outside its scopes. That way the test
    // catches a reset that forgets a field as well as one that touches too much.
    for (const TDeckField& f : DeckFields()) Disturb(*deck, f);
    c.reset(*deck);
    for (const TDeckField& f : DeckFields()) {
      // One shared bit is enough: for the validation case a field of scope P alone is expected to
      // be back at its default, although it lacks the bit kResetV.
      const bool expectDefault = (f.Scopes & c.scopes) != 0;
      EXPECT_EQ(StateFieldIsDefault(*deck, f, settings), expectDefault)
          << c.name << " reset, field " << f.Group << "." << f.Name;
    }
  }
}

// The card reset of a build's drawing state puts back exactly the fields of
// scope C; a new state holds every default under its settings.
TEST(DrawStateResets, CardResetRestoresExactlyItsScope) {
  TDeckSettings settings;
  // Some defaults come from the settings, so the same object is passed to the constructor, to the
  // reset and to the comparison. With different settings a correct reset could look wrong.
  settings.FontMultiStep = 3;
  TDrawState style(settings);
  for (const TDrawStateField& f : DrawStateFields()) EXPECT_TRUE(StateFieldIsDefault(style, f, settings)) << f.Name;
  for (const TDrawStateField& f : DrawStateFields()) Disturb(style, f);
  style.Reset(kResetC, settings);
  for (const TDrawStateField& f : DrawStateFields())
    EXPECT_EQ(StateFieldIsDefault(style, f, settings), (f.Scopes & kResetC) != 0) << f.Group << "." << f.Name;
}

TEST(DeckResets, FieldTableNamesEveryFieldOnce) {
  QStringList names;
  for (const TDeckField& f : DeckFields()) names.append(QLatin1String(f.Name));
  // removeDuplicates returns how many names it dropped; 0 means that no name occurs twice.
  // FindDeckField looks a field up by that name, so a double would make its answer ambiguous.
  EXPECT_EQ(names.removeDuplicates(), 0);
  ASSERT_NE(FindDeckField("CardWidth"), nullptr);
  EXPECT_EQ(FindDeckField("CardWidth")->Scopes, unsigned(kResetP));
  EXPECT_EQ(FindDeckField("NoSuchField"), nullptr);
}

TEST(DeckResets, DefaultsFollowTheSettings) {
  // The second set is a copy that differs from the first in two switches only, so the changed
  // markers and base range can be traced to them.
  TDeckSettings single;
  single.HtmlExpSingle = true;
  single.BaseRangeOn = false;
  single.FontMultiStep = 4;
  TDeckSettings dbl = single;
  dbl.HtmlExpSingle = false;
  dbl.BaseRangeOn = true;

  auto deck = NewDeck();
  // The reader refers to a local variable, which is declared before the deck and so outlives it.
  // The settings are fetched through it at the reset, which is why exchanging the reader and
  // resetting again is enough.
  deck->SetSettingsReader([&] { return single; });
  deck->ResetForValidation();
  EXPECT_EQ(deck->Script.ExprHtmlStart, "{");
  EXPECT_EQ(deck->Script.ExprHtmlEnd, "}");
  EXPECT_EQ(deck->Ranges().BaseRange, 0);
  // A drawing state takes its defaults from the settings handed to it and not from a deck.
  EXPECT_EQ(TDrawState(single).Font.HtmlFontStepAdjust, 4);

  deck->SetSettingsReader([&] { return dbl; });
  deck->ResetForValidation();
  EXPECT_EQ(deck->Script.ExprHtmlStart, "{{");
  EXPECT_EQ(deck->Script.ExprHtmlEnd, "}}");
  EXPECT_EQ(deck->Script.ExprRtfStart, "{{");
  EXPECT_EQ(deck->Ranges().BaseRange, 1);
}

TEST(DeckLifecycle, NewDeckHasTheDefaultCardAndPage) {
  // A plain TDeck has zeros for its sizes and resolution. The default card and page are put in by
  // the creation path that NewDeck uses.
  TDeck bare;
  EXPECT_EQ(bare.Geometry.CardWidth, 0);
  EXPECT_EQ(bare.Page.PageWidth, 0);
  EXPECT_EQ(bare.Geometry.Dpi, 0);

  auto deck = NewDeck();
  EXPECT_EQ(deck->Geometry.CardWidth, 6);
  EXPECT_EQ(deck->Geometry.CardHeight, 9);
  EXPECT_EQ(deck->Page.PageWidth, 21);
  EXPECT_EQ(deck->Page.PageHeight, 29.7);
  EXPECT_EQ(deck->Page.PagePortrait, 1);
  EXPECT_EQ(deck->Geometry.Dpi, 300);
  // Pixels follow from centimetres and resolution: 6 / 2.54 * 300 = 708.66, rounded to 709, and 9
  // / 2.54 * 300 = 1062.99, rounded to 1063.
  EXPECT_EQ(deck->Geometry.CardWidthPx, 709);
  EXPECT_EQ(deck->Geometry.CardHeightPx, 1063);
  // A margin that was not given is an empty optional, which differs from a margin of 0.
  EXPECT_FALSE(deck->Page.MarginLeft.has_value());
  EXPECT_EQ(deck->Ranges().AutoRangeExpr, QString());
  EXPECT_EQ(deck->InlineTags.size(), 12);
  EXPECT_EQ(deck->InlineTags.first(), "<b>");
  EXPECT_EQ(deck->InlineTags.last(), "</sub>");
}

TEST(DeckLifecycle, ValidationResetPutsBackWhatTheLastScriptChanged) {
  FakeHost host;
  ViewLog log;
  auto deck = NewDeck();
  deck->SetHost(&host);
  deck->AttachViews(std::make_unique<FakeWindow>(log, "preview"), std::make_unique<FakeWindow>(log, "canvas"),
                    std::make_unique<FakeWindow>(log, "log"));
  // Set before the reset, because the mapping from icon-font to the host's font is checked after
  // it.
  host.iconFont = QStringLiteral("Game Icons");
  deck->SetCardWidth(4);
  deck->SetDpi(600);
  deck->SetThreadCount(4);
  deck->SetLabelValue(QStringLiteral("name"), QStringLiteral("x"));
  deck->AddMissingFont(QStringLiteral("Nope"));
  deck->OwnLine().AddCounterTrace(QStringLiteral("A"), QStringLiteral("1"), 1);
  deck->SetCardTag(1, QStringLiteral("power"), 2);
  deck->OwnLine().SetColorRegister(QLatin1Char('Z'), QStringLiteral("#FF0000"));
  deck->HtmlKeys->AddKey(QStringLiteral("gold"), QStringLiteral("G"), {}, {}, {}, {}, false, false, false, false);
  deck->SetGapLine(true);
  deck->InlineTags[0] = QStringLiteral("<strong>");

  // Everything changed above is either put back or kept on purpose; the checks below fall into
  // these two groups.
  deck->ResetForValidation();

  EXPECT_EQ(deck->Geometry.CardWidth, 6);
  EXPECT_EQ(deck->Geometry.Dpi, 300);
  EXPECT_EQ(deck->Script.ThreadCount, 1);
  EXPECT_TRUE(deck->Values().LabelNames.IsEmpty());
  EXPECT_TRUE(deck->MissingFonts.IsEmpty());
  EXPECT_TRUE(deck->Traces.CounterTrace.IsEmpty());
  EXPECT_EQ(deck->TagNameCount(), 0);
  EXPECT_EQ(deck->InlineTags[0], "<b>");
  // The reset leaves "0" here, whereas a deck that was never validated has an empty expression. In
  // the same way it leaves one visual block, where a new deck has none.
  EXPECT_EQ(deck->Ranges().AutoRangeExpr, "0");
  EXPECT_EQ(deck->VisualBlockCount(), 1);
  EXPECT_EQ(deck->HtmlKeys->KeyCount(), 0);
  EXPECT_EQ(deck->MapFontName(QStringLiteral("icon-font")), "Game Icons");
  // Kept from one validation to the next.
  EXPECT_EQ(deck->Values().Colors.ColorRegisterZ, "#FF0000");
  EXPECT_TRUE(deck->Page.GapLine);
  EXPECT_TRUE(host.calls.contains("validation starting"));
  EXPECT_TRUE(log.calls.contains("preview header cleared"));
  EXPECT_TRUE(log.calls.contains("canvas hidden"));
}

TEST(DeckLifecycle, LowResolutionOnlyForSingleCardBuilds) {
  FakeHost host;
  TDeckSettings low;
  low.DpiLow = true;
  auto deck = NewDeck();
  deck->SetHost(&host);
  deck->SetSettingsReader([&] { return low; });
  deck->ResetForValidation();
  EXPECT_EQ(deck->Geometry.Dpi, 300);
  // Both conditions are needed: with DpiLow alone the resolution stays at 300, and only together
  // with a single card build does the next reset choose 75.
  host.singleCard = true;
  deck->ResetForValidation();
  EXPECT_EQ(deck->Geometry.Dpi, 75);
}

// Nobody sets "modified": it is read from the sources' clean states, and a
// source that goes takes its part with it.
TEST(DeckLifecycle, ModifiedIsReadFromItsSourcesCleanStates) {
  FakeHost host;
  auto deck = NewDeck();
  host.Follow(*deck);
  // Held by pointer so that the test can destroy this source while the deck lives on; the other
  // one stays until the end.
  auto stack = std::make_unique<QUndoStack>();
  QUndoStack other;
  // A source consists of the signal that announces a change and a function that tells whether it
  // is changed now. The lambda copies the pointer s, so it does not depend on the loop variable.
  for (QUndoStack* s : {stack.get(), &other})
    deck->Status().AddModifiedSource(s, &QUndoStack::cleanChanged, [s] { return !s->isClean(); });
  EXPECT_FALSE(deck->Modified());
  stack->push(new QUndoCommand(QStringLiteral("edit")));
  EXPECT_TRUE(deck->Modified());
  other.push(new QUndoCommand(QStringLiteral("edit")));
  stack->undo();
  EXPECT_TRUE(deck->Modified());  // the other source is still changed
  other.undo();
  EXPECT_FALSE(deck->Modified());
  stack->redo();
  EXPECT_TRUE(deck->Modified());
  // The stack goes while it holds a change. The deck must drop it without calling its function
  // again, and as the other stack is clean, the result returns to false.
  stack.reset();
  EXPECT_FALSE(deck->Modified());
  // The host hears only of changes of the combined answer. The push on the second stack and the
  // undo on the first leave it at true, so six steps on the stacks and one removal give four
  // calls.
  EXPECT_EQ(host.calls, (QStringList{"modified 1", "modified 0", "modified 1", "modified 0"}));
  deck->SetValidBuilt(true, true);
  EXPECT_EQ(host.calls.last(), "state 11");
}

TEST(DeckLifecycle, WindowsFollowTheirShownFlagsAndGoWithTheDeck) {
  FakeHost host;
  // Declared outside the block, because the windows still write their release into it while the
  // deck is being destroyed.
  ViewLog log;
  {
    auto deck = NewDeck();
    deck->ShowLog(true);  // no windows yet: only the flag
    EXPECT_TRUE(deck->LogShown);
    host.Follow(*deck);
    deck->AttachViews(std::make_unique<FakeWindow>(log, "preview"), std::make_unique<FakeWindow>(log, "canvas"),
                      std::make_unique<FakeWindow>(log, "log"));
    deck->ShowCardPreview(true);
    deck->ShowCanvasView(true);
    deck->ShowCanvasView(false);
    EXPECT_TRUE(deck->PreviewShown);
    EXPECT_FALSE(deck->CanvasShown);
    // The host is told the window and its new state: 0 stands for the preview and 1 for the
    // canvas, followed by 1 for shown and 0 for hidden.
    EXPECT_EQ(host.calls, QStringList({"button 0 1", "button 1 1", "button 1 0"}));
  }
  EXPECT_TRUE(log.calls.contains("preview released"));
  EXPECT_TRUE(log.calls.contains("canvas released"));
  EXPECT_TRUE(log.calls.contains("log released"));
}

TEST(DeckLifecycle, FinishValidationShowsTracesAndRestoresTheCanvas) {
  ViewLog log;
  auto deck = NewDeck();
  // A deck may lack a window: the preview is null here, and both the reset and the end of
  // validation must cope with that.
  deck->AttachViews(nullptr, std::make_unique<FakeWindow>(log, "canvas"), std::make_unique<FakeWindow>(log, "log"));
  deck->ShowCanvasView(true);
  deck->ResetForValidation();
  EXPECT_TRUE(deck->CanvasShown);  // hidden for validation, the flag remembers it
  // Added after the reset, which would have emptied the traces.
  deck->OwnLine().AddCounterTrace(QStringLiteral("A"), QStringLiteral("3"), 2);
  // The keys of the deck's last build are not those of this validation, which defines none.
  deck->HtmlKeys->AddKey(QStringLiteral("k"), QStringLiteral("x"), QString(), QString(), QString(), QString(), false,
                         false, false, false);
  deck->FinishValidation(true, QStringLiteral("files"));
  EXPECT_TRUE(deck->Validated);
  EXPECT_FALSE(deck->Built);
  // The order counts: the canvas comes back first and the traces go to the log last.
  EXPECT_EQ(log.calls.last(), "log traces");
  EXPECT_EQ(log.calls[log.calls.size() - 2], "canvas shown");
  auto* logView = static_cast<FakeWindow*>(deck->LogView());
  // The third argument of AddCounterTrace leads the line, followed by the counter's name and its
  // value.
  EXPECT_EQ(logView->lastTraces.Counters, "2) A ==> 3\r\n");
  EXPECT_EQ(logView->lastTraces.UsedFiles, "files");
  EXPECT_TRUE(logView->lastTraces.HtmlKeys.isEmpty()) << logView->lastTraces.HtmlKeys.toStdString();
}

TEST(DeckLifecycle, PreviewPanelKeepsCardProportionsWithinTheWindow) {
  FakeHost host;
  auto deck = NewDeck();
  deck->SetHost(&host);
  deck->FitPreviewPanel();
  // The height follows the card's proportions: 200 * 9 / 6 = 300. With a card height of 90 it
  // would be 3000, far more than the window's 500, and the panel is held at 200 instead.
  EXPECT_EQ(host.panelHeight, 300);  // 200 wide, card 6 x 9
  host.windowHeight = 500;
  deck->SetCardHeight(90);
  deck->FitPreviewPanel();
  EXPECT_EQ(host.panelHeight, 200);
}

TEST(DeckLabels, MissingLabelsAndOverrides) {
  auto deck = NewDeck();
  // With nothing missing, three stock names are offered. As soon as labels are added these take
  // their place; the leading x does not come through and the repeated A is kept once.
  EXPECT_EQ(deck->MissingLabelsText(), "Field1,Field2,Field3");
  deck->AddMissingLabels(QStringLiteral("x,A,B,A"));
  EXPECT_EQ(deck->MissingLabelsText(), "A,B");
  deck->AddMissingFont(QStringLiteral("Arial"));
  deck->AddMissingFont(QStringLiteral("ARIAL"));
  EXPECT_EQ(deck->MissingFonts.Count(), 1);

  // Names are stored in brackets and upper case, so color and [COLOR] are the same label and the
  // second call replaces the value of the first.
  deck->SetLabelValue(QStringLiteral("color"), QStringLiteral("red"));
  deck->SetLabelValue(QStringLiteral("[COLOR]"), QStringLiteral("blue"));
  EXPECT_EQ(deck->Values().LabelNames.Count(), 1);
  EXPECT_EQ(deck->Values().LabelNames[0], "[COLOR]");
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[color]")), "blue");
}

TEST(DeckLabels, WorkingLinesAndTheirOrigins) {
  auto deck = NewDeck();
  deck->LoadLines(QStringLiteral("CARDS=3\nTEXT=1,a\u00A0b"));
  ASSERT_EQ(deck->Lines.Count(), 2);
  // The no-break space of the input has become an ordinary one.
  EXPECT_EQ(deck->Lines[1], "TEXT=1,a b");
  // Indexes count from 0 and the reference from 1. An index outside the two lines gives "0", which
  // no line can have.
  EXPECT_EQ(deck->LineReference(1), "2");
  EXPECT_EQ(deck->LineReference(-1), "0");
  EXPECT_EQ(deck->LineReference(2), "0");
}

TEST(DeckCounters, ResetLeavesOnlyTheDieSet) {
  auto deck = NewDeck();
  // Counters of both kinds and the card number are changed first, so the loop does not merely see
  // a fresh deck.
  deck->Values().Counters.IntCounters[0].Value = 5;
  deck->Values().Counters.FloatCounters[2].Defined = true;
  deck->Values().Counters.CardNumber = 4;
  deck->ResetCounters();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(deck->Values().Counters.IntCounters[i].Value, 0);
    EXPECT_EQ(deck->Values().Counters.FloatCounters[i].Value, 0);
    // Counter 3 is the only die after a reset; its range and number are templates in X and Y, with
    // 1 and 6 as their defaults.
    EXPECT_EQ(deck->Values().Counters.IntCounters[i].IsDice, i == 3);
    EXPECT_FALSE(deck->Values().Counters.FloatCounters[i].Defined);
  }
  const TarCounter& d = deck->Values().Counters.IntCounters[3];
  EXPECT_EQ(d.DiceRange, "1-Y");
  EXPECT_EQ(d.DiceNumber, "X");
  EXPECT_EQ(d.DiceDefault1, 1);
  EXPECT_EQ(d.DiceDefault2, 6);
  EXPECT_EQ(deck->Values().Counters.CardNumber, 0);

  ResetGlobalCounters();
  // The global counters are kept apart from the deck's and start at -1 for the card, where the
  // deck's own reset leaves 0.
  EXPECT_EQ(GlobalCounters().CardNumber, -1);
  EXPECT_EQ(GlobalCounters().FrameNumber, -1);
  EXPECT_TRUE(GlobalCounters().IntCounters[3].Read);
}

TEST(DeckSetters, ShapedSettersAndSmallQueries) {
  auto deck = NewDeck();
  TDrawState style;
  style.SetLastBezier(1, 2, 3, 4, 5, 6, 7, 8);
  // The points are stored in another order than given: the third comes first, then the first, the
  // second and the fourth.
  EXPECT_EQ(style.Draw.LastBezier, (TQuad{5, 6, 1, 2, 3, 4, 7, 8}));

  EXPECT_TRUE(style.EdgeIsDefault());
  style.SetEdgeStyle(2);
  EXPECT_FALSE(style.EdgeIsDefault());
  style.Reset(kResetC, TDeckSettings());  // the edge lasts the whole build
  EXPECT_FALSE(style.EdgeIsDefault());

  EXPECT_EQ(deck->PolygonTable[0].E, 5);
  EXPECT_EQ(deck->PolygonTable[13].C, 2);
  EXPECT_EQ(deck->PolygonTable[13].E, 5);
  EXPECT_DOUBLE_EQ(deck->PolygonTable[51].E, 1);
  EXPECT_EQ(deck->PolygonTable[51].A, 0);
}

TEST(DeckOutputs, CopiesAndTemporaryFiles) {
  auto deck = NewDeck();
  deck->OutputRequests().AddCopySource(QStringLiteral("-1"));
  deck->OutputRequests().AddCopySource(QStringLiteral("0"));
  EXPECT_TRUE(deck->OutputRequests().IsCardRendered(-1));
  EXPECT_TRUE(deck->OutputRequests().IsCardRendered(0));
  EXPECT_FALSE(deck->OutputRequests().IsCardRendered(1));
  EXPECT_TRUE(deck->OutputRequests().IsCardRendered(2));

  const QString dir = plyvane::test::ScratchDir();
  const QString html = dir + QStringLiteral("/a.html");
  const QString png = dir + QStringLiteral("/b.png");
  // Each file is closed at the end of its round, so the deck deletes files that nobody holds open.
  for (const QString& f : {html, png}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  deck->TempFiles.Add(html);
  deck->TempFiles.Add(png);
  // With false only the page goes and the picture stays, and the list keeps both names. The later
  // call with true must therefore accept that a.html is already gone before it empties the list.
  deck->DeleteTempFiles(false);
  EXPECT_FALSE(QFile::exists(html));
  EXPECT_TRUE(QFile::exists(png));
  EXPECT_EQ(deck->TempFiles.Count(), 2);
  deck->DeleteTempFiles(true);
  EXPECT_FALSE(QFile::exists(png));
  EXPECT_EQ(deck->TempFiles.Count(), 0);
}
