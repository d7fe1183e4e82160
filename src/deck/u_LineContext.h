#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

#include "deck/u_CardPlacement.h"
#include "deck/u_DeckTraces.h"
#include "deck/u_RangeReading.h"
#include "deck/u_ScriptValues.h"
#include "foundation/TRect.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_TColor.h"
#include "foundation/u_TarCounters.h"

class TCardRange;
class TDeck;
struct TAlphaSpec;
struct TDrawGradientState;
struct TDrawState;
struct TGradientBand;

// The labels of a set of script values as the label substitution reads them.
class TDeckLabels : public ILabelStore {
 public:
  TDeckLabels(const TStringList& names, const TStringList& values) : names_(names), values_(values) {}
  int LabelCount() const override { return std::min(names_.Count(), values_.Count()); }
  QString LabelName(int index) const override { return names_[index]; }
  QString LabelValue(int index) const override { return values_[index]; }
  int IndexOfLabel(const QString& name) const override { return names_.IndexOf(name); }

 private:
  const TStringList& names_;
  const TStringList& values_;
};

// What a script line reads and changes besides the deck's settings: the
// labels, counters and colour registers, how ranges are read, where its
// coordinates are measured from (ORIGIN, the card or the canvas) and where
// its trace entries go; with the deck, whose sizes and tables it reads.
//
// Whoever runs a line hands it the context it runs in: validation and the
// deck's windows the deck's own (TDeck::OwnLine: its values, the validation's
// range reading, no ORIGIN, its traces), a build the context of its run
// (TBuildRun::Line, over the build's values, ranges, placement and traces),
// the visual editor, the play-test table and the game-service export one with
// a placement of their own. The context only refers to that state; it lives
// no longer than what it refers to.
//
// Lengths: "units" are the script's unit (the deck's UNIT), "pixels" pixels
// of the drawing bitmap (Dpi times Oversample), "centimetres" the deck's own.
class TLineContext {
 public:
  TLineContext(TDeck& deck, TScriptValues& values, TRangeReading& ranges, const TCardPlacement& placement,
               TDeckTraces& traces);
  TLineContext(const TLineContext&) = delete;
  TLineContext& operator=(const TLineContext&) = delete;

  TDeck& Deck() const { return deck_; }
  TScriptValues& Values() const { return values_; }
  TRangeReading& Ranges() const { return ranges_; }
  const TCardPlacement& Placement() const { return placement_; }
  TDeckTraces& Traces() const { return traces_; }
  // The labels of Values() as the substitution reads them.
  const ILabelStore& Labels() const { return labels_; }
  // The text with labels and braced expressions substituted.
  QString ApplyLabels(const QString& text, TarCounters& counters) const;
  void ResetCounters() const { values_.Counters.ResetCounters(); }

  // ---- Geometry (u_TDeck_Geometry.cpp) ----
  // Units to pixels, with the placement's ORIGIN; onCanvas while card 0 is drawn.
  int UnitsToPixelX(bool onCanvas, double x) const;
  int UnitsToPixelY(bool onCanvas, double y) const;
  double UnitsToPixelXF(bool onCanvas, double x) const;
  double UnitsToPixelYF(bool onCanvas, double y) const;
  // A coordinate text (expressions, percentages of the reference length in
  // centimetres) to units.
  double EvalCoordinate(const QString& text, double referenceCm, double zoomPercent, double scalePercent) const;
  // A position or length text to units, percentages of the card, the canvas
  // or the ORIGIN box the placement measures in.
  double ParsePosX(const QString& text) const;
  double ParsePosY(const QString& text) const;
  int PosTextToPixelX(const QString& text, bool onCanvas) const;
  int PosTextToPixelY(const QString& text, bool onCanvas) const;
  int SizeTextToPixelX(const QString& text, bool onCanvas) const;
  int SizeTextToPixelY(const QString& text, bool onCanvas) const;
  // A font size text (points, or a percentage of the card height) to the
  // font size of the drawing bitmap.
  double ParseFontSize(const QString& text) const;
  // The limit counters PL, PT, PR, PB from the bounds of an element (pixels),
  // in thousandths of a unit.
  void SetLimitCounters(const TRect& bounds) const;

  // ---- Canvas tiles and parameter boxes (u_TDeck_Bounds.cpp) ----
  // Pixels of the canvas.
  QPoint CanvasTileOffsets() const;
  TRect CanvasTileRect(int card) const;
  TRect ParamRectToPixels(const QString& range, const QString& x, const QString& y, const QString& width,
                          const QString& height, int card, bool byCardNumber) const;
  QSizeF ParamSizeToCentimetres(const QString& range, const QString& x, const QString& y, const QString& width,
                                const QString& height, int card, bool byCardNumber) const;
  QPoint ParseGridSize(const QString& text) const;
  // A point of the drawing bitmap from two position texts, each an item of a
  // "|" sequence picked for the card.
  QPoint PointFromTexts(const QString& range, const QString& xText, const QString& yText, int card,
                        bool byCardNumber) const;
  TAlphaSpec ParseAlphaSpec(const QString& text, const TDrawGradientState& gradient) const;
  // A text that waits for the card ("?}", the card number mark) cannot be
  // expanded on the canvas pass (card 0).
  bool CanExpandNow(const QString& text) const;

  // ---- Ranges and sequences (u_TDeck_Ranges.cpp) ----
  QString ApplyRangeOffset(const QString& range) const;
  // The card range of a directive line as a card reads it (ApplyRangeOffset)
  // with its cards ready for membership tests. A range that reads the same
  // on every card (SubstitutionVaries) is read once per line and text and
  // kept by the deck until the next validation, so that a card's cost does
  // not grow with the length of the range.
  // A line reads each of its ranges as a part of its own: its range item
  // whole, each side of COPY's "|", FLAGS's range with its labels applied
  // once more.
  struct TLineRange {
    QString Text;
    std::shared_ptr<const TCardRange> Cards;
  };
  enum class TRangePart { Line, First, Second, LabelsAgain };
  TLineRange ReadLineRange(int lineIndex, const QString& range, TRangePart part = TRangePart::Line) const;
  // Whether `card` lies in the line's range (ReadLineRange); an empty range
  // holds the cards up to `highestCard`.
  bool LineRangeHolds(int lineIndex, const QString& range, int card, int highestCard,
                      TRangePart part = TRangePart::Line) const;
  int HighestCard(const QString& range) const;
  void PairRanges(const QString& fronts, const QString& backs, const QString& counts, QString& frontList,
                  QString& backList) const;
  bool SequenceByDeck(int lineIndex) const;
  void AppendLabelItem(const QString& name, const QString& item) const;
  // The label (brackets added when missing, upper case) takes the value; a
  // new one is appended.
  void SetLabelValue(const QString& name, const QString& value) const;
  bool HasLabel(const QString& name) const;
  QString GetLabelValue(const QString& name) const;

  // ---- Conditions (u_TDeck_Conditions.cpp) ----
  // Whether a condition holds (the open IF and SELECT blocks of a pass over
  // the lines are TBranchStacks, u_BranchStacks.h).
  bool EvalCondition(const QString& text, TarCounters counters) const;
  bool CompareTerm(const QString& text, TarCounters& counters) const;
  int MaxSequenceInText(const QString& text) const;
  QString MarkLabelValues(const QString& text) const;

  // ---- Colours (u_TDeck_Colors.cpp) ----
  TColor ParseColor(const QString& text) const;
  // A colour written as a name, "#RGB" or "rgb(...)" (u_ColorForms.h) as its
  // "#RRGGBB" text, a label of the colour's name first; other texts unchanged.
  QString ExpandColorText(const QString& text) const;
  QString ResolveColorLetters(const QString& text) const;
  QString ResolveColorsInText(const QString& text) const;
  void SetColorRegister(QChar letter, const QString& text) const;
  QString ShiftColorHsv(const QString& color, int saturation, int value, int hue) const;
  QString ScaleColorHsv(const QString& color, int saturation, int value, int hue) const;
  QString SetColorHsv(const QString& color, int saturation, int value, int hue) const;
  QString ChooseColorByTest(const QString& text) const;
  QString SampleCardColor(const QImage& bitmap, const QString& text) const;
  // A COLORS value: a sample of the card, a choice by test and an HSV change
  // are each resolved once, in this order; any other text stays as written
  // (so a register of "H" letters stays random).
  QString ResolveColorsValue(const QImage& bitmap, const QString& text) const;
  QString NearColor(const QString& text, const QString& reference) const;
  QString MixColors(const QString& color1, const QString& color2) const;
  void ChangeColors(QImage& bitmap, int left, int top, int right, int bottom, int tolerance, int cornerRadius, bool rgb,
                    const QStringList& sources, const QStringList& replacements, int mode,
                    const QString& maskFile) const;
  void FillGradient(QImage& bitmap, int left, int top, int width, int height, const QString& gradient,
                    const QString& gradientMap, double compression, double rotation, int sectorMode, QPoint point,
                    double factor, double twist, double scatter, bool onlyMarker, TColor markerColor,
                    const QList<TGradientBand>& bands) const;
  // The same with the GRADIENTS settings and bands of a build's drawing state.
  void FillGradient(QImage& bitmap, int left, int top, int width, int height, const QString& gradient,
                    const TDrawState& style, bool onlyMarker, TColor markerColor) const;

  // ---- Trace entries (u_TDeck_Traces.cpp, u_TDeck_Conditions.cpp) ----
  void AddCounterTrace(const QString& name, const QString& value, int card) const;
  void AddIfTrace(const QString& expression, const QString& left, const QString& right, int op, int card,
                  bool result) const;
  void AddLabelRangeTrace(const QString& text) const;
  void AddColorsTrace(int card) const;

 private:
  TDeck& deck_;
  TScriptValues& values_;
  TRangeReading& ranges_;
  const TCardPlacement& placement_;
  TDeckTraces& traces_;
  TDeckLabels labels_;
};
