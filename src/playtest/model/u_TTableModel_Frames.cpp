// Frames on the table: the canvas's frames map onto the table area, a card's
// frames onto the card objects showing it; objects snap to the nearest allowed
// frame, and the rules of the frame decide what happens to its occupants.
#include <cmath>

#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_TStringListD.h"
#include "platform/DrawBitmap.h"
#include "playtest/model/u_TTableModel.h"

namespace {

// A point of (-1, -1) stands for "no such place". FrameCenter and PlaceOnFrame return it, and
// callers test for it with IsNoPoint before they move anything.
const QPointF kNoPoint(-1, -1);

// The tolerance is 5 on each axis, edges included: (100, 100) and (105, 95) count as the same
// place, (106, 100) does not. Object positions may be rounded after a snap, so an exact comparison
// would miss occupants.
bool Near(QPointF a, QPointF b) {
  return std::abs(a.x() - b.x()) <= 5 && std::abs(a.y() - b.y()) <= 5;
}

bool IsCardOrToken(const TTableObject& o) {
  return o.Kind == TTableKind::Card || o.Kind == TTableKind::Token;
}

}  // namespace

QStringList TTableModel::FindFrames(const QString& expression) {
  if (!deck_ || expression.isEmpty()) return {};
  TDeckLabels labels(deck_->Values().LabelNames, deck_->Values().LabelValues);
  // Scripts write frames as they name them elsewhere, "<NAME>".
  return deck_->Frames.FindFrames(StripAngleBrackets(expression.trimmed()), deck_->Values().Counters, &labels);
}

// Turns the text of a frame, "x,y,width,height" with an optional name behind the separator, into
// the centre of that frame on the table. Card number 0 means a frame of the canvas; another number
// means a frame on the object that shows this card. Without a deck, without exactly four values or
// without a matching card object the result is kNoPoint.
QPointF TTableModel::FrameCenter(const QString& frameText, int cardNumber) {
  if (!deck_) return kNoPoint;
  QString coords = frameText;
  const int bar = int(coords.indexOf(FrameNameSeparator));
  if (bar >= 0) coords.truncate(bar);
  TStringListD items;
  items.SetCommaText(coords);
  if (items.Count() != 4) return kNoPoint;

  // "%" values of the frame refer to the card or to the canvas.
  // The deck's own values and ranges, also while a build runs: the table
  // measures on its own, and the build's state is the build's.
  const TCardPlacement onTable{.Target = cardNumber != 0 ? kTargetCard : kTargetCanvas};
  const TLineContext line(*deck_, deck_->Values(), deck_->Ranges(), onTable, deck_->Traces);
  const TLengthUnit unit = deck_->DeckUnit();
  // Frame values are converted to centimetres because they are divided below by the card or canvas
  // size to get a proportion, which is then scaled to the size on the table.
  const double fx = ToCentimeters(unit, line.ParsePosX(items[0]));
  const double fy = ToCentimeters(unit, line.ParsePosY(items[1]));
  const double fw = ToCentimeters(unit, line.ParsePosX(items[2]));
  const double fh = ToCentimeters(unit, line.ParsePosY(items[3]));

  QPointF result = kNoPoint;
  if (cardNumber != 0) {
    const double cw = deck_->Geometry.CardWidth, ch = deck_->Geometry.CardHeight;
    if (cw <= 0 || ch <= 0) return kNoPoint;
    for (const auto& o : objects_) {
      if (o->Kind != TTableKind::Card || o->CardNumber != cardNumber) continue;
      const double pw = o->BitmapWidth(), ph = o->BitmapHeight();
      // Example: a picture 200 wide showing a card of 6 cm, with a frame at 1.5 cm that is 3 cm
      // wide, gives 50 for the frame's left and 50 for half its width, so Left() + 100. The loop
      // goes on after a match: when several objects show the card, the last one in objects_
      // decides.
      result = QPointF(o->Left() + pw * fx / cw + (pw * fw / cw) / 2, o->Top() + ph * fy / ch + (ph * fh / ch) / 2);
    }
    return result;
  }
  const double CW = deck_->Geometry.CanvasWidth, CH = deck_->Geometry.CanvasHeight;
  if (CW <= 0 || CH <= 0) return kNoPoint;
  // The canvas fills the view less the scroll bars, unless CanvasProp is set and CanvasRect has an
  // area; then the frames are laid over that rectangle instead.
  double L = 0, T = 0, W = viewWidth_ - kScrollBarSize, A = viewHeight_ - kScrollBarSize;
  if (Options.CanvasProp && !CanvasRect.isEmpty()) {
    L = CanvasRect.left();
    T = CanvasRect.top();
    W = CanvasRect.width();
    A = CanvasRect.height();
  }
  // Example: with L = 0, W = 1000 and a canvas 20 cm wide, a frame at 5 cm that is 4 cm wide has
  // its centre at 250 + 100 = 350.
  return QPointF(L + W * fx / CW + (W * fw / CW) / 2, T + A * fy / CH + (A * fh / CH) / 2);
}

// With remove set, the chosen frame leaves the caller's list, so repeated calls deal out the
// entries without repeating one. An empty list gives (0, 0), which is not kNoPoint: test the list,
// not the point.
QPointF TTableModel::PickRandomFrame(QStringList& frames, bool remove) {
  if (frames.isEmpty()) return QPointF(0, 0);
  const int i = ProgramRandom().Random(int(frames.size()));
  const QPointF p = FrameCenter(frames[i], 0);
  if (remove) frames.removeAt(i);
  return p;
}

// Occupants are other cards and tokens near p whose Frames text equals that of a. An object with a
// different Frames text does not count, even when it lies on the same spot. The pointers still
// belong to objects_.
QList<TTableObject*> TTableModel::OccupantsAt(const TTableObject& a, QPointF p) const {
  QList<TTableObject*> out;
  for (const auto& o : objects_)
    if (o.get() != &a && IsCardOrToken(*o) && o->Frames == a.Frames && Near(o->Centre(), p)) out.append(o.get());
  return out;
}

int TTableModel::CountObjectsAt(const TTableObject& o, QPointF p) const {
  return int(OccupantsAt(o, p).size());
}

void TTableModel::MoveCentreTo(TTableObject& o, QPointF centre) {
  o.Location.moveCenter(centre);
  ++Serial;
}

// Moves the occupants of a point along the candidate list, step +1 or -1 at a time. Before an
// occupant moves in, the recursion clears its new frame. Example with frames A, B, C and step 1: a
// dropped on A, with one object on A and one on B, first sends B's object to C and then A's object
// to B.
void TTableModel::PushObjects(TTableObject& a, const QStringList& candidates, int step, QPointF point, int i,
                              int depth) {
  const int count = int(candidates.size());
  // A chain round a list whose every frame is occupied would never end: one
  // round of the list is as far as a push reaches, and the whole placement
  // moves no more objects than a few rounds allow.
  if (count == 0 || depth >= count) return;
  for (TTableObject* e : OccupantsAt(a, point)) {
    if (pushMoves_ <= 0) return;
    // Adding count before the second % keeps the index in range for step -1: from 0 in a list of 4
    // it becomes 3. The index runs on from one occupant to the next, so two objects on frame 0 go
    // to frames 1 and 2, not both to 1.
    i = (((i + step) % count) + count) % count;
    const QPointF q = FrameCenter(candidates[i], 0);
    if (IsNoPoint(q)) continue;
    PushObjects(*e, candidates, step, q, i, depth + 1);
    --pushMoves_;
    MoveCentreTo(*e, q);
  }
}

// Sends the occupants of a point to the least occupied frame that the expression names. Counts are
// taken anew for each occupant, after the previous one has moved: with X and Y both empty, the
// first occupant goes to X and the second to Y.
void TTableModel::RedirectObjects(TTableObject& a, QPointF point, bool random, const QString& expression) {
  if (expression.isEmpty()) return;
  for (TTableObject* e : OccupantsAt(a, point)) {
    const QStringList frames = FindFrames(expression);
    if (frames.isEmpty()) return;  // nowhere to go: the occupants stay
    QString target = frames.first();
    if (frames.size() > 1) {
      QStringList least;
      int lowest = INT_MAX;
      for (const QString& f : frames) {
        const int n = CountObjectsAt(a, FrameCenter(f, 0));
        if (n < lowest) {
          lowest = n;
          least.clear();
        }
        if (n == lowest) least.append(f);
      }
      // Several frames can share the lowest count. The random form draws among those, the other
      // takes the first in list order.
      target = random ? least[ProgramRandom().Random(int(least.size()))] : least.first();
    }
    const QPointF q = FrameCenter(target, 0);
    if (!IsNoPoint(q)) MoveCentreTo(*e, q);
  }
}

// Compares a tag of the dropped card with a tag of a neighbour; true lets the drop stand. The text
// reads "mine>theirs+n", where both sides are tag lists divided by "/" and n is how many
// candidates further on the neighbour lies. With no ">", no candidates or no neighbour there is
// nothing to compare, and the drop is allowed.
bool TTableModel::TagFrameEqual(TTableObject& a, const QStringList& candidates, const QString& text, QPointF point,
                                int i) {
  const int gt = int(text.indexOf(QLatin1Char('>')));
  if (gt < 0) return true;
  const QString mine = text.left(gt);
  QString theirs = text.mid(gt + 1);
  int offset = 0;
  // The first "+", or failing that the first "-", ends the tag list and begins the offset. An
  // offset that is not a number counts as 0, which means the frame of the drop itself.
  int sign = int(theirs.indexOf(QLatin1Char('+')));
  int factor = 1;
  if (sign < 0) {
    sign = int(theirs.indexOf(QLatin1Char('-')));
    factor = -1;
  }
  if (sign >= 0) {
    int n = 0;
    if (!TryStrToInt(theirs.mid(sign + 1).trimmed(), n)) n = 0;
    offset = factor * n;
    theirs.truncate(sign);
  }
  const int count = int(candidates.size());
  if (count == 0) return true;
  // However large the offset, the candidate is found at once.
  const int k = int((((qint64(i) + offset) % count) + count) % count);
  const QPointF q = FrameCenter(candidates[k], 0);
  TTableObject* other = nullptr;
  for (const auto& o : objects_) {
    if (o.get() != &a && IsCardOrToken(*o) && o->Frames == a.Frames && Near(o->Centre(), q)) {
      other = o.get();
      break;
    }
  }
  if (!other || !deck_) return true;
  TStringListD first, second;
  first.SetDelimiter(QLatin1Char('/'));
  first.SetDelimitedText(mine);
  second.SetDelimiter(QLatin1Char('/'));
  second.SetDelimitedText(theirs);
  // An empty list names no tag to compare: the drop is allowed.
  if (first.Count() == 0 || second.Count() == 0) return true;
  // Rotation selects the tag from the list, wrapped to its length: with "N/E/S/W" a card of
  // rotation 1 is compared by E, and with a single tag the rotation makes no difference.
  const QString tagA = first[((a.Rotation % first.Count()) + first.Count()) % first.Count()];
  const QString tagB = second[((other->Rotation % second.Count()) + second.Count()) % second.Count()];
  return deck_->GetCardTag(a.CardNumber, tagA) == deck_->GetCardTag(other->CardNumber, tagB);
}

// Finds the centre of the allowed frame nearest to p, then lets the rules of a act on that frame.
// It returns the place and leaves a itself where it is, but the rules may move or delete other
// objects, so call it for a real placement and not as a mere query. kNoPoint means that no frame
// was found or that a rule refused the drop.
QPointF TTableModel::PlaceOnFrame(TTableObject& a, QPointF p) {
  // A card drawn with "MAX1->BLOCK" goes to the nearest free frame: a drop
  // the rule blocks goes back where it came from, a drawn card has no such
  // place but beside its deck.
  const bool skipTaken = !drawnFrom_.isEmpty() && a.Rules.contains(QLatin1String("MAX1->BLOCK"));
  QPointF result = kNoPoint;
  double best = 2147483647.0;
  QStringList candidates;
  QString chosen;
  bool tableFrameWon = false;
  const TStringListD items = SplitSequence(a.Frames);
  for (int n = 0; n < items.Count(); ++n) {
    const QString item = items[n];
    // A quoted part holds card numbers: an item such as <SLOT>"4" looks for the SLOT frames on the
    // objects showing card 4. Without quotes the frames are those of the canvas.
    const int quote = int(item.indexOf(QLatin1Char('"')));
    const QString expression = quote >= 0 ? item.left(quote) : item;
    const QString range = quote >= 0 ? item.mid(quote) : QString();
    const QStringList frames = FindFrames(expression);
    for (const QString& f : frames) {
      if (quote >= 0) {
        const TStringList cards = ExpandRange(QString(range).remove(QLatin1Char('"')), false);
        for (int c = 0; c < cards.Count(); ++c) {
          int card = 0;
          if (!TryStrToInt(cards[c], card)) continue;
          const QPointF q = FrameCenter(f, card);
          if (IsNoPoint(q) || UnderDrawnDeck(q)) continue;
          const double d = PointDistanceF(q, p, true);
          if (d < best) {
            best = d;
            result = q;
            tableFrameWon = false;
          }
        }
      } else {
        const QPointF q = FrameCenter(f, 0);
        if (IsNoPoint(q) || UnderDrawnDeck(q) || (skipTaken && !OccupantsAt(a, q).isEmpty())) continue;
        // The order of the candidates matters beyond this search: the push rules and the tag rule
        // step through this list, so the order in which Frames names them decides which frame is
        // next.
        candidates.append(f);
        const double d = PointDistanceF(q, p, true);
        // The comparison is strict, so of two frames at the same distance the one found first
        // wins.
        if (d < best) {
          best = d;
          result = q;
          chosen = f;
          tableFrameWon = true;
        }
      }
    }
    if (a.Kind == TTableKind::Token) AddTokenFrames(expression);
  }
  // A frame on a card won the search: no rule applies to that placement.
  if (!tableFrameWon || a.Rules.isEmpty()) return result;

  const int i = int(candidates.lastIndexOf(chosen));
  const TStringListD rules = SplitBangList(a.Rules);
  // Rules run in the order they are written, and each one sees the table as the rules before it
  // left it.
  for (int r = 0; r < rules.Count(); ++r) {
    const QString rule = rules[r].trimmed();
    if (rule.startsWith(QLatin1String("MAX1->BLOCK"))) {
      if (!OccupantsAt(a, result).isEmpty()) result = kNoPoint;
    } else if (rule.startsWith(QLatin1String("MAX1->PUSHB")) || rule.startsWith(QLatin1String("MAX1->PUSHF"))) {
      // Sets the budget that PushObjects counts down over the whole recursion: 10 candidates and
      // 25 objects allow 65 moves.
      pushMoves_ = int(candidates.size()) * 4 + int(objects_.size());
      PushObjects(a, candidates, rule.startsWith(QLatin1String("MAX1->PUSHB")) ? -1 : 1, result, i, 0);
    } else if (rule.startsWith(QLatin1String("MAX1->FRAME"))) {
      RedirectObjects(a, result, false, rule.mid(11));
    } else if (rule.startsWith(QLatin1String("MAX1->FRAMR"))) {
      RedirectObjects(a, result, true, rule.mid(11));
    } else if (rule.startsWith(QLatin1String("MAX1->DELET"))) {
      // Runs from the end because deleting takes objects out of objects_. Unlike the other MAX1
      // rules, this one ignores the Frames text: a card or token lying there is deleted whatever
      // its own frames are.
      for (size_t k = objects_.size(); k-- > 0;) {
        TTableObject* o = objects_[k].get();
        if (o != &a && IsCardOrToken(*o) && Near(o->Centre(), result)) DeleteTableObject(o);
      }
    } else if (rule.startsWith(QLatin1String("TAGFRA->EQU"))) {
      if (!TagFrameEqual(a, candidates, rule.mid(11), result, i)) result = kNoPoint;
    }
  }
  return result;
}

// Works on a position that is not yet in the object: the top left corner becomes a centre, is
// placed, and is turned back. On false, x and y keep their values.
bool TTableModel::SnapToFrame(TTableObject& o, int& x, int& y, int height, int width) {
  const QPointF c = PlaceOnFrame(o, QPointF(x + width / 2.0, y + height / 2.0));
  if (IsNoPoint(c)) return false;
  x = Round(c.x() - width / 2.0);
  y = Round(c.y() - height / 2.0);
  return true;
}

void TTableModel::SnapSelected(TTableObject& o) {
  const QPointF c = PlaceOnFrame(o, o.Centre());
  if (!IsNoPoint(c)) {
    MoveCentreTo(o, c);
  } else {
    // A refused drop returns to the corner that Press stored in dragStart_.
    o.Location.moveTopLeft(dragStart_);
    ++Serial;
  }
}

// Lays an object on the least occupied frame of an expression without running its rules. If no
// frame is left, the object stays where it is.
void TTableModel::PlaceInFrames(TTableObject& o, const QString& expression, bool random) {
  QStringList frames = FindFrames(expression);
  // A card drawn is not laid under its deck.
  frames.removeIf([this](const QString& f) { return UnderDrawnDeck(FrameCenter(f, 0)); });
  if (frames.isEmpty()) return;
  QString target = frames.first();
  if (frames.size() > 1) {
    QStringList least;
    int lowest = INT_MAX;
    for (const QString& f : frames) {
      const int n = CountObjectsAt(o, FrameCenter(f, 0));
      if (n < lowest) {
        lowest = n;
        least.clear();
      }
      if (n == lowest) least.append(f);
    }
    target = random ? least[ProgramRandom().Random(int(least.size()))] : least.first();
  }
  const QPointF c = FrameCenter(target, 0);
  if (!IsNoPoint(c)) MoveCentreTo(o, c);
}

// Gives the top left corner for an object centred on the k-th frame. Numbers past the end begin
// again, so k = 5 with 3 frames uses frame 2. Without frames, x and y are left alone, so the
// caller must have set them.
void TTableModel::FramePosition(const QString& expression, int k, int height, int width, int& x, int& y) {
  const QStringList frames = FindFrames(expression);
  if (frames.isEmpty()) return;
  const QPointF c = FrameCenter(frames[k % frames.size()], 0);
  x = Round(c.x() - width / 2.0);
  y = Round(c.y() - height / 2.0);
}
