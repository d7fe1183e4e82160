/*
 * Fills the program's dialogs with fixed sample values, block by block, and has one shared
 * TScreenshotFolder save their pictures under short names. The blocks bound the lives of the
 * windows, so those of one group are gone before the next group is made. Two helpers supply data:
 * a small workbook for the editors of linked sheets and card stores for the deck comparison. Some
 * pictures are saved without the shared folder object, here or in functions of other modules, so
 * failures gather in two counts that are added on return.
 */
#include "mainwindow/u_DialogScreenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QThread>
#include <functional>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_Encoding.h"
#include "linkdata/u_TWorkbook.h"
#include "mainwindow/u_OutputScreenshots.h"
#include "playtest/u_PlaytestScreenshots.h"
#include "playtest/u_frmTable.h"
#include "ui/u_ScreenshotFolder.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmDeckCompare.h"
#include "ui/u_frmDirect.h"
#include "ui/u_frmEditLink.h"
#include "ui/u_frmGameIcons.h"
#include "ui/u_frmGradient.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmInfo.h"
#include "ui/u_frmInput.h"
#include "ui/u_frmLabel.h"
#include "ui/u_frmPlaceholders.h"
#include "ui/u_frmSetup.h"
#include "ui/u_frmSmallDialogs.h"
#include "ui/u_frmWizRect.h"
#include "visual/u_VisualScreenshot.h"
#include "visual/u_VisualScreenshots.h"
#include "visual/u_frmWizKey.h"
#include "visual/u_frmWizLib.h"
#include "visual/u_frmWizNew.h"

namespace {

// A small workbook of cards: name, copies, text and cost.
TWorkbook SampleWorkbook() {
  TWorkbook book;
  TSheet sheet{QStringLiteral("Cards"), {}};
  // The first row holds the column names, which later code refers to ("Copies"). The width is
  // fixed at four: a row with fewer texts would end in null pointers, which become empty cells.
  const char* const rows[][4] = {{"Name", "Copies", "Text", "Cost"},
                                 {"Knight", "2", "Moves in an L shape", "3"},
                                 {"Bishop", "2", "Moves diagonally", "3"},
                                 {"Rook", "1", "Moves in straight lines", "5"}};
  for (const auto& row : rows) {
    TRowCells cells;
    for (const char* text : row) {
      TCell cell;
      // Figures such as "2" and "3" are stored as text too; no cell of the sample is numeric.
      cell.Kind = TCellKind::Text;
      cell.Text = QString::fromLatin1(text);
      cells.append(cell);
    }
    sheet.Rows.append(cells);
  }
  book.Sheets.append(sheet);
  return book;
}

// Makes a store of three cards, in which only card 2 takes the given colour; 1 and 3 are dark
// green. Two stores made with different colours therefore differ in exactly one card, which gives
// the comparison something to show. The caller owns the store and must keep it alive while a
// window holds its pointer.
std::unique_ptr<TDMData> SampleStore(int deck, QColor color) {
  auto store = std::make_unique<TDMData>(deck, QStringLiteral("SHOT"), TDMDataSettings());
  store->OpenStore();
  for (int n = 1; n <= 3; ++n) {
    store->AppendCard(n);
    store->EditCard();
    QImage card(100, 140, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must cover the card before it is stored.
    card.fill(n == 2 ? color : QColor(Qt::darkGreen));
    store->SetCardImage(card);
    store->PostCard();
  }
  store->First();
  return store;
}

}  // namespace

int SaveDialogScreenshots(const QString& folder) {
  TScreenshotFolder pictures(folder);
  // Captures `pictures` by reference, so whatever is shot through it, also from
  // ShootVisualEditor() below, is counted by the same object.
  auto shoot = [&](QWidget& w, const char* name) { pictures.Shoot(w, name); };
  const QDir dir(folder);
  // Counts only what bypasses `pictures`: files saved directly here and the failures other
  // functions report.
  int failed = 0;

  {
    TfrmSetup setup;
    // The tab names give the file names and their positions select the pages, so both must be in
    // the same order. A tab named "Fonts" would be saved as "setup_fonts".
    const QStringList tabs = SetupTabs();
    for (int i = 0; i < tabs.size(); ++i) {
      setup.Pages()->setCurrentIndex(i);
      // The array is a named variable because shoot() takes a bare pointer into it.
      const QByteArray name = "setup_" + tabs[i].toLower().toLatin1();
      shoot(setup, name.constData());
    }
  }
  {
    TfrmColor color;
    color.SetColorText(QStringLiteral("#4682B4"));
    shoot(color, "color");
  }
  // Declared outside the block so that it outlives the dialog that receives its address.
  TDeck deck;
  {
    TfrmGradient gradient;
    gradient.SetDeck(&deck);
    gradient.ParseGradient(QStringLiteral("#0000FF#FFFF00#FF0000@45"));
    shoot(gradient, "gradient");
  }
  {
    TfrmWizRect rect;
    rect.SetCardWidth(6.3);
    rect.SetCardHeight(8.8);
    rect.SetUnit({kUnitCm});
    rect.SetPickMode(1);
    rect.LayoutCard();
    rect.Preset(QStringLiteral("Half top"));
    shoot(rect, "rectangle");
    TfrmWizRange range;
    range.SetRange(QStringLiteral("1,3-7"));
    shoot(range, "range");
  }
  {
    TfrmLabel label;
    // The two lists run in parallel: the second label, "[cost]", has the second entry, "1|2|3",
    // with "|" between the values.
    label.Fill({QStringLiteral("[name]"), QStringLiteral("[cost]"), QStringLiteral("[color]")},
               {QStringLiteral("Knight|Bishop|Rook"), QStringLiteral("1|2|3"), QStringLiteral("#FF0000|#00FF00")}, true,
               false);
    label.SelectByName(QStringLiteral("[name]"));
    shoot(label, "label");
    // The input dialog with choice captions longer than a column's least width.
    TInputRequest request;
    TInputRow name;
    name.Name = QStringLiteral("TITLE");
    name.Prompt = QStringLiteral("Title");
    name.Value = QStringLiteral("Knight");
    name.LineIndex = QStringLiteral("1");
    // Copied before the choices are set, so only the metal row has RadioItems; a field not set
    // again below keeps the title row's value.
    TInputRow metal = name;
    metal.Name = QStringLiteral("METAL");
    metal.Prompt = QStringLiteral("Metal");
    // The same colour as the "Gold" choice below, so the value matches one of the choices.
    metal.Value = QStringLiteral("#F1C40F");
    metal.LineIndex = QStringLiteral("2");
    metal.RadioItems = QStringLiteral("Gold(#F1C40F)|Silver(#BDC3C7)|Bronze(#CD7F32)|Copper(#B87333)");
    request.Rows = {name, metal};
    TfrmInput input;
    input.SetRequest(request);
    shoot(input, "input");
    TfrmInsertICONimg icon;
    shoot(icon, "insert_icon");
    TfrmInsertHTMLimg html;
    shoot(html, "insert_htmlimage");
  }
  {
    TfrmHelp help;
    help.ShowHelp(QStringLiteral("RECTANGLE"));
    shoot(help, "help");
    TfrmSymbol symbol;
    symbol.resize(640, 420);
    shoot(symbol, "symbol");
    TfrmGotoCard card;
    card.SetLimits(1, 54);
    card.SetPosition(12);
    shoot(card, "goto_card");
    TfrmGoto line;
    line.SetLine(42);
    shoot(line, "goto_line");
    TfrmMessage message;
    message.SetTitle(QStringLiteral("Loading fonts..."));
    message.SetMessage(QStringLiteral("2/5 Runes.ttf"), true);
    shoot(message, "message");
    TfrmWait wait;
    shoot(wait, "wait");
  }
  {
    TfrmPlaceholders holders;
    holders.Add(QStringLiteral("/home/user/deck/images/knight.png"));
    holders.Add(QStringLiteral("/home/user/deck/images/rook.jpg"));
    shoot(holders, "placeholders");
  }
  {
    // Both stores are declared before the dialog, which gets plain pointers to them: locals are
    // destroyed in reverse order, so the dialog goes first.
    auto a = SampleStore(901, Qt::darkRed);
    auto b = SampleStore(902, Qt::darkBlue);
    TfrmDeckCompare compare;
    compare.AddColumn(a.get(), 1.4, QStringLiteral("heroes.voz"));
    compare.AddColumn(b.get(), 1.4, QStringLiteral("heroes-v2.voz"));
    // A column may come without a store; this one has only its caption.
    compare.AddColumn(nullptr, 1.4, QStringLiteral("New deck"));
    compare.Navigate(0, 2);
    shoot(compare, "compare");
  }
  if (!SaveTableScreenshot(dir.filePath(QStringLiteral("virtual_table.png")))) ++failed;
  {
    TInfoFigures figures;
    figures.CardsBuilt = 12345;
    figures.BuildsThisRun = 3;
    figures.BuildsEver = 120;
    TfrmInfo info(figures);
    shoot(info, "about");
    TfrmWoow woow;
    woow.resize(640, 400);
    woow.show();
    woow.Restart();
    // No event loop runs here, so the animation gets its events only from processEvents();
    // sleeping alone would deliver none. Sixty rounds of 10 ms give it at least 0.6 seconds before
    // the picture is taken.
    for (int i = 0; i < 60; ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    if (!woow.Picture().save(dir.filePath(QStringLiteral("about_animation.png")), "PNG")) ++failed;
  }
  {
    TfrmGameIcons icons;
    icons.LoadIconList(QStringLiteral("DejaVu Sans"), false);
    icons.SetIconLines({QStringLiteral("HTMLKEY=,(spade),\"&#x2660;\",gameicons"),
                        QStringLiteral("HTMLKEY=,(heart),\"&#x2665;\",gameicons"),
                        QStringLiteral("HTMLKEY=,(star),\"&#x2605;\",gameicons")});
    // Row 0 exists only once the lines above are set; here it is the spade.
    icons.List()->setCurrentRow(0);
    icons.resize(620, 360);
    shoot(icons, "icon_font");
  }
  {
    // The data editors on sample files in a scratch folder.
    const QString work = QDir(folder).filePath(QStringLiteral("linked"));
    // The sample files go below the picture folder and stay there afterwards; nothing here removes
    // them.
    QDir().mkpath(work);
    const QString csv = work + QStringLiteral("/cards.csv");
    // The Bishop's text is in quotes because it contains a comma, which would otherwise split it
    // into two fields.
    WriteTextFileAtomic(csv,
                        QStringLiteral("Name,Cost,Text\r\nKnight,3,Moves in an L shape\r\nBishop,3,\"Moves, "
                                       "diagonally\"\r\n;Rook,5,Moves in straight lines\r\nQueen,9,Any way\r\n"),
                        TTextFormat());
    TfrmEditLink grid;
    grid.SetFileName(csv);
    // If the file does not load, the picture is left out and the count stays as it is; the two
    // sheet windows below work the same way.
    if (grid.LoadLinkFile()) {
      grid.resize(820, 420);
      grid.SelectCell(1, 2);
      shoot(grid, "edit_link");
    }
    const QString xlsm = work + QStringLiteral("/cards.xlsm");
    // The same sample workbook is written twice, as .xlsm for this window and as .xlsx for the
    // card row editor.
    SaveXlsx(SampleWorkbook(), xlsm);
    TfrmEditADO sheet;
    if (sheet.OpenSheet(xlsm, QString())) {
      sheet.resize(820, 420);
      shoot(sheet, "edit_link_readonly");
    }
    TfrmEditLinkAdd add;
    add.NameEdit()->setText(QStringLiteral("Power"));
    shoot(add, "edit_link_column");
    TfrmEditLinkDel pick({QStringLiteral("Name"), QStringLiteral("Cost"), QStringLiteral("Text")});
    // The dialog receives only the column names, so the caller's title says what the choice is
    // for. Row 1 is "Cost", counted from 0.
    pick.setWindowTitle(QStringLiteral("Rename column"));
    pick.List()->setCurrentRow(1);
    shoot(pick, "edit_link_pick");
    const QString xlsx = work + QStringLiteral("/cards.xlsx");
    SaveXlsx(SampleWorkbook(), xlsx);
    TfrmDirect direct;
    direct.SetFileName(xlsx);
    // The file and the field are set before LoadSheet(), the card only after it has succeeded.
    direct.SetMultiField(QStringLiteral("Copies"));
    direct.resize(380, 190);
    if (direct.LoadSheet()) {
      direct.SetCard(3);
      shoot(direct, "card_row_editor");
    }
  }
  {
    TfrmTestKeys keys;
    shoot(keys, "test_keys");
  }
  {
    TfrmWizKey wizard;
    // The keyword is looked up by name, so the picture does not depend on its position in the
    // vocabulary. The text that follows is only what stands after "TEXT=" in a script line.
    wizard.SetKeywordIndex(IndexOfKeywordName(QStringLiteral("TEXT")));
    wizard.SetParameterText(QStringLiteral("1,\"Hello there\",0.2,0.5,2.2,1,LEFT,CENTER"));
    wizard.SetPreviewScript({QStringLiteral("CARDS=1"), QStringLiteral("CARDSIZE=2.5,3.5"), QStringLiteral("DPI=100"),
                             QStringLiteral("RECTANGLE=1,0.1,0.1,2.3,3.3,#FFE4B5,#8B4513,0.05"),
                             QStringLiteral("FONT=Liberation Sans,10,B,#000080")},
                            QDir::tempPath(), -1);
    // Built after the keyword, its parameters and the script are in place.
    wizard.BuildParameterPanels();
    wizard.resize(1180, 580);
    // The card is drawn before the picture, not when the window's pause ends.
    wizard.RefreshPreview();
    shoot(wizard, "directive_wizard");
  }
  {
    // A RENDER line past the deck's last card: the first card and the warning.
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(IndexOfKeywordName(QStringLiteral("RENDER")));
    // With CARDS=8 below, the range 6 to 12 asks for four cards, 9 to 12, that the deck does not
    // have.
    wizard.SetParameterText(QStringLiteral("6,12,\"Last cards\""));
    wizard.SetPreviewScript({QStringLiteral("CARDS=8"), QStringLiteral("CARDSIZE=2.5,3.5"), QStringLiteral("DPI=100"),
                             QStringLiteral("RECTANGLE=1-8,0.2,0.2,2.1,3.1,#3060C0")},
                            QDir::tempPath(), -1);
    wizard.BuildParameterPanels();
    wizard.resize(1180, 580);
    wizard.RefreshPreview();
    shoot(wizard, "directive_wizard_render");
  }
  {
    TfrmWizNew wizard;
    wizard.ImageList()->addItem(QStringLiteral("IMAGE=1,emblem.png,1,1,4,4"));
    wizard.TextList()->addItems({QStringLiteral("FONT=Arial,14,BT,#202020"), QStringLiteral("TEXT=1,Title,0,0,6,1")});
    // A template chosen shows that the shipped templates were found.
    QComboBox* poker = wizard.TemplateBox(QStringLiteral("Print & Play"));
    // Takes the second entry when there is one. With a single entry the index is 0, and with an
    // empty box it is -1, which QComboBox accepts as no selection.
    poker->setCurrentIndex(std::min(1, poker->count() - 1));
    for (int page = 0; page < wizard.Pages()->count(); ++page) {
      wizard.Pages()->setCurrentIndex(page);
      // Pages count from 0 but files from 1, so page 0 becomes "new_deck_wizard_1". The temporary
      // byte array lives until the call has returned, which keeps its pointer valid.
      shoot(wizard, QStringLiteral("new_deck_wizard_%1").arg(page + 1).toLatin1().constData());
    }
  }
  {
    // The library is given a path of its own in the temporary folder.
    TfrmWizLib library(nullptr, QDir::temp().filePath(QStringLiteral("plyvane-shot-lib.txt")));
    library.List()->setCurrentRow(0);
    shoot(library, "library");
  }
  // Failures in here reach `pictures` through the lambda, while the three calls below return
  // counts of their own.
  ShootVisualEditor(shoot);
  failed += SaveOutputWindowScreenshots(folder);
  failed += SavePlaytestScreenshots(folder);
  failed += SaveVisualEditorScreenshots(folder);
  // Failed() is read last, when nothing more will be shot.
  return failed + pictures.Failed();
}
