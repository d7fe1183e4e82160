#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "u_TStringListD.h"

// The value of a gradient map letter for a segment: "0".."9" give 0..90,
// "A".."K" give 100..200 (the width in percent of a segment of the random band
// in which the transition falls); any other letter, or an empty map, gives -1
// (a smooth blend). The map cycles over the segments.
int GradientMapValue(const QString& map, int segment);

// A chain of colour stops ("#FF0000#FFFF00#0000FF") turned into per-segment
// start, end and difference tables of each channel. The gradient filler asks
// it for the channels at a position (0..256) inside one segment.
class TGradientData : public TObject {
public:
  TGradientData() = default;

  void SetColors(const QString& stops, const QString& map);

  int SegmentCount() const { return segmentCount_; }
  const QString& GradientMap() const { return map_; }

  // random is one draw in [0, 1) per pixel, shared by the three channels.
  double RedAt(int segment, double random, double position) const;
  double GreenAt(int segment, double random, double position) const;
  double BlueAt(int segment, double random, double position) const;

private:
  struct Channel {
    QList<int> start, end, delta;
  };
  double ValueAt(const Channel& ch, int segment, double random, double position) const;

  Channel red_, green_, blue_;
  int segmentCount_ = 0;
  QString map_;
};

// A gradient text of colour stops along a line: "LINEAR(" (any letter
// case), the items separated by blanks, ")". The items are optionally the
// line's two ends "x1 y1 x2 y2" first, in per cent of the box (from the left
// edge to the right edge when left out), then the stops "colour@position",
// the position in per cent along the line and optional. No script held "("
// in a colour before, and ";" already splits parameters, so the form is
// bracketed and blank-separated.
inline constexpr int MaxGradientStops = 256;
bool IsStopGradient(const QString& text);
struct TStopGradientText {
  QStringList Colors;     // the colour texts, as written
  QStringList Positions;  // the position texts, empty where left out
  QStringList Axis;       // four numbers, or empty
};
// Splits the text; false when it is no well-formed stop gradient (no stop,
// an empty colour, too many stops, ends that are not four numbers).
bool SplitStopGradient(const QString& text, TStopGradientText& out);
