// What the program writes into a script, the script's own validation takes:
// every object kind of the visual editor, as its tool adds it and with every
// field of the properties panel given a value, every flag row and text style
// set; the directive wizard's line for each of them and for every directive
// of the vocabulary; the new-deck wizard's starter scripts over a grid of
// choices. Each is validated by the program's own validator, and no line of
// it may be reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "TestSupport.h"
#include "VisualEditorTestBase.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_TLog.h"
#include "ui/u_frmGradient.h"
#include "ui/u_frmWizRect.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualTextStyle.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_WizNewText.h"
#include "visual/u_frmWizKey.h"

using plyvane::test::ScratchDir;

namespace {

// The lines of a validation that name a line of the script ("12: ...").
struct TChecked {
  bool Valid = false;
  QStringList Reported;
};

TChecked Validate(const QString& script, const QString& folder) {
  TLog log;
  TLogLinesList lines;
  log.SetLines(&lines);
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/writers.voz"));
  deck->SetWorkFolder(folder);
  engine.ValidateDeck(*deck, script);
  // Errors only: a warning (an HTML style's tag not defined yet) leaves the
  // deck valid and the visual editor opens on it.
  static const QRegularExpression lineError(QStringLiteral("^\\d+: (?!Warning)"));
  return {deck->Validated, lines.Lines().filter(lineError)};
}

// "12: message" with the script's line 12 after it.
QString Explained(const TChecked& c, const QStringList& script) {
  QStringList out;
  for (const QString& r : c.Reported)
    out.append(r + QStringLiteral("\n    line: ") + script.value(r.section(u':', 0, 0).toInt() - 1));
  return out.join(u'\n');
}

// A value of a line's parameter for the property test: the directive's
// default where it has one, else a value of the kind the panel offers.
QString SampleValue(int row, int position, int type) {
  const QString d = ParameterDefault(row, position);
  if (!d.isEmpty()) return d;
  const TVisualTools& tool = VisualToolRow(type);
  // The range (the first field of a tool with one): every card.
  if (tool.HasRange && position == 0) return QStringLiteral("1-4");
  return QString();
}

// Another value for a field of the properties panel, of the kind the field
// holds; empty for a field left as it is.
QString OtherValue(int row, int type, const TVisualPropertiesModel::TRow& r) {
  const TVisualTools& tool = VisualToolRow(type);
  if (tool.HasRange && r.Field == 0) return QStringLiteral("1-4");
  const TWizExtra extra = TWizExtra(r.Extra);
  if (extra == TWizExtra::Color || extra == TWizExtra::ColorGradient || extra == TWizExtra::ColorGradientEmpty)
    return r.Value == QLatin1String("#00FF00") ? QStringLiteral("#0000FF") : QStringLiteral("#00FF00");
  if (!r.Choices.isEmpty()) return r.Choices.last();
  const QString d = SampleValue(row, r.Field, type);
  if (!d.isEmpty() && d != r.Value) return d;
  const int firstCoord = (tool.HasRange ? 1 : 0) + (HasLeadingDataParameter(QLatin1String(tool.Keyword)) ? 1 : 0);
  if (VisualToolHasCoords(type) && r.Field >= firstCoord && r.Field < firstCoord + 4) return QStringLiteral("10%");
  return QString();
}

class WritersValidate : public VisualEditorTestBase {
 protected:
  // A picture and a text file for the tools that read files.
  void SetUp() override {
    VisualEditorTestBase::SetUp();
    folder_ = ScratchDir();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder_ + QStringLiteral("/pic.png")));
    const struct {
      const char* name;
      const char* text;
    } files[] = {{"pic.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
                  "height=\"8\" fill=\"red\"/></svg>"},
                 {"text.html", "<p>Text</p>"},
                 {"text.rtf", "{\\rtf1 Text}"}};
    for (const auto& f : files) {
      QFile file(folder_ + u'/' + QString::fromLatin1(f.name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(f.text);
    }
  }
  // The file a new VECTOR, HTMLFILE or RTFFILE asks for.
  static QString ToolFile(const QString& keyword) {
    if (keyword == QLatin1String("VECTOR")) return QStringLiteral("pic.svg");
    return keyword == QLatin1String("HTMLFILE") ? QStringLiteral("text.html") : QStringLiteral("text.rtf");
  }

  QString folder_;
};

}  // namespace

// Every object kind: the object its tool adds; one object more for each
// field of the properties panel, given another value of its kind (the
// directive's default, a colour, a place, the range of every card); the
// flag rows of the panel on and off; for texts, every style row. The block,
// with the directive wizard's line of each object below it, validates.
TEST_F(WritersValidate, EveryObjectKindWithEveryPanelFieldAndFlagValidates) {
  const QStringList before = {QStringLiteral("CARDS=4"), QStringLiteral("CARDSIZE=6,9"), QStringLiteral("DPI=100")};
  for (int type = 2; type < VISUAL_TOOL_COUNT; ++type) {
    const QString keyword = QLatin1String(VisualToolRow(type).Keyword);
    if (keyword == QLatin1String("COMMENT")) continue;
    SCOPED_TRACE(keyword.toStdString());
    OpenEditor(100, before, {}, QStringLiteral("writers.voz"), false);
    editor_->ChooseToolFile = &ToolFile;
    const int row = TfrmVisual::KeywordIndex(keyword);
    ASSERT_GT(row, 0);
    const int first = editor_->AddToolObject(type);
    ASSERT_GE(first, 0);
    // The panel's rows of the object as its tool adds it.
    editor_->SelectObject(first);
    TVisualPropertiesModel* panel = editor_->Properties()->Model();
    QList<QPair<int, QString>> values;
    QList<QPair<int, QChar>> flags;
    for (int r = 0; r < panel->rowCount(); ++r) {
      const TVisualPropertiesModel::TRow* p = panel->Row(r);
      if (p->Field < 0) continue;
      if (!p->Letter.isNull()) {
        flags.append({p->Field, p->Letter});
        continue;
      }
      const QString value = OtherValue(row, type, *p);
      if (!value.isEmpty()) values.append({p->Field, value});
    }
    for (const auto& [field, value] : values) {
      const int i = editor_->AddToolObject(type);
      ASSERT_GE(i, 0);
      editor_->SelectObject(i);
      panel->ApplyField(field, value);
    }
    for (const auto& [field, letter] : flags) {
      for (const bool on : {true, false}) {
        const int i = editor_->AddToolObject(type);
        editor_->SelectObject(i);
        panel->ApplyFlag(field, letter, on);
        // Off after on, on the same object.
        if (on) panel->ApplyFlag(field, letter, false);
      }
    }
    if (HasTextStyle(type)) {
      const int i = editor_->AddToolObject(type);
      const struct {
        TTextStyleField field;
        const char* value;
      } styles[] = {{TTextStyleField::Family, "DejaVu Sans"}, {TTextStyleField::Size, "24"},
                    {TTextStyleField::Colour, "#0000FF"},     {TTextStyleField::Bold, "1"},
                    {TTextStyleField::Italic, "1"},           {TTextStyleField::Underline, "1"},
                    {TTextStyleField::Transparent, "0"},      {TTextStyleField::HAlign, "RIGHT"},
                    {TTextStyleField::VAlign, "WWTOP"}};
      for (const auto& s : styles) editor_->SetTextStyle(editor_->IndexOfId(editor_->ObjectId(i)), s.field, s.value);
    }

    // The directive wizard opened on each object and confirmed unchanged.
    QStringList wizardLines;
    for (int i = 0; i < editor_->ObjectCount(); ++i) {
      if (editor_->Block().Objects[i].Type != type) continue;
      TfrmWizKey wizard;
      wizard.SetKeywordIndex(row);
      wizard.SetDeck(deck_.get());
      wizard.SetParameterText(editor_->ParameterFields(i).join(u','));
      wizard.BuildParameterPanels();
      wizardLines.append(wizard.ComposedLine());
    }

    QStringList script = before;
    script.append(QStringLiteral("VISUAL=") + editor_->OptionsLine());
    script += editor_->GetVisualLines();
    script.append(QStringLiteral("ENDVISUAL"));
    script += wizardLines;
    const TChecked checked = Validate(script.join(u'\n'), folder_);
    EXPECT_TRUE(checked.Valid) << script.join(u'\n').toStdString();
    EXPECT_TRUE(checked.Reported.isEmpty()) << Explained(checked, script).toStdString();
  }
}

// The directive wizard's line for every directive, its form left as it
// opens on a new line (the defaults filled in), in a small deck: it is
// refused only for what the user has yet to give (a value the directive has
// no default for, a file, the line that opens or closes its block), never
// for a value the wizard wrote itself.
TEST_F(WritersValidate, EveryDirectiveAsTheWizardWritesItIsRefusedOnlyForWhatTheUserGives) {
  // The shipped layouts, where the program finds them.
  QFile::remove(AppDataFolder() + QStringLiteral("layouts.txt"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLYVANE_TEST_DATA_DIR) + QStringLiteral("/../../data/layouts.txt"),
                          AppDataFolder() + QStringLiteral("layouts.txt")));
  const QStringList before = {QStringLiteral("CARDS=2"), QStringLiteral("CARDSIZE=6,9"), QStringLiteral("DPI=100")};
  OpenEditor(100, before, {}, QStringLiteral("writers.voz"), false);
  // What only the user can give: an empty value, a file or name, a partner line.
  static const QRegularExpression usersPart(QStringLiteral(
      "<>|Invalid empty range|not found|[Mm]issing|lacking|not balanced|before <|must start with|You must use a <"));
  QStringList failed;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(row);
    wizard.SetDeck(deck_.get());
    wizard.SetParameterText(QString());
    wizard.BuildParameterPanels();
    const QString line = wizard.ComposedLine();
    const QStringList script = before + QStringList{line};
    const TChecked checked = Validate(script.join(u'\n'), folder_);
    // A line that gives nothing ("LINKTAB=") is refused as a whole.
    const bool nothingGiven = line.endsWith(u'=');
    for (const QString& said : checked.Reported)
      if (!said.contains(usersPart) && !nothingGiven) failed.append(line + QStringLiteral("  -> ") + said);
    if (!checked.Valid && checked.Reported.isEmpty()) failed.append(line + QStringLiteral("  -> not valid"));
  }
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
  // A line of several values with one default written gives it to each.
  TfrmWizKey margins;
  margins.SetKeywordIndex(IndexOfKeywordName(QStringLiteral("MARGINS")));
  margins.SetParameterText(QString());
  margins.BuildParameterPanels();
  EXPECT_EQ(margins.ComposedLine(), QStringLiteral("MARGINS=1,1,1,1"));
}

// What only the user can give a directive's line, by what its parameter
// names: a file the deck reads (one of the kind the directive reads), a file
// it writes, or a value the vocabulary has no default for. Null: the
// wizard's own value stands.
QString UsersValue(const QString& keyword, const TParaDefault& p) {
  const QString what = VocabText(p.Description).remove(u'"');
  static const QHash<QString, QString> readers = {{QStringLiteral("HTMLFILE"), QStringLiteral("text.html")},
                                                  {QStringLiteral("RTFFILE"), QStringLiteral("text.rtf")},
                                                  {QStringLiteral("VECTOR"), QStringLiteral("pic.svg")},
                                                  {QStringLiteral("BATCH"), QStringLiteral("job.bat")},
                                                  {QStringLiteral("STORELOAD"), QStringLiteral("deck.pvs")},
                                                  {QStringLiteral("INCLUDE"), QStringLiteral("part.voz")},
                                                  {QStringLiteral("COMPARE"), QStringLiteral("part.voz")},
                                                  {QStringLiteral("PLYVANE"), QStringLiteral("part.voz")}};
  if (p.File == FILE_USE_READ || p.File == FILE_USE_READ_AFTER_OUTPUTS)
    return readers.value(keyword, QStringLiteral("pic.png"));
  if (p.File == FILE_USE_WRITE_ANIMATION) return QStringLiteral("out.gif");
  if (p.File != FILE_USE_NONE) return QStringLiteral("out.png");
  // By the parameter's description, then by the directive's.
  static const QHash<QString, QString> values = {{QStringLiteral("range"), QStringLiteral("1-2")},
                                                 {QStringLiteral("source range"), QStringLiteral("1")},
                                                 {QStringLiteral("destination range"), QStringLiteral("2")},
                                                 {QStringLiteral("repetition"), QStringLiteral("3")},
                                                 {QStringLiteral("url"), QStringLiteral("https://example.org/pic.png")},
                                                 {QStringLiteral("folder"), QStringLiteral("art")},
                                                 {QStringLiteral("exp. HTML start"), QStringLiteral("<b>")},
                                                 {QStringLiteral("field"), QStringLiteral("Name")},
                                                 {QStringLiteral("LINKEXEC field"), QStringLiteral("Line")},
                                                 {QStringLiteral("LINKTAB string"), QStringLiteral("TAB")}};
  const auto byKeyword = values.constFind(keyword + u' ' + what);
  if (byKeyword != values.cend()) return *byKeyword;
  return values.value(what);
}

// The line of the directive wizard for a directive given the user's values
// (UsersValue) where the wizard has none: the rest as the wizard writes it.
QString WizardLineWithUsersValues(int row) {
  const TKeyword& k = KeywordRow(row);
  const QString keyword = QString::fromLatin1(k.Name);
  QStringList given;
  for (int slot = 0; slot < k.Mandatory && k.Params[slot] != 0; ++slot) {
    const TParaDefault& p = ParaDefaultRow(k.Params[slot]);
    for (int i = 0; i < ParaValueCount(p); ++i) {
      const QString own = QString::fromLatin1(p.Defaults[std::min(i, 3)]);
      const QString users = UsersValue(keyword, p);
      // "TEXT" stands where the user writes a text of their own.
      const bool placeholder = own.isEmpty() || own == QLatin1String("TEXT") || p.File != FILE_USE_NONE;
      given.append(!users.isNull() && placeholder ? users : QString());
    }
  }
  TfrmWizKey wizard;
  wizard.SetKeywordIndex(row);
  wizard.SetParameterText(given.join(u','));
  wizard.BuildParameterPanels();
  return wizard.ComposedLine();
}

// The lines a directive's line needs around it to mean anything: the block
// it opens, closes or sits in, and the linked file a LINK directive reads.
QStringList InItsPlace(const QString& keyword, const QString& line) {
  const auto block = [](const char* opener) {
    const int row = IndexOfKeywordName(QString::fromLatin1(opener).remove(u'='));
    return WizardLineWithUsersValues(row);
  };
  for (int b = 0; b < BLOCK_OPENER_COUNT; ++b) {
    const QString opener = QString::fromLatin1(BlockOpeners[b]).remove(u'=');
    const QString closer = QString::fromLatin1(BlockClosers[b]);
    if (keyword == opener) return {line, closer};
    if (keyword == closer) return {block(BlockOpeners[b]), line};
  }
  if (keyword == QLatin1String("ELSEIF") || keyword == QLatin1String("ELSE"))
    return {block("IF"), line, QStringLiteral("ENDIF")};
  if (keyword == QLatin1String("CASE")) return {block("SELECT"), line, QStringLiteral("ENDSELECT")};
  if (keyword == QLatin1String("LINK"))
    return {line, QStringLiteral("Name,Count"), QStringLiteral("Fox,2"), QStringLiteral("ENDLINK")};
  if (keyword.startsWith(QLatin1String("LINK"))) return {line, QStringLiteral("LINK=cards.csv")};
  return {line};
}

// The directive wizard's line for every directive once the user has given
// what only the user can (a file, a range, a value with no default, the
// lines of its block): the deck validates with no line reported.
TEST_F(WritersValidate, EveryDirectiveAsTheWizardWritesItWithTheUsersValuesValidates) {
  QFile::remove(AppDataFolder() + QStringLiteral("layouts.txt"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLYVANE_TEST_DATA_DIR) + QStringLiteral("/../../data/layouts.txt"),
                          AppDataFolder() + QStringLiteral("layouts.txt")));
  ASSERT_TRUE(QDir(folder_).mkpath(QStringLiteral("art")));
  ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/pic.png"), folder_ + QStringLiteral("/art/pic.png")));
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"cards.csv", "Name,Count,Line\nFox,2,COMMENT=fox\nBear,1,COMMENT=bear\n"},
               {"part.voz", "CARDS=1\nCARDSIZE=6,9\n"},
               {"job.bat", "true\n"},
               // A card store without rows: its two fields and a row count of 0.
               {"deck.pvs", QByteArray("PVSTORE\x01\x02\0\0\0\x03"
                                       "num\x01\x04"
                                       "card\x02\0\0\0\0",
                                       27)}};
  for (const auto& f : files) {
    QFile file(folder_ + u'/' + QString::fromLatin1(f.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(f.bytes);
  }
  const QStringList before = {QStringLiteral("CARDS=2"), QStringLiteral("CARDSIZE=6,9"), QStringLiteral("DPI=100")};
  QStringList failed;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString keyword = QString::fromLatin1(KeywordRow(row).Name);
    const QStringList script = before + InItsPlace(keyword, WizardLineWithUsersValues(row));
    const TChecked checked = Validate(script.join(u'\n'), folder_);
    if (!checked.Valid || !checked.Reported.isEmpty())
      failed.append(script.mid(before.size()).join(QStringLiteral(" / ")) + QStringLiteral("\n  ") +
                    Explained(checked, script));
  }
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// The new-deck wizard's starter script over a grid of its choices: each
// border, page size, orientation, DPI, unit and base range, with and without
// centring, gaps and a card count, the labels of colours and of a grid, a
// folder of pictures named either way, a linked file laid out with and
// without frames and a visible grid, and the picture and text lines the
// directive wizard gives.
TEST_F(WritersValidate, EveryStarterScriptOfTheNewDeckWizardValidates) {
  const QString link = folder_ + QStringLiteral("/cards.csv");
  {
    QFile f(link);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Name,Cost,Colour,Art\nFox,3,#FF0000,pic.png\nBig bear,5,#00FF00,pic.png\n");
  }
  const auto wizardLine = [](const char* keyword) {
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(IndexOfKeywordName(QString::fromLatin1(keyword)));
    wizard.SetParameterText(QString());
    wizard.BuildParameterPanels();
    return wizard.ComposedLine();
  };
  const QStringList images = {wizardLine("IMAGE")}, texts = {wizardLine("FONT"), wizardLine("TEXT")};
  QList<TWizNewChoices> grid;
  for (int border = 0; border < 4; ++border)
    for (int page = 0; page < 4; ++page)
      for (int units = 0; units < 3; ++units) {
        TWizNewChoices c;
        c.Border = border;
        c.BorderColor = border % 2 ? QStringLiteral("#FF0000") : QString();
        c.BorderThickness = border == 2 ? QStringLiteral("0.1") : QString();
        c.PageSize = page;
        c.PageWidth = QStringLiteral("20");
        c.PageHeight = QStringLiteral("28");
        c.Orientation = (border + page) % 2;
        c.Dpi = (page + units) % 4;
        c.CustomDpi = QStringLiteral("200");
        c.Units = units;
        c.CenterPage = page % 2 == 0;
        c.GapH = units == 1 ? QStringLiteral("0.2") : QStringLiteral("0");
        c.GapV = units == 1 ? QStringLiteral("0.3") : QStringLiteral("0");
        c.CardNumber = border == 3 ? QString() : QStringLiteral("4");
        c.BaseRange = units % 2;
        grid.append(c);
      }
  for (int extra = 0; extra < 8; ++extra) {
    TWizNewChoices c;
    c.CardNumber = QStringLiteral("2");
    c.ImageLines = extra % 2 ? images : QStringList();
    c.TextLines = extra % 3 ? texts : QStringList();
    c.ColorLabels = extra == 1;
    c.GridLabels = extra >= 2 && extra <= 4;
    c.GridRows = QStringLiteral("3");
    c.GridColumns = QStringLiteral("2");
    c.GridVisible = extra == 3;
    c.ImageFolder = extra == 4 || extra == 5 ? folder_ : QString();
    c.ImageName = extra == 5;
    c.LinkFile = extra >= 5 ? link : QString();
    c.AutoLink = extra >= 6;
    c.LinkFrames = extra == 7;
    c.LinkGrid = extra == 6;
    grid.append(c);
  }
  for (TWizNewChoices c : grid) {
    ASSERT_TRUE(ValidateWizardInput(c).isEmpty());
    const QStringList script = ComposeStarterScript(c);
    const TChecked checked = Validate(script.join(u'\n'), folder_);
    EXPECT_TRUE(checked.Valid) << script.join(u'\n').toStdString();
    EXPECT_TRUE(checked.Reported.isEmpty()) << Explained(checked, script).toStdString();
  }
}

// What the pickers hand the wizard validates in the line it goes into: the
// gradient picker's texts (every shape code, a turned gradient, random
// fills with their markers), a colour, the rectangle picker's values at
// each number of decimals, in percent and in the deck's unit, and the
// range picker's ranges.
TEST_F(WritersValidate, EveryPickerValueValidatesInItsLine) {
  QStringList lines;
  const auto rect = [](const QString& x, const QString& y, const QString& w, const QString& h, const QString& fill) {
    return QStringLiteral("RECTANGLE=1-2,%1,%2,%3,%4,%5").arg(x, y, w, h, fill);
  };
  for (const int angle : {0, 45, 359, 360, 361, 362, 363, 364}) {
    TGradientSettings g;
    g.Angle = angle;
    g.Middle = {QStringLiteral("#00FF00")};
    lines.append(rect("0", "0", "1", "1", ComposeGradientText(g)));
  }
  TGradientSettings random;
  random.Random = true;
  random.Stripes = 3;
  random.NoContinuation = true;
  random.Percent = 20;
  random.Smooth = 2;
  random.Noise = 5;
  lines.append(rect("0", "0", "1", "1", ComposeGradientText(random)));
  lines.append(rect("0", "0", "1", "1", QStringLiteral("#12AB9F")));
  for (int decimals = 0; decimals <= 3; ++decimals)
    for (const bool percent : {false, true}) {
      const double scale = percent ? 100.0 / 6 : 1;
      lines.append(rect(PickedValueText(0.123456 * scale, decimals, percent),
                        PickedValueText(1.98765 * scale, decimals, percent),
                        PickedValueText(2.5 * scale, decimals, percent),
                        PickedValueText(3.33333 * scale, decimals, percent), QStringLiteral("#FF0000")));
    }
  // The range picker's text as the wizard puts it into the line.
  TfrmWizRange range;
  range.SetRange(QStringLiteral("1"));
  range.SingleEdit()->setText(QStringLiteral("2"));
  range.AddSingle();
  lines.append(QStringLiteral("RECTANGLE=%1,0,0,1,1,#000000").arg(QuoteIfNeeded(range.Range())));
  range.FromEdit()->setText(QStringLiteral("1"));
  range.ToEdit()->setText(QStringLiteral("2"));
  range.AddRange();
  lines.append(QStringLiteral("RECTANGLE=%1,0,0,1,1,#000000").arg(QuoteIfNeeded(range.Range())));
  const QStringList script =
      QStringList{QStringLiteral("CARDS=2"), QStringLiteral("CARDSIZE=6,9"), QStringLiteral("DPI=50")} + lines;
  const TChecked checked = Validate(script.join(u'\n'), folder_);
  EXPECT_TRUE(checked.Valid) << script.join(u'\n').toStdString();
  EXPECT_TRUE(checked.Reported.isEmpty()) << Explained(checked, script).toStdString();
}
