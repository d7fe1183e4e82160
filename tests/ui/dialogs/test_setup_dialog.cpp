/*
 * Checks the configuration dialog, the table of options behind it and the transfer of the options
 * to where they are kept. SetupOptionRows() drives the table checks: a row gives the key, kind,
 * default and store, and OtherValue() derives from it a value that must travel through the dialog
 * and the holders unchanged. A caller passes Values() to ApplySetupValues() once the dialog is
 * confirmed. Services such as the colour picker are replaced by small functions, several of which
 * record their calls. The fixture removes the settings file before a test, so that stored values
 * do not carry over.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include "TestSupport.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "ui/u_EditorSchemes.h"
#include "ui/u_MainOptionRows.h"
#include "ui/u_SetupOptions.h"
#include "ui/u_frmSaveImg.h"
#include "ui/u_frmSetup.h"

namespace {

// A value of the row's kind that differs from its default.
QString OtherValue(const TSetupOptionRow& row) {
  const QString def = QString::fromUtf8(row.Default);
  switch (row.Kind) {
    case TSetupKind::Bool:
      return def == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    case TSetupKind::Int:
      // One above the default, or one below if the default already sits at the upper limit: with
      // Max 10, 10 becomes 9 and 4 becomes 5. A Max of 0 counts as no limit.
      return QString::number(def.toInt() + (row.Max != 0 && def.toInt() >= row.Max ? -1 : 1));
    case TSetupKind::Choice:
      // Relies on a choice having at least two entries, since 0 and 1 are indexes.
      return def == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    case TSetupKind::Char:
      return QStringLiteral("#");
    case TSetupKind::Path:
      // The key is part of the path, so two rows get different values and a mix-up between them
      // shows.
      return QStringLiteral("/usr/bin/") + QString::fromLatin1(row.Key);
    case TSetupKind::Command:
      return QStringLiteral("\"prog\" \"#IN#\" ") + QString::fromLatin1(row.Key);
    case TSetupKind::Color:
      // This cannot equal the default. 0x123456 leaves 1 when divided by 7, so a default of
      // 0x123456 + 2 leaves 3 and gives 0x123456 + 3 instead.
      return QString::number(0x123456 + def.toInt() % 7);
  }
  return QString();
}

TSetupValues OtherValues() {
  TSetupValues values;
  for (const TSetupOptionRow& row : SetupOptionRows()) values.insert(QString::fromLatin1(row.Key), OtherValue(row));
  return values;
}

// The main window's options as a plain table.
struct MainOptions {
  QHash<QString, QString> values;
  TSetupTargets Targets(TDMBase* dm) {
    TSetupTargets t;
    // The functions capture this object, so it has to outlive the targets made from it. A key must
    // be in the option table, because the row found is used at once.
    t.GetMainOption = [this](const QString& key) {
      const TSetupOptionRow* row = FindSetupOption(key);
      return values.value(key, QString::fromUtf8(row->Default));
    };
    t.SetMainOption = [this](const QString& key, const QString& value) { values.insert(key, value); };
    t.DataModule = dm;
    return t;
  }
};

class SetupDialog : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(SettingsFileName()); }
};

}  // namespace

// Every option of the table shows in its control and comes back unchanged,
// both its default and another value.
TEST_F(SetupDialog, EveryOptionRoundTripsThroughItsControl) {
  TfrmSetup dialog;
  TSetupValues defaults;
  for (const TSetupOptionRow& row : SetupOptionRows())
    defaults.insert(QString::fromLatin1(row.Key), QString::fromUtf8(row.Default));
  dialog.SetValues(defaults);
  EXPECT_EQ(dialog.Values(), defaults);
  dialog.SetValues(OtherValues());
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    ASSERT_NE(dialog.Control(key), nullptr) << row.Key;
    // Compared key by key, so that a failure names the option; a comparison of the whole map would
    // not.
    EXPECT_EQ(dialog.Value(key), OtherValue(row)) << row.Key;
  }
}

// Confirmed: the OK keys reach the settings file, the data module's and the
// main window's keys their holders; reading back gives what was confirmed.
TEST_F(SetupDialog, TransferMovesEveryOptionToItsHolderAndBack) {
  TDMBase dm(TDMBaseMode::Detached);
  MainOptions main;
  const TSetupValues other = OtherValues();
  ASSERT_TRUE(ApplySetupValues(other, main.Targets(&dm)));

  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    QString stored;
    // IniReadValue() tells whether the key is in the file, which a read with a fallback value
    // would hide.
    const bool inFile = IniReadValue(SettingsFileName(), QStringLiteral("main"), key, stored);
    switch (row.Store) {
      case TSetupStore::OnOk:
        EXPECT_TRUE(inFile) << row.Key;
        EXPECT_EQ(stored, other.value(key)) << row.Key;
        break;
      case TSetupStore::AtExit:
        EXPECT_FALSE(inFile) << row.Key << " is written at exit, not on OK";
        EXPECT_EQ(DataModuleOption(dm, key), other.value(key)) << row.Key;
        break;
      case TSetupStore::AtExitMain:
        EXPECT_FALSE(inFile) << row.Key;
        EXPECT_EQ(main.values.value(key), other.value(key)) << row.Key;
        break;
    }
  }
  // The two comment settings reach the fields of the data module at once as well: def_rem becomes
  // 0, and cust_rem becomes the # of OtherValue().
  EXPECT_EQ(dm.CommentStyle, 0);
  EXPECT_EQ(dm.CustomComment, QStringLiteral("#"));
  // Read back from three places, file, data module and main window, the values must form the same
  // map again.
  EXPECT_EQ(ReadSetupValues(main.Targets(&dm)), other);
}

TEST_F(SetupDialog, CancelWritesAndAppliesNothing) {
  TDMBase dm(TDMBaseMode::Detached);
  MainOptions main;
  const TSetupValues before = ReadSetupValues(main.Targets(&dm));
  TfrmSetup dialog;
  dialog.SetValues(before);
  dialog.show();
  // Stands for the user's edits: the dialog now holds other values, but Cancel leaves it
  // unconfirmed and they go nowhere.
  dialog.SetValues(OtherValues());
  QTest::mouseClick(dialog.Button(QStringLiteral("Cancel")), Qt::LeftButton);
  EXPECT_FALSE(dialog.Confirmed());
  EXPECT_FALSE(dialog.isVisible());
  if (dialog.Confirmed()) ApplySetupValues(dialog.Values(), main.Targets(&dm));
  EXPECT_FALSE(QFile::exists(SettingsFileName()));
  EXPECT_EQ(ReadSetupValues(main.Targets(&dm)), before);
}

TEST_F(SetupDialog, CustomCommentNeedsOneCharacter) {
  QStringList messages;
  TSetupServices services;
  services.Message = [&messages](const QString& text) { messages.append(text); };
  TfrmSetup dialog(services);
  dialog.show();
  auto* style = static_cast<QComboBox*>(dialog.Control("def_rem"));
  auto* custom = static_cast<QLineEdit*>(dialog.Control("cust_rem"));
  // Style 1, the default, is the semicolon, so the custom field is locked. Style 0 is the
  // apostrophe, and 2 unlocks the field. The caption shows the mark doubled.
  EXPECT_FALSE(custom->isEnabled());
  EXPECT_EQ(dialog.InlineCaption(), QStringLiteral("Use in-line comment marked by ;;"));
  style->setCurrentIndex(0);
  EXPECT_EQ(dialog.InlineCaption(), QStringLiteral("Use in-line comment marked by ''"));
  style->setCurrentIndex(2);
  EXPECT_TRUE(custom->isEnabled());

  // With style 2 and no character the dialog reports the gap and stays open, unconfirmed.
  dialog.Confirm();
  EXPECT_EQ(messages, QStringList{QStringLiteral("You must choose a character for custom comment char")});
  EXPECT_FALSE(dialog.Confirmed());
  EXPECT_TRUE(dialog.isVisible());

  // The field keeps the first of the three characters typed, so the caption shows it twice and the
  // value is a single slash.
  QTest::keyClicks(custom, QStringLiteral("//x"));
  EXPECT_EQ(dialog.InlineCaption(), QStringLiteral("Use in-line comment marked by //"));
  QTest::mouseClick(dialog.Button(QStringLiteral("OK")), Qt::LeftButton);
  EXPECT_TRUE(dialog.Confirmed());
  EXPECT_EQ(dialog.Value("cust_rem"), QStringLiteral("/"));
}

TEST_F(SetupDialog, ControlsThatFollowOtherControls) {
  TfrmSetup dialog;
  dialog.show();
  // The extension's registration is offered only for ".voz".
  auto* ext = static_cast<QComboBox*>(dialog.Control("def_ext"));
  ext->setCurrentIndex(0);
  EXPECT_FALSE(dialog.Button("Register extension")->isVisible());
  dialog.Pages()->setCurrentIndex(0);
  ext->setCurrentIndex(1);
  // isHidden() asks about the button's own state, whereas isVisible() is also false for a widget
  // on a page that is not in front.
  EXPECT_FALSE(dialog.Button("Register extension")->isHidden());
  // "all tabs" follows the autosave box without losing its tick.
  auto* autosave = static_cast<QCheckBox*>(dialog.Control("autosave"));
  auto* tabs = static_cast<QCheckBox*>(dialog.Control("autosavetabs"));
  autosave->setChecked(true);
  tabs->setChecked(true);
  autosave->setChecked(false);
  EXPECT_FALSE(tabs->isEnabled());
  EXPECT_TRUE(tabs->isChecked());
  // Lower limits of 1 hold at once.
  auto* recursion = static_cast<QSpinBox*>(dialog.Control("frame_inception"));
  // A spin box pulls a value below its minimum up to it, so 0 reads as 1 without waiting for OK.
  recursion->setValue(0);
  EXPECT_EQ(dialog.Value("frame_inception"), QStringLiteral("1"));
  // An HTML engine stored outside 0..3 shows as 0.
  dialog.SetValue("html_engine", "7");
  EXPECT_EQ(dialog.Value("html_engine"), QStringLiteral("0"));
  // Options without a meaning here keep their value but are not shown.
  for (const char* key : {"fast_rotate", "html_engine_a"}) EXPECT_TRUE(dialog.Control(key)->isHidden()) << key;
}

TEST_F(SetupDialog, ColourButtons) {
  QStringList asked;
  TSetupServices services;
  services.PickColor = [&asked](const QString& c) {
    asked.append(c);
    // The first call picks a colour; the second returns a null string, which means that the picker
    // was cancelled.
    return asked.size() == 1 ? QStringLiteral("#00FF80") : QString();
  };
  TfrmSetup dialog(services);
  dialog.SetValue("color_keyword", "255");
  QTest::mouseClick(dialog.ColorButton("color_keyword"), Qt::LeftButton);
  // The option keeps red in the lowest byte: 255 is pure red and is passed on as #FF0000. The
  // answer #00FF80 therefore comes back as 0x80FF00, with blue on top.
  EXPECT_EQ(asked, QStringList{QStringLiteral("#FF0000")});
  EXPECT_EQ(dialog.Value("color_keyword"), QString::number(0x80FF00));
  // A cancelled picker keeps the colour.
  QTest::mouseClick(dialog.ColorButton("color_keyword"), Qt::LeftButton);
  EXPECT_EQ(dialog.Value("color_keyword"), QString::number(0x80FF00));

  dialog.DefaultColors();
  EXPECT_EQ(dialog.Value("color_keyword"), QString::number(RGBColor(192, 0, 0).value));
  // "Reverse" turns to the dark scheme and back; "Copy to BGG" keeps its colour.
  dialog.SetValue("color_copy_bgg", QString::number(0x123456));
  // Taken after DefaultColors(), so the scheme that the second ReverseColors() has to restore is
  // the default one.
  const TSetupValues before = dialog.Values();
  dialog.ReverseColors();
  for (const TEditorSchemeColor& c : DarkEditorScheme())
    EXPECT_EQ(dialog.Value(c.Key), QString::number(c.Color.value)) << c.Key;
  EXPECT_EQ(dialog.Value("color_copy_bgg"), QString::number(0x123456));
  dialog.ReverseColors();
  EXPECT_EQ(dialog.Values(), before);

  dialog.SetValue("font_size", "14");
  dialog.DefaultSizes();
  EXPECT_EQ(dialog.Value("font_size"), QStringLiteral("10"));
  EXPECT_EQ(dialog.Value("button_size"), QStringLiteral("8"));
}

TEST_F(SetupDialog, ButtonsThatActAtOnce) {
  QStringList calls;
  TSetupServices services;
  // The recording services write to one list, which checks the order of the calls as well as their
  // arguments. The question must come before "reset".
  services.ConvertComments = [&calls](QChar from, QChar to) { calls.append(QString(from) + to); };
  services.Ask = [&calls](const QString& q) {
    calls.append(q);
    return true;
  };
  services.ResetHints = [&calls] { calls.append("reset"); };
  services.OpenExe = [&calls](const QString& start) {
    calls.append("exe:" + start);
    return QStringLiteral("/opt/inkscape");
  };
  services.DefaultRtfEditor = [] { return QStringLiteral("/usr/bin/libreoffice"); };
  TfrmSetup dialog(services);
  QTest::mouseClick(dialog.Button("Convert ' to ;"), Qt::LeftButton);
  QTest::mouseClick(dialog.Button("Convert ; to '"), Qt::LeftButton);
  QTest::mouseClick(dialog.Button("Reset"), Qt::LeftButton);
  // The current path is handed to OpenExe as its start, and the answer replaces it in the field.
  dialog.SetValue("inkscape_exe", "/old");
  QTest::mouseClick(dialog.Button("inkscape_exe_browse"), Qt::LeftButton);
  QTest::mouseClick(dialog.Button("editor_rtf_default"), Qt::LeftButton);
  EXPECT_EQ(calls, (QStringList{"';", ";'", "Do you want to set all the hints as not viewed?", "reset", "exe:/old"}));
  EXPECT_EQ(dialog.Value("inkscape_exe"), QStringLiteral("/opt/inkscape"));
  EXPECT_EQ(dialog.Value("editor_rtf"), QStringLiteral("/usr/bin/libreoffice"));
  dialog.SetValue("gscript_cmd", "x");
  QTest::mouseClick(dialog.Button("gscript_cmd_default"), Qt::LeftButton);
  EXPECT_TRUE(dialog.Value("gscript_cmd").startsWith("\"#GSCRIPT#\" -dSAFER"));
}

TEST(TestKeys, CodesAddShiftCtrlAndAlt) {
  // The modifiers are added to the key's code: 8192 for Shift, 16384 for Ctrl and 32768 for Alt.
  // F1 counts as 112 here, not as Qt's own much larger key value.
  EXPECT_EQ(ShortcutCodeOf(Qt::Key_A, Qt::NoModifier), 65);
  EXPECT_EQ(ShortcutCodeOf(Qt::Key_F1, Qt::ControlModifier), 112 + 16384);
  EXPECT_EQ(ShortcutCodeOf(Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier), 83 + 8192 + 32768);
  TfrmTestKeys keys;
  keys.show();
  // A press without a release, because letting go of the key clears the result.
  QTest::keyPress(&keys, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(keys.ResultText(), QStringLiteral("Code: ") + QString::number(66 + 16384));
  QTest::keyRelease(&keys, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(keys.ResultText().isEmpty());
}

// The main window keeps its options with defaults of its own: the dialog's
// table must offer the same ones.
TEST(SetupOptions, MainWindowOptionsHaveTheMainWindowsDefaults) {
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    if (row.Store != TSetupStore::AtExitMain) continue;
    const TMainOptionRow* main = nullptr;
    // The keys are plain character pointers, so their contents are compared, not their addresses.
    for (const TMainOptionRow& m : MainOptionRows())
      if (qstrcmp(m.Key, row.Key) == 0) main = &m;
    ASSERT_NE(main, nullptr) << row.Key << " is not an option of the main window";
    EXPECT_STREQ(main->Default, row.Default) << row.Key;
  }
}

TEST(SetupOptions, DataModuleOptionsHaveTheDataModulesDefaults) {
  // A fresh data module still holds its own defaults, which are the ones to compare with.
  TDMBase dm(TDMBaseMode::Detached);
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    if (row.Store != TSetupStore::AtExit) continue;
    EXPECT_EQ(DataModuleOption(dm, QString::fromLatin1(row.Key)), QString::fromUtf8(row.Default)) << row.Key;
  }
}

// Nothing shown in the configuration and the PDF dialogs names a program or
// a folder of another system; an empty program field shows the program this
// system runs in its place.
TEST_F(SetupDialog, ShowsThisSystemsNames) {
  TSetupServices services;
  services.DefaultChrome = [] { return QStringLiteral("/usr/bin/chromium"); };
  TfrmSetup setup(services);
  TfrmSavePDF pdf(TOutputDialogServices{});
  TfrmConvertPDF convert(TOutputDialogServices{});
  // The words are searched inside longer texts and without regard to case, so a caption that
  // speaks of open windows would fail as well.
  const QStringList foreign = {"Gswin32c",          ".exe",     " exe",   "%TEMP%", "GDI+",
                               "Internet Explorer", "Explorer", "Windows"};
  for (QWidget* dialog : std::initializer_list<QWidget*>{&setup, &pdf, &convert}) {
    QStringList shown;
    // The dialogs are not shown, so isVisible() would be false throughout; isHidden() leaves out
    // just the widgets that are hidden themselves.
    for (const QLabel* l : dialog->findChildren<QLabel*>())
      if (!l->isHidden()) shown.append(l->text());
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
      if (!b->isHidden()) shown.append(b->text());
    for (const QComboBox* c : dialog->findChildren<QComboBox*>())
      if (!c->isHidden())
        for (int i = 0; i < c->count(); ++i) shown.append(c->itemText(i));
    for (const QString& text : shown)
      for (const QString& word : foreign) EXPECT_FALSE(text.contains(word, Qt::CaseInsensitive)) << text.toStdString();
  }
  EXPECT_EQ(static_cast<QLineEdit*>(setup.Control("chrome_exe"))->placeholderText(),
            QStringLiteral("/usr/bin/chromium"));
  // Whether gs is installed depends on the machine, so this part is checked only where it is
  // found.
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (!gs.isEmpty()) {
    EXPECT_EQ(static_cast<QLineEdit*>(setup.Control("pdf_convert_exe"))->placeholderText(), gs);
    QStringList placeholders;
    for (const QLineEdit* e : pdf.findChildren<QLineEdit*>()) placeholders.append(e->placeholderText());
    EXPECT_TRUE(placeholders.contains(gs));
  }
}
