#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "foundation/u_LengthUnits.h"

// Draws one card of a script with one of its lines replaced, through the
// engine's own validation and card loop, so that what the wizard previews is
// what a build of that script gives. Runs headless: questions a script asks
// while it is previewed get their safe answers. Only the one card is built,
// as a draft (no browser is started), and never inside another build: the
// preview holds the build guard while it runs and draws nothing while a
// build runs. The card loop lets events run; one that changes the line
// abandons the preview (Abandon), which then ends before its next card.
class TDeck;

class TDirectivePreview {
 public:
  // The script the line belongs to, its folder (relative files resolve
  // there) and the line's index in it; -1 appends the line at the end.
  void SetScript(const QStringList& lines, const QString& folder, int lineIndex);
  void SetCard(int card) { card_ = card; }
  // The file the script's input lines take their answers from (the user's
  // deck's); without one they take their defaults.
  void SetAnswersFile(const QString& file) { answersFile_ = file; }

  // Validates and builds the card with `line` in place. True when the script
  // is valid and validation reported nothing about the line; the card is
  // drawn whenever the script is valid (Messages says what was reported).
  bool Render(const QString& line);
  bool LineValid() const { return lineValid_; }
  // Validates the script as it is and draws its card (SetCard); false when
  // it gives no card.
  bool RenderScript();

  // True while Render or RenderScript runs.
  bool Running() const { return running_ != nullptr; }
  // Ends the running preview before its next card; it draws no card.
  void Abandon();

  const QImage& Card() const { return card_image_; }
  const QStringList& Messages() const { return messages_; }
  // The card size (centimetres) and unit of the deck validated last.
  double CardWidthCm() const { return cardWidthCm_; }
  double CardHeightCm() const { return cardHeightCm_; }
  TLengthUnit Unit() const { return unit_; }
  // The labels of the deck validated last, names with their brackets.
  const QStringList& LabelNames() const { return labelNames_; }
  const QStringList& LabelValues() const { return labelValues_; }
  // The deck's card count when the script validated last (0 when it did not).
  int CardsCount() const { return cardsCount_; }
  // The script that was rendered last.
  const QStringList& RenderedScript() const { return rendered_; }

 private:
  // Validates `script` and builds the preview's card; `lineNumber` is the
  // line whose messages decide LineValid. With `keepMessages` the deck's
  // size, unit, labels and messages are taken from this run.
  void Run(const QStringList& script, int lineNumber, bool keepMessages);
  // Render's drawing: the script with the line, else (with `alone`) the line alone.
  void RenderCard(const QString& line, bool alone);

  TDeck* running_ = nullptr;  // the preview's own deck while it is built
  bool abandoned_ = false;
  QStringList lines_;
  QString folder_;
  QString answersFile_;
  int lineIndex_ = -1;
  int card_ = 1;
  int cardsCount_ = 0;
  bool lineValid_ = false;
  double cardWidthCm_ = 6;
  double cardHeightCm_ = 9;
  TLengthUnit unit_;
  QStringList labelNames_;
  QStringList labelValues_;
  QImage card_image_;
  QStringList messages_;
  QStringList rendered_;
};
