#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/u_TColor.h"
#include "foundation/TRect.h"

// The parts of a gradient fill that the painters need; FillGradient reads
// them from a gradient text and hands them to PaintGradient.
enum class TGradientKind { Noise, RandomFill, Special, Axes, Stops };
struct TGradientRequest {
  TGradientKind Kind = TGradientKind::Axes;
  TRect Rect;
  QList<TColor> Colors;
  bool OnlyMarker = false;
  TColor MarkerColor;
  // Noise and random fills.
  int NoiseLevel = 0;
  int Spread = 0;
  int Passes = 1;
  int Streaks = 0;  // the number of "ç" in the gradient text
  bool Special = false;
  double Compression = 1;
  // Special gradients: 0 radial, 1 ellipse, 2 square, 3 rhombus, 4 conic, 5 star.
  int SpecialKind = 0;
  int StarPoints = 0;
  bool CenterAtPoint = false;
  QPoint Point;
  QString GradientMap;
  double Rotation = 0;
  double Factor = 1;
  double Twist = 0;
  double Scatter = 0;
  // Axes: the centre (or the two ends of a single axis) and one end per axis.
  QList<QPoint> Points;
  QList<QPoint> AxisPoints;
  QStringList ColorTexts;  // one "#" colour list per axis
  QList<double> Angles;
  int SectorMode = 0;
  // Stops: one position (0 to 100, never falling) per colour, along the
  // line from AxisFrom to AxisTo (pixels of the bitmap).
  QList<double> StopPositions;
  QPointF AxisFrom, AxisTo;
};

// The one entry to the gradient painters of the shape directives (noise,
// random, special and axis fills). They install themselves with
// SetGradientPainter; until one is installed a gradient paints nothing.
using TGradientPainter = std::function<void(QImage& bitmap, const TGradientRequest& request)>;
void PaintGradient(QImage& bitmap, const TGradientRequest& request);
// Installs the painter (null removes it).
void SetGradientPainter(TGradientPainter painter);
