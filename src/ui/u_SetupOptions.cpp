/*
 * Describes the configuration options in one table and moves their values, as texts by key,
 * between a dialog's value set and the places that keep them. ReadSetupValues gathers the texts
 * and ApplySetupValues hands them back; both walk the table and branch on each row's Store.
 * Options kept by the data module pass through DataModuleOption and SetDataModuleOption, which
 * look the key up in tables of member pointers. A new AtExit row therefore needs an entry there
 * too, or it reads as empty text and its new value is dropped.
 */
#include "ui/u_SetupOptions.h"

#include <QStringList>

#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "ui/u_MainOptionRows.h"

namespace {

using K = TSetupKind;
using S = TSetupStore;

// The stored value is the item's index, so the order must stay: 0 is Left, 1 Right and 2 Hidden.
// The two panel rows share the list but not the default, "0" for custom_panel and "1" for
// tag_panel.
const char* const kPanelChoices = "Left|Right|Hidden";

// The command templates' defaults are the main window's, which keeps them.
const char* MainDefault(const char* key) {
  // Matches the key exactly, case included. The returned pointer is stored in the option table, so
  // the main rows' default texts must live as long as that table does. An unknown key gives an
  // empty default.
  for (const TMainOptionRow& row : MainOptionRows())
    if (qstrcmp(row.Key, key) == 0) return row.Default;
  return "";
}

}  // namespace

// The table is built on the first call and stays unchanged afterwards, so references and row
// pointers taken from it remain valid until the program ends. The order of the rows is also the
// order in which values are read and applied.
const std::vector<TSetupOptionRow>& SetupOptionRows() {
  // Fields left out at the end of a row take the struct's defaults, so a Choice row must spell out
  // 0, 0 for Min and Max to reach its Choices. Defaults are texts in the form the settings file
  // uses. For a Choice that is an index: "1" for dbtype means "on RAM". For a Color it is a
  // decimal number with red in the low byte: "192" is a dark red, "25600" (100 * 256) a dark green
  // and "16711680" (255 * 65536) pure blue.
  static const std::vector<TSetupOptionRow> rows = {
      // ---- Main ----
      {"dbtype", "Main", "Deck file location", K::Choice, "1", S::OnOk, 0, 0,
       "on disk (slow, for large decks)|on RAM (fast, for small decks)"},
      {"vbbuttons", "Main", "Validate && Build buttons", K::Choice, "0", S::OnOk, 0, 0, "Two buttons|One button"},
      {"key_scheme", "Main", "Keyboard shortcuts", K::Choice, "0", S::AtExitMain, 0, 0,
       "Desktop (Ctrl+O, Ctrl+Q, Alt opens menus)|Classic (Alt+O, Alt+X)"},
      {"def_ext", "Main", "Default for deck file's extension", K::Choice, "0", S::OnOk, 0, 0, ".txt|.voz"},
      {"def_rem", "Main", "Default comment char", K::Choice, "1", S::OnOk, 0, 0, "'|;|Custom"},
      {"cust_rem", "Main", "Custom comment char", K::Char, "", S::OnOk},
      {"inline_comment", "Main", "Use in-line comment marked by ", K::Bool, "1", S::OnOk},
      {"handle_size_vs", "Main", "Handle size (visual editor)", K::Int, "3", S::AtExit, 0, 32},
      {"handle_size_tb", "Main", "Handle size (table)", K::Int, "3", S::AtExit, 0, 32},
      {"img_buttons", "Main", "Buttons/list images in visual editor", K::Bool, "1", S::AtExit},
      {"enable_batch", "Main", "BATCH directive", K::Choice, "0", S::AtExit, 0, 0,
       "Disabled|Enabled (with confirmation)|Enabled"},
      {"html_engine", "Main", "HTML Engine default", K::Choice, "1", S::AtExit, 0, 0,
       "Internal (old) - flag I|Internal (new) - flag A|Chromium page - flag E|Chromium - flag K"},
      {"html_engine_a", "Main", "HTML int. new graphics library", K::Choice, "0", S::AtExit, 0, 0, "GDI+|GDI|OpenGL",
       "Here every engine draws through Qt; the choice is only kept."},
      {"font_multi_step", "Main", "Font adjust multiple", K::Int, "1", S::AtExit, 1, 999999},
      {"frame_inception", "Main", "Frame recursion (min. 1)", K::Int, "2", S::AtExit, 1, 999999},
      {"random_seed", "Main", "Random seed (0 = none)", K::Int, "0", S::AtExit, 0, 0},
      {"custom_panel", "Main", "Custom button panel", K::Choice, "0", S::AtExitMain, 0, 0, kPanelChoices},
      {"tag_panel", "Main", "Tag list panel", K::Choice, "1", S::AtExitMain, 0, 0, kPanelChoices},
      {"tool_panel", "Main", "Show the tool panel (every command is also in the menus)", K::Bool, "0", S::AtExitMain},
      // ---- Language ----
      {"fast_rotate", "Language", "Use fast rotation library", K::Bool, "1", S::AtExit, 0, 0, "",
       "There is no such library on this system."},
      {"auto_counters", "Language", "Enable auto increment/auto decrement of counters", K::Bool, "0", S::AtExitMain},
      {"flag_n_png", "Language", "Use the N flag with png image files", K::Bool, "1", S::AtExit},
      {"flag_n_html", "Language", "Use the N flag with HTMLTEXT", K::Bool, "1", S::AtExit},
      {"baserange_on", "Language", "Default ON for BASERANGE", K::Bool, "1", S::AtExit},
      {"html_shadow_old", "Language", "Use older factor for shadows and outlines in HTML", K::Bool, "0", S::AtExit},
      {"html_imgmar_old", "Language", "Use older margins in HTMLIMAGE", K::Bool, "0", S::AtExit},
      {"reset_htmlx", "Language", "Reset HTMLKEY/HTMLIMAGE on each card", K::Bool, "0", S::AtExit},
      {"html_exp_single", "Language", "Use { and } as expression delimiters in HTMLTEXT", K::Bool, "1", S::AtExit},
      {"html_no_2_font", "Language", "Do not use the 2nd font when it is the same as the 1st", K::Bool, "1", S::AtExit},
      {"factorize_disp", "Language", "Factorize values in DISPLAY", K::Bool, "0", S::AtExit},
      {"validate_if", "Language", "Perform validation inside condition structures", K::Bool, "1", S::AtExit},
      // ---- Interface ----
      {"last_work", "Interface", "Reload last working session on startup", K::Bool, "1", S::OnOk},
      {"checkver", "Interface", "Check at startup for a new program version (online)", K::Bool, "0", S::AtExit},
      {"checkmatchpare", "Interface", "Check for matching parenthesis on \"Validate deck\"", K::Bool, "1", S::AtExit},
      {"autosave", "Interface", "Auto-save script on \"Build deck\"", K::Bool, "1", S::AtExit},
      {"autosavetabs", "Interface", "all tabs", K::Bool, "0", S::AtExit},
      {"no_show_script", "Interface", "Do not show script after validation", K::Bool, "1", S::AtExit},
      {"writelog", "Interface", "Write log to file <Plyvane.log>", K::Bool, "0", S::AtExit},
      {"pdf_open", "Interface", "Open PDF after creation", K::Bool, "1", S::AtExit},
      {"usetemp", "Interface", "Use %TEMP% folder for HTML/RTF work files", K::Bool, "0", S::OnOk},
      {"dpi_low", "Interface", "DPI = 75 for \"Auto build\" feature", K::Bool, "0", S::OnOk},
      {"autobuild_ahead", "Interface", "Cards built ahead by \"Auto build\":", K::Int, "10", S::AtExitMain, 0, 100},
      {"use_placeholders", "Interface", "Use placeholders for missing image files", K::Bool, "1", S::AtExit},
      {"stop_errors", "Interface", "Stop build when errors are found in the script", K::Bool, "0", S::AtExit},
      {"show_hint", "Interface", "Always shows syntax/log panel", K::Bool, "1", S::AtExit},
      {"editor_tab", "Interface", "Use tabs in editor", K::Bool, "1", S::AtExitMain},
      {"spaces_tab", "Interface", "Spaces:", K::Int, "4", S::AtExitMain, 1, 99},
      {"data_preview", "Interface", "Show label/color/image preview", K::Bool, "1", S::AtExitMain},
      {"font_autoload", "Interface", "Load font files in program's folder at start", K::Bool, "1", S::AtExitMain},
      {"cache_img", "Interface", "Cache images", K::Bool, "0", S::AtExit},
      {"new_tab_new_open", "Interface", "Create a new tab for New and Open commands", K::Bool, "0", S::AtExitMain},
      {"auto_complete", "Interface", "Editor auto complete (based on previous lines)", K::Bool, "1", S::AtExitMain},
      {"auto_closing", "Interface", "Automatic addition of closing parenthesis", K::Bool, "1", S::AtExitMain},
      {"paste_mode_alt", "Interface", "Use alternative paste mode", K::Bool, "0", S::AtExitMain},
      {"right_click_alt", "Interface", "Use alternative right-click menu", K::Bool, "0", S::AtExitMain},
      {"save_link_states", "Interface", "Keep the states of 'link first' and 'link dis.' checkboxes", K::Bool, "0",
       S::AtExitMain},
      {"beep_build", "Interface", "Play a sound when build is done", K::Bool, "0", S::AtExitMain},
      {"just_one", "Interface", "Run only one instance", K::Bool, "0", S::AtExitMain},
      {"keep_imagecreate", "Interface", "Keep images made with IMAGECREATE", K::Bool, "0", S::AtExitMain},
      {"hints_enabled", "Interface", "Enable hints", K::Bool, "1", S::AtExitMain},
      {"store_adjust", "Interface", "Store results for FJ flags in HTMLTEXT", K::Bool, "0", S::AtExit},
      {"save_intermediate", "Interface", "During validation save all intermediate files to disk", K::Bool, "0",
       S::AtExit},
      // ---- Paths ----
      {"editor_rtf", "Paths", "RTF editor", K::Path, "", S::AtExitMain},
      {"inkscape_exe", "Paths", "Inkscape program", K::Path, "", S::AtExitMain},
      {"inkscape_old", "Paths", "Use old version of Inkscape", K::Bool, "0", S::AtExitMain},
      {"pdf_convert_exe", "Paths", "Ghostscript program", K::Path, "", S::AtExitMain},
      {"gscript_cmd", "Paths", "Ghostscript command", K::Command, MainDefault("gscript_cmd"), S::AtExitMain},
      {"chrome_exe", "Paths", "Chromium program", K::Path, "", S::AtExitMain},
      {"chrome_cmd", "Paths", "Chromium command", K::Command, MainDefault("chrome_cmd"), S::AtExitMain},
      // ---- Editor ----
      {"color_front", "Editor", "Editor text color", K::Color, "0", S::AtExitMain},
      {"color_back", "Editor", "Editor background color", K::Color, "16777215", S::AtExitMain},
      {"color_high", "Editor", "Editor highlighter color", K::Color, "15790320", S::AtExitMain},
      {"color_structure", "Editor", "Editor structures color", K::Color, "16711680", S::AtExitMain},
      {"color_err_front", "Editor", "Editor text error", K::Color, "16777215", S::AtExitMain},
      {"color_err_back", "Editor", "Editor background error", K::Color, "0", S::AtExitMain},
      {"color_text", "Editor", "Editor string color", K::Color, "25600", S::AtExitMain},
      {"color_number", "Editor", "Editor number color", K::Color, "16711680", S::AtExitMain},
      {"color_keyword", "Editor", "Editor keyword color", K::Color, "192", S::AtExitMain},
      {"color_comment", "Editor", "Editor comment color", K::Color, "16711680", S::AtExitMain},
      {"color_bracket_front", "Editor", "Brackets text", K::Color, "192", S::AtExitMain},
      {"color_bracket_back", "Editor", "Brackets match", K::Color, "16777215", S::AtExitMain},
      {"color_gutter_text", "Editor", "Gutter text color", K::Color, "0", S::AtExitMain},
      {"color_gutter_start", "Editor", "Gutter color start", K::Color, "16777215", S::AtExitMain},
      {"color_gutter_end", "Editor", "Gutter color end", K::Color, "15790320", S::AtExitMain},
      {"color_copy_bgg", "Editor", "Copy to BGG", K::Color, "16711680", S::AtExitMain},
      {"theme", "Editor", "Theme", K::Choice, "0", S::AtExitMain, 0, 0, "System|Light|Dark"},
      {"font_size", "Editor", "Editor text size", K::Int, "10", S::AtExitMain, 1, 72},
      {"button_size", "Editor", "Button text size", K::Int, "8", S::AtExitMain, 1, 72},
  };
  return rows;
}

// Unlike the other lookups by key here, this one ignores case. The caller gets a pointer into the
// static table, which it must not free, or null when no row has the key.
const TSetupOptionRow* FindSetupOption(const QString& key) {
  for (const TSetupOptionRow& row : SetupOptionRows())
    if (key.compare(QLatin1String(row.Key), Qt::CaseInsensitive) == 0) return &row;
  return nullptr;
}

// These names repeat the Tab texts of the rows, so renaming or adding a page means changing both
// places.
QStringList SetupTabs() {
  return {QStringLiteral("Main"), QStringLiteral("Language"), QStringLiteral("Interface"), QStringLiteral("Paths"),
          QStringLiteral("Editor")};
}

// ---------------------------------------------------------------------------
// The data module's options

namespace {

// A pointer to member names the field without an object, so one entry serves both reading from a
// const TDMBase and writing to a changeable one.
struct TDmBoolField {
  const char* Key;
  bool TDMBase::*Field;
};
// Keys are compared with case and must be spelt as in the option rows. show_hint is a Bool row too
// but is left out, because it goes through a getter and a setter.
const TDmBoolField kDmBools[] = {
    {"img_buttons", &TDMBase::ImgButtons},
    {"writelog", &TDMBase::WriteLog},
    {"autosave", &TDMBase::AutoSave},
    {"autosavetabs", &TDMBase::AutoSaveTabs},
    {"checkver", &TDMBase::CheckVer},
    {"checkmatchpare", &TDMBase::CheckMatchParens},
    {"pdf_open", &TDMBase::PdfOpen},
    {"no_show_script", &TDMBase::NoShowScript},
    {"use_placeholders", &TDMBase::UsePlaceholders},
    {"stop_errors", &TDMBase::StopErrors},
    {"fast_rotate", &TDMBase::FastRotate},
    {"html_shadow_old", &TDMBase::HtmlShadowOld},
    {"html_imgmar_old", &TDMBase::HtmlImgMarOld},
    {"cache_img", &TDMBase::CacheImg},
    {"flag_n_png", &TDMBase::FlagNPng},
    {"flag_n_html", &TDMBase::FlagNHtml},
    {"baserange_on", &TDMBase::BaseRangeOn},
    {"reset_htmlx", &TDMBase::ResetHtmlX},
    {"store_adjust", &TDMBase::StoreAdjust},
    {"save_intermediate", &TDMBase::SaveIntermediate},
    {"html_exp_single", &TDMBase::HtmlExpSingle},
    {"html_no_2_font", &TDMBase::HtmlNo2Font},
    {"factorize_disp", &TDMBase::FactorizeDisp},
    {"validate_if", &TDMBase::ValidateIf},
};

struct TDmIntField {
  const char* Key;
  int TDMBase::*Field;
};
// The Choice rows html_engine_a and enable_batch are here because their value is a plain index.
// html_engine is left out, since it is set through SetHtmlEngine instead of by a direct write to a
// field.
const TDmIntField kDmInts[] = {
    {"font_multi_step", &TDMBase::FontMultiStep}, {"frame_inception", &TDMBase::FrameInception},
    {"random_seed", &TDMBase::RandomSeed},        {"handle_size_vs", &TDMBase::HandleSizeVS},
    {"handle_size_tb", &TDMBase::HandleSizeTB},   {"html_engine_a", &TDMBase::HtmlEngineA},
    {"enable_batch", &TDMBase::EnableBatch},
};

}  // namespace

// Tries the switches, then the numbers, then the two options with accessors or conversions of
// their own. A key belongs to one group only, so the order of the groups does not affect the
// result.
QString DataModuleOption(const TDMBase& dm, const QString& key) {
  for (const TDmBoolField& f : kDmBools)
    if (key == QLatin1String(f.Key)) return IniBoolText(dm.*(f.Field));
  for (const TDmIntField& f : kDmInts)
    if (key == QLatin1String(f.Key)) return IniIntText(dm.*(f.Field));
  if (key == QLatin1String("html_engine")) return IniIntText(int(dm.HtmlEngine));
  if (key == QLatin1String("show_hint")) return IniBoolText(dm.GetShowHint());
  // A null string marks a key that the data module does not keep; the values above go through the
  // Ini text helpers instead.
  return QString();
}

// The result tells whether the key is known, not whether the value was usable: a known key returns
// true even if its text is no number. Numbers are passed on as given, so the caller has to keep
// them within the row's Min and Max.
bool SetDataModuleOption(TDMBase& dm, const QString& key, const QString& value) {
  int n = 0;
  const bool isInt = IniParseInt(value, n);
  for (const TDmBoolField& f : kDmBools)
    if (key == QLatin1String(f.Key)) {
      // Any number other than 0 switches the option on, so "2" counts as true. Text that does not
      // parse switches it off.
      dm.*(f.Field) = isInt && n != 0;
      return true;
    }
  for (const TDmIntField& f : kDmInts)
    if (key == QLatin1String(f.Key)) {
      // Here unparsable text leaves the current number as it was, whereas a switch would be turned
      // off.
      if (isInt) dm.*(f.Field) = n;
      return true;
    }
  if (key == QLatin1String("html_engine")) {
    // Unparsable text selects engine 0, the first item of the html_engine row, instead of keeping
    // the current one.
    dm.SetHtmlEngine(isInt ? n : 0);
    return true;
  }
  if (key == QLatin1String("show_hint")) {
    // Through the setter: the main window shows or hides its hint panel at once.
    dm.SetShowHint(isInt && n != 0);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Transfer

TSetupValues ReadSetupValues(const TSetupTargets& targets) {
  // Each row adds one entry, whatever its store, so the result covers the whole table even when no
  // targets are given.
  TSetupValues values;
  const QString main = QStringLiteral("main");
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    const QString def = QString::fromUtf8(row.Default);
    QString value;
    switch (row.Store) {
      case TSetupStore::OnOk:
        // Char rows are read as text and Bool rows as switches, for which any default but "0"
        // means on. The last branch reads a number, which suits Int and Choice rows. A Path or
        // Command row moved to OnOk would need the text branch, or its content would be treated as
        // an integer.
        if (row.Kind == TSetupKind::Char)
          value = ReadSettingString(main, key, def);
        else if (row.Kind == TSetupKind::Bool)
          value = IniBoolText(ReadSettingBool(main, key, def != QLatin1String("0")));
        else
          value = IniIntText(ReadSetting(main, key, def.toInt()));
        break;
      case TSetupStore::AtExit:
        // Without a data module the row's default stands in, so the dialog can still be filled.
        // The same holds below when GetMainOption is not set.
        value = targets.DataModule ? DataModuleOption(*targets.DataModule, key) : def;
        break;
      case TSetupStore::AtExitMain:
        value = targets.GetMainOption ? targets.GetMainOption(key) : def;
        break;
    }
    values.insert(key, value);
  }
  return values;
}

// Options kept by the data module or the main window are handed over during the loop, while those
// of the settings file are only collected and written at the end.
bool ApplySetupValues(const TSetupValues& values, const TSetupTargets& targets) {
  TIniValues file;
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    const auto it = values.constFind(key);
    // A key missing from the values leaves its option untouched instead of resetting it to the
    // default, so a partial set can be applied.
    if (it == values.constEnd()) continue;
    switch (row.Store) {
      case TSetupStore::OnOk:
        file.append({key, *it});
        break;
      case TSetupStore::AtExit:
        // The returned bool is not used, so a key unknown to the data module passes without
        // notice. Without a data module these values are skipped.
        if (targets.DataModule) SetDataModuleOption(*targets.DataModule, key, *it);
        break;
      case TSetupStore::AtExitMain:
        if (targets.SetMainOption) targets.SetMainOption(key, *it);
        break;
    }
  }
  // def_rem and cust_rem are OnOk rows, so the loop above has only queued them for the file. This
  // step also gives them to the running data module.
  if (targets.DataModule) {
    // The comment style reaches the data module at once; the in-line switch waits for the next start.
    int style = 1;
    // The style is passed on only if its text parses, so the initial 1 is never sent in place of a
    // bad value. The number is the index in the def_rem row: "0" is the apostrophe, "1" the
    // semicolon and "2" Custom.
    if (values.contains(QStringLiteral("def_rem")) && IniParseInt(values.value(QStringLiteral("def_rem")), style))
      targets.DataModule->SetCommentStyle(style);
    // The custom character is handed over whichever style is chosen, so it is already in place if
    // the style later becomes Custom.
    if (values.contains(QStringLiteral("cust_rem")))
      targets.DataModule->SetCustomComment(values.value(QStringLiteral("cust_rem")));
  }
  // With nothing collected the file is not touched and the result is true. By this point the data
  // module and the main window already have their values, so false speaks only of the settings
  // file and undoes nothing.
  return file.isEmpty() || WriteSettings(QStringLiteral("main"), file);
}
