/*
 * Recording doubles let a test drive a deck without real windows: each call the deck makes is
 * noted as a line of text or kept in a plain field, and the test compares these afterwards. The
 * window doubles write to one log outside themselves, so the order across several windows, and
 * even their destruction, stays visible. The host double keeps its own list and adds the deck's
 * status signals once it follows a deck. A fixture supplies a deck with default settings in a
 * temporary folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "deck/u_TDeck.h"

#include "deck/u_DMData.h"

// Stand-ins for the windows and the main window a deck talks to; each
// records what it was asked.
namespace decktest {

// Kept apart from the windows because their destructors still write to it, so it must outlive each
// window that refers to it.
struct ViewLog {
  QStringList calls;
};

class FakeWindow : public IDeckPreview, public IDeckCanvasView, public IDeckLogView {
public:
  FakeWindow(ViewLog& log, QString name) : log_(log), name_(std::move(name)) {}
  ~FakeWindow() override { log_.calls.append(name_ + QStringLiteral(" released")); }
  void SetShown(bool shown) override { log_.calls.append(name_ + (shown ? " shown" : " hidden")); }
  void ClearHeaderFooter() override { log_.calls.append(name_ + QStringLiteral(" header cleared")); }
  // The log only notes that traces came; the texts themselves stay in lastTraces for the test to
  // inspect.
  void ShowTraces(const TDeckTraceTexts& traces) override {
    log_.calls.append(name_ + QStringLiteral(" traces"));
    lastTraces = traces;
  }
  TDeckTraceTexts lastTraces;

private:
  ViewLog& log_;
  QString name_;
};

// Records what the deck asks of the window and, once it follows a deck,
// what the deck's status signals say.
class FakeHost : public IDeckHost {
public:
  // The lambdas capture this and have no context object that would cut the connection, so the host
  // must live as long as the deck can send signals.
  void Follow(TDeck& deck) {
    TDeckStatus& s = deck.Status();
    const TDeck* d = &deck;
    QObject::connect(&s, &TDeckStatus::ValidityChanged, [this, d] {
      calls.append(QStringLiteral("state %1%2").arg(d->Validated).arg(d->Built));
    });
    QObject::connect(&s, &TDeckStatus::ModifiedChanged,
                     [this](bool on) { calls.append(QStringLiteral("modified %1").arg(on)); });
    QObject::connect(&s, &TDeckStatus::FileNameChanged,
                     [this](const QString& name) { calls.append(QStringLiteral("file ") + name); });
    QObject::connect(&s, &TDeckStatus::MemoryInfoChanged,
                     [this](const QString& text) { calls.append(QStringLiteral("memory ") + text); });
    QObject::connect(&s, &TDeckStatus::ViewShownChanged, [this](TDeckView view, bool down) {
      calls.append(QStringLiteral("button %1 %2").arg(int(view)).arg(down));
    });
    QObject::connect(&s, &TDeckStatus::CardRangeChanged,
                     [this](int first, int last) { calls.append(QStringLiteral("range %1-%2").arg(first).arg(last)); });
  }
  int PreviewPanelWidth() const override { return panelWidth; }
  int MainWindowHeight() const override { return windowHeight; }
  void SetPreviewPanelHeight(int height) override { panelHeight = height; }
  void ValidationStarting(TDeck&) override { calls.append(QStringLiteral("validation starting")); }
  bool BuildingSingleCard() const override { return singleCard; }
  QString IconFontName() const override { return iconFont; }
  void SetHighlighterColors(const TEditorColors&) override { calls.append(QStringLiteral("highlighter")); }

  QStringList calls;
  int panelWidth = 200;
  int windowHeight = 1000;
  int panelHeight = -1;
  bool singleCard = false;
  QString iconFont;
};

class FakeEditor : public IDeckEditor {
public:
  explicit FakeEditor(QString text) : text(std::move(text)) {}
  QString Text() const override { return text; }
  // Empty text gives one empty line, not an empty list, and a closing newline adds an empty last
  // line.
  QStringList Lines() const override { return text.split(QLatin1Char('\n')); }
  int CaretLine() const override { return caret; }
  // Counts calls, not changed characters, so a replacement that leaves the text equal still raises
  // edits.
  void ReplaceText(int start, int length, const QString& replacement) override {
    text.replace(start, length, replacement);
    ++edits;
  }
  void ApplyColors(const TEditorColors&) override { colorsApplied = true; }

  QString text;
  int caret = 0;
  int edits = 0;
  bool colorsApplied = false;
};

// A deck as the main window makes one, with the program's default settings.
inline std::unique_ptr<TDeck> NewDeck() {
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  return deck;
}

// A deck whose script "deck.voz" lies in a folder of its own for each test.
class DeckInFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion here makes gtest skip the test body, so no test runs with a null deck.
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    deck = NewDeck();
    deck->SetWorkFolder(folder);
    // Path builds on folder, which therefore has to be set first.
    deck->SetFileName(Path(QStringLiteral("deck.voz")));
  }
  QString Path(const QString& name) const { return QDir(folder).filePath(name); }

  // Declared before the deck and so destroyed after it: the folder still exists while the deck is
  // torn down.
  QTemporaryDir dir;
  QString folder;
  std::unique_ptr<TDeck> deck;
};

}  // namespace decktest
