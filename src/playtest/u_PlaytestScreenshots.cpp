/*
 * Builds a nine-card sample deck in memory, shows it in the playtest windows block by block and
 * saves a picture of each prepared state. The simulator, Screentop and The Game Crafter windows
 * work on that one deck, while the Tabletop Simulator window gets just texts and a settings path.
 * The windows are locals of their blocks, so their destructors run while the deck and the scratch
 * folder, declared before them, still exist. The result is the failure count kept by the picture
 * folder object.
 */
#include "playtest/u_PlaytestScreenshots.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "playtest/u_frmModSGG.h"
#include "playtest/u_frmModTGC.h"
#include "playtest/u_frmModTTS.h"
#include "playtest/u_frmSimulator.h"
#include "ui/u_ScreenshotFolder.h"

int SavePlaytestScreenshots(const QString& folder) {
  TScreenshotFolder pictures(folder);
  auto shoot = [&](QWidget& w, const char* name) { pictures.Shoot(w, name); };
  // Settings of the windows go to a scratch folder, not to the user's.
  QTemporaryDir scratch;

  // Nine cards: three suits of values 1 to 3, and a rule for three of a suit.
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(9);
  for (int card = 1; card <= 9; ++card) {
    // Values cycle while suits advance every third card: card 5 gets value 4 % 3 + 1 = 2 and suit
    // 4 / 3 = 1. Suits therefore run from 0 to 2.
    deck->SetCardTag(card, QStringLiteral("value"), (card - 1) % 3 + 1);
    deck->SetCardTag(card, QStringLiteral("suit"), (card - 1) / 3);
  }
  deck->AddTagRule(QStringLiteral("suit"), QStringLiteral("$aaa"), QStringLiteral("three of a suit"));
  deck->Frames.AddOrUpdateFrame(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                                QStringLiteral("2"), true, QString());
  deck->Frames.AddOrUpdateFrame(QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("2"),
                                QStringLiteral("2"), true, QString());
  {
    TfrmSimulator sim;
    sim.SetDeck(deck.get());
    // RunCards takes no arguments, so the seed and the inputs below have to be in place before it
    // is called.
    sim.Seed = 5;
    sim.Samples()->setValue(20000);
    sim.HandSize()->setValue(3);
    sim.SetThreadIndex(2);
    sim.Pages()->setCurrentIndex(0);
    sim.resize(900, 600);
    sim.RunCards();
    shoot(sim, "simulator");
    // Twenty-four results at the window's first size: names and values fitted.
    TfrmSimulator dice;
    dice.SetDeck(deck.get());
    dice.Pages()->setCurrentIndex(1);
    QStringList items;
    for (int i = 1; i <= 24; ++i) items.append(QString::number(i));
    dice.Expression()->setText(items.join(u'|'));
    dice.Samples()->setValue(2);
    dice.RunDice();
    shoot(dice, "simulator_dice");
  }
  {
    // The name must be set before the window is built: its constructor derives the settings file
    // from it, and its destructor writes there.
    deck->SetFileName(scratch.filePath(QStringLiteral("game.voz")));
    TfrmModSGG sgg(deck.get());
    TScreentopVariantFields v;
    v.FrontAsset = QStringLiteral("cards");
    v.FrontRange = QStringLiteral("1-9");
    v.BackAsset = QStringLiteral("backs");
    v.BackRange = QStringLiteral("10");
    sgg.SetFields(v, TScreentopAnchorFields());
    sgg.Create();
    shoot(sgg, "screentop_variants");
    sgg.Pages()->setCurrentIndex(1);
    // Create builds just the page that is showing, so it runs once more after the switch to the
    // anchors.
    sgg.Create();
    shoot(sgg, "screentop_anchors");
  }
  {
    TfrmModTTS tts(nullptr, scratch.filePath(QStringLiteral("mod_TTS.ini")));
    tts.SaveFile()->setText(QStringLiteral("/home/me/Saves/TS_Save_12.json"));
    tts.ImageFile()->setText(QStringLiteral("tile1.png|tile1_back.png"));
    tts.Current()->setText(QStringLiteral("1"));
    tts.Maximum()->setText(QStringLiteral("12"));
    shoot(tts, "tabletop_simulator");
  }
  {
    QList<TDeckTGC> decks = {
        {QStringLiteral("Heroes"), QStringLiteral("1-6"), QString(), 9, QStringLiteral("#FFFFFF")},
        {QStringLiteral("Villains"), QStringLiteral("7-8"), QString(), 9, QStringLiteral("#000000")}};
    TfrmModTGC tgc(deck.get(), decks, nullptr, scratch.filePath(QStringLiteral("mod_TGC.ini")));
    tgc.UserName()->setText(QStringLiteral("designer"));
    tgc.ApiKey()->setText(QStringLiteral("A1B2C3"));
    tgc.Log(QStringLiteral("Card 1/9 saved"));
    tgc.resize(980, 680);
    shoot(tgc, "game_crafter");
  }
  return pictures.Failed();
}
