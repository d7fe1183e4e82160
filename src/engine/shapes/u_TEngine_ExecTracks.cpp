// TRACK and TRACKRECT: one straight section of a race track with its lane
// lines, cross lines and the links to the section drawn before it on the card.
#include <algorithm>
#include <climits>
#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

// One joint of the deck's track list: the end point and direction of a lane
// line, which the next section links to. The list's text is its name.
class TTrackJoint : public TObject {
 public:
  // End is where the line stopped; Dir points along the section and is one lane width long, or the
  // full track width for the centre line "C".
  QPoint End, Dir;
  bool Active = true;
};

TTrackJoint* Joint(TStringList& tracks, int i) {
  return static_cast<TTrackJoint*>(tracks.Objects(i));
}

// The last joint of that name, or null.
TTrackJoint* FindJoint(TStringList& tracks, const QString& name) {
  for (int i = tracks.Count() - 1; i >= 0; --i)
    if (tracks[i] == name) return Joint(tracks, i);
  return nullptr;
}

// Overwrites the joint in place or adds it, which keeps one entry per name. A line must be linked
// before this call, because the old end is lost here.
void SetTrackJoint(TStringList& tracks, const QString& name, QPoint end, QPoint dir) {
  TTrackJoint* j = FindJoint(tracks, name);
  if (!j) {
    j = new TTrackJoint;
    tracks.AddObject(name, j);
  }
  j->End = end;
  j->Dir = dir;
  j->Active = true;
}

// One drawn link: four control points (a straight link uses the first two).
struct TLink {
  bool Used = false;
  bool Curved = false;
  QPointF P[4];
  // The parameter runs from 0 at the new section's start to 1 at the previous section's end, on
  // straight and curved links alike, so equal values on two links face each other.
  QPoint At(double u) const {
    if (!Curved)
      return QPoint(Round(P[0].x() + (P[1].x() - P[0].x()) * u), Round(P[0].y() + (P[1].y() - P[0].y()) * u));
    const double v = 1 - u;
    const QPointF b = P[0] * (v * v * v) + P[1] * (3 * u * v * v) + P[2] * (3 * u * u * v) + P[3] * (u * u * u);
    return QPoint(Round(b.x()), Round(b.y()));
  }
};

class TTrackSection {
 public:
  TTrackSection(TStringList& tracks, GdiCanvas& canvas) : tracks_(tracks), canvas_(canvas) {}

  int T = 1;
  QString Pattern;
  bool Straight = false, Curved = false, Half = false, NoRight = false, NoLeft = false;
  QStringList LinkSpaces;
  QPoint P1, P2;
  QPoint OuterRight, OuterLeft;

  // Needs P1 and P2 to differ, since the directions are divided by the length. Lines are laid out
  // from the centre outwards, and each is linked to its old joint before its new joint replaces
  // that.
  void Draw(int lanes, double width, double fl, double fr) {
    const double fm = (fl + fr) / 2;
    const double dx = P2.x() - P1.x(), dy = P2.y() - P1.y();
    const double len = std::hypot(dx, dy);
    auto dir = [&](double c) { return QPoint(Round(dx * c / len), Round(dy * c / len)); };
    const bool odd = lanes % 2 == 1;
    const double c = width / lanes;
    int f;
    // An odd count has no centre line: 3 lanes on a width of 90 give offsets 15 and 45 on each
    // side. An even count has one: 4 lanes on 80 give the centre and offsets 20 and 40. Both make
    // lanes + 1 lines.
    if (odd) {
      f = (lanes + 1) / 2;
    } else {
      f = lanes / 2;
      DrawStyledLine(canvas_, P1.x(), P1.y(), P2.x(), P2.y(), T, Pattern);
      const QPoint d = dir(width);
      TLink link;
      // The direction here is the whole width long, so the factor is divided by the lanes; the
      // curve's handle then comes out as lane width times fm, on the scale of the other lines.
      if (LinkTo(QStringLiteral("C"), P1, d, fm / lanes, link)) {
        lastRight_ = link;
        lastLeft_ = link;
      }
      SetTrackJoint(tracks_, QStringLiteral("C"), P2, d);
    }
    const QPoint d = dir(c);
    for (int k = 1; k <= f; ++k) {
      const int offset = odd ? Round(k * c - c / 2) : Round(k * c);
      // How far out the line lies, reaching 1 at the outermost: with 3 lanes 1/3 and 1, with 4
      // lanes 1/2 and 1.
      const double share = odd ? (k - 0.5) / (f - 0.5) : double(k) / f;
      // Right goes first because with an odd count the left line of the middle lane crosses to the
      // right one just linked.
      for (bool right : {true, false}) {
        const QLine line = OffsetLine(P1.x(), P1.y(), P2.x(), P2.y(), offset, right);
        DrawStyledLine(canvas_, line.x1(), line.y1(), line.x2(), line.y2(), T, Pattern);
        // Lanes count from 1 at the right edge: with 4 lanes R2, R1, L1, L2 give 1, 2, 3, 4. With
        // 3 lanes R1 and L1 both border the middle lane 2.
        const int lane = right ? f - k + 1 : (odd ? k + f - 1 : k + f);
        const bool outer = k == f;
        const QString name = QLatin1Char(right ? 'R' : 'L') + QString::number(k);
        if ((Straight || Curved) && !(outer && right && NoRight) && !(outer && !right && NoLeft)) {
          // The factor slides from fm at the centre to fl or fr at the edge: for fl 1, fr 2 and 4
          // lanes, R1 gets 1.75 and R2 gets 2.
          const double phi = fm + ((right ? fr : fl) - fm) * share;
          TLink link;
          if (LinkTo(name, line.p1(), d, phi, link)) {
            TLink& neighbour = right ? lastRight_ : lastLeft_;
            // The lower bound of 1 matters, as CrossLink divides by this count.
            CrossLink(link, neighbour, std::clamp(ListIntCycled(LinkSpaces, lane), 1, kMaxTrackSpaces), lane);
            neighbour = link;
            if (odd && right && k == 1) lastLeft_ = link;
          }
        }
        // Recorded even when the line was not linked, so the next section can still link to it.
        SetTrackJoint(tracks_, name, line.p2(), d);
        if (outer) (right ? OuterRight : OuterLeft) = line.p1();
      }
    }
  }

  void CrossLines(int lanes, int spaces, bool withStart, bool withEnd) {
    const QPointF step = QPointF(P2 - P1) / spaces;
    // Step 0 is the start and the last step the end; without both flags just the inner lines
    // remain, and none for a single space.
    for (int i = withStart ? 0 : 1; i <= (withEnd ? spaces : spaces - 1); ++i) {
      const QPoint a(Round(OuterRight.x() + step.x() * i), Round(OuterRight.y() + step.y() * i));
      const QPoint b(Round(OuterLeft.x() + step.x() * i), Round(OuterLeft.y() + step.y() * i));
      // With Half the odd and even parts are drawn at alternate steps, which staggers the lanes;
      // the caller has doubled the spaces to make up for it.
      const bool oddParts = !Half || i % 2 == 1, evenParts = !Half || i % 2 == 0;
      DrawSegmentedLine(canvas_, a.x(), a.y(), b.x(), b.y(), T, Pattern, lanes, oddParts, evenParts);
    }
  }

 private:
  // The link of a line starting at `start` to the previous section's joint
  // of that name; false when there is none or links are off.
  bool LinkTo(const QString& name, QPoint start, QPoint dir, double phi, TLink& link) {
    if (!Straight && !Curved) return false;
    const TTrackJoint* j = FindJoint(tracks_, name);
    if (!j) return false;
    link.Used = true;
    link.Curved = Curved;
    if (Curved) {
      link.P[0] = start;
      // Handles lie along both sections' directions, behind the start and ahead of the old end, so
      // the curve leaves each line without a kink. Start (100, 0) with direction (20, 0) and phi 1
      // gives (80, 0).
      link.P[1] = QPointF(start) - QPointF(dir) * phi;
      link.P[2] = QPointF(j->End) + QPointF(j->Dir) * phi;
      link.P[3] = j->End;
      auto r = [](QPointF p) { return QPoint(Round(p.x()), Round(p.y())); };
      const QPoint q1 = r(link.P[1]), q2 = r(link.P[2]);
      DrawBezierLine(canvas_, start.x(), start.y(), q1.x(), q1.y(), q2.x(), q2.y(), j->End.x(), j->End.y());
    } else {
      link.P[0] = start;
      link.P[1] = j->End;
      DrawStyledLine(canvas_, start.x(), start.y(), j->End.x(), j->End.y(), T, Pattern);
    }
    return true;
  }

  // Cross lines between this link and the neighbouring one of its side.
  void CrossLink(const TLink& link, const TLink& neighbour, int spaces, int lane) {
    if (!neighbour.Used) return;
    const int steps = Half ? 2 * spaces : spaces;
    for (int j = 0; j <= steps; ++j) {
      // Odd lanes keep the even steps and even lanes the odd ones: with 2 spaces, so 4 steps, lane
      // 1 has lines at 0, 2 and 4, lane 2 at 1 and 3.
      if (Half && (j % 2 == 0) != (lane % 2 == 1)) continue;
      const double u = double(j) / steps;
      const QPoint a = link.At(u), b = neighbour.At(u);
      DrawStyledLine(canvas_, a.x(), a.y(), b.x(), b.y(), T, Pattern);
    }
  }

  TStringList& tracks_;
  GdiCanvas& canvas_;
  TLink lastLeft_, lastRight_;
};

bool DrawTrack(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
               bool boundsAsDrawn, int lineIndex, bool rect) {
  const QString keyword = rect ? QStringLiteral("TRACKRECT") : QStringLiteral("TRACK");
  TShapeFrame f(engine, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, engine.Style())) return false;
  const double width = f.SizeX(6);
  auto count = [&](int item, int most) {
    return f.Has(item) ? std::clamp(Round(EvalBracedExpression(f.Item(item), engine.Line().Values().Counters)), 1, most)
                       : 1;
  };
  const int lanes = count(8, kMaxTrackLanes);
  int spaces = count(9, kMaxTrackSpaces);
  const QString flags = ApplyDirectiveFlags(engine.BuildRun(), keyword, f.Has(10) ? UpperCase(f.Pick(10)) : QString());
  TStringList& tracks = engine.BuildRun().Position.Tracks;
  TTrackSection section(tracks, f.Canvas());
  auto has = [&](char c) { return flags.contains(QLatin1Char(c)); };
  section.Half = has('H');
  if (section.Half) spaces *= 2;
  section.Curved = has('C');
  section.Straight = !section.Curved && has('L');
  section.NoRight = has('R');
  section.NoLeft = has('F');

  f.SetupBorder(7, 11);
  section.T = f.Thickness();
  const double fl = f.Has(12) ? EvalBracedExpression(f.Item(12), engine.Line().Values().Counters) : 1;
  const double fr = f.Has(13) ? EvalBracedExpression(f.Item(13), engine.Line().Values().Counters) : 1;
  if (f.Has(14)) {
    f.SubstituteIfBlock(14);
    section.Pattern = UpperCase(f.Pick(14));
  }
  QString linkSpaces = f.Has(15) ? UpperCase(f.Pick(15)) : QString();
  if (linkSpaces.size() > 1 && linkSpaces.front() == QLatin1Char('{') && linkSpaces.back() == QLatin1Char('}'))
    linkSpaces = f.Substitute(linkSpaces);
  if (linkSpaces.isEmpty()) linkSpaces = QStringLiteral("1");
  section.LinkSpaces = linkSpaces.split(QLatin1Char('-'));

  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  // Points far off the card are held within reach of it, so that the lanes'
  // offsets added to them stay inside an int.
  const int x1 = ClampPixels(f.PosX(2)), y1 = ClampPixels(f.PosY(3));
  int x2, y2;
  if (rect) {
    // Items 4 and 5 are a size here, not a point; the sum is taken in 64 bits before it is
    // clamped.
    x2 = ClampPixels(qint64(x1) + f.SizeX(4));
    y2 = ClampPixels(qint64(y1) + f.SizeY(5));
  } else {
    x2 = ClampPixels(f.PosX(4));
    y2 = ClampPixels(f.PosY(5));
  }
  section.P1 = QPoint(x1, y1);
  section.P2 = QPoint(x2, y2);
  // Draw is skipped for a zero length, and the box below still reads these.
  section.OuterRight = section.OuterLeft = section.P1;

  if (section.P1 == section.P2) {
    // A section without a direction has no lanes to lay out.
    engine.LogLine(QStringLiteral("Warning - ") + keyword + QStringLiteral(" of zero length, nothing drawn"));
  } else {
    // Mark and sweep: Draw renews the joints of its own lines, and the rest are dropped so that no
    // later section links to them. After 5 lanes, a section of 3 drops R3 and L3; after 4 lanes it
    // drops C.
    for (int i = 0; i < tracks.Count(); ++i) Joint(tracks, i)->Active = false;
    section.Draw(lanes, width, fl, fr);
    // Backwards, since deleting shifts the later indices.
    for (int i = tracks.Count() - 1; i >= 0; --i)
      if (!Joint(tracks, i)->Active) tracks.Delete(i);
    section.CrossLines(lanes, spaces, has('S'), has('E'));
  }

  // The box is worked out in 64 bits and held near the bitmap: ends and
  // thicknesses of a billion centimetres would overflow an int.
  qint64 left, top, w, h;
  if (!boundsAsDrawn) {
    left = x1;
    top = y1;
    w = qint64(x2) - x1;
    h = qint64(y2) - y1;
  } else {
    // The box grows to hold the outer lines' starts, then by half its size.
    auto span = [](qint64 a, qint64 b, int rs, int ls, qint64& lo, qint64& size) {
      lo = std::min(a, b);
      qint64 hi = std::max(a, b);
      const qint64 d = hi - lo;
      if (Round64(ls + double(d)) > Round64(rs + double(d))) {
        lo = std::min(lo, Round64(rs + double(d)));
        hi = std::max(hi, Round64(ls + double(hi - lo)));
      } else {
        lo = std::min(lo, Round64(ls + double(d)));
        hi = std::max(hi, Round64(rs + double(hi - lo)));
      }
      // The size is taken before lo moves because both use the same extent: 100 to 200 gives size
      // 150 and lo 50.
      size = Round64(1.5 * double(hi - lo));
      lo = Round64(lo - (hi - lo) / 2.0);
    };
    span(x1, x2, section.OuterRight.x(), section.OuterLeft.x(), left, w);
    span(y1, y2, section.OuterRight.y(), section.OuterLeft.y(), top, h);
  }
  const qint64 t = section.T;
  // PaintGradients takes a width and height, widened by the stroke that straddles the edge; Finish
  // takes the far corner.
  f.PaintGradients(ClampPixels(left - t / 2), ClampPixels(top - t / 2), ClampPixels(w + t), ClampPixels(h + t));
  f.Finish(ClampPixels(left), ClampPixels(top), ClampPixels(left + w), ClampPixels(top + h));
  return true;
}

}  // namespace

bool TEngine::ExecTRACK(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                        bool boundsAsDrawn, int lineIndex) {
  return DrawTrack(*this, target, deck, params, card, ignoreRange, boundsAsDrawn, lineIndex, false);
}

bool TEngine::ExecTRACKRECT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            bool boundsAsDrawn, int lineIndex) {
  return DrawTrack(*this, target, deck, params, card, ignoreRange, boundsAsDrawn, lineIndex, true);
}
