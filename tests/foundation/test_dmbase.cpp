/*
 * Checks how the program's options travel between a TDMBase object and the settings file. An
 * ordinary object reads the file when it is created and writes it when it is destroyed, so the
 * tests put it in an inner block and look at the file after the block ends. The fixture removes
 * the file around each of its tests. Tests of comment marks, markers, editor options and the
 * directive index use a detached object, which leaves the file alone.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/u_Const.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"

namespace {

// The keys are compared with the file in this order, so a new option must be added here at the
// place where it is written, not just anywhere in the list.
const QStringList kWrittenKeys = {
    "checkver",         "writelog",       "autosave",          "autosavetabs",    "checkmatchpare", "pdf_jpeg",
    "pdf_compress",     "pdf_level",      "pdf_open",          "pdf_a",           "pdf_author",     "no_show_script",
    "use_placeholders", "stop_errors",    "show_hint",         "fast_rotate",     "enable_batch",   "allow_outside_files", "card_count",
    "html_engine",      "html_engine_a",  "html_shadow_old",   "html_imgmar_old", "cache_img",      "handle_size_vs",
    "handle_size_tb",   "img_buttons",    "flag_n_png",        "flag_n_html",     "baserange_on",   "random_seed",
    "reset_htmlx",      "store_adjust",   "save_intermediate", "html_exp_single", "html_no_2_font", "frame_inception",
    "font_multi_step",  "factorize_disp", "validate_if"};

// Keys of section "main" in file order.
QStringList MainKeys() {
  QString text;
  ReadTextFile(SettingsFileName(), text);
  QStringList keys;
  for (const auto& kv : TIniText(text).Section(QStringLiteral("main"))) keys.append(kv.first);
  return keys;
}

// The fallback text tells a missing key from one stored with an empty value, such as pdf_author on
// a fresh start.
QString MainValue(const char* key) {
  return ReadSettingString(QStringLiteral("main"), QLatin1String(key), QStringLiteral("<missing>"));
}

class DMBaseSettings : public ::testing::Test {
 protected:
  // Starting without a file matters: a file left by another test would count as existing settings
  // and change some defaults.
  void SetUp() override { QFile::remove(SettingsFileName()); }
  void TearDown() override { QFile::remove(SettingsFileName()); }
};

}  // namespace

TEST_F(DMBaseSettings, AFreshStartWritesEveryOptionAtExitEvenWithNoIniSave) {
  for (bool noIniSave : {false, true}) {
    SCOPED_TRACE(noIniSave ? "/NOINISAVE" : "plain");
    // The first round has written the file, so it must go again for the second round to be a fresh
    // start.
    QFile::remove(SettingsFileName());
    {
      TDMBase dm;
      EXPECT_EQ(dm.HtmlEngine, THtmlEngine::InternalNew);
      EXPECT_TRUE(dm.FastRotate);
      // Set while the object lives, so the flag is on when the destructor runs. The options are
      // expected in the file in both rounds.
      ProgramRunState().NoSettingsSave = noIniSave;
    }
    // The flag belongs to the whole program and would carry over into the following tests.
    ProgramRunState().NoSettingsSave = false;
    EXPECT_EQ(MainKeys(), kWrittenKeys);
    // The comment keys belong to the configuration dialog: a script's COMMENT never reaches the file.
    EXPECT_EQ(MainValue("def_rem"), QStringLiteral("<missing>"));
    // With no file at all the new internal engine is the default, stored as 1. An existing file
    // without the key gives 0 instead, which HtmlEngineDefaultsAndInvalidValues checks.
    EXPECT_EQ(MainValue("html_engine"), QStringLiteral("1"));
    EXPECT_EQ(MainValue("autosave"), QStringLiteral("1"));
    EXPECT_EQ(MainValue("pdf_level"), QStringLiteral("2"));
    EXPECT_EQ(MainValue("frame_inception"), QStringLiteral("2"));
    EXPECT_EQ(MainValue("pdf_author"), QString());
  }
}

TEST_F(DMBaseSettings, StoredValuesAreReadAndWrittenBack) {
  // The spaces around the author's name are part of the value and have to survive both reading and
  // writing.
  WriteSettings(QStringLiteral("main"), {{"def_rem", "0"},
                                         {"cust_rem", "X"},
                                         {"pdf_author", "  Jane  "},
                                         {"random_seed", "1234"},
                                         {"autosave", "0"},
                                         {"html_engine", "3"}});
  {
    TDMBase dm;
    EXPECT_EQ(dm.CommentStyle, 0);
    EXPECT_EQ(dm.CustomComment, QStringLiteral("X"));
    EXPECT_EQ(dm.PdfAuthor, QStringLiteral("  Jane  "));
    EXPECT_EQ(dm.RandomSeed, 1234);
    EXPECT_FALSE(dm.AutoSave);
    EXPECT_EQ(dm.HtmlEngine, THtmlEngine::Chrome);
    // No count is stored, so it starts at 0 and the file ends up with 7.
    dm.SetCardCount(dm.CardCount + 7);
    // Changes the style for this run only; def_rem must still be 0 in the file afterwards.
    dm.SetCommentStyle(2);  // as a COMMENT directive would
  }
  EXPECT_EQ(MainValue("card_count"), QStringLiteral("7"));
  EXPECT_EQ(MainValue("def_rem"), QStringLiteral("0"));
  EXPECT_EQ(MainValue("pdf_author"), QStringLiteral("  Jane  "));
}

// A build counts its cards in the program's run, not in the settings; they
// reach the settings' count when the program ends. Cards built before the
// settings were read are not theirs.
TEST_F(DMBaseSettings, CardsBuiltInTheRunAreAddedAtTheEnd) {
  WriteSettings(QStringLiteral("main"), {{"card_count", "10"}});
  // Built before the object exists, so these four must not be counted: the file ends at 10 + 3,
  // not at 10 + 7.
  ProgramRunState().CardsBuilt += 4;
  {
    TDMBase dm;
    ProgramRunState().CardsBuilt += 3;
    // The count read from the file stays as it was during the run, and CardsBuiltEver adds the
    // cards built since then.
    EXPECT_EQ(dm.CardCount, 10);
    EXPECT_EQ(dm.CardsBuiltEver(), 13);
  }
  EXPECT_EQ(MainValue("card_count"), QStringLiteral("13"));
}

// Programs that read the settings at the same time (the copies of a THREADS
// build, a second window) and end one after the other: each adds the cards
// it built to the count in the file and writes only the options it changed,
// so neither the cards nor another program's change are lost.
TEST_F(DMBaseSettings, ProgramsEndingSideBySideKeepEachOthersCardsAndChanges) {
  // Both orders are needed. If the changer ends first, the other program could put the old option
  // back; if it ends last, it could overwrite the other's cards.
  for (bool changerEndsFirst : {false, true}) {
    SCOPED_TRACE(changerEndsFirst ? "the program that changed an option ends first" : "it ends last");
    QFile::remove(SettingsFileName());
    WriteSettings(QStringLiteral("main"), {{"card_count", "10"}, {"pdf_jpeg", "1"}, {"pdf_author", "Jane"}});
    {
      // The outer program ends last; both read the file before either ends.
      TDMBase outer;
      {
        TDMBase inner;
        // The inner object is always destroyed first, so choosing which one is the changer chooses
        // the order in which the programs end.
        TDMBase& changer = changerEndsFirst ? inner : outer;
        TDMBase& other = changerEndsFirst ? outer : inner;
        changer.SetCardCount(changer.CardCount + 3);
        other.SetCardCount(other.CardCount + 5);
        changer.PdfJpeg = false;
        changer.PdfAuthor = QStringLiteral("Joe");
        // A third program changed an option in the file meanwhile.
        WriteSettings(QStringLiteral("main"), {{"autosave", "0"}});
      }
      // Only the inner program has ended here: 10 + 3 when it is the changer, 10 + 5 when it is
      // the other one.
      EXPECT_EQ(MainValue("card_count"), changerEndsFirst ? QStringLiteral("13") : QStringLiteral("15"));
    }
    // The second program must add its cards to the count now in the file, not to the 10 it read:
    // 13 + 5 and 15 + 3 both give 18. Writing its own total would lose the cards of the first.
    EXPECT_EQ(MainValue("card_count"), QStringLiteral("18"));
    EXPECT_EQ(MainValue("pdf_jpeg"), QStringLiteral("0"));
    EXPECT_EQ(MainValue("pdf_author"), QStringLiteral("Joe"));
    // Neither object saw this change, since both had read the file earlier, and neither may write
    // its own value over it.
    EXPECT_EQ(MainValue("autosave"), QStringLiteral("0"));
    // Every option is still in the file, those nobody changed as read.
    EXPECT_EQ(MainKeys().size(), kWrittenKeys.size());
  }
}

// A missing, unreadable or out-of-range value reads as the old internal engine. The file then gets
// the number of the engine in use, so a stored "7" is replaced by "0" although nobody set the
// option.
TEST_F(DMBaseSettings, HtmlEngineDefaultsAndInvalidValues) {
  struct Case {
    const char* stored;  // nullptr: key missing from an existing file
    THtmlEngine read;
    const char* written;
  } cases[] = {
      {nullptr, THtmlEngine::InternalOld, "0"}, {"7", THtmlEngine::InternalOld, "0"},
      {"-1", THtmlEngine::InternalOld, "0"},    {"abc", THtmlEngine::InternalOld, "0"},
      {"2", THtmlEngine::Explorer, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    QFile::remove(SettingsFileName());
    // An unrelated key makes the file exist, so that a missing html_engine is not taken for a
    // fresh start.
    WriteSettingString(QStringLiteral("main"), QStringLiteral("just_one"), QStringLiteral("0"));
    if (c.stored) WriteSettingString(QStringLiteral("main"), QStringLiteral("html_engine"), QLatin1String(c.stored));
    {
      TDMBase dm;
      EXPECT_EQ(dm.HtmlEngine, c.read);
    }
    EXPECT_EQ(MainValue("html_engine"), QLatin1String(c.written));
  }
}

TEST_F(DMBaseSettings, DetachedInstanceNeverTouchesTheFile) {
  {
    TDMBase dm(TDMBaseMode::Detached);
    // A detached object does not register as the program's own, so DMBase() has to return a
    // different one.
    EXPECT_FALSE(HasProgramDMBase());
    EXPECT_NE(&DMBase(), &dm);
  }
  EXPECT_FALSE(SettingsFileExists());
  {
    // The ordinary object is the one DMBase() returns for as long as it lives; its end takes the
    // registration back.
    TDMBase dm;
    EXPECT_EQ(&DMBase(), &dm);
  }
  EXPECT_FALSE(HasProgramDMBase());
}

// Style 0 uses the apostrophe, 1 the semicolon and 2 the custom text; with style 5 nothing is a
// comment. The inline marker is the prefix doubled, so "//" gives "////". The custom text is
// matched with its case, and an empty one must not match, although every line starts with an empty
// text.
TEST(DMBase, CommentMarksFollowTheStyle) {
  TDMBase dm(TDMBaseMode::Detached);
  struct Case {
    int style;
    const char* custom;
    const char* line;
    bool comment;
    const char* prefix;
    const char* inlineMarker;
  } cases[] = {
      {0, "", "'text", true, "'", "''"}, {0, "", ";text", false, "'", "''"},       {1, "", ";text", true, ";", ";;"},
      {1, "", "", false, ";", ";;"},     {2, "X", "Xtext", true, "X", "XX"},       {2, "X", "xtext", false, "X", "XX"},
      {2, "", "", false, "", ""},        {2, "//", "// text", true, "//", "////"}, {5, "", "'text", false, "", ""},
  };
  for (const Case& c : cases) {
    dm.SetCommentStyle(c.style);
    dm.SetCustomComment(QLatin1String(c.custom));
    EXPECT_EQ(dm.IsCommentLine(QLatin1String(c.line)), c.comment) << c.style << " " << c.line;
    EXPECT_EQ(dm.CommentPrefix(), QLatin1String(c.prefix));
    EXPECT_EQ(dm.InlineCommentMarker(), QLatin1String(c.inlineMarker));
  }
}

TEST(DMBase, MarkersResetToTheirDefaults) {
  TDMBase dm(TDMBaseMode::Detached);
  // The string holds the marks in a fixed order, with the card number mark first and the line
  // split mark last.
  EXPECT_EQ(dm.MarkerString(), QStringLiteral("\u00A7\u00B0\u00B5\u00B6"));
  dm.SetCardNumberMark(QLatin1Char('#'));
  dm.SetLineSplitMark(QLatin1Char('~'));
  EXPECT_EQ(dm.MarkerString(), QStringLiteral("#\u00B0\u00B5~"));
  dm.ResetMarkers();
  EXPECT_EQ(dm.MarkerString(), QStringLiteral("\u00A7\u00B0\u00B5\u00B6"));
}

// The text is a group of letters and two numbers. Each call builds on the state left by the one
// before, so the order of the steps matters.
TEST_F(DMBaseSettings, VisualEditorOptionsRoundTrip) {
  TDMBase dm(TDMBaseMode::Detached);
  EXPECT_EQ(dm.VisualEditorOptions(), QStringLiteral(", 10, 10"));
  dm.SetVisualEditorOptions(QStringLiteral("HVG, 10, 2.5"));
  EXPECT_EQ(dm.VisualEditorOptions(), QStringLiteral("HVG, 10, 2.5"));
  dm.SetVisualEditorOptions(QStringLiteral("gx, 5"));
  // The letters are made capital, and the missing last number keeps its earlier value of 2.5.
  EXPECT_EQ(dm.VisualEditorOptions(), QStringLiteral("GX, 5, 2.5"));
  dm.SetVisualEditorOptions(QStringLiteral("y, wide, 4"));
  // "wide" is not a number, so the 5 from the previous call stays, while the 4 after it is still
  // taken.
  EXPECT_EQ(dm.VisualEditorOptions(), QStringLiteral("Y, 5, 4"));
}

TEST(DMBase, ShowHintTellsTheWindow) {
  TDMBase dm(TDMBaseMode::Detached);
  QList<bool> told;
  // The callback holds a reference to the list, and the order of its entries shows that each
  // change is passed on once with its new value.
  dm.OnShowHintChanged = [&](bool on) { told.append(on); };
  dm.SetShowHint(false);
  dm.SetShowHint(true);
  EXPECT_EQ(told, QList<bool>({false, true}));
  EXPECT_TRUE(dm.GetShowHint());
}

TEST(DMBase, DirectiveIndexIsInOrdinalOrder) {
  TDMBase dm(TDMBaseMode::Detached);
  ASSERT_EQ(dm.DirectiveIndex.Count(), KEYWORD_COUNT);
  for (int i = 1; i < dm.DirectiveIndex.Count(); ++i) {
    // Comparing strictly also rules out a directive that is listed twice.
    EXPECT_LT(dm.DirectiveIndex[i - 1], dm.DirectiveIndex[i]);
  }
  EXPECT_LT(DirectivePosition(dm.DirectiveIndex, QStringLiteral("QRCODE")),
            DirectivePosition(dm.DirectiveIndex, QStringLiteral("RANGE")));
  // A text that is not in the index gives -1.
  EXPECT_EQ(DirectivePosition(dm.DirectiveIndex, QStringLiteral("rectangle")), -1);
}
