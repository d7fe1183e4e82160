#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "export/u_ScreentopJson.h"
#include "export/u_TtsSave.h"
#include "playtest/u_frmModSGG.h"

namespace {

std::unique_ptr<TDeck> NineCardDeck() {
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(9);
  return deck;
}

QJsonObject Parse(const QString& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text.toStdString();
  return doc.object();
}

}  // namespace

// Nine cards in one sheet "deck", their back the 53rd image of sheet "backs".
TEST(ScreentopExport, VariantsOfANineCardDeck) {
  auto deck = NineCardDeck();
  TScreentopVariantFields f;
  f.FrontAsset = QStringLiteral(" deck ");
  f.FrontRange = QStringLiteral("1-9");
  f.BackAsset = QStringLiteral("backs");
  f.BackRange = QStringLiteral("53");
  const QString text = BuildVariantsJson(*deck, f);
  const QJsonObject json = Parse(text);
  ASSERT_EQ(json.size(), 9);
  for (int k = 1; k <= 9; ++k) {
    const QJsonObject v = json.value(QString::number(k)).toObject();
    EXPECT_EQ(v.value("kind").toString(), "TILE");
    EXPECT_EQ(v.value("name").toString(), QStringLiteral("Variant %1").arg(k));
    EXPECT_EQ(v.value("frontAsset").toString(), "deck");
    EXPECT_EQ(v.value("frontAssetIndex").toInt(), k);
    EXPECT_EQ(v.value("backAsset").toString(), "backs");
    EXPECT_EQ(v.value("backAssetIndex").toInt(), 53);
    EXPECT_EQ(v.value("frontFillColor").toString(), "#ffffff");
    EXPECT_EQ(v.value("strokeColor").toString(), "#000000");
  }
  // The layout: CR LF lines, two blanks before an entry, four before a member.
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("{\r\n  \"1\": {\r\n    \"kind\": \"TILE\",\r\n    \"name\": \"Variant 1\",")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("    \"backAssetIndex\": 53\r\n  }\r\n}")));
}

// "Copy to clipboard" hands the service the text as it is written, with CR
// LF line ends, though the memo keeps its lines without them.
TEST(ScreentopExport, CopiedTextHasCrLfLineEnds) {
  auto deck = NineCardDeck();
  TScreentopVariantFields f;
  f.FrontAsset = QStringLiteral("deck");
  f.FrontRange = QStringLiteral("1-2");
  f.BackRange = QStringLiteral("53");
  const QString written = BuildVariantsJson(*deck, f);
  TfrmModSGG dialog(deck.get());
  dialog.SetFields(f, TScreentopAnchorFields());
  dialog.Create();
  QApplication::clipboard()->clear();
  dialog.CopyToClipboard();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied, written);
  EXPECT_EQ(copied.count(QStringLiteral("\r\n")), copied.count(u'\n'));

  struct Case {
    const char* memo;
    const char* clipboard;
  } cases[] = {
      {"{\n}", "{\r\n}"}, {"{\r\n}", "{\r\n}"}, {"a\rb", "a\r\nb"}, {"one line", "one line"}, {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(ScreentopClipboardText(QString::fromUtf8(c.memo)), QString::fromUtf8(c.clipboard)) << c.memo;
}

TEST(ScreentopExport, SheetsOffsetsNamesAndSkippedCards) {
  auto deck = NineCardDeck();
  deck->Values().LabelNames.Add(QStringLiteral("[NAMES]"));
  deck->Values().LabelValues.Add(QStringLiteral("Knight|Queen"));
  TScreentopVariantFields f;
  f.Name = QStringLiteral("[names]");
  // Two sheets; the second one's offset is no number, so cards 8 and 9 are left out.
  f.FrontAsset = QStringLiteral("a|b");
  f.FrontRange = QStringLiteral("1-7|8-9");
  f.FrontOffset = QStringLiteral("10|x");
  f.BackAsset = QStringLiteral("back");
  f.BackRange = QStringLiteral("20-21");
  const QJsonObject json = Parse(BuildVariantsJson(*deck, f));
  ASSERT_EQ(json.size(), 7);
  EXPECT_EQ(json.value("1").toObject().value("name").toString(), "Knight");
  EXPECT_EQ(json.value("2").toObject().value("name").toString(), "Queen");
  EXPECT_EQ(json.value("3").toObject().value("name").toString(), "Knight (1)");
  EXPECT_EQ(json.value("5").toObject().value("name").toString(), "Knight (2)");
  EXPECT_EQ(json.value("7").toObject().value("frontAssetIndex").toInt(), 17);
  // Back cards pair by position, cycling over the back range.
  EXPECT_EQ(json.value("1").toObject().value("backAssetIndex").toInt(), 20);
  EXPECT_EQ(json.value("2").toObject().value("backAssetIndex").toInt(), 21);
  EXPECT_EQ(json.value("3").toObject().value("backAssetIndex").toInt(), 20);

  // Two front ranges with two assets: cards 3 and 4 take the second asset.
  f = TScreentopVariantFields();
  f.Name = QStringLiteral("Tile");
  f.FrontAsset = QStringLiteral("first|second");
  f.FrontRange = QStringLiteral("1-2|3-4");
  f.BackRange = QStringLiteral("9");
  const QJsonObject two = Parse(BuildVariantsJson(*deck, f));
  ASSERT_EQ(two.size(), 4);
  EXPECT_EQ(two.value("2").toObject().value("frontAsset").toString(), "first");
  EXPECT_EQ(two.value("3").toObject().value("frontAsset").toString(), "second");
  EXPECT_EQ(two.value("1").toObject().value("name").toString(), "Tile");
  EXPECT_EQ(two.value("2").toObject().value("name").toString(), "Tile (1)");

  // A quote in a typed text stays inside its string.
  f.Kind = QStringLiteral("TI\"LE");
  EXPECT_EQ(Parse(BuildVariantsJson(*deck, f)).value("1").toObject().value("kind").toString(), "TI\"LE");
}

TEST(ScreentopExport, AnchorsOfTheFrames) {
  auto deck = NineCardDeck();
  deck->Geometry.CardWidth = 6;
  deck->Geometry.CardHeight = 9;
  // A frame centred on the 6 x 9 card, one in the top left corner, and a repeat of the first.
  deck->Frames.AddOrUpdateFrame("MID", "2", "3.5", "2", "2", true, "");
  deck->Frames.AddOrUpdateFrame("TOP", "0", "0", "1", "1", true, "");
  deck->Frames.AddOrUpdateFrame("TWIN", "2", "3.5", "2", "2", true, "");
  TScreentopAnchorFields f;
  f.Capacity = QStringLiteral("3");
  f.SetTile = QStringLiteral("true");
  f.AutoRotate = QStringLiteral("not json");
  TScreentopAnchors result = BuildAnchorsJson(*deck, f);
  EXPECT_EQ(result.Expression, "*");
  EXPECT_EQ(result.FrameCount, 2);
  QJsonObject json = Parse(result.Text);
  ASSERT_EQ(json.size(), 2);
  const QJsonObject mid = json.value("1").toObject();
  EXPECT_EQ(mid.value("kind").toString(), "POINT");
  EXPECT_EQ(mid.value("name").toString(), "Anchor 1");
  EXPECT_EQ(mid.value("x").toInt(), 0);
  EXPECT_EQ(mid.value("y").toInt(), 0);
  EXPECT_EQ(mid.value("capacity").toInt(), 3);
  EXPECT_TRUE(mid.value("setContainer").isNull());
  EXPECT_EQ(mid.value("setTile").toBool(), true);
  EXPECT_EQ(mid.value("autoRotate").toString(), "not json");
  // The card is taller than wide: the height spans the container, the width is scaled by 6/9.
  const QJsonObject top = json.value("2").toObject();
  EXPECT_EQ(top.value("x").toInt(), qRound(6.0 / 9 * 1000 * 0.5 / 6 - 6.0 / 9 * 500));
  EXPECT_EQ(top.value("y").toInt(), qRound(1000 * 0.5 / 9 - 500));

  // Relative: the frames' own bounding box; offsets move every anchor.
  f.Relative = true;
  f.Frames = QStringLiteral("TOP");
  f.OffsetX = QStringLiteral("5");
  f.OffsetY = QStringLiteral("-5");
  json = Parse(BuildAnchorsJson(*deck, f).Text);
  EXPECT_EQ(json.value("1").toObject().value("x").toInt(), 5);
  EXPECT_EQ(json.value("1").toObject().value("y").toInt(), -5);

  f.Frames = QStringLiteral("NOSUCH");
  result = BuildAnchorsJson(*deck, f);
  EXPECT_TRUE(result.Text.isEmpty());
  EXPECT_EQ(result.Expression, "NOSUCH");
}

// Frames in percentages of the card, as a FRAME block writes them, are
// placed where they are on the card; the block's empty cells (".") are no
// anchors.
TEST(ScreentopExport, AnchorsOfAFrameBlockStandWhereItsFramesAre) {
  auto deck = NineCardDeck();
  deck->Geometry.CardWidth = 6;
  deck->Geometry.CardHeight = 9;
  // A 2 x 2 grid: "A." over ".B".
  deck->Frames.AddOrUpdateFrame("A", "0%", "0%", "50%", "50%", true, "");
  deck->Frames.AddOrUpdateFrame(".", "50%", "0%", "50%", "50%", true, "");
  deck->Frames.AddOrUpdateFrame("B", "50%", "50%", "50%", "50%", true, "");
  TScreentopAnchorFields f;
  const TScreentopAnchors result = BuildAnchorsJson(*deck, f);
  EXPECT_EQ(result.FrameCount, 2);
  const QJsonObject json = Parse(result.Text);
  ASSERT_EQ(json.size(), 2);
  // Centres at a quarter and three quarters of the card, taller than wide.
  const QJsonObject a = json.value("1").toObject(), b = json.value("2").toObject();
  EXPECT_EQ(a.value("x").toInt(), qRound(6.0 / 9 * 1000 * 1.5 / 6 - 6.0 / 9 * 500));
  EXPECT_EQ(a.value("y").toInt(), qRound(1000 * 2.25 / 9 - 500));
  EXPECT_EQ(b.value("x").toInt(), -a.value("x").toInt());
  EXPECT_EQ(b.value("y").toInt(), -a.value("y").toInt());
}

TEST(ScreentopExport, SettingsFileBesideTheScript) {
  EXPECT_EQ(ScreentopSettingsFile(QStringLiteral("/x/game.voz")), "/x/game_screentop.txt");
  EXPECT_TRUE(ScreentopSettingsFile(QString()).endsWith(QStringLiteral("/mod_SGG.ini")));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.txt"));
  TScreentopVariantFields v;
  TScreentopAnchorFields a;
  ReadScreentopSettings(file, v, a);
  EXPECT_EQ(v.Name, QStringLiteral("Variant \u00A7"));
  EXPECT_EQ(a.ContainerWidth, "1000");
  v.FrontRange = QStringLiteral("1-9");
  a.Relative = true;
  a.Capacity = QStringLiteral("\"two\"");
  ASSERT_TRUE(WriteScreentopSettings(file, v, a));
  TScreentopVariantFields v2;
  TScreentopAnchorFields a2;
  ReadScreentopSettings(file, v2, a2);
  EXPECT_EQ(v2.FrontRange, "1-9");
  EXPECT_TRUE(a2.Relative);
  EXPECT_EQ(a2.Capacity, "\"two\"");
}

// ---------------------------------------------------------------------------
// Tabletop Simulator

namespace {

// A save with a token made from "tile1.png" and a card of a custom deck
// whose face is "face1.png"; a string with braces stands before them.
const char* const kSave = R"({
  "SaveName": "a { tricky } name",
  "ObjectStates": [
    {
      "Name": "Custom_Token",
      "Transform": { "posX": 1.5, "posY": 1.0, "posZ": -2.0 },
      "CustomImage": { "ImageURL": "file:///img/tile1.png", "ImageSecondaryURL": "file:///img/back1.png" }
    },
    {
      "Name": "Card",
      "Transform": { "posX": 0, "posZ": 0 },
      "CustomDeck": { "1": { "FaceURL": "face1.png", "BackURL": "b.png" } }
    }
  ]
})";

QString Url(const QJsonValue& object) {
  return object.toObject().value("CustomImage").toObject().value("ImageURL").toString();
}

}  // namespace

TEST(TtsExport, CopiesOfATokenFollowIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("save.json"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(kSave);
  out.close();

  TTtsRequest request;
  request.SaveFile = file;
  request.ImageNames = QStringLiteral("tile1.png|back1.png");
  request.Current = 1;
  request.Maximum = 4;
  double next = 0.21;
  const TTtsResult result = BuildTTSObjectFile(request, [&] { return next += 0.1; });
  EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
  EXPECT_EQ(result.Added, 3);
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  // The file keeps its own line breaks (LF), the copies too.
  EXPECT_FALSE(bytes.contains('\r'));
  const QJsonArray objects = QJsonDocument::fromJson(bytes).object().value("ObjectStates").toArray();
  ASSERT_EQ(objects.size(), 5);
  EXPECT_EQ(Url(objects[0]), "file:///img/tile1.png");
  for (int k = 2; k <= 4; ++k) {
    const QJsonObject copy = objects[k - 1].toObject();
    EXPECT_EQ(Url(copy), QStringLiteral("file:///img/tile%1.png").arg(k));
    EXPECT_EQ(copy.value("CustomImage").toObject().value("ImageSecondaryURL").toString(),
              QStringLiteral("file:///img/back%1.png").arg(k));
    const double x = copy.value("Transform").toObject().value("posX").toDouble();
    EXPECT_GE(x, -15);
    EXPECT_LT(x, 15);
    EXPECT_NE(x, 1.5);
    EXPECT_EQ(copy.value("Transform").toObject().value("posY").toDouble(), 1.0);
  }
  EXPECT_EQ(objects[4].toObject().value("Name").toString(), "Card");
  EXPECT_EQ(QJsonDocument::fromJson(bytes).object().value("SaveName").toString(), "a { tricky } name");
}

TEST(TtsExport, CardsStackedAndTheCases) {
  TTtsRequest request;
  request.ImageNames = QStringLiteral("face1.png");
  request.Current = 1;
  request.Maximum = 2;
  request.RandomPosition = false;
  request.Kind = TTtsObjectKind::Card;
  QString out;
  auto random = [] { return 0.5; };
  TTtsResult result = BuildTTSObjectText(QString::fromUtf8(kSave), request, random, out);
  ASSERT_TRUE(result.Written) << result.Error.toStdString();
  const QJsonArray objects = QJsonDocument::fromJson(out.toUtf8()).object().value("ObjectStates").toArray();
  ASSERT_EQ(objects.size(), 3);
  const QJsonObject copy = objects[2].toObject();
  EXPECT_EQ(copy.value("CustomDeck").toObject().value("1").toObject().value("FaceURL").toString(), "face2.png");
  EXPECT_EQ(copy.value("Transform").toObject().value("posX").toDouble(), 0);  // stacked

  // The maximum equal to the current number adds nothing: the text comes
  // back as it was, with its own line breaks, LF or CR LF.
  request.Maximum = 1;
  for (const QString& save :
       {QString::fromUtf8(kSave), QString::fromUtf8(kSave).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))}) {
    result = BuildTTSObjectText(save, request, random, out);
    EXPECT_TRUE(result.Written);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(out, save);
  }
  // Copies added to a file with CR LF have them too.
  request.Maximum = 2;
  result = BuildTTSObjectText(QString::fromUtf8(kSave).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), request,
                              random, out);
  EXPECT_EQ(result.Added, 1);
  EXPECT_EQ(out.count(QStringLiteral("\r\n")), out.count(u'\n'));

  // A name the file does not hold: nothing to write, no error.
  request.ImageNames = QStringLiteral("none.png");
  result = BuildTTSObjectText(QString::fromUtf8(kSave), request, random, out);
  EXPECT_FALSE(result.Written);
  EXPECT_TRUE(result.Error.isEmpty());

  // A file that is no JSON is refused.
  request.ImageNames = QStringLiteral("face1.png");
  result = BuildTTSObjectText(QStringLiteral("{ \"a\": \"face1.png\" "), request, random, out);
  EXPECT_FALSE(result.Written);
  EXPECT_TRUE(result.Error.startsWith(QStringLiteral("The file is not a valid save file")));

  // The image in an object that is not an item of a list: no copy could stand beside it.
  result = BuildTTSObjectText(QStringLiteral(R"({"o": {"x": {"y": {"u": "face1.png"}}}})"), request, random, out);
  EXPECT_FALSE(result.Written);
  EXPECT_FALSE(result.Error.isEmpty());

  // Too many copies are refused before anything is made.
  request.Maximum = 2000000000;
  result = BuildTTSObjectText(QString::fromUtf8(kSave), request, random, out);
  EXPECT_FALSE(result.Written);
}

TEST(TtsExport, ARefusedFileStaysAsItWas) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("broken.json"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("{ \"ObjectStates\": [ { \"CustomImage\": { \"ImageURL\": \"tile1.png\" } } ]");
  out.close();
  TTtsRequest request;
  request.SaveFile = file;
  request.ImageNames = QStringLiteral("tile1.png");
  request.Current = 1;
  request.Maximum = 3;
  EXPECT_FALSE(BuildTTSObjectFile(request, [] { return 0.1; }).Written);
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), "{ \"ObjectStates\": [ { \"CustomImage\": { \"ImageURL\": \"tile1.png\" } } ]");
  EXPECT_EQ(RandomTablePosition([] { return 0.5; }), "0");
  EXPECT_EQ(RandomTablePosition([] { return 0.25; }), "-7.5");
}
