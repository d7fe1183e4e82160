// What the help pages of the outputs and of the exports to outside services
// promise, checked against the program: STORE's example written as card
// files, SAVE's names with a folder under /OUTPUT=, and the Screentop,
// Tabletop Simulator and The Game Crafter pages' examples and rules, run
// through the code the windows call.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "export/u_ScreentopJson.h"
#include "export/u_TgcSession.h"
#include "export/u_TtsSave.h"
#include "foundation/IUiHost.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"
#include "ui/u_HelpPages.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The first example of a page, written as <name>.voz into `folder`; its path.
QString WriteExportsExample(const QString& page, const QString& folder) {
  const QString path = folder + u'/' + page + QStringLiteral(".voz");
  const QString example = ClaimPageExample(page, 1);
  return !example.isEmpty() && WriteClaimFile(path, example.toUtf8()) ? path : QString();
}

// A page's example validated (and with `build` built) in this process, with
// a store of its own; the virtual table holds its DECK records afterwards.
class ExportsDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    engine.SetBuildEvents(&events);
  }
  void TearDown() override {
    ProgramTable().SetDeck(nullptr);
    ProgramTable().ClearDeckInfos();
    SetUiHost(nullptr);
  }
  ::testing::AssertionResult Run(const QString& page, bool build) {
    folder = FreshScratchFolder(QStringLiteral("exports_") + page);
    const QString script = WriteExportsExample(page, folder);
    if (script.isEmpty()) return ::testing::AssertionFailure() << "no example on " << page.toStdString();
    deck->SetFileName(script);
    deck->SetWorkFolder(folder);
    engine.ValidateDeck(*deck, QString::fromUtf8(ClaimFileBytes(script)));
    if (!deck->Validated) return ::testing::AssertionFailure() << shown.Lines().join(u'\n').toStdString();
    if (build) engine.BuildDeck(*deck);
    return ::testing::AssertionSuccess();
  }

  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  TUiHostBuildEvents events{host};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  QString folder;
};

}  // namespace

// STORE's example under /CREATEPNG: every card has its file and the run ends
// normally; card 2, built while STORE was off, is an empty card of the card's
// size in the paper colour (white), and the log says so.
TEST(OutputsClaims, StoreExampleWritesAFileForEveryCard) {
  const QString example = ClaimPageExample(QStringLiteral("STORE"), 1);
  ASSERT_FALSE(example.isEmpty());
  const TClaimRun run =
      RunClaimScript({QStringLiteral("STORE"), example, {}}, FreshScratchFolder(QStringLiteral("claims_store")),
                     {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  const QList<QImage> cards = run.Cards();
  ASSERT_EQ(cards.size(), 3) << run.Log();
  EXPECT_EQ(cards[1].size(), cards[0].size());
  EXPECT_EQ(cards[0].pixel(20, 20) & 0xFFFFFFu, 0xF9E79Fu);
  EXPECT_EQ(cards[2].pixel(20, 20) & 0xFFFFFFu, 0xF9E79Fu);
  EXPECT_EQ(cards[1].pixel(20, 20) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_TRUE(run.OtherFiles().contains(QStringLiteral("only2.png"))) << run.OtherFiles().join(u' ').toStdString();
  EXPECT_TRUE(run.Logged(QStringLiteral("Card 2 holds no picture: <"))) << run.Log();
}

// SAVE: a name without a folder goes to the /OUTPUT= folder; a name with a
// folder keeps it, counted from the script's folder, whatever /OUTPUT= says.
TEST(OutputsClaims, SaveNamesWithAFolderKeepItUnderOutput) {
  const QString out = FreshScratchFolder(QStringLiteral("claims_save_output_elsewhere"));
  const TClaimRun run =
      RunClaimScript({QStringLiteral("deck"),
                      QStringLiteral("CARDSIZE=2,2\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#FF0000\n"
                                     "SAVE=1,\"plain.png\"\nSAVE=1,\"sub/inner.png\"\n"),
                      {}},
                     FreshScratchFolder(QStringLiteral("claims_save_output")),
                     {QStringLiteral("/EXEC"), QStringLiteral("/OUTPUT=") + out + u'/'});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/plain.png")));
  EXPECT_FALSE(QFileInfo::exists(run.folder + QStringLiteral("/plain.png")));
  EXPECT_TRUE(QFileInfo::exists(run.folder + QStringLiteral("/sub/inner.png")));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/sub/inner.png")));
}

// Screentop's example: read from the script's DECK line, the variants are
// the three cards on the sheet Library, their back the fourth place; the
// frame in the middle of the card is the anchor at (0, 0).
TEST_F(ExportsDeckTest, ScreentopExampleGivesThePagesVariantsAndAnchor) {
  ASSERT_TRUE(Run(QStringLiteral("screentop"), false));
  const TTableModel& table = ProgramTable();
  TScreentopVariantFields variants;
  ApplyDeckTexts(variants, {table.GetDeckNames(), table.GetDeckRanges(), table.GetDeckBacks(), table.GetFrontOffsets(),
                            table.GetBackOffsets()});
  const QJsonObject v = QJsonDocument::fromJson(BuildVariantsJson(*deck, variants).toUtf8()).object();
  ASSERT_EQ(v.size(), 3) << BuildVariantsJson(*deck, variants).toStdString();
  for (int k = 1; k <= 3; ++k) {
    const QJsonObject entry = v.value(QString::number(k)).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("kind")).toString(), QStringLiteral("TILE"));
    EXPECT_EQ(entry.value(QStringLiteral("name")).toString(), QStringLiteral("Variant %1").arg(k));
    EXPECT_EQ(entry.value(QStringLiteral("frontAsset")).toString(), QStringLiteral("Library"));
    EXPECT_EQ(entry.value(QStringLiteral("frontAssetIndex")).toInt(), k);
    EXPECT_EQ(entry.value(QStringLiteral("backAssetIndex")).toInt(), 4);
  }
  const TScreentopAnchors anchors = BuildAnchorsJson(*deck, TScreentopAnchorFields());
  EXPECT_EQ(anchors.FrameCount, 1);
  const QJsonObject a = QJsonDocument::fromJson(anchors.Text.toUtf8()).object().value(QStringLiteral("1")).toObject();
  EXPECT_EQ(a.value(QStringLiteral("name")).toString(), QStringLiteral("Anchor 1"));
  EXPECT_EQ(a.value(QStringLiteral("x")).toInt(-1), 0);
  EXPECT_EQ(a.value(QStringLiteral("y")).toInt(-1), 0);
  EXPECT_TRUE(a.value(QStringLiteral("capacity")).isNull());

  // A name without "§" is made unique; a frame expression that matches
  // nothing gives no text (the window says "Frames not found").
  variants.Name = QStringLiteral("Spell");
  const QJsonObject named = QJsonDocument::fromJson(BuildVariantsJson(*deck, variants).toUtf8()).object();
  EXPECT_EQ(named.value(QStringLiteral("2")).toObject().value(QStringLiteral("name")).toString(),
            QStringLiteral("Spell (1)"));
  TScreentopAnchorFields none;
  none.Frames = QStringLiteral("NOSUCHFRAME");
  EXPECT_TRUE(BuildAnchorsJson(*deck, none).Text.isEmpty());
}

// The page's defaults are the fields of a first run, kept beside the script.
TEST(ExportsClaims, ScreentopDefaultsAndSettingsFile) {
  const QString folder = FreshScratchFolder(QStringLiteral("claims_screentop_settings"));
  EXPECT_EQ(ScreentopSettingsFile(folder + QStringLiteral("/deck.voz")),
            folder + QStringLiteral("/deck_screentop.txt"));
  TScreentopVariantFields v;
  TScreentopAnchorFields a;
  v.Kind = a.Kind = QStringLiteral("x");
  ReadScreentopSettings(folder + QStringLiteral("/deck_screentop.txt"), v, a);
  EXPECT_EQ(v.Kind, QStringLiteral("TILE"));
  EXPECT_EQ(v.Name, QStringLiteral("Variant \u00A7"));
  EXPECT_EQ(v.FrontOffset, QStringLiteral("0"));
  EXPECT_EQ(v.BackOffset, QStringLiteral("0"));
  EXPECT_EQ(a.Kind, QStringLiteral("POINT"));
  EXPECT_EQ(a.Name, QStringLiteral("Anchor \u00A7"));
  for (const QString& setting : {a.Capacity, a.AutoRotate, a.SetContainer, a.SetTile})
    EXPECT_EQ(setting, QStringLiteral("null"));
  EXPECT_EQ(a.ContainerWidth, QStringLiteral("1000"));
  EXPECT_EQ(a.ContainerHeight, QStringLiteral("1000"));
  EXPECT_EQ(a.OffsetX, QStringLiteral("0"));
  EXPECT_EQ(a.OffsetY, QStringLiteral("0"));
  EXPECT_FALSE(a.Relative);
  // Typed settings pass through as JSON, other texts are quoted.
  EXPECT_EQ(ScreentopSettingValue(QStringLiteral("true")), QStringLiteral("true"));
  EXPECT_EQ(ScreentopSettingValue(QStringLiteral("3")), QStringLiteral("3"));
  EXPECT_EQ(ScreentopSettingValue(QStringLiteral("deck")), QStringLiteral("\"deck\""));
}

namespace {

// A save file with one custom token whose picture is token1.png, and one
// card whose custom deck names card1.png.
const QByteArray kTtsSave = R"({
  "SaveName": "table",
  "ObjectStates": [
    {
      "Name": "Custom_Token",
      "Transform": {"posX": 1.5, "posY": 1.0, "posZ": -2.5},
      "CustomImage": {"ImageURL": "file:///home/me/token1.png"}
    },
    {
      "Name": "Card",
      "Transform": {"posX": 4.0, "posY": 1.0, "posZ": 4.0},
      "CustomDeck": {"1": {"FaceURL": "file:///home/me/card1.png", "BackURL": "file:///home/me/back.png"}}
    }
  ]
})";

TTtsRequest TtsRequestFor(const QString& save, const QString& names, int current, int maximum) {
  TTtsRequest request;
  request.SaveFile = save;
  request.ImageNames = names;
  request.Current = current;
  request.Maximum = maximum;
  return request;
}

QJsonArray TtsObjects(const QString& file) {
  return QJsonDocument::fromJson(ClaimFileBytes(file)).object().value(QStringLiteral("ObjectStates")).toArray();
}

}  // namespace

// Tabletop Simulator: with current 1 and max 4 three copies follow the
// object, their picture names holding 2, 3 and 4; at random places, or on
// the object without Random position. A name not in the file, or a file that
// is no save file, leaves it as it was.
TEST(ExportsClaims, TabletopSimulatorAddsNumberedCopiesAfterTheObject) {
  const QString folder = FreshScratchFolder(QStringLiteral("claims_tts"));
  const QString save = folder + QStringLiteral("/table.json");
  const struct {
    const char* names;
    TTtsObjectKind kind;
    bool random;
    const char* member;  // the member that holds the picture
    const char* stem;    // the picture's name before its number
  } cases[] = {
      {"token1.png", TTtsObjectKind::TileToken, true, "CustomImage", "token"},
      {"token1.png", TTtsObjectKind::TileToken, false, "CustomImage", "token"},
      {"card1.png|back.png", TTtsObjectKind::Card, true, "CustomDeck", "card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    ASSERT_TRUE(WriteClaimFile(save, kTtsSave));
    TTtsRequest request = TtsRequestFor(save, QString::fromLatin1(c.names), 1, 4);
    request.RandomPosition = c.random;
    request.Kind = c.kind;
    const TTtsResult result = BuildTTSObjectFile(request, [] { return 0.25; });
    EXPECT_EQ(result.Added, 3) << result.Error.toStdString();
    const QJsonArray objects = TtsObjects(save);
    ASSERT_EQ(objects.size(), 5);
    // The copies follow their object.
    const int object = c.kind == TTtsObjectKind::Card ? 1 : 0;
    const double objectX = objects[object]
                               .toObject()
                               .value(QStringLiteral("Transform"))
                               .toObject()
                               .value(QStringLiteral("posX"))
                               .toDouble();
    for (int k = 1; k <= 3; ++k) {
      const QJsonObject copy = objects[object + k].toObject();
      const QString text = QString::fromUtf8(QJsonDocument(copy).toJson(QJsonDocument::Compact));
      EXPECT_TRUE(text.contains(QLatin1String(c.stem) + QString::number(k + 1) + QStringLiteral(".png")))
          << text.toStdString();
      EXPECT_TRUE(copy.contains(QLatin1String(c.member)));
      const double x = copy.value(QStringLiteral("Transform")).toObject().value(QStringLiteral("posX")).toDouble();
      EXPECT_DOUBLE_EQ(x, c.random ? 0.25 * 30 - 15 : objectX);
    }
    // Several names are renumbered together: the back has no number and stays.
    if (c.kind == TTtsObjectKind::Card) {
      EXPECT_EQ(QString::fromUtf8(ClaimFileBytes(save)).count(QStringLiteral("back.png")), 4);
    }
  }

  ASSERT_TRUE(WriteClaimFile(save, kTtsSave));
  EXPECT_EQ(BuildTTSObjectFile(TtsRequestFor(save, QStringLiteral("token9.png"), 9, 12), [] { return 0.5; }).Added, 0);
  EXPECT_EQ(ClaimFileBytes(save), kTtsSave);

  const QByteArray broken = "{\"ObjectStates\": [token1.png";
  ASSERT_TRUE(WriteClaimFile(save, broken));
  const TTtsResult refused =
      BuildTTSObjectFile(TtsRequestFor(save, QStringLiteral("token1.png"), 1, 2), [] { return 0.5; });
  EXPECT_TRUE(refused.Error.startsWith(QStringLiteral("The file is not a valid save file (")))
      << refused.Error.toStdString();
  EXPECT_EQ(ClaimFileBytes(save), broken);
}

// The Game Crafter: the page's table of card types is the program's, a
// border of 0.1 inch on a poker card is 30 pixels, a border colour that is
// no colour is white, and a DECK line's colour colours its cards' borders.
TEST(ExportsClaims, GameCrafterCardTypesBordersAndNames) {
  const QString types = ClaimHelpPage(QStringLiteral("game_crafter")).Section(QStringLiteral("Parameters"));
  QStringList rows;
  for (const QString& line : types.split(u'\n'))
    if (line.startsWith(u'|') && line.count(u'|') == 5 && !line.startsWith(QLatin1String("| Card type")) &&
        !line.startsWith(QLatin1String("|---")))
      rows << line;
  QStringList expected;
  for (const TTgcCardType& t : TgcCardTypes())
    expected << QStringLiteral("| %1 | %2 | %3 | %4 |")
                    .arg(QString::fromUtf8(t.Caption), QString::fromLatin1(t.Code))
                    .arg(t.Width)
                    .arg(t.Height);
  EXPECT_EQ(rows, expected);

  const TTgcCardType& poker = TgcCardTypes().first();
  EXPECT_EQ(TgcCardFileName(QStringLiteral(" Card "), poker, 7), QStringLiteral("Cardpkr00000007.jpg"));
  QImage card(100, 140, QImage::Format_RGB32);
  card.fill(qRgb(0, 0, 255));
  const QImage framed = TgcCardImage(card, poker, 30, qRgb(255, 0, 0), false);
  EXPECT_EQ(framed.size(), QSize(825, 1125));
  for (const QPoint& p : {QPoint(29, 500), QPoint(795, 500), QPoint(400, 29), QPoint(400, 1095)})
    EXPECT_EQ(framed.pixel(p) & 0xFFFFFFu, 0xFF0000u) << p.x() << "," << p.y();
  for (const QPoint& p : {QPoint(31, 500), QPoint(793, 500), QPoint(400, 31), QPoint(400, 1093)})
    EXPECT_EQ(framed.pixel(p) & 0xFFFFFFu, 0x0000FFu) << p.x() << "," << p.y();
  // With the bleed the border repeats the card's edge.
  EXPECT_EQ(TgcCardImage(card, poker, 30, qRgb(255, 0, 0), true).pixel(5, 5) & 0xFFFFFFu, 0x0000FFu);

  TTgcExportOptions options;
  options.BorderColor = QStringLiteral("reddish");
  EXPECT_EQ(TgcBorderColor(options, {}, 1), QStringLiteral("#FFFFFF"));
  options.BorderColorFromDecks = true;
  const QList<TDeckTGC> decks = {
      {QStringLiteral("A"), QStringLiteral("1-3"), QString(), 4, QStringLiteral("#112233")},
      {QStringLiteral("B"), QStringLiteral("3-5"), QString(), -1, QStringLiteral("#445566")}};
  EXPECT_EQ(TgcBorderColor(options, decks, 1), QStringLiteral("#112233"));
  EXPECT_EQ(TgcBorderColor(options, decks, 3), QStringLiteral("#445566"));
  EXPECT_EQ(TgcBorderColor(options, decks, 4), QStringLiteral("#445566"));
}

// The Game Crafter's example: the deck's DECK line is the deck sent (cards
// 1 to 3, back card 4), every built card is written at the poker card's
// size as Cardpkr0000000n.jpg, and the files are gone when the upload ends,
// here without a service to reach.
TEST_F(ExportsDeckTest, GameCrafterExampleWritesItsCardFiles) {
  ASSERT_TRUE(Run(QStringLiteral("game_crafter"), true));
  ASSERT_EQ(ProgramTable().DeckInfos.size(), 1);
  const TDeckInfo& info = ProgramTable().DeckInfos.first();
  EXPECT_EQ(info.Name, QStringLiteral("Library"));
  EXPECT_EQ(info.Range, QStringLiteral("1-3"));
  EXPECT_EQ(info.BackCard, 4);
  const QList<TDeckTGC> decks = {{info.Name, info.Range, info.BackRange, info.BackCard, QStringLiteral("#FFFFFF")}};

  const QString files = folder + QStringLiteral("/tgc");
  QDir().mkpath(files);
  QStringList said;
  const QMap<int, QString> written =
      ExportTgcCardImages(*deck, TTgcExportOptions(), decks, files, [&](const QString& l) { said << l; });
  ASSERT_EQ(written.keys(), QList<int>({1, 2, 3, 4})) << said.join(u'\n').toStdString();
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(QFileInfo(written[n]).fileName(), QStringLiteral("Cardpkr%1.jpg").arg(n, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(QImage(written[n]).size(), QSize(825, 1125));
  }
  EXPECT_TRUE(said.contains(QStringLiteral("Card 4/4 saved")));

  TTgcSession session(QStringLiteral("http://127.0.0.1:9"), [&](const QString& l) { said << l; });
  TTgcUploadOptions upload;
  upload.CreateDecks = false;
  UploadTgcDecks(session, written, decks, TTgcExportOptions(), upload);
  for (const QString& file : written) EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
  EXPECT_EQ(said.last(), QStringLiteral("Upload complete"));
}
