// Playing on the table: selecting, dragging, turning, drawing, flipping,
// rolling, discarding, picking and laying out cards, and the tag totals.
#include <QLocale>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_TStringListD.h"
#include "foundation/IUiHost.h"
#include "playtest/model/u_TTableModel.h"

namespace {

// Edges included.
bool Contains(const TTableObject& o, QPointF p) {
  return p.x() >= o.Left() && p.x() <= o.Right() && p.y() >= o.Top() && p.y() <= o.Bottom();
}

// QRect takes its second corner as part of the rectangle, hence the -1: an object from 10 to 110
// gets a width of 100, and objects that merely touch do not overlap.
QRect IntRect(const TTableObject& o) {
  return QRect(QPoint(o.Left(), o.Top()), QPoint(o.Right() - 1, o.Bottom() - 1));
}

QString CardsText(int n) {
  if (n == 0) return QStringLiteral("This deck is empty");
  if (n == 1) return QStringLiteral("This deck has 1 card");
  return QStringLiteral("This deck has ") + QString::number(n) + QStringLiteral(" cards");
}

}  // namespace

int TTableModel::PositionJitter() {
  if (!Options.PositionRnd) return 0;
  // Example: a JitterTrack of 4 gives a span of 20 and a result from -10 to 9.
  const int span = 5 * Options.JitterTrack;
  return ProgramRandom().Random(span) - span / 2;
}

void TTableModel::AdvancePosition() {
  // Steps through the four sides and back to the first, which needs the values of TTablePosition
  // to be numbered 0 to 3.
  Options.Position = TTablePosition((int(Options.Position) + 1) % 4);
}

// Beside the deck by "Position", each J a fresh jitter. Centred: on the other
// axis the card is centred on the deck's picture.
QPoint TTableModel::BesideDeck(const TTableObject& deck, int w, int h, bool centred) {
  const int bw = deck.BitmapWidth(), bh = deck.BitmapHeight();
  int x = 0, y = 0;
  switch (Options.Position) {
    case TTablePosition::Right:
      x = deck.Right() + PositionJitter() + 20;
      y = centred ? deck.Top() + bh / 2 - h / 2 + PositionJitter() : deck.Top() + PositionJitter();
      break;
    case TTablePosition::Bottom:
      x = centred ? deck.Left() + bw / 2 - w / 2 + PositionJitter() : deck.Left() + PositionJitter();
      y = deck.Bottom() + PositionJitter() + 20;
      break;
    case TTablePosition::Left:
      // The result is the card's top left corner, so its own width comes off as well: a deck at
      // 300, a card 100 wide and a jitter of 3 give 177. The jitter is subtracted here, so a
      // positive one widens the gap of 20 on this side too.
      x = deck.Left() - w - PositionJitter() - 20;
      y = centred ? deck.Top() + bh / 2 - h / 2 + PositionJitter() : deck.Top() + PositionJitter();
      break;
    case TTablePosition::Up:
      x = centred ? deck.Left() + bw / 2 - w / 2 + PositionJitter() : deck.Left() + PositionJitter();
      y = deck.Top() - h - PositionJitter() - 20;
      break;
  }
  return QPoint(x, y);
}

// Creates the object for a card drawn from the deck, in the size and with the settings of the
// deck. It does not take the key out of deck.Cards: DoubleClick and PickCard do that afterwards.
// The result can be null, so test it before use.
TTableObject* TTableModel::LayDrawnCard(TTableObject& deck, const QString& key, bool centred, const QString& drawFrames,
                                        bool randomFrame) {
  int n = 0;
  TryStrToInt(key, n);
  const int w = deck.Right() - deck.Left(), h = deck.Bottom() - deck.Top();
  // Beside the deck even when its rules or its frames place the card: a
  // frame the deck covers is not taken, and without another free frame the
  // card stays there, where it can be seen.
  const QPoint p = BesideDeck(deck, w, h, centred);
  // While drawnFrom_ holds the deck's rectangle, PlaceOnFrame treats the placement as a draw and
  // passes over taken frames for "MAX1->BLOCK". It must be emptied right after the creation, or
  // later drops would be handled as draws too.
  drawnFrom_ = deck.Location;
  TTableObject* drawn =
      CreateCardObject(deck.Id, p.x(), p.y(), w, h, n, BackCardFor(deck.BackRange, key, deck.BackCard), deck.Rotation,
                       deck.Name, deck.FillColorValue, deck.ChromaColor, !shiftAtPress_, deck.Eliminate, randomFrame,
                       deck.StartFrames, deck.Frames, deck.Rules, drawFrames, deck.ChromaMode);
  drawnFrom_ = QRectF();
  // Wherever its frame put it, the drawn card lies on top, never under its deck.
  if (drawn && LayerIndex(drawn) < LayerIndex(&deck)) {
    layers_.removeAll(drawn);
    layers_.append(drawn);
  }
  if (Options.Rotate) AdvancePosition();
  return drawn;
}

// ---- Selection ----

void TTableModel::ShowDeckHint(const TTableObject& o) {
  switch (o.Kind) {
    case TTableKind::Deck: {
      QString s;
      if (o.Discard) {
        s = o.Name.isEmpty() ? QStringLiteral("Discard deck - ") : o.Name + QStringLiteral(" (discard) - ");
      } else if (!o.Name.isEmpty()) {
        s = o.Name + QStringLiteral(" - ");
      }
      Status = s + CardsText(o.CardCount());
      break;
    }
    case TTableKind::Card:
      Status = o.Name;
      break;
    case TTableKind::Token:
      Status.clear();
      break;
  }
}

// Collects the cards that lie on the selected card, directly or by way of others. Layers are
// walked upwards from the selected card and a card joins when it overlaps what has been gathered,
// so one pass follows a chain: with B on A and C touching just B, selecting A finds both. Cards
// below the selected one are not looked at.
void TTableModel::FindStack() {
  stack_.clear();
  if (!selected_ || selected_->Kind != TTableKind::Card) return;
  TRectList list;
  const int base = LayerIndex(selected_);
  list.Add(IntRect(*selected_), base, -1);
  for (int d = base + 1; d < layers_.size(); ++d) {
    TTableObject* o = layers_[d];
    if (o->Kind != TTableKind::Card) continue;
    const int id = ObjectIndex(o);
    if (list.IndexOfId(id) >= 0 || !list.Overlaps(IntRect(*o), d)) continue;
    list.Add(IntRect(*o), d, id);
    // stack_ keeps positions in objects_, not pointers, so it is valid only as long as nothing is
    // removed from objects_ ahead of them.
    stack_.append(id);
  }
}

void TTableModel::SelectObject(TTableObject* o) {
  // Selecting the selected object again changes nothing, so neither its stack nor its layer is
  // worked out anew.
  if (!o || o == selected_) return;
  selected_ = o;
  ShowDeckHint(*o);
  stack_.clear();
  // The stack is sought before the layers change below, because FindStack reads the old order to
  // tell what lies above the object.
  if (Options.MoveStacks) FindStack();
  if (Options.BringFront) {
    layers_.removeAll(o);
    layers_.append(o);
    // Members are appended in the order FindStack met them, from the back to the front, so the
    // pile keeps its order on top of everything else.
    for (int m : stack_) {
      TTableObject* member = objects_[m].get();
      layers_.removeAll(member);
      layers_.append(member);
    }
  }
  ++Serial;
}

// DiscardCards and DeleteObject call this before they remove objects, since removal would upset
// the positions held in stack_.
void TTableModel::ClearSelection() {
  selected_ = nullptr;
  stack_.clear();
  ++Serial;
}

// Opens a mouse gesture: the buttons, the Shift key and the starting corner are stored here for
// the drag, for Release and for a draw by double click. A press on the empty table drops the
// selection and the stored state.
void TTableModel::Press(TTableObject* o, bool left, bool right, TTableKeys keys) {
  LastDrawn.clear();
  if (!o) {
    ClearSelection();
    leftHeld_ = rightHeld_ = shiftAtPress_ = false;
    return;
  }
  SelectObject(o);
  leftHeld_ = left;
  rightHeld_ = right;
  shiftAtPress_ = keys.Shift;
  // Release compares the corner with this one to tell a click from a drop, and SnapSelected
  // returns the object to it when the drop is refused.
  dragStart_ = o->Location.topLeft();
}

void TTableModel::DragSelectionTo(double left, double top, bool shift) {
  if (!selected_) return;
  // The new corner is turned into an offset so that the cards of the stack can follow by the same
  // distance. With Shift they stay behind.
  const QPointF offset = QPointF(left, top) - selected_->Location.topLeft();
  selected_->Location.translate(offset);
  if (!shift && Options.MoveStacks)
    for (int m : stack_) objects_[m]->Location.translate(offset);
  ++Serial;
}

void TTableModel::SizeSelection(const QRectF& rect, int handleX, int handleY, bool ctrl) {
  if (!selected_) return;
  if (!ctrl) {
    // A handle dragged past the opposite edge gives a rectangle of negative size; normalized()
    // swaps the edges back.
    selected_->Location = rect.normalized();
    ++Serial;
    return;
  }
  // With Ctrl the dragged handle sets the half size as its distance from the old centre.
  const QPointF c = selected_->Location.center();
  // Example with the centre at x = 100: the right handle dragged to 160 gives a half width of 60,
  // so the object spans 40 to 160. A handle value of 0 leaves that axis as it was, and the minimum
  // of 2 keeps the object from shrinking to nothing or turning inside out.
  double hw = selected_->Location.width() / 2, hh = selected_->Location.height() / 2;
  if (handleX < 0) hw = std::max(2.0, c.x() - rect.left());
  if (handleX > 0) hw = std::max(2.0, rect.right() - c.x());
  if (handleY < 0) hh = std::max(2.0, c.y() - rect.top());
  if (handleY > 0) hh = std::max(2.0, rect.bottom() - c.y());
  selected_->Location = QRectF(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh);
  ++Serial;
}

// Needs a selected object; Release checks this before the call.
void TTableModel::RotateSelected() {
  TTableObject& o = *selected_;
  o.NextRotation();
  const QPointF c = o.Location.center();
  const QSizeF s = o.Location.size();
  // Width and height change places around the same centre: an object of 60 by 100 becomes 100 by
  // 60 without drifting.
  const QRectF turned(c.x() - s.height() / 2, c.y() - s.width() / 2, s.height(), s.width());
  if (o.Kind == TTableKind::Token && o.Steps60) {
    // Back at rotation 0 the token's picture is read from its file again instead of being turned
    // once more.
    if (o.Rotation == 0) {
      const int count = std::max(1, CountSequenceItems(o.Sequence));
      // Wraps the value into 1 to count: with 4 items, 5 becomes 1 and 0 becomes 4. The lower
      // limit of 1 on count avoids a division by zero for an empty sequence.
      const int value = ((o.Value - 1) % count + count) % count + 1;
      const QString name = PickSequenceItem(QString(), o.Sequence, value, false).trimmed();
      const QString file = deck_ ? FindExistingFile(deck_->WorkFolder, SanitizePath(name)) : QString();
      if (!o.Sequence.isEmpty() && !file.isEmpty()) LoadTokenImage(o, file);
    } else {
      Turn60(o);
    }
  } else {
    QImage picture = o.Picture;
    TurnQuarter(picture, 1);
    o.SetPicture(picture);
  }
  o.Location = turned;
  ++Serial;
}

// Ends the gesture that Press began. For the left button the order is grid, then discarding, then
// frames, so an object that goes to a frame ends on the frame and not on the grid. The right
// button turns the object.
void TTableModel::Release(QPointF at, TTableKeys keys) {
  const bool left = leftHeld_, right = rightHeld_;
  leftHeld_ = rightHeld_ = false;
  if (left && selected_) {
    if (Options.AlignGrid) {
      QRectF& r = selected_->Location;
      const double w = r.width(), h = r.height();
      if (w > 0 && h > 0)
        r.moveTopLeft(QPointF(w * std::trunc((r.left() + w / 2) / w), h * std::trunc((r.top() + h / 2) / h)));
    }
    // When several keys are held, Ctrl comes before Shift and Shift before Alt.
    if (keys.Ctrl) {
      DiscardCards(at, 0);
    } else if (keys.Shift) {
      DiscardCards(at, 1);
    } else if (keys.Alt) {
      DiscardCards(at, 2);
    }
    // The selection is tested again because DiscardCards clears it, and the object may have gone
    // into the new deck.
    if (selected_) {
      if (selected_->Kind == TTableKind::Card) CardInStore(selected_->CardNumber);  // its row becomes current
      // Only a drop snaps: a click (or the double click that draws from a
      // deck) leaves the object where it lies, so a deck never jumps onto a
      // frame, over the card just drawn, when it is merely clicked.
      if (!selected_->Frames.isEmpty() && selected_->Location.topLeft() != dragStart_) SnapSelected(*selected_);
    }
  } else if (right && selected_) {
    RotateSelected();
  }
  ++Serial;
}

void TTableModel::MouseMove(QPointF at) {
  // While the left button is held the selection must stay, or a drag would jump to another object
  // under the mouse.
  if (!Options.AutoSelect || leftHeld_) return;
  // Of several objects under the mouse, the one latest in objects_ is selected.
  for (size_t i = objects_.size(); i-- > 0;) {
    if (Contains(*objects_[i], at)) {
      SelectObject(objects_[i].get());
      return;
    }
  }
}

// ---- Double click ----

bool TTableModel::RunCounterRule(const QString& rules, const QString& prefix) {
  // The result tells whether some counter rule ran, and callers redraw the tokens when it did.
  // Without a deck or a runCounter_ handler nothing runs.
  if (!deck_ || !runCounter_) return false;
  bool ran = false;
  const TStringListD items = SplitBangList(rules);
  for (int i = 0; i < items.Count(); ++i) {
    const QString item = items[i];
    if (!item.startsWith(prefix)) continue;
    const QString rest = item.mid(prefix.size());
    const int gt = int(rest.indexOf(QLatin1Char('>')));
    if (gt < 0) continue;
    // The text between the prefix and ">" and the text behind it become two parameters:
    // "DBCLDCK->CN1>+1" with the prefix "DBCLDCK->CN" passes ",1,+1".
    runCounter_(*deck_, QLatin1Char(',') + rest.left(gt) + QLatin1Char(',') + rest.mid(gt + 1));
    ran = true;
  }
  return ran;
}

void TTableModel::RenderAllTokens() {
  for (const auto& o : objects_)
    if (o->Kind == TTableKind::Token) RenderToken(*o, std::nullopt, false);
}

// A double click draws from a deck, turns a card over or renders a token again.
void TTableModel::DoubleClick() {
  TTableObject* o = selected_;
  if (!o) return;
  if (o->Kind == TTableKind::Deck) {
    LastDrawn.clear();
    // A DrawCount of 0 or less still draws one card.
    const int draws = std::clamp(Options.DrawCount, 1, 1000);
    for (int k = 0; k < draws && !o->Cards.isEmpty(); ++k) {
      QString drawFrames;
      bool random = false;
      const TStringListD items = SplitBangList(o->Rules);
      for (int r = 0; r < items.Count(); ++r) {
        if (items[r].startsWith(QLatin1String("DRAW->FRAME")) || items[r].startsWith(QLatin1String("DRAW->FRAMR"))) {
          // The loop does not stop at a match, so the last DRAW rule in the list is the one used.
          // FRAMR asks for a random choice among the least occupied frames.
          drawFrames = items[r].mid(11);
          random = items[r].startsWith(QLatin1String("DRAW->FRAMR"));
        }
      }
      TTableObject* drawn = LayDrawnCard(*o, o->Cards.first(), false, drawFrames, random);
      if (drawn) LastDrawn.append(drawn->Uid);
      // The key goes after the card is laid, because LayDrawnCard holds a reference to this very
      // list entry.
      o->Cards.removeFirst();
      // Both values are copied now because the deck itself may be deleted below, while its counter
      // rule still has to run.
      const bool counters = o->Rules.contains(QLatin1String("DBCLDCK->CN"));
      const QString rules = o->Rules;
      if (!o->Cards.isEmpty()) {
        RefreshDeckImage(*o);
      } else {
        o->FillColor(clBlack);
        if (o->Eliminate) {
          DeleteTableObject(o);
          Status = QStringLiteral("Deck deleted");
          if (counters && RunCounterRule(rules, QStringLiteral("DBCLDCK->CN"))) RenderAllTokens();
          // The deck is gone, so o must not be used again: neither another draw nor the hint at
          // the end may follow.
          return;
        }
      }
      if (counters && RunCounterRule(rules, QStringLiteral("DBCLDCK->CN"))) RenderAllTokens();
    }
  } else if (o->Kind == TTableKind::Card) {
    o->CardFaceUp = !o->CardFaceUp;
    if (o->CardFaceUp) {
      // CardInStore makes the card's row current, so it has to come before the picture is loaded.
      if (CardInStore(o->CardNumber)) LoadCardImage(*o);
    } else {
      ShowBack(*o, o->BackCard, o->Color);
    }
    if (RunCounterRule(o->Rules, QStringLiteral("DBCLCRD->CN"))) RenderAllTokens();
  } else {
    RenderToken(*o, std::nullopt, false);
  }
  ShowDeckHint(*o);
  ++Serial;
}

// ---- Wheel ----

void TTableModel::Wheel(int notches, TTableKeys keys) {
  // The wheel has three uses: without keys it steps the selected token, with Ctrl it moves the
  // selected object one layer per notch, and with nothing selected it zooms. A single call does at
  // most 10 steps.
  notches = std::clamp(notches, -10, 10);
  const int steps = std::abs(notches);
  const bool down = notches < 0;
  for (int s = 0; s < steps; ++s) {
    if (selected_ && selected_->Kind == TTableKind::Token && !selected_->NoWheel && !keys.Shift && !keys.Ctrl &&
        !keys.Alt) {
      RenderToken(*selected_, down ? 1 : -1, false);
    } else if (keys.Ctrl && selected_) {
      const int i = LayerIndex(selected_);
      // Turning down swaps the object with its neighbour in front, turning up with the one behind.
      // At either end of the layers nothing happens.
      if (down && i < layers_.size() - 1) layers_.swapItemsAt(i, i + 1);
      if (!down && i > 0) layers_.swapItemsAt(i, i - 1);
    } else if (!selected_) {
      // Each notch multiplies or divides by 1.1, so two notches down from 1.0 give about 0.83, as
      // long as the limits allow it.
      ViewScale = down ? std::max(ViewScale / 1.1, ZoomMin / 10.0) : std::min(ViewScale * 1.1, ZoomMax / 10.0);
    }
  }
  ++Serial;
}

// ---- Discarding ----

void TTableModel::RemoveCardFromDeckRange(int originDeck, int card) {
  // Runs from the end because a deck that loses its last card is deleted inside the loop.
  for (size_t i = objects_.size(); i-- > 0;) {
    TTableObject* d = objects_[i].get();
    if (d->Kind != TTableKind::Deck || d->Id != originDeck) continue;
    QStringList kept;
    // An empty Text stands for all cards of the script, so it must be written out before one can
    // be left out: 5 cards without card 3 become "1,2,4,5".
    if (d->Text.isEmpty()) {
      const int count = deck_ ? std::min(deck_->Script.CardsCount, MaxRangeCards) : 0;
      for (int n = 1; n <= count; ++n)
        if (n != card) kept.append(QString::number(n));
    } else {
      const TStringList items = ExpandRange(d->Text, false);
      for (int k = 0; k < items.Count(); ++k) {
        int n = 0;
        // Entries are compared as numbers and without stopping at the first, so leading zeros do
        // not matter and a card listed twice is dropped twice.
        if (TryStrToInt(items[k], n) && n == card) continue;
        kept.append(items[k]);
      }
    }
    if (kept.isEmpty()) {
      DeleteTableObject(d);
    } else {
      d->Text = kept.join(QLatin1Char(','));
    }
  }
}

// Replaces the cards and filled decks under a point by one new deck. Mode 0 lists them in the
// order of objects_, mode 1 from the back to the front, any other mode from the front to the back.
// Tokens and empty decks stay on the table.
void TTableModel::DiscardCards(QPointF at, int mode) {
  ClearSelection();
  struct TKept {
    int layer;
    QString text;
  };
  QList<TKept> kept;
  QStringList commaList;
  int count = 0;
  bool haveFirstCard = false;
  QString backRange, startFrames, frames, rules, name;
  QRect rect;
  TColor fill = clBlack, chroma = clWhite;
  quint8 chromaMode = kChromaNone;
  int backCard = -1;
  bool eliminate = false;
  // The loop below deletes objects, which changes objects_, so it walks a copy of the pointers.
  const QList<TTableObject*> visit = [&] {
    QList<TTableObject*> l;
    for (const auto& o : objects_) l.append(o.get());
    return l;
  }();
  // Layer numbers are noted before the first deletion, as they would shift with each object
  // removed.
  QHash<TTableObject*, int> layerOf;
  for (int i = 0; i < layers_.size(); ++i) layerOf.insert(layers_[i], i);

  for (TTableObject* o : visit) {
    // ObjectIndex must be asked first: the pointer may belong to a deck that
    // RemoveCardFromDeckRange has deleted, and Contains would read it.
    if (ObjectIndex(o) < 0 || !Contains(*o, at)) continue;  // freed on the way, or elsewhere
    QString text;
    if (o->Kind == TTableKind::Deck && !o->Cards.isEmpty()) {
      text = o->CardListText();
      count += o->CardCount();
    } else if (o->Kind == TTableKind::Card) {
      text = QString::number(o->CardNumber);
      // The back range, frames and rules come from the first card met, and remain empty if just
      // decks lie here. The rectangle, colours, name and back card below are overwritten each
      // time, so the last object gives them. Eliminate holds if one object had it.
      if (!haveFirstCard) {
        haveFirstCard = true;
        backRange = o->BackRange;
        startFrames = o->StartFrames;
        frames = o->Frames;
        rules = o->Rules;
      }
      count += 1;
    } else {
      continue;
    }
    commaList.append(text);
    kept.append({layerOf.value(o), text});
    rect = QRect(o->Left(), o->Top(), o->Right() - o->Left(), o->Bottom() - o->Top());
    fill = o->FillColorValue;
    chroma = o->ChromaColor;
    chromaMode = o->ChromaMode;
    name = o->Name;
    backCard = o->BackCard;
    eliminate = eliminate || o->Eliminate;
    // What is needed after the deletion is copied first, because DeleteTableObject ends the life
    // of o.
    const bool isCard = o->Kind == TTableKind::Card;
    const int origin = o->OriginDeck, card = o->CardNumber;
    DeleteTableObject(o);
    if (isCard) RemoveCardFromDeckRange(origin, card);
  }
  if (count == 0) {
    Status = QStringLiteral("No cards found");
    return;
  }
  // Front-most first.
  std::stable_sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) { return a.layer > b.layer; });
  QStringList ordered;
  for (const TKept& k : kept) ordered.append(k.text);
  QString range;
  if (mode == 0) {
    range = commaList.join(QLatin1Char(','));
  } else if (mode == 1) {
    // Whole entries are reversed, not the cards within a deck. With card 9 in front, a deck "1,2"
    // behind it and card 5 at the back, mode 2 gives "9,1,2,5" and mode 1 gives "5,1,2,9".
    std::reverse(ordered.begin(), ordered.end());
    range = ordered.join(QLatin1Char(','));
  } else {
    range = ordered.join(QLatin1Char(','));
  }
  // Drawn card keys are 8-digit texts: the range lists them as numbers.
  QStringList numbers;
  for (const QString& item : range.split(QLatin1Char(','))) {
    int n = 0;
    numbers.append(TryStrToInt(item, n) ? QString::number(n) : item);
  }
  CreateDeckObject(HighestId() + 1, rect.left(), rect.top(), rect.width(), rect.height(), fill, chroma, name,
                   numbers.join(QLatin1Char(',')), mode == 0, false, eliminate, true, backCard, backRange, startFrames,
                   frames, rules, chromaMode);
  Status = count == 1
               ? QStringLiteral("Created discard deck with 1 card")
               : QStringLiteral("Created discard deck with ") + QString::number(count) + QStringLiteral(" cards");
}

// ---- Picking, laying out, deleting, duplicating ----

QString TTableModel::PickCardRefusal() const {
  // An empty text means that picking is possible; otherwise it is the message for the user.
  if (!selected_ || selected_->Kind != TTableKind::Deck) return QStringLiteral("You must select a deck");
  if (selected_->Cards.isEmpty()) return QStringLiteral("This deck is empty");
  return QString();
}

bool TTableModel::PickCard(const QString& key) {
  TTableObject* deck = selected_;
  if (!deck || deck->Kind != TTableKind::Deck) return false;
  // If the deck holds the key more than once, the last copy is taken.
  const int at = int(deck->Cards.lastIndexOf(key));
  if (at < 0) return false;
  ClearSelection();
  LayDrawnCard(*deck, key, true, QString(), false);
  deck->Cards.removeAt(at);
  if (deck->Cards.isEmpty()) {
    // An emptied deck stays on the table here, whatever its Eliminate setting, whereas drawing by
    // double click deletes such a deck.
    deck->FillColor(clBlack);
  } else {
    RefreshDeckImage(*deck);
  }
  ++Serial;
  return true;
}

// Lays out a whole deck, either over its frames in turn or, if it has none, in rows from the top
// left corner. The deck object ends up on the place after the last card.
void TTableModel::DisplayDeck(const std::function<void()>& processMessages) {
  TTableObject* deck = selected_;
  if (!deck || deck->Kind != TTableKind::Deck) {
    Status = QStringLiteral("You must select a deck");
    return;
  }
  ClearSelection();
  const int w = deck->Right() - deck->Left(), h = deck->Bottom() - deck->Top();
  int x = 0, y = 0;
  if (!deck->Frames.isEmpty()) FramePosition(deck->Frames, 0, h, w, x, y);
  int k = 1;
  const int limit = viewWidth_ - kScrollBarSize;
  while (!deck->Cards.isEmpty()) {
    // Lets the caller handle events between cards. The callback must not delete this deck, which
    // is used again right after it.
    if (processMessages) processMessages();
    const QString top = deck->Cards.first();
    int n = 0;
    TryStrToInt(top, n);
    CreateCardObject(deck->Id, x, y, w, h, n, BackCardFor(deck->BackRange, top, deck->BackCard), deck->Rotation,
                     deck->Name, deck->FillColorValue, deck->ChromaColor, true, deck->Eliminate, false,
                     deck->StartFrames, deck->Frames, deck->Rules, QString(), deck->ChromaMode);
    if (!deck->Frames.isEmpty()) {
      // The first card took frame 0 before the loop, so k starts at 1 and the place worked out
      // here is for the next card. When the frames run out, FramePosition begins again with the
      // first.
      FramePosition(deck->Frames, k++, h, w, x, y);
    } else {
      x += w;
      // Example: with a limit of 1000 and cards 300 wide, three cards fit at 0, 300 and 600; the
      // fourth would reach 1200 and starts a new row.
      if (x + w > limit) {
        x = 0;
        y += h;
      }
    }
    deck->Cards.removeFirst();
  }
  deck->Location.moveTopLeft(QPointF(x, y));
  deck->FillColor(clBlack);
  ++Serial;
}

void TTableModel::DeleteObject(bool ask) {
  if (!selected_) {
    Status = QStringLiteral("You must select an object");
    return;
  }
  if (ask && !UiHost().AskYesNo(QStringLiteral("Do you want to delete this object?"))) return;
  TTableObject* o = selected_;
  // The kind is read before the deletion because the message is chosen after it.
  const TTableKind kind = o->Kind;
  ClearSelection();
  DeleteTableObject(o);
  Status = kind == TTableKind::Deck   ? QStringLiteral("Deck deleted")
           : kind == TTableKind::Card ? QStringLiteral("Card deleted")
                                      : QStringLiteral("Token deleted");
}

void TTableModel::DuplicateToken() {
  TTableObject* t = selected_;
  if (!t || t->Kind != TTableKind::Token) {
    Status = QStringLiteral("You must select a token");
    return;
  }
  TTableObject* copy =
      CreateTokenObject(t->Left(), t->Top(), t->Right() - t->Left(), t->Bottom() - t->Top(), 0, t->Rotation, t->Text,
                        t->Color, t->BackColor, t->ChromaColor, t->Sequence, QString(), t->Frames, t->Rules,
                        t->ChromaMode, t->Front, t->Behind, t->NoWheel, t->Steps60);
  // Value, place and picture are copied after the creation, so the copy matches the original
  // exactly and lies right over it, whatever the creation made of them.
  copy->Value = t->Value;
  copy->Location = t->Location;
  copy->SetPicture(t->Picture);
}

void TTableModel::ActResetDeck() {
  TTableObject* deck = selected_;
  if (!deck || deck->Kind != TTableKind::Deck) {
    Status = QStringLiteral("You must select a deck");
    return;
  }
  ClearSelection();
  ResetDeckObject(deck);
}

// ---- Tag totals ----

namespace {

// Whether some card has a value other than 0 for the upper-case tag.
bool TagHasAValue(const TDeck& deck, const QString& tag) {
  // The tag name begins after the first eight characters of an entry, and the number hangs on the
  // entry as a TObjFloat.
  for (int i = 0; i < deck.TagValues.Count(); ++i)
    if (deck.TagValues[i].mid(8) == tag && static_cast<const TObjFloat*>(deck.TagValues.Objects(i))->Value() != 0)
      return true;
  return false;
}

}  // namespace

// Adds up the tag values of the cards in each quarter of the view. All four lists hold one line
// per tag, in the order of the deck's tags, and are empty when ShowTags is off or no deck is
// loaded. Cards count whether they lie face up or face down.
std::array<QStringList, 4> TTableModel::TagTotals() const {
  std::array<QStringList, 4> lists;
  if (!Options.ShowTags || !deck_) return lists;
  const double cx = viewWidth_ / 2.0, cy = viewHeight_ / 2.0;
  const QString sep = DecimalSepStr();
  for (int t = 0; t < deck_->TagNameCount(); ++t) {
    const QString tag = deck_->TagName(t);
    double sums[4] = {0, 0, 0, 0};
    for (const auto& o : objects_) {
      if (o->Kind != TTableKind::Card) continue;
      const QPointF c = o->Centre();
      const bool right = c.x() >= cx, bottom = c.y() >= cy;
      // Quarters go clockwise from the top left: 0, 1, 2, 3. A centre exactly on a dividing line
      // counts as right or bottom: in a view of 800 by 600, a card centred at (400, 100) belongs
      // to quarter 1.
      const int quarter = bottom ? (right ? 2 : 3) : (right ? 1 : 0);
      sums[quarter] += deck_->GetCardTag(o->CardNumber, tag);
    }
    // A tag whose TAG lines give no number counts 0 on every card: the
    // totals say so instead of showing zeros.
    const bool valued = TagHasAValue(*deck_, tag);
    for (int q = 0; q < 4; ++q)
      lists[q].append(tag + QStringLiteral(": ") +
                      (valued ? FloatToStrG(sums[q]).replace(QLatin1Char('.'), sep) : QStringLiteral("no values")));
  }
  return lists;
}
