#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "ui/u_HelpPages.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmDeckCompare.h"
#include "ui/u_frmGameIcons.h"
#include "ui/u_frmGradient.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmInfo.h"
#include "ui/u_frmPlaceholders.h"
#include "ui/u_frmSmallDialogs.h"

TEST(HelpWindow, PagesByKeyword) {
  EXPECT_EQ(HelpPageName("UNIT"), QStringLiteral("UNITX"));
  EXPECT_EQ(HelpPageName("end"), QStringLiteral("ENDX"));
  TfrmHelp help;
  ASSERT_TRUE(help.ShowHelp("UNIT"));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: UNIT"));
  EXPECT_TRUE(help.Page()->toPlainText().contains("UNIT"));
  ASSERT_TRUE(help.ShowHelp("rectangle"));
  EXPECT_TRUE(help.Page()->toPlainText().contains("RECTANGLE"));
  EXPECT_TRUE(help.isVisible());
  for (const char* page : {"MACRO", "END", "editor"}) EXPECT_TRUE(help.ShowHelp(page)) << page;
  EXPECT_FALSE(help.ShowHelp("NOSUCHWORD"));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Help: editor"));
  help.findChildren<QPushButton*>().first()->click();
  EXPECT_FALSE(help.isVisible());
}

TEST(HelpWindow, KeywordOfALine) {
  const struct {
    const char* line;
    const char* keyword;
  } cases[] = {
      {"  rectangle=1,0,0,1,1,#000000", "RECTANGLE"},
      {"MACRO=draw", "MACRO"},
      {"END", "END"},
      {"[x]=CALC(S, 1, 2) + AUTORANGE(3)", "CALC"},
      {"[x]=autorange(3) calc(", "AUTORANGE"},
      {"; just a comment", "editor"},
      {"", "editor"},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpKeywordForLine(c.line), QString::fromLatin1(c.keyword)) << c.line;
}

TEST(SymbolPicker, CharactersAndEscapes) {
  TfrmSymbol d;
  EXPECT_EQ(d.Grid()->item(0, 0)->text(), QStringLiteral(" "));
  EXPECT_EQ(d.Grid()->item(13, 15)->text(), QString(QChar(0xFF)));
  EXPECT_EQ(d.Grid()->item(6, 0)->text(), QString(QChar(0x20AC)));  // code 128: the euro sign
  d.SetSampleCode(32);
  d.Down();
  EXPECT_EQ(d.SampleCode(), 32);
  d.SetSampleCode(255);
  d.Up();
  EXPECT_EQ(d.SampleCode(), 255);
  d.Grid()->setCurrentCell(2, 1);  // 32 + 32 + 1 = "A"
  EXPECT_EQ(d.SampleCode(), 65);
  d.SetSymbolStyle(1);
  d.Button("Insert")->click();
  EXPECT_EQ(d.Result(), QStringLiteral("\\65\\"));
  TfrmSymbol plain;
  plain.SetSymbolFont("No Such Font Family Here");
  EXPECT_FALSE(plain.SymbolFont().isEmpty());
  plain.SetSampleCode(0xE7);
  plain.Button("Insert")->click();
  EXPECT_EQ(plain.Result(), QString(QChar(0xE7)));
}

TEST(GotoDialogs, CardAndLine) {
  TfrmGotoCard card;
  QList<int> moves;
  card.OnMove = [&moves](int n) { moves.append(n); };
  card.SetLimits(1, 10);
  card.SetPosition(4);
  card.Edit()->setText("0");
  card.GoTo();
  EXPECT_TRUE(card.Confirmed());
  EXPECT_EQ(card.Position(), 1);
  EXPECT_EQ(moves, (QList<int>{4, 1}));

  TfrmGoto line;
  line.SetLine(7);
  for (int i = 0; i < 3; ++i) {
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&line, &wheel);
  }
  EXPECT_EQ(line.Line(), 10);
  line.show();
  // Shown, the number is selected: what is typed replaces it ("14", not "1014").
  QTest::keyClicks(line.Number(), QStringLiteral("14"));
  EXPECT_EQ(line.Line(), 14);
  QTest::keyClick(line.Number(), Qt::Key_Return);
  EXPECT_TRUE(line.Confirmed());

  TfrmGotoCard shown;
  shown.SetLimits(1, 40);
  shown.SetPosition(28);
  shown.show();
  QTest::keyClicks(shown.Edit(), QStringLiteral("14"));
  EXPECT_EQ(shown.Edit()->text(), QStringLiteral("14"));
}

TEST(MessageWindows, Texts) {
  TfrmMessage m;
  m.SetTitle("Loading fonts...");
  m.SetMessage("1/3 a.ttf", false);
  EXPECT_EQ(m.Message(), QStringLiteral(" 1/3 a.ttf"));
  EXPECT_EQ(m.windowTitle(), QStringLiteral("Loading fonts..."));
  TfrmWait w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Please wait..."));
  w.SetText("Print preview");
  EXPECT_EQ(w.Text(), QStringLiteral("Print preview"));
}

TEST(Placeholders, CreateSelectAndKeepWhatCannotBeWritten) {
  const QString dir = plyvane::test::ScratchDir();
  TDeck deck;
  TfrmPlaceholders w;
  QStringList messages;
  w.Message = [&messages](const QString& t) { messages.append(t); };
  w.SetDeck(&deck);
  const QString png = dir + "/new/a.png", svg = dir + "/b.svg", jpg = dir + "/c.jpg", gone = dir + "/none/d.gif";
  for (const QString& f : {png, svg, jpg, gone}) w.Add(f);
  // "Select image...": the picture is copied there.
  const QString source = dir + "/source.jpg";
  QImage(4, 4, QImage::Format_RGB32).save(source);
  w.OpenPicture = [&source](const QString& filter) {
    EXPECT_EQ(filter, QStringLiteral("JPEG Image File (*.jpg; *.jpeg)|*.jpg;*.jpeg"));
    return source;
  };
  w.List()->setCurrentRow(int(w.Entries().indexOf(jpg)));
  w.SelectImage();
  EXPECT_TRUE(QFile::exists(jpg));
  EXPECT_FALSE(w.Entries().contains(jpg));
  EXPECT_TRUE(messages.isEmpty());
  // A copy that cannot be made keeps the entry and says why.
  const QString nowhere = dir + "/nowhere/e.jpg";
  w.Add(nowhere);
  w.List()->setCurrentRow(int(w.Entries().indexOf(nowhere)));
  w.SelectImage();
  EXPECT_TRUE(w.Entries().contains(nowhere));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("does not exist"))) << messages[0].toStdString();
  messages.clear();
  // "All" writes every entry from the last one up, an SVG drawing too.
  const QString tiff = dir + "/f.tiff";
  w.Add(tiff);
  w.CreateAll();
  EXPECT_EQ(QImage(png).size(), QSize(300, 300));
  EXPECT_EQ(QImage(png).pixel(150, 150), qRgb(255, 255, 255));
  EXPECT_TRUE(QFile::exists(gone));  // its folder is made
  EXPECT_TRUE(QFile::exists(svg));
  // A kind no empty picture is made of stays, with the reason.
  EXPECT_EQ(w.Entries(), QStringList{tiff});
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("f.tiff"));
  EXPECT_EQ(TfrmPlaceholders::FilterFor("x.svg"), QStringLiteral("SVG Drawing (*.svg)|*.svg"));
}

namespace {

std::unique_ptr<TDMData> Store(int deck, const QList<QRgb>& cards) {
  TDMDataSettings settings;
  auto store = std::make_unique<TDMData>(deck, QString(), settings);
  store->OpenStore();
  for (int i = 0; i < cards.size(); ++i) {
    store->AppendCard(i + 1);
    store->EditCard();
    QImage image(10, 14, QImage::Format_RGB32);
    image.fill(cards[i]);
    store->SetCardImage(image);
    store->PostCard();
  }
  return store;
}

QRgb Shown(const TDeckCompareView& v) {
  return v.Image->pixmap().toImage().pixel(2, 2);
}

}  // namespace

TEST(DeckCompare, LinkedColumnsShowWhereTwoDecksDiffer) {
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  auto a = Store(1, {red, red, red});
  auto b = Store(2, {red, blue, red});
  auto empty = Store(3, {});
  TfrmDeckCompare w;
  w.AddColumn(a.get(), 1.4, QStringLiteral("a.voz"));
  w.AddColumn(b.get(), 1.4, QStringLiteral("b.voz"));
  w.AddColumn(empty.get(), 1.0, QStringLiteral("new.voz"));
  // Each column is named over its card; a deck with no cards says so.
  EXPECT_EQ(w.View(1).Name->text(), QStringLiteral("b.voz"));
  EXPECT_EQ(w.View(1).Name->geometry(), QRect(200, 0, 200, 17));
  EXPECT_EQ(w.View(0).Image->geometry(), QRect(0, 17, 200, 280));
  EXPECT_EQ(w.View(1).Navigator->geometry(), QRect(200, 314, 200, 30));
  EXPECT_FALSE(w.View(2).Navigator->isEnabled());
  EXPECT_EQ(w.View(2).Image->text(), QStringLiteral("Not built"));

  QStringList differences;
  for (int card = 1; card <= 3; ++card) {
    if (Shown(w.View(0)) != Shown(w.View(1))) differences.append(w.View(1).Number->text());
    w.Navigate(0, 2);
  }
  EXPECT_EQ(differences, QStringList{"2"});

  w.Linked()->setChecked(false);
  w.Navigate(1, 0);
  EXPECT_EQ(w.View(1).Number->text(), QStringLiteral("1"));
  EXPECT_EQ(w.View(0).Number->text(), QStringLiteral("3"));

  for (int i = 0; i < 3; ++i) w.Zoom(true);
  EXPECT_EQ(w.View(1).Image->x(), w.View(0).Image->width());
  for (int i = 0; i < 3; ++i) w.Zoom(false);
  EXPECT_NEAR(w.View(0).Image->width(), 200, 1);
  w.Clear();
  EXPECT_EQ(w.ColumnCount(), 0);
}

// Four decks compared: the window shows every column whole, growing within
// the screen, and on a screen too narrow the columns shrink alike.
TEST(DeckCompare, EveryColumnShowsWhole) {
  const QRgb red = qRgb(255, 0, 0);
  std::vector<std::unique_ptr<TDMData>> stores;
  TfrmDeckCompare w;
  for (int i = 0; i < 4; ++i) {
    stores.push_back(Store(10 + i, {red}));
    w.AddColumn(stores.back().get(), 1.4);
  }
  w.show();
  QApplication::processEvents();
  const QWidget* viewport = w.findChild<QScrollArea*>()->viewport();
  const QRect shown = viewport->rect();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TDeckCompareView& v = w.View(i);
    for (const QWidget* part : {static_cast<const QWidget*>(v.Image), static_cast<const QWidget*>(v.Number),
                                static_cast<const QWidget*>(v.Navigator)})
      EXPECT_TRUE(shown.contains(QRect(part->mapTo(viewport, QPoint(0, 0)), part->size())))
          << "viewport " << shown.width() << " x " << shown.height();
    EXPECT_EQ(v.Image->width(), w.View(0).Image->width());
  }
  EXPECT_LE(w.frameGeometry().width(), w.screen()->availableGeometry().width());
}

TEST(AboutBox, TextsAndTheAnimation) {
  TInfoFigures figures;
  figures.CardsBuilt = 1234567;
  figures.BuildsThisRun = 2;
  figures.BuildsEver = 40;
  TfrmInfo info(figures);
  EXPECT_TRUE(info.windowTitle().startsWith("Plyvane - Ver. "));
  EXPECT_EQ(info.Text("runs"), QStringLiteral("Current: 2 / All time: 40"));
  EXPECT_TRUE(info.Text("cards").startsWith("Cards: 1"));
  EXPECT_TRUE(info.Text("mail").contains("mailto:"));

  // Six points and pattern 1: the picture has six-fold symmetry about the centre.
  QImage picture(201, 201, QImage::Format_RGB32);
  TWoowPainters::Painter p;
  p.x = 40;
  p.y = 60;
  p.vx = 0.7;
  p.vy = -0.3;
  p.points = 6;
  p.pattern = 1;
  TWoowPainters painters;
  painters.StartWith(picture, {p}, {3200});
  for (int i = 0; i < 50; ++i) painters.Step(picture);
  int lit = 0, matched = 0;
  for (int y = 0; y < 201; ++y)
    for (int x = 0; x < 201; ++x) {
      if (picture.pixel(x, y) == qRgb(0, 0, 0)) continue;
      ++lit;
      // The point turned by 60 degrees is lit too (within a pixel of rounding).
      const double dx = x - 100, dy = y - 100, a = M_PI / 3;
      const int rx = int(std::lround(dx * std::cos(a) - dy * std::sin(a))) + 100;
      const int ry = int(std::lround(dx * std::sin(a) + dy * std::cos(a))) + 100;
      bool found = false;
      for (int oy = -1; oy <= 1 && !found; ++oy)
        for (int ox = -1; ox <= 1 && !found; ++ox)
          found = picture.valid(rx + ox, ry + oy) && picture.pixel(rx + ox, ry + oy) != qRgb(0, 0, 0);
      matched += found ? 1 : 0;
    }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(matched, lit);
  // The copy starts after frame 3200: nothing has been erased yet.
  EXPECT_FALSE(painters.Painters()[1].active);
}

TEST(IconFontPicker, ListFilterAndResult) {
  const QString html = QStringLiteral(
      "<input class=\"class\" value=\".icon-ace_1\">\n<input class=\"point\" value=\"&amp;#xe001;\">\n"
      "<input class=\"other\">\n<input class=\"point\" value=\"&amp;#xe002;\">\n"
      "<input class=\"class\" value=\".icon-dice\">\n<input class=\"point\" value=\"&amp;#xe003;\">\n");
  EXPECT_EQ(ConvertIconPreviewPage(html),
            (QStringList{"HTMLKEY=,(ace),\"&#xe001;\",gameicons", "HTMLKEY=,(dice),\"&#xe003;\",gameicons"}));

  QFile::remove(TfrmGameIcons::IconListFile());
  TfrmGameIcons d;
  QStringList messages;
  d.Message = [&messages](const QString& t) { messages.append(t); };
  // Declining the download and a download that brings nothing both say that
  // the picker cannot go on, then how to install the font by hand.
  bool accept = false;
  d.Ask = [&accept](const QString&) { return accept; };
  EXPECT_FALSE(d.LoadIconList("Game Icons", true));
  accept = true;
  EXPECT_FALSE(d.LoadIconList("Game Icons", true));
  ASSERT_EQ(messages.size(), 2);
  for (const QString& m : messages) {
    EXPECT_TRUE(m.startsWith("Unable to download GameIcons Font file, unable to continue.\n")) << m.toStdString();
    EXPECT_TRUE(m.contains("gameicons-font")) << m.toStdString();
    EXPECT_TRUE(m.contains("\"gameicons.txt\" in " + QDir::toNativeSeparators(AppDataFolder()))) << m.toStdString();
  }

  QFile f(TfrmGameIcons::IconListFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "HTMLKEY=,(ace),\"&#xe001;\",gameicons\nHTMLKEY=,(Broken),\"x\"\nHTMLKEY=,plain,\"&#xe009;\",gameicons\n"
      "HTMLKEY=,(Dice-Six),\"&#xe003;\",gameicons\n");
  f.close();
  ASSERT_TRUE(d.LoadIconList("Game Icons", true));
  EXPECT_EQ(d.Names(), (QStringList{"ace", "plain", "Dice-Six"}));
  EXPECT_EQ(d.IconCodeForKey("(Dice-Six)"), QStringLiteral("&#xe003;"));
  EXPECT_EQ(d.IconCodeForKey("ace"), QString());
  d.Filter()->setText("six");
  EXPECT_TRUE(d.List()->item(0)->isHidden());
  EXPECT_FALSE(d.List()->item(2)->isHidden());

  d.List()->setCurrentRow(2);
  EXPECT_TRUE(d.View()->toHtml().contains("Game Icons"));
  d.AutomaticCode()->setChecked(true);
  d.AddFontLine()->setChecked(true);
  d.PickColor = [](const QString&) { return QStringLiteral("#FF0000"); };
  d.ChooseFontColor();
  d.Confirm();
  EXPECT_EQ(d.Result(), QStringLiteral("HTMLFONT=gameicons,Game Icons,16,,#FF0000\n"
                                       "HTMLKEY=,(Dice-Six),gameicons_auto,gameicons\n"));
}

TEST(GameIcons, AnHtmlFontLineNeedsALoadedFont) {
  TfrmGameIcons d;
  QStringList messages;
  d.Message = [&messages](const QString& text) { messages.append(text); };
  QFile f(TfrmGameIcons::IconListFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("HTMLKEY=,(ace),\"&#xe001;\",gameicons\n");
  f.close();
  // No icon font loaded: no family name to write into the HTMLFONT line.
  ASSERT_TRUE(d.LoadIconList(QString(), true));
  d.List()->setCurrentRow(0);
  d.AddFontLine()->setChecked(true);
  d.Confirm();
  EXPECT_EQ(d.Result(), QString());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("HTMLFONT"))) << messages[0].toStdString();
  // Without the line the glyph alone is inserted.
  d.AddFontLine()->setChecked(false);
  d.Confirm();
  EXPECT_EQ(d.Result(), QStringLiteral("HTMLKEY=,(ace),\"&#xe001;\",gameicons\n"));
  QFile::remove(TfrmGameIcons::IconListFile());
}

TEST(WindowHelpers, CheckListSortingAndNameCombo) {
  QListWidget list;
  for (const char* t : {"b", "a", "c", "d"}) {
    auto* item = new QListWidgetItem(QString::fromLatin1(t), &list);
    item->setCheckState(QString::fromLatin1(t) == "c" || QString::fromLatin1(t) == "d" ? Qt::Checked : Qt::Unchecked);
  }
  list.setCurrentRow(0);  // "b"
  SortCheckListBox(&list);
  QStringList order;
  for (int i = 0; i < list.count(); ++i) order.append(list.item(i)->text());
  EXPECT_EQ(order, (QStringList{"c", "d", "a", "b"}));
  EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list.item(3)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list.currentItem()->text(), QStringLiteral("b"));

  QComboBox combo;
  combo.addItem("front");
  combo.setCurrentIndex(0);
  FillNameCombo(&combo, {"front/a", "back/b", "front/c", "plain"});
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentText(), QStringLiteral("front"));
  FillNameCombo(&combo, {"side/x"});
  EXPECT_EQ(combo.currentIndex(), -1);

  QLineEdit edit;
  int changes = 0;
  QObject::connect(&edit, &QLineEdit::textChanged, [&changes] { ++changes; });
  SetEditTextSilently(&edit, "quiet");
  EXPECT_EQ(edit.text(), QStringLiteral("quiet"));
  EXPECT_EQ(changes, 0);
}

TEST(DialogReaders, FuzzEntriesTakeAnyBytes) {
  const QByteArray inputs[] = {QByteArray(), QByteArray("\xff\xfe\x00,\"(", 6), QByteArray(5000, '"'),
                               QByteArray("HTMLKEY=,(a,\"&#x;\n<input class=\"point\" value=\"&amp;#x"),
                               QByteArray("#12@99999999999999$%&!\xe7\xe7")};
  for (const QByteArray& in : inputs) {
    EXPECT_EQ(FuzzIconList(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size())), 0);
    EXPECT_EQ(FuzzGradientText(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size())), 0);
  }
}
