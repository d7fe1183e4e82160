// The virtual table's records, options and objects; the texts the exports
// read from the deck records.
#include "playtest/model/u_TTableModel.h"

#include <QPainter>
#include <algorithm>

#include "deck/u_DMData.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// The picture last filled with one colour: the objects of that size filled
// with that colour share it (QImage is implicitly shared, and whatever paints
// on an object's picture paints on a copy), so a hundred face-down cards cost
// one picture.
QImage& SolidPictureMemo() {
  static QImage memo;
  return memo;
}

}  // namespace

// ---- TTableObject ----

int TTableObject::Left() const {
  return Round(Location.left());
}
int TTableObject::Top() const {
  return Round(Location.top());
}
int TTableObject::Right() const {
  // The right edge of a QRectF is left plus width, without the minus one of QRect: left 10 and
  // width 5 give 15, not 14.
  return Round(Location.right());
}
int TTableObject::Bottom() const {
  return Round(Location.bottom());
}

void TTableObject::FillColor(TColor color) {
  FillColorValue = color;
  // Without a picture there is no size to fill, so only the colour is remembered.
  if (!Picture.isNull()) FillColor(color, Picture.size());
}

void TTableObject::FillColor(TColor color, QSize size) {
  FillColorValue = color;
  size = size.expandedTo(QSize(1, 1));
  const QRgb rgb = ColorToQRgb(color);
  QImage& memo = SolidPictureMemo();
  // One pixel is enough to compare because the memo is filled with a single colour. An empty memo
  // has size 0 by 0 and differs from any size asked for here, so its pixel is not read.
  if (memo.size() != size || memo.pixel(0, 0) != rgb) {
    memo = QImage(size, QImage::Format_ARGB32);
    memo.fill(rgb);
  }
  Picture = memo;
  // Counted up even when the new picture equals the old one.
  ++PictureSerial;
}

void TTableObject::NextRotation() {
  ++Rotation;
  if (Rotation >= (Steps60 ? 6 : 4)) Rotation = 0;
}

void TTableObject::SetPicture(const QImage& picture) {
  Picture = picture.convertToFormat(QImage::Format_ARGB32);
  ++PictureSerial;
}

// ---- TRectList ----

int TRectList::IndexOfId(int id) const {
  for (int i = 0; i < items_.size(); ++i)
    if (items_[i].Id == id) return i;
  return -1;
}

bool TRectList::Overlaps(const QRect& rect, int depth) const {
  // Touching counts: grow the test rectangle by one pixel on each side.
  const QRect grown = rect.adjusted(-1, -1, 1, 1);
  // A rectangle over pixels 0 to 9 has grown to -1 to 10 and so meets an entry that begins at 10,
  // but not one that begins at 11. Entries at the same depth do not count.
  for (const TRectObj& r : items_)
    if (r.Depth < depth && grown.intersects(r.Rect)) return true;
  return false;
}

// ---- TTableModel: records ----

TTableModel::TTableModel() = default;
TTableModel::~TTableModel() = default;

TTableModel& ProgramTable() {
  static TTableModel table;
  // The table must not go on playing with a deck that is gone.
  static const bool watching = [] {
    // Installed once, during the first call, so it is in place before a caller can hand this table
    // a deck.
    TDeck::SetGoneHandler([](const TDeck* deck) {
      // Another deck's end leaves the table alone. For its own deck only the pointer is cleared;
      // the objects and records stay.
      if (table.Deck() == deck) table.SetDeck(nullptr);
    });
    return true;
  }();
  Q_UNUSED(watching);
  return table;
}

// "50%" gives 50 with the percent flag; an empty text is "not given".
int TTableModel::Percent(const QString& text, bool& pct) const {
  pct = false;
  const QString t = text.trimmed();
  if (t.isEmpty()) return kTableNotGiven;
  // Without a deck the expression is evaluated against counters that are thrown away afterwards.
  TarCounters scratch;
  TarCounters& counters = deck_ ? deck_->Values().Counters : scratch;
  if (t.endsWith(QLatin1Char('%'))) {
    pct = true;
    // The result stays a percentage, 50 for "50%"; the flag tells later readers that it is not in
    // pixels.
    return Round(EvalBracedExpression(t.left(t.size() - 1), counters));
  }
  return Round(EvalBracedExpression(t, counters));
}

void TTableModel::AddDeckInfo(TDeckInfo deck, const TTablePlaceTexts& place) {
  // An empty height text overwrites the record's own height with kTableNotGiven, not with 0.
  deck.Height = Percent(place.Height, deck.HeightPct);
  deck.PosX = Percent(place.PosX, deck.PosXPct);
  deck.PosY = Percent(place.PosY, deck.PosYPct);
  DeckInfos.append(deck);
}

void TTableModel::AddTokenInfo(TTokenInfo token, const TTablePlaceTexts& place) {
  token.Width = Percent(place.Width, token.WidthPct);
  token.Height = Percent(place.Height, token.HeightPct);
  token.PosX = Percent(place.PosX, token.PosXPct);
  token.PosY = Percent(place.PosY, token.PosYPct);
  TokenInfos.append(token);
}

void TTableModel::AddDrawInfo(const QString& deckName, const QString& newName, const QString& posX, const QString& posY,
                              int number, bool faceUp, bool keep, const QString& startFrames) {
  TDrawInfo d;
  d.DeckName = deckName;
  d.NewName = newName;
  d.PosX = Percent(posX, d.PosXPct);
  d.PosY = Percent(posY, d.PosYPct);
  d.FaceUp = faceUp;
  d.StartFrames = startFrames;
  // With K every drawn card chooses among all the starting frames again.
  if (!keep) {
    d.Number = number;
    DrawInfos.append(d);
    return;
  }
  // A number of 3 gives three records of one card each, where without K it gives one record of
  // three cards. A number of 0 or less adds nothing here.
  d.Number = 1;
  for (int i = 0; i < number; ++i) DrawInfos.append(d);
}

void TTableModel::ApplyTableFlags(const QString& flags) {
  const QString f = UpperCase(flags);
  auto has = [&](char c) { return f.contains(QLatin1Char(c)); };
  // The letters are applied in the order R, B, L, U: the last of them present wins.
  for (char c : {'R', 'B', 'L', 'U'}) {
    // "RL" ends as Left, because L is tried after R. With none of the four letters the position
    // keeps its earlier value.
    if (!has(c)) continue;
    Options.Position = c == 'R'   ? TTablePosition::Right
                       : c == 'B' ? TTablePosition::Bottom
                       : c == 'L' ? TTablePosition::Left
                                  : TTablePosition::Up;
  }
  // These follow the letters both ways, so a flag set by an earlier call is switched off when its
  // letter is missing now.
  Options.Rotate = has('O');
  Options.PositionRnd = has('P');
  Options.AlignGrid = has('A');
  Options.RotateRnd = has('N');
  Options.ShowCanvas = has('C');
  Options.CanvasProp = has('I');
  Options.AutoSelect = has('S');
  Options.ShowTags = has('T');
  Options.BringFront = has('F');
  Options.MoveStacks = has('M');
  Options.HideHandles = has('H');
}

QString TTableModel::GetDeckNames() const {
  QStringList out;
  // An empty text still takes its place between the bars, so the entries stay in step with the
  // records.
  for (const TDeckInfo& d : DeckInfos) out.append(d.Name);
  return out.join(QLatin1Char('|'));
}

QString TTableModel::GetDeckRanges() const {
  QStringList out;
  for (const TDeckInfo& d : DeckInfos) out.append(d.Range);
  return out.join(QLatin1Char('|'));
}

QString TTableModel::GetDeckBacks() const {
  QStringList out;
  // A back range wins over the single back card; with neither given the entry is the default, -1.
  for (const TDeckInfo& d : DeckInfos) out.append(d.BackRange.isEmpty() ? QString::number(d.BackCard) : d.BackRange);
  return out.join(QLatin1Char('|'));
}

namespace {

// "|" before every added number except at the first record.
void AppendOffset(QString& text, int record, int value) {
  if (record > 0) text += QLatin1Char('|');
  text += QString::number(value);
}

}  // namespace

QString TTableModel::GetFrontOffsets() const {
  QString out;
  for (int i = 0; i < DeckInfos.size(); ++i) {
    const TStringList cards = ExpandRange(DeckInfos[i].Range, false);
    int n = 0;
    if (cards.Count() == 0 || !TryStrToInt(cards[0], n)) continue;
    // What to add to a card number to count from 1 within the range: a range that begins with card
    // 5 gives -4, and card 5 becomes 1.
    AppendOffset(out, i, 1 - n);
  }
  return out;
}

QString TTableModel::GetBackOffsets() const {
  QString out;
  for (int i = 0; i < DeckInfos.size(); ++i) {
    const TDeckInfo& d = DeckInfos[i];
    int b = d.BackCard;
    bool isInt = true;
    if (!d.BackRange.isEmpty()) {
      const TStringList backs = ExpandRange(d.BackRange, false);
      // The first card of the back range replaces the single back card.
      isInt = backs.Count() > 0 && TryStrToInt(backs[0], b);
    }
    if (!isInt || !deck_) continue;
    const TStringList sheet = ExpandRange(deck_->OutputRequests().DisplayItemByFile(d.Name), false);
    for (int p = 0; p < sheet.Count(); ++p) {
      int v = 0;
      if (TryStrToInt(sheet[p], v) && v == b) {
        // Turns the back's card number into its place on the sheet, counted from 1: card 10 found
        // at index 2 gives -7, and 10 - 7 is 3. The first match decides.
        AppendOffset(out, i, p - b + 1);
        break;
      }
    }
  }
  return out;
}

// ---- View and store ----

void TTableModel::SetViewSize(int width, int height) {
  viewWidth_ = std::max(1, width);
  viewHeight_ = std::max(1, height);
}

bool TTableModel::CardInStore(int card) const {
  return deck_ && deck_->Store() && deck_->Store()->LocateCard(card);
}

QImage TTableModel::CardPicture(int card) const {
  if (!CardInStore(card)) return QImage();
  // No card number is passed: the store answers for the card that CardInStore has just located, so
  // that check must come directly before.
  return deck_->Store()->CardImage();
}

// ---- Objects ----

int TTableModel::ObjectIndex(const TTableObject* o) const {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].get() == o) return int(i);
  return -1;
}

TTableObject* TTableModel::AddObject(std::unique_ptr<TTableObject> o) {
  TTableObject* p = o.get();
  // The counter is not reset by ClearObjects, so a view cannot mistake a new object for one
  // already freed.
  p->Uid = ++lastUid_;
  objects_.push_back(std::move(o));
  // Appended last, so a new object lies in front. The plain pointer stays valid when objects_
  // grows, because the vector moves only the owning pointers.
  layers_.append(p);
  ++Serial;
  return p;
}

int TTableModel::HighestId() const {
  int id = 0;
  for (const auto& o : objects_) id = std::max(id, o->Id);
  return id;
}

void TTableModel::DeleteTableObject(TTableObject* o) {
  if (!o) return;
  if (selected_ == o) {
    // The stack belongs to the selection and goes with it.
    selected_ = nullptr;
    stack_.clear();
  }
  const int index = ObjectIndex(o);
  // Stack members are object indexes: the ones after the freed object move down.
  QList<int> kept;
  for (int m : stack_) {
    if (m == index) continue;
    // With object 2 deleted, members 1, 2 and 4 become 1 and 3.
    kept.append(m > index ? m - 1 : m);
  }
  stack_ = kept;
  // The layers hold plain pointers, so the entry goes before the erase below frees the object.
  layers_.removeAll(o);
  if (index >= 0) objects_.erase(objects_.begin() + index);
  ++Serial;
}

void TTableModel::ClearObjects() {
  // The selection, stack and layers refer to the objects without owning them, so they are emptied
  // before the objects are freed.
  selected_ = nullptr;
  stack_.clear();
  layers_.clear();
  objects_.clear();
  cardPictures_.clear();
  // The memo is static and would otherwise keep its last picture in memory after the table is
  // emptied.
  SolidPictureMemo() = QImage();
  ++Serial;
}
