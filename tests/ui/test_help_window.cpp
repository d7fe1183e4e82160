#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTreeWidget>

#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "foundation/u_Const.h"
#include "ui/u_HelpPages.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_Theme.h"
#include "ui/u_frmHelp.h"
#include "visual/u_frmWizKey.h"

using plyvane::test::DataPath;
using plyvane::test::ScratchDir;

namespace {

// The fixture pages of tests/data/help, with a picture for RECTANGLE's example.
class HelpWindowTest : public MainWindowTestBase {
 protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    pictures = folder + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(qRgb(255, 215, 0));
    ASSERT_TRUE(picture.save(pictures + QStringLiteral("/RECTANGLE_1.png")));
    SetHelpSources(DataPath(QStringLiteral("help")), pictures);
  }
  void TearDown() override { SetHelpSources(QString(), QString()); }

  static QString PictureUrl(const QString& html) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("src=\"(help-picture:[^\"]+)\"")).match(html);
    return m.hasMatch() ? m.captured(1) : QString();
  }

  QString pictures;
};

// The page shown, its text and the picture its first example shows.
struct TShown {
  QString title;
  QString text;
  QImage picture;
};

TShown HelpShown(TfrmHelp& help) {
  TShown s;
  s.title = help.windowTitle();
  s.text = help.Page()->toPlainText();
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("src=\"(help-picture:[^\"]+)\"")).match(help.Page()->toHtml());
  if (m.hasMatch())
    s.picture = help.Page()->document()->resource(QTextDocument::ImageResource, QUrl(m.captured(1))).value<QImage>();
  return s;
}

}  // namespace

// F1 in the editor opens the caret line's page with its example's picture.
TEST_F(HelpWindowTest, F1OpensThePageWithItsPicture) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText("CARDS=1\nRECTANGLE=1,0,0,1,1,#FF0000\n");
  w->CurrentEditor()->GoToLine(1);
  w->Action(QStringLiteral("actHelp"))->trigger();
  TfrmHelp* help = w->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  const TShown shown = HelpShown(*help);
  EXPECT_EQ(shown.title, QStringLiteral("Help: RECTANGLE"));
  EXPECT_TRUE(shown.text.contains(QLatin1String("Family: shapes")));
  EXPECT_TRUE(shown.text.contains(QLatin1String("Draws a rectangle on the cards")));
  EXPECT_TRUE(shown.text.contains(QLatin1String("RECTANGLE=1,0.5,0.5,3,4,#303030,#FFD700,2%")));
  ASSERT_FALSE(shown.picture.isNull());
  EXPECT_EQ(shown.picture.pixel(20, 25), qRgb(255, 215, 0));
  // The index stands at the page shown, its group open.
  QTreeWidgetItem* entry = help->Index()->currentItem();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->data(0, Qt::UserRole).toString().toUpper(), QStringLiteral("RECTANGLE"));
  EXPECT_TRUE(entry->parent() && entry->parent()->isExpanded());

  // A line of a page still to be written shows the page made from the tables.
  w->CurrentEditor()->SetText("CARDS=1\nELLIPSE=1,0,0,1,1,#FF0000\n");
  w->CurrentEditor()->GoToLine(1);
  w->Action(QStringLiteral("actHelp"))->trigger();
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Help: ELLIPSE"));
  EXPECT_TRUE(help->Page()->toPlainText().contains(QLatin1String("Syntax:")));
}

// A link opens the linked page in the same window; Back and Forward return.
TEST_F(HelpWindowTest, LinksBackAndForward) {
  TfrmHelp help;
  ASSERT_TRUE(help.ShowHelp(QStringLiteral("RECTANGLE")));
  EXPECT_FALSE(help.BackAction()->isEnabled());
  // The link to TEXT.md, reached with the keyboard as a reader would.
  help.Page()->setFocus();
  for (int i = 0; i < 20 && !help.Page()->textCursor().charFormat().anchorHref().endsWith(QLatin1String("TEXT.md")); ++i)
    QTest::keyClick(help.Page(), Qt::Key_Tab);
  ASSERT_EQ(help.Page()->textCursor().charFormat().anchorHref(), QStringLiteral("TEXT.md"));
  QTest::keyClick(help.Page(), Qt::Key_Return);
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: TEXT"));
  EXPECT_TRUE(help.Page()->toPlainText().contains(QLatin1String("Writes a text in a box")));
  // The second example draws no picture; the first has none drawn yet.
  EXPECT_TRUE(HelpShown(help).picture.isNull());

  ASSERT_TRUE(help.BackAction()->isEnabled());
  help.BackAction()->trigger();
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: RECTANGLE"));
  EXPECT_FALSE(HelpShown(help).picture.isNull());
  ASSERT_TRUE(help.ForwardAction()->isEnabled());
  help.ForwardAction()->trigger();
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: TEXT"));
}

// The search finds pages by name first, then by a word of their text; the
// index lists pages by family.
TEST_F(HelpWindowTest, SearchAndIndex) {
  TfrmHelp help;
  help.SearchBox()->setText(QStringLiteral("rectang"));
  ASSERT_GT(help.Results()->count(), 0);
  EXPECT_EQ(help.Results()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("RECTANGLE"));
  help.SearchBox()->setText(QStringLiteral("outline fill"));
  QStringList found;
  for (int i = 0; i < help.Results()->count(); ++i) found << help.Results()->item(i)->data(Qt::UserRole).toString();
  EXPECT_TRUE(found.contains(QStringLiteral("RECTANGLE"))) << found.join(u' ').toStdString();
  EXPECT_FALSE(found.contains(QStringLiteral("TEXT")));
  QTest::keyClick(help.SearchBox(), Qt::Key_Return);
  EXPECT_EQ(help.Page()->PageName(), found.first());

  QStringList shapes;
  for (int i = 0; i < help.Index()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* family = help.Index()->topLevelItem(i);
    if (family->text(0) != QLatin1String("shapes")) continue;
    for (int j = 0; j < family->childCount(); ++j) shapes << family->child(j)->text(0);
  }
  EXPECT_EQ(shapes, QStringList{QStringLiteral("RECTANGLE")});
}

// A page's colours come from the palette, so the dark theme needs nothing of its own.
TEST_F(HelpWindowTest, PagesTakeThePalettesColours) {
  for (const bool dark : {false, true}) {
    const QPalette palette = ThemePalette(dark);
    QString html;
    ASSERT_TRUE(HelpPageText(QStringLiteral("RECTANGLE"), palette, html));
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"%1\"").arg(palette.color(QPalette::AlternateBase).name())));
  }
}

// The pages compiled into the program: F1 on a line of a keyword of each
// family opens its page, with its picture drawn at build time.
TEST(HelpWindowPages, EachFamilyOpensWithItsPicture) {
  SetHelpSources(QString(), QString());
  ASSERT_TRUE(LoadHelpPictures(QFileInfo(QStringLiteral(PLYVANE_BINARY)).absolutePath() +
                               QStringLiteral("/data/help-pictures.rcc")));
  // A script line naming a page's keyword: a directive's line or a function's call.
  auto lineOf = [](const QString& name) {
    const QString keyword = HelpPageTitle(name);
    for (const QString& line : {keyword + QStringLiteral("=1"), QStringLiteral("[x]=") + keyword + QStringLiteral("(1)")})
      if (HelpPageName(HelpKeywordForLine(line)) == name) return line;
    return QString();
  };
  QMap<QString, QString> byFamily;  // family -> a page of it with a drawn example
  for (const QString& name : HelpPageNames()) {
    QString markdown;
    if (!HelpPageMarkdown(name, markdown) || byFamily.contains(HelpPageFamily(name)) || lineOf(name).isEmpty()) continue;
    const THelpPage page = ParseHelpPage(markdown);
    for (const THelpExample& example : page.Examples)
      if (example.Picture && !HelpPicture(HelpPictureName(name, example.Number)).isNull()) {
        byFamily.insert(page.Family, name);
        break;
      }
  }
  if (byFamily.isEmpty()) GTEST_SKIP() << "no page with a drawn example is written yet";
  TfrmHelp help;
  for (auto it = byFamily.cbegin(); it != byFamily.cend(); ++it) {
    const QString keyword = HelpKeywordForLine(lineOf(it.value()));
    ASSERT_TRUE(help.ShowHelp(keyword)) << it.key().toStdString();
    const TShown shown = HelpShown(help);
    EXPECT_EQ(shown.title, QStringLiteral("Help: ") + keyword);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Family: ") + it.key())) << keyword.toStdString();
    EXPECT_FALSE(shown.picture.isNull()) << keyword.toStdString();
  }
}

// The language basics open the index, and every page's parameter table
// leads to them; a basics page has no such line.
TEST(HelpWindowPages, ParameterTablesLeadToTheLanguageBasics) {
  SetHelpSources(QString(), QString());
  TfrmHelp help;
  ASSERT_GT(help.Index()->topLevelItemCount(), 0);
  QTreeWidgetItem* first = help.Index()->topLevelItem(0);
  EXPECT_EQ(first->text(0), QStringLiteral("basics"));
  ASSERT_GT(first->childCount(), 1);
  EXPECT_EQ(first->child(0)->data(0, Qt::UserRole).toString(), HelpBasicsPage());
  const QString lead = QStringLiteral("How ranges, sequences, labels, expressions, units and colours are written");
  // Every basics page and every fifth other page with a parameter table
  // (drawing them all takes long under the sanitizers).
  int tables = 0, seen = 0;
  for (const QString& name : HelpPageNames()) {
    QString markdown, html;
    if (!HelpPageMarkdown(name, markdown) || !markdown.contains(QLatin1String("\n## Parameters"))) continue;
    if (HelpPageFamily(name) != QLatin1String("basics") && seen++ % 5 != 0) continue;
    ASSERT_TRUE(HelpPageText(name, html));
    const bool basics = HelpPageFamily(name) == QLatin1String("basics");
    EXPECT_EQ(html.contains(lead), !basics) << name.toStdString();
    if (!basics) ++tables;
  }
  EXPECT_GT(tables, 20);
  // Followed from RECTANGLE's page as a reader would.
  ASSERT_TRUE(help.ShowHelp(QStringLiteral("RECTANGLE")));
  help.Page()->setFocus();
  for (int i = 0; i < 40 && !help.Page()->textCursor().charFormat().anchorHref().endsWith(QLatin1String("language.md"));
       ++i)
    QTest::keyClick(help.Page(), Qt::Key_Tab);
  ASSERT_EQ(help.Page()->textCursor().charFormat().anchorHref(), QStringLiteral("language.md"));
  QTest::keyClick(help.Page(), Qt::Key_Return);
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: The script language"));
}

// A pipe written "\\|" in a table cell, in a code span too, shows as "|".
TEST(HelpWindowPages, EscapedPipesInTablesShowAsPipes) {
  SetHelpSources(QString(), QString());
  for (const QString& name : {QStringLiteral("PRINT"), QStringLiteral("FONT")}) {
    QString html;
    ASSERT_TRUE(HelpPageText(name, html));
    QTextDocument shown;
    shown.setHtml(html);
    const QString text = shown.toPlainText();
    EXPECT_FALSE(text.contains(QLatin1String("\\|"))) << name.toStdString();
    EXPECT_TRUE(text.contains(name == QLatin1String("PRINT") ? QLatin1String("range | DUPLEX | FOLD | COMPARE")
                                                             : QLatin1String("(10|12|14)")))
        << name.toStdString();
  }
}

// A label function's example writes its result to the build log, not on the
// card: its page shows those lines, drawn with the pictures at build time.
TEST(HelpWindowPages, AnExampleShowsWhatItWritesToTheLog) {
  SetHelpSources(QString(), QString());
  ASSERT_TRUE(LoadHelpPictures(QFileInfo(QStringLiteral(PLYVANE_BINARY)).absolutePath() +
                               QStringLiteral("/data/help-pictures.rcc")));
  EXPECT_EQ(HelpExampleLog(QStringLiteral("RANGEADD"), 1), QStringLiteral("1-5,9"));
  EXPECT_EQ(HelpExampleLog(QStringLiteral("RECTANGLE"), 1), QString());  // it writes nothing
  QString html;
  ASSERT_TRUE(HelpPageText(QStringLiteral("RANGEADD"), html));
  QTextDocument shown;
  shown.setHtml(html);
  const QString text = shown.toPlainText();
  const qsizetype log = text.indexOf(QLatin1String("The build log shows:"));
  ASSERT_GT(log, 0) << text.toStdString();
  EXPECT_GT(text.indexOf(QLatin1String("1-5,9"), log), log) << text.toStdString();
}

// The directive wizard's Help shows its directive's page, in one window
// however often it is pressed.
TEST_F(HelpWindowTest, TheWizardsHelpShowsItsDirectivesPage) {
  TfrmWizKey wizard;
  wizard.SetKeywordIndex(IndexOfKeywordName(QStringLiteral("RECTANGLE")));
  QPushButton* button = nullptr;
  for (QPushButton* b : wizard.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Help (F1)")) button = b;
  ASSERT_NE(button, nullptr);
  button->click();
  button->click();
  const QList<TfrmHelp*> windows = wizard.findChildren<TfrmHelp*>();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_TRUE(windows[0]->isVisible());
  const TShown shown = HelpShown(*windows[0]);
  EXPECT_EQ(shown.title, QStringLiteral("Help: RECTANGLE"));
  EXPECT_FALSE(shown.picture.isNull());
}

namespace {

// The lines of a table's cells that start inside a word: the column was
// too narrow for it.
int BrokenWordsInTables(const QTextDocument& document) {
  int broken = 0;
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        for (QTextBlock b = document.findBlock(cell.firstPosition()); b.isValid() && b.position() < cell.lastPosition();
             b = b.next()) {
          const QString text = b.text();
          for (int i = 1; b.layout() && i < b.layout()->lineCount(); ++i) {
            const int at = b.layout()->lineAt(i).textStart();
            if (at > 0 && at < text.size() && text[at - 1].isLetterOrNumber() && text[at].isLetterOrNumber()) ++broken;
          }
        }
      }
  }
  return broken;
}

}  // namespace

// On a laptop's screen (1366 by 768) the help window opens wide enough for
// a page's parameter table (no word broken over two lines, nothing to scroll
// sideways) and comes back at the size it was given. The screen is the
// offscreen platform's, set up for a run of this test alone.
TEST_F(HelpWindowTest, OpensWideEnoughForATableAndKeepsItsSize) {
  if (!qEnvironmentVariableIsSet("PLYVANE_LAPTOP_SCREEN")) {
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    QProcess run;
    QProcessEnvironment env = plyvane::test::ChildTestEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    env.insert(QStringLiteral("PLYVANE_LAPTOP_SCREEN"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=HelpWindowTest.OpensWideEnoughForATableAndKeepsItsSize")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return;
  }
  SetHelpSources(QString(), QString());
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
  QSize kept;
  {
    TfrmHelp help;
    ASSERT_TRUE(help.ShowHelp(QStringLiteral("RECTANGLE")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    QApplication::processEvents();
    THelpBrowser* page = help.Page();
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(BrokenWordsInTables(*page->document()), 0) << help.width() << " x " << help.height();
    help.resize(help.width() - 37, help.height() - 23);
    kept = help.size();
    help.hide();
  }
  TfrmHelp again;
  EXPECT_EQ(again.size(), kept);
}
