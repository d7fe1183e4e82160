// Setting the table up: decks, cards and tokens made from the records with
// their pictures, the DRAW records performed, pictures refreshed after a
// build, and token maps written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "deck/u_CardImageCodec.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_SmallData.h"
#include "foundation/u_StrCase.h"
#include "platform/Bitmap32.h"
#include "platform/BitmapTransforms.h"
#include "platform/ColorKey.h"
#include "playtest/model/u_TTableModel.h"

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);

int Div2(int v) {
  return v / 2;  // toward zero
}

// The grid step is the object's own width or height, so the cells differ from one object size to
// the next, and aligned objects of one size lie edge to edge.
int AlignToGrid(int value, int step) {
  return int(RoundToMultiple(value, step));
}

// A picture drawn over `size` with linear resampling.
QImage Stretched(const QImage& picture, QSize size) {
  // A null picture or an empty size gives a null image, so callers test for null or make sure of a
  // size of at least 1 by 1.
  if (picture.isNull() || size.isEmpty()) return QImage();
  return picture.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The most card pictures kept for sharing, and their pixel bytes together:
// the pictures of the objects on the table cost nothing more, those of
// objects gone are let go past these.
constexpr int kCardPictureMemoCount = 16;
constexpr qint64 kCardPictureMemoBytes = qint64(256) * 1024 * 1024;

// An object's size that the script does not give in pixels (a percentage of
// the view, a width following the card's proportions), within the table's
// bound on a side, its proportions kept.
QSize WithinTableBound(int width, int height) {
  // Only the longer side is tested: a size that passes comes back untouched, zero and negative
  // sides included. With a bound of B, 2B by B becomes B by B/2. The products are taken in double,
  // so a huge side cannot overflow an int.
  if (std::max(width, height) <= MaxTableObjectSide) return QSize(width, height);
  if (width >= height) return QSize(MaxTableObjectSide, int(std::lround(double(height) * MaxTableObjectSide / width)));
  return QSize(int(std::lround(double(width) * MaxTableObjectSide / height)), MaxTableObjectSide);
}

// The keys not yet dealt, in their order: the n-th of them is found and
// taken out in logarithmic time, so that shuffling a large deck stays fast
// while drawing exactly as taking the n-th remaining item from a list would.
class TRemainingKeys {
 public:
  // A Fenwick tree, numbered from 1: node i counts the keys left among the (i & -i) slots ending
  // at i. Each node hands its sum on to its parent, so building takes linear time. For 4 keys the
  // nodes hold 1, 2, 1, 4, and top_ becomes 4, the largest power of two within the count.
  explicit TRemainingKeys(int count) : tree_(count + 1, 0) {
    for (int i = 1; i <= count; ++i) {
      tree_[i] += 1;
      const int parent = i + (i & -i);
      if (parent <= count) tree_[parent] += tree_[i];
    }
    top_ = 1;
    while (top_ * 2 <= count) top_ *= 2;
  }
  // The index of the n-th (from 0) remaining key, which is taken out.
  int TakeNth(int n) {
    // n must be at least 0 and less than the number of keys left. The walk skips each block whose
    // live count is at most n. With 4 fresh keys and n = 2, step 4 is refused, step 2 moves pos to
    // 2 with n = 0, step 1 is refused, and index 2 is taken. Asking for n = 2 again steps over the
    // emptied slot and gives index 3.
    int pos = 0;
    for (int step = top_; step > 0; step /= 2) {
      if (pos + step < int(tree_.size()) && tree_[pos + step] <= n) {
        pos += step;
        n -= tree_[pos];
      }
    }
    // pos counts from 0 and the nodes from 1, so the key's own node is pos + 1. It and each node
    // whose block covers it lose one.
    for (int i = pos + 1; i < int(tree_.size()); i += i & -i) tree_[i] -= 1;
    return pos;
  }

 private:
  std::vector<int> tree_;
  int top_ = 1;
};

}  // namespace

// ---- Pictures ----

void TTableModel::TurnQuarter(QImage& picture, int turns) const {
  // Negative turns are folded into 0 to 3, so -1 becomes 3. An odd number of turns swaps the
  // picture's width and height.
  turns = ((turns % 4) + 4) % 4;
  if (turns == 0 || picture.isNull()) return;
  QTransform t;
  t.rotate(90.0 * turns);
  picture = picture.transformed(t);
}

// A sixth of a turn, the picture growing to the turned bounds.
void TTableModel::Turn60(TTableObject& o) {
  Bitmap32 bitmap(o.Picture);
  RotateBitmap32(bitmap, true, false, 60);
  o.SetPicture(bitmap.Image());
}

// The key colour is read from the picture as it is passed in, so the moment of the call decides
// which corner is meant. LoadCardImage keys before turning, which ties the corner to the upright
// card; RenderToken keys last, on the token picture as already turned.
void TTableModel::ApplyChromaKey(TTableObject& o, QImage& picture) const {
  // The test relies on the order of the mode constants: a mode above kChromaCenter leaves the
  // picture unkeyed, and kChromaCenter itself is served by the default branch below.
  if (picture.isNull() || o.ChromaMode > kChromaCenter) return;
  const int w = picture.width(), h = picture.height();
  QRgb key = 0;
  switch (o.ChromaMode) {
    case kChromaColor:
      key = ColorToQRgb(o.ChromaColor);
      break;
    case kChromaTopLeft:
      key = picture.pixel(0, 0);
      break;
    case kChromaTopRight:
      key = picture.pixel(w - 1, 0);
      break;
    case kChromaBottomLeft:
      key = picture.pixel(0, h - 1);
      break;
    case kChromaBottomRight:
      key = picture.pixel(w - 1, h - 1);
      break;
    default:
      key = picture.pixel(w / 2, h / 2);
      break;
  }
  Bitmap32 bitmap(picture);
  KeyOutColor(bitmap, key);
  picture = bitmap.Image();
}

// The card's picture (its row made current) over the object, keyed and turned.
void TTableModel::LoadCardImage(TTableObject& o) {
  TCardPictureMemo key;
  // CardInStore has to come first, because CardImageBytes reads whichever row is current. For a
  // card not in the store the bytes stay empty, and a clear picture results.
  if (CardInStore(o.CardNumber)) key.Bytes = deck_->Store()->CardImageBytes();
  key.Size = QSize(std::max(1, o.Width), std::max(1, o.Height));
  key.Turns = ((o.Rotation % 4) + 4) % 4;
  key.ChromaMode = o.ChromaMode;
  key.ChromaColor = o.ChromaColor;
  // The list runs from the most recently used picture to the oldest. A match needs everything that
  // shapes the pixels to be equal: size, turns, key mode, key colour and the encoded bytes.
  // Comparing the bytes, not the card number, means that a card with a new image never gets its
  // old picture back. They are compared last, as the costliest test.
  for (size_t i = 0; i < cardPictures_.size(); ++i) {
    const TCardPictureMemo& m = cardPictures_[i];
    if (m.Size != key.Size || m.Turns != key.Turns || m.ChromaMode != key.ChromaMode ||
        m.ChromaColor != key.ChromaColor || m.Bytes != key.Bytes)
      continue;
    // The picture must be handed over before the rotate: m refers to slot i, which holds another
    // entry once entry i has moved to the front.
    o.SetPicture(m.Picture);
    std::rotate(cardPictures_.begin(), cardPictures_.begin() + std::ptrdiff_t(i),
                cardPictures_.begin() + std::ptrdiff_t(i) + 1);
    return;
  }
  // Starting from a fully transparent picture gives a missing or unreadable card a clear image of
  // the right size, and that result is kept for sharing like any other.
  QImage picture(key.Size, QImage::Format_ARGB32);
  picture.fill(0);
  const QImage card = key.Bytes.isEmpty() ? QImage() : DecodeCardImage(key.Bytes);
  if (!card.isNull()) picture = Stretched(card, picture.size());
  ApplyChromaKey(o, picture);
  TurnQuarter(picture, key.Turns);
  o.SetPicture(picture);
  key.Picture = picture;
  cardPictures_.insert(cardPictures_.begin(), std::move(key));
  // Entries are kept from the newest on until the count or the byte limit would be passed; the
  // first that does not fit goes, together with all older ones. At least one entry stays, so a
  // single picture above the byte limit is still shared.
  qint64 bytes = 0;
  size_t kept = 0;
  while (kept < cardPictures_.size() && int(kept) < kCardPictureMemoCount &&
         bytes + cardPictures_[kept].Picture.sizeInBytes() <= kCardPictureMemoBytes)
    bytes += cardPictures_[kept++].Picture.sizeInBytes();
  cardPictures_.resize(std::max<size_t>(kept, 1));
}

// Only the listed suffixes are read, whatever their case; another kind of file, or one that cannot
// be decoded, leaves the token transparent. Width and height are raised to 1, so that a token of
// size 0 still has a picture.
void TTableModel::LoadTokenImage(TTableObject& o, const QString& file) {
  QImage picture(std::max(1, o.Width), std::max(1, o.Height), QImage::Format_ARGB32);
  picture.fill(0);
  const QString ext = LowerCase(QFileInfo(file).suffix());
  if (ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
      ext == QLatin1String("png")) {
    QImageReader reader(file);
    const QImage read = reader.read();
    if (!read.isNull()) picture = Stretched(read, picture.size());
  }
  // Rotation counts sixths of a turn for a Steps60 token and quarters for others: a rotation of 2
  // is 120 degrees in the one case and 180 in the other. The sixths are applied one after another,
  // each to the result of the last.
  if (o.Steps60) {
    Bitmap32 bitmap(picture);
    for (int i = 0; i < o.Rotation; ++i) RotateBitmap32(bitmap, true, false, 60);
    picture = bitmap.Image();
  } else {
    TurnQuarter(picture, o.Rotation);
  }
  o.SetPicture(picture);
}

// A face-down object shows its back card's picture when the store has it,
// else the colour.
void TTableModel::ShowBack(TTableObject& o, int backCard, TColor color) {
  if (backCard != -1 && CardInStore(backCard)) {
    // LoadCardImage takes the card from the object itself, so the back card's number is lent to it
    // for the call. The real number must be put back, or the object would turn into its own back
    // card.
    const int shown = o.CardNumber;
    o.CardNumber = backCard;
    LoadCardImage(o);
    o.CardNumber = shown;
    return;
  }
  o.FillColor(color);
}

// Backs are dealt out in rotation by card number: with 3 items in the range, card 5 takes index (5
// - 1) % 3 = 1, the second item. The added count keeps the index from going negative, so card 0
// takes the last one. A key or an item that is no number falls back to backCard, as does an empty
// range.
int TTableModel::BackCardFor(const QString& backRange, const QString& cardKey, int backCard) {
  if (backRange.isEmpty()) return backCard;
  int n = 0;
  if (!TryStrToInt(cardKey, n)) return backCard;
  const TStringList backs = ExpandRange(backRange, false);
  if (backs.Count() == 0) return backCard;
  const int index = (((n - 1) % backs.Count()) + backs.Count()) % backs.Count();
  int item = 0;
  return TryStrToInt(backs[index], item) ? item : backCard;
}

// Shows the first card of the pile: its face when the deck lies face up, else the back noted for
// it in backs_. An empty deck is left as it is, so a caller that takes the last card must repaint
// it itself, as ApplyDrawActions does.
void TTableModel::RefreshDeckImage(TTableObject& deck) {
  if (deck.Cards.isEmpty()) return;
  const QString top = deck.Cards.first();
  if (deck.FaceUp) {
    int n = 0;
    if (TryStrToInt(top, n) && CardInStore(n)) {
      const int shown = deck.CardNumber;
      deck.CardNumber = n;
      LoadCardImage(deck);
      deck.CardNumber = shown;
    }
    return;
  }
  // The entry is found by the deck's name joined to the card key, the same string CreateDeckObject
  // stores. Through it each card can bring its own back to the top of the pile.
  const auto entry = backs_.constFind(deck.Name + top);
  if (entry == backs_.constEnd()) return;
  if (entry->BackCard == -1) {
    deck.FillColor(entry->Color);
    return;
  }
  ShowBack(deck, entry->BackCard, entry->Color);
}

// ---- Creating objects ----

TTableObject* TTableModel::CreateDeckObject(int id, int x, int y, int width, int height, TColor color,
                                            TColor chromaColor, const QString& name, const QString& range, bool shuffle,
                                            bool faceUp, bool eliminate, bool discard, int backCard,
                                            const QString& backRange, const QString& startFrames, const QString& frames,
                                            const QString& rules, quint8 chromaMode) {
  auto o = std::make_unique<TTableObject>();
  o->Kind = TTableKind::Deck;
  o->Id = id;
  o->X = x;
  o->Y = y;
  o->Width = width;
  o->Height = height;
  o->Color = color;
  o->ChromaColor = chromaColor;
  o->Name = name;
  o->Text = range;
  o->Shuffle = shuffle;
  o->FaceUp = faceUp;
  o->Eliminate = eliminate;
  o->Discard = discard;
  o->BackCard = backCard;
  o->BackRange = backRange;
  o->StartFrames = startFrames;
  o->Frames = frames;
  o->Rules = rules;
  o->ChromaMode = chromaMode;
  o->BackColor = clWhite;
  // The back: a back card's picture, else the colour. A picture leaves the
  // back map's colour at black.
  TColor backFill = color;
  // ShowBack stretches the card to the object's Width and Height and keys it by the chroma fields,
  // so all of these must be set before this point.
  if (backCard != -1 && CardInStore(backCard)) {
    ShowBack(*o, backCard, color);
    backFill = clBlack;
  } else {
    o->FillColor(color, QSize(width, height));
  }

  if (!startFrames.isEmpty()) {
    // A random start frame wins over x and y, and the deck is centred on it. The fields X and Y
    // still hold the position that was asked for.
    QStringList list = FindFrames(startFrames);
    const QPointF c = PickRandomFrame(list, false);
    o->Location = QRectF(c.x() - width / 2.0, c.y() - height / 2.0, width, height);
  } else {
    o->Location = QRectF(x, y, width, height);
  }

  // A given range decides the cards and their order. An empty one stands for the whole deck up to
  // MaxRangeCards, so a caller that wants no cards must not ask for a deck at all.
  QStringList keys;
  if (!range.isEmpty()) {
    const TStringList items = ExpandRange(range, false);
    for (int i = 0; i < items.Count(); ++i) keys.append(PadKey8(items[i]));
  } else if (deck_) {
    const int count = std::min(deck_->Script.CardsCount, MaxRangeCards);
    for (int n = 1; n <= count; ++n) keys.append(CardKey(n));
  }
  const int total = int(keys.size());
  TRemainingKeys remaining(total);
  for (int i = 0; i < total; ++i) {
    // With total - i keys left, the random number picks one of just those, so each entry is dealt
    // exactly once. Without shuffling, the first remaining one is taken each time, which keeps the
    // range's order.
    const int pick = shuffle ? ProgramRandom().Random(total - i) : 0;
    const QString& key = keys[remaining.TakeNth(pick)];
    o->Cards.append(key);
    const QString backKey = name + key;
    // The first entry for a deck name and card stays. A deck made again under the same name
    // therefore keeps its earlier backs until PrepareTable clears the map.
    if (!backs_.contains(backKey)) backs_.insert(backKey, TBackObject{backFill, BackCardFor(backRange, key, backCard)});
  }
  // The top card and its back are known only now, so the picture made above is replaced here.
  // Tokens are put in order again after the deck is added, since a token marked Front or Behind
  // must keep its place around the new object.
  RefreshDeckImage(*o);
  TTableObject* p = AddObject(std::move(o));
  ReorderTokens();
  return p;
}

// Lays one card on the table and returns it, or null when the store does not have the card. The
// returned pointer is not the caller's to delete: AddObject has taken the ownership.
TTableObject* TTableModel::CreateCardObject(int originDeck, int x, int y, int width, int height, int cardNumber,
                                            int backCard, int rotation, const QString& name, TColor color,
                                            TColor chromaColor, bool faceUp, bool eliminate, bool randomFrame,
                                            const QString& startFrames, const QString& frames, const QString& rules,
                                            const QString& drawFrames, quint8 chromaMode) {
  if (!CardInStore(cardNumber)) return nullptr;
  auto o = std::make_unique<TTableObject>();
  o->Kind = TTableKind::Card;
  o->Id = 0;
  o->CardNumber = cardNumber;
  o->OriginDeck = originDeck;
  o->BackCard = backCard;
  o->X = x;
  o->Y = y;
  o->Width = width;
  o->Height = height;
  o->FillColor(color, QSize(width, height));
  // With RotateRnd the given rotation is not used for the picture, but it still counts below,
  // where the box is worked out.
  o->Rotation = Options.RotateRnd ? ProgramRandom().Random(4) : rotation;
  o->CardFaceUp = faceUp;
  o->Eliminate = eliminate;
  o->Color = color;
  o->ChromaColor = chromaColor;
  o->ChromaMode = chromaMode;
  o->BackColor = clWhite;
  LoadCardImage(*o);
  if (Options.AlignGrid) {
    x = AlignToGrid(x, width);
    y = AlignToGrid(y, height);
  }
  o->Name = name;
  o->StartFrames = startFrames;
  o->Frames = frames;
  o->Rules = rules;
  // The box is turned about its centre when the given and the random rotation differ by an odd
  // number of quarters. A card of 100 by 140 at (0, 0) has its centre at (50, 70) and comes to lie
  // from (-20, 20) to (120, 120). Rotations 1 and 3 add up to 4, so the box stays as given.
  if (Options.RotateRnd && (rotation + o->Rotation) % 2 != 0) {
    const int cx = x + Div2(width), cy = y + Div2(height);
    o->Location = QRectF(QPointF(cx - Div2(height), cy - Div2(width)), QPointF(cx + Div2(height), cy + Div2(width)));
  } else {
    o->Location = QRectF(x, y, width, height);
  }
  TTableObject* p = AddObject(std::move(o));
  if (!faceUp) ShowBack(*p, backCard, color);
  // Placing in the draw frames comes before snapping to the allowed frames, because the snap
  // starts from wherever the card lies by then. SnapToFrame takes the height before the width.
  if (!drawFrames.isEmpty()) PlaceInFrames(*p, drawFrames, randomFrame);
  if (!frames.isEmpty()) {
    int sx = p->Left(), sy = p->Top();
    const int w = p->Right() - p->Left(), h = p->Bottom() - p->Top();
    if (SnapToFrame(*p, sx, sy, h, w)) p->Location.moveTopLeft(QPointF(sx, sy));
  }
  ReorderTokens();
  return p;
}

TTableObject* TTableModel::CreateTokenObject(int x, int y, int width, int height, int value, int rotation,
                                             const QString& formula, TColor fontColor, TColor backColor,
                                             TColor chromaColor, const QString& sequence, const QString& startFrames,
                                             const QString& frames, const QString& rules, quint8 chromaMode, bool front,
                                             bool behind, bool noWheel, bool steps60) {
  auto o = std::make_unique<TTableObject>();
  o->Kind = TTableKind::Token;
  o->BackColor = backColor;
  o->FillColor(backColor, QSize(width, height));
  o->Sequence = sequence;
  o->X = x;
  o->Y = y;
  o->Width = width;
  o->Height = height;
  o->Text = formula;
  o->Color = fontColor;
  o->ChromaColor = chromaColor;
  o->StartFrames = startFrames;
  o->Frames = frames;
  o->Rules = rules;
  o->Rotation = rotation;
  o->ChromaMode = chromaMode;
  o->Steps60 = steps60;
  // A value of 0 means none was given, and the token shows what its formula yields. Any other
  // value goes in as a step of value - 1 on top of the Value the new object starts with.
  // RenderToken reads the size, colours, formula, sequence and rotation, so they are all set
  // before it.
  if (value != 0) {
    RenderToken(*o, value - 1, true);
  } else {
    RenderToken(*o, std::nullopt, true);
  }
  if (!startFrames.isEmpty()) {
    QStringList list = FindFrames(startFrames);
    const QPointF c = PickRandomFrame(list, false);
    o->Location = QRectF(c.x() - width / 2.0, c.y() - height / 2.0, width, height);
  } else {
    o->Location = QRectF(x, y, width, height);
  }
  o->Front = front;
  o->Behind = behind;
  o->NoWheel = noWheel;
  return AddObject(std::move(o));
}

// Works out the token's text from its formula with the deck's counters and labels put in, then
// paints it. A whole number becomes the token's Value, or is replaced by Value plus step when a
// step is given, and is shown as a number or used to pick from the sequence. Any other result is
// shown as text, and a step then has no effect.
void TTableModel::RenderToken(TTableObject& token, std::optional<int> step, bool creation) {
  token.FillColor(token.BackColor);
  QString shown;
  QString item = PickSequenceItem(QString(), token.Text, creation ? 2 : 1, false);
  if (deck_) {
    TDeckLabels labels(deck_->Values().LabelNames, deck_->Values().LabelValues);
    item = SubstituteLabels(item, deck_->Values().Counters, &labels, false);
  }
  int v = 0;
  bool picture = false;
  if (TryStrToInt(item.trimmed(), v)) {
    token.Value = step ? token.Value + *step : v;
    if (token.Sequence.isEmpty()) {
      shown = QString::number(token.Value);
    } else {
      const int count = std::max(1, CountSequenceItems(token.Sequence));
      // Lifts a Value of 0 or less into 1 to count by whole rounds of the sequence. With 6 items,
      // 0 becomes 6, and -7 gains (7 / 6 + 1) * 6 = 12 and becomes 5.
      if (token.Value <= 0) token.Value += ((-token.Value) / count + 1) * count;  // as often as needed
      const QString name = PickSequenceItem(QString(), token.Sequence, token.Value, false).trimmed();
      // A sequence item may name a picture or be plain text. When a file of that name is found
      // from the work folder it is drawn, else the name itself is written on the token.
      const QString file = deck_ ? FindExistingFile(deck_->WorkFolder, SanitizePath(name)) : QString();
      if (!file.isEmpty() && QFileInfo(file).isFile()) {
        LoadTokenImage(token, file);
        picture = true;
      } else {
        shown = name;
      }
    }
  } else {
    shown = item;
  }
  QImage image = token.Picture;
  if (!picture && !shown.isEmpty() && !image.isNull()) {
    // The painter lives only inside this block, so it has finished with the image before the image
    // is keyed and handed to the token.
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    // The largest size at which the text fits; sizes past the token's height never fit.
    int best = 1;
    for (int size = 1; size <= std::max(1, token.Height) + 1; ++size) {
      font.setPixelSize(size);
      const QFontMetrics m(font);
      if (m.horizontalAdvance(shown) > token.Width || m.height() > token.Height) break;
      best = size;
    }
    font.setPixelSize(best);
    p.setFont(font);
    p.setPen(QColor::fromRgb(ColorToQRgb(token.Color)));
    const QFontMetrics m(font);
    const int tw = m.horizontalAdvance(shown), th = m.height();
    p.drawText(QRect(Div2(token.Width - tw), Div2(token.Height - th), tw, th), Qt::AlignLeft | Qt::AlignTop, shown);
  }
  ApplyChromaKey(token, image);
  token.SetPicture(image);
}

// ---- Table set-up ----

void TTableModel::PrepareTable() {
  ComputeCanvasRect();
  // The back map must be emptied before the decks are made: CreateDeckObject never replaces an
  // entry, so backs from the earlier set-up would stay in force.
  backs_.clear();
  ResetTable();
}

void TTableModel::ComputeCanvasRect() {
  // The table area is the view less the scroll bars. With CanvasProp the canvas picture's
  // proportions are fitted into it and centred: in 1000 by 800, a picture of 400 by 200 gives 1000
  // by 500 at (0, 150).
  const int w = viewWidth_ - kScrollBarSize, h = viewHeight_ - kScrollBarSize;
  CanvasRect = QRect(0, 0, w, h);
  if (Options.CanvasProp && deck_) {
    const QImage canvas = DrawnPicture(deck_->Drawn.get(), kTargetCanvas);
    if (!canvas.isNull() && canvas.width() > 0 && canvas.height() > 0) {
      const QSize fit = canvas.size().scaled(w, h, Qt::KeepAspectRatio);
      CanvasRect = QRect((w - fit.width()) / 2, (h - fit.height()) / 2, fit.width(), fit.height());
    }
  }
}

// Lays the table afresh: decks first, then tokens, and the DRAW records last, because they take
// cards from decks that must already lie there. Counters are reset before anything else, since
// token formulas read them while being drawn.
void TTableModel::ResetTable() {
  if (deck_) deck_->ResetCounters();
  ClearSelection();
  ClearObjects();
  Status.clear();
  const int V = viewWidth_, H = viewHeight_;

  // Decks take the proportions of the store's current card image, else those of the deck's card
  // size, else 2 by 3. Both numbers end up above 0, so widthFor never divides by zero.
  int pw = 0, ph = 0;
  if (deck_ && deck_->Store()) {
    const QImage current = deck_->Store()->CardImage();
    pw = current.width();
    ph = current.height();
  }
  if (pw <= 0 || ph <= 0) {
    pw = deck_ ? deck_->CardPixelWidth() : 2;
    ph = deck_ ? deck_->CardPixelHeight() : 3;
    if (pw <= 0 || ph <= 0) pw = 2, ph = 3;
  }
  auto widthFor = [&](int h) { return Round(double(pw) * h / ph); };

  // Without deck records, one shuffled face-down deck of all the cards is put in the middle, a
  // third of the view high.
  if (DeckInfos.isEmpty()) {
    if (deck_ && deck_->Script.CardsCount > 0) {
      const QSize size = WithinTableBound(widthFor(H / 3), H / 3);
      const int h = size.height(), width = size.width();
      int x = (V - width) / 2, y = (H - h) / 2;
      if (Options.AlignGrid) {
        x = AlignToGrid(x, width);
        y = AlignToGrid(y, h);
      }
      CreateDeckObject(1, x, y, width, h, kRed, clWhite, QString(), QString(), true, false, false, false, -1, QString(),
                       QString(), QString(), QString(), kChromaNone);
    }
  } else {
    const int n = int(DeckInfos.size());
    for (int i = 0; i < n; ++i) {
      const TDeckInfo& d = DeckInfos[i];
      const int asked = d.HeightPct ? Round(double(d.Height) * H / 100) : d.Height;
      const QSize size = WithinTableBound(widthFor(asked), asked);
      const int h = size.height(), width = size.width();
      int x, y;
      if (d.PosX == kTableNotGiven) {
        // Decks without a position share a centred row, 20 pixels apart: 3 decks of width 100 in a
        // view of 1000 start at (1000 - 360) / 2 = 320 and lie at 320, 440 and 560. A given
        // position means the deck's centre, hence the half width taken off below.
        const int m = (V - (width + 20) * n) / 2;
        x = m + i * (width + 20);
      } else {
        x = d.PosXPct ? Round(double(d.PosX) * V / 100 - width / 2.0) : Round(d.PosX - width / 2.0);
      }
      if (d.PosY == kTableNotGiven) {
        y = (H - h) / 2;
      } else {
        y = d.PosYPct ? Round(double(d.PosY) * H / 100 - h / 2.0) : Round(d.PosY - h / 2.0);
      }
      if (Options.AlignGrid) {
        x = AlignToGrid(x, width);
        y = AlignToGrid(y, h);
      }
      CreateDeckObject(i + 1, x, y, width, h, d.Color, d.ChromaColor, d.Name, d.Range, d.Shuffle, d.FaceUp, d.Eliminate,
                       false, d.BackCard, d.BackRange, d.StartFrames, d.Frames, d.Rules, d.ChromaMode);
    }
  }

  int nextX = 20, rowY = 20, rowHeight = 0;
  for (const TTokenInfo& t : TokenInfos) {
    const QSize size = WithinTableBound(t.WidthPct ? Round(double(t.Width) * V / 100) : t.Width,
                                        t.HeightPct ? Round(double(t.Height) * H / 100) : t.Height);
    // A negative size lays a token that cannot be seen, as 0 does: a mirrored
    // box could be seen but never taken with the mouse.
    const int w = std::max(0, size.width()), h = std::max(0, size.height());
    rowHeight = std::max(rowHeight, h);
    int x, y;
    if (t.PosX == kTableNotGiven) {
      x = nextX;
      nextX += w + 20;
    } else {
      x = t.PosXPct ? Round(double(t.PosX) * V / 100 - w / 2.0) : Round(t.PosX - w / 2.0);
    }
    if (t.PosY == kTableNotGiven) {
      y = rowY;
      // The token just placed keeps its row; the test is whether another of the same width would
      // fit after it. In a view of 800, tokens of width 100 lie at 20, 140 and so on up to 620;
      // then nextX is 740, and 840 is past the edge, so the next token starts a new row below the
      // tallest.
      if (V < nextX + w) {
        nextX = 20;
        rowY += rowHeight + 20;
        rowHeight = 0;
      }
    } else {
      y = t.PosYPct ? Round(double(t.PosY) * H / 100 - h / 2.0) : Round(t.PosY - h / 2.0);
    }
    // A token line asks for at most as many copies as a range holds cards.
    const int copies = std::min(t.Number, MaxRangeCards);
    for (int c = 0; c < copies; ++c) {
      if (t.Map.isEmpty()) {
        CreateTokenObject(x, y, w, h, 0, 0, t.Formula, t.FontColor, t.BackColor, t.ChromaColor, t.Sequence,
                          t.StartFrames, t.Frames, t.Rules, t.ChromaMode, t.Front, t.Behind, t.NoWheel, t.Steps60);
        continue;
      }
      // The map holds one number per frame, each as wide as the digits of the sequence's item
      // count. With 12 items the width is 2, and "0307" puts item 3 on the first frame and item 7
      // on the second. A chunk of zeros leaves its frame empty.
      const int d = int(QString::number(CountSequenceItems(t.Sequence)).size());
      const QStringList frames = FindFrames(t.Frames);
      // Noting the frames here is what lets SaveTokenMaps write a map for them later.
      AddTokenFrames(t.Frames);
      for (int k = 1; k <= frames.size() && (k - 1) * d < t.Map.size(); ++k) {
        const QString chunk = t.Map.mid((k - 1) * d, d);
        // The rotation string has one digit per frame and starts over when it is shorter than the
        // map. A missing string or a character that is no digit means no turn.
        const QChar digit = t.Rotation.isEmpty() ? QLatin1Char('0') : t.Rotation[(k - 1) % t.Rotation.size()];
        int v = 0;
        if (!TryStrToInt(chunk, v) || v == 0) continue;
        const QPointF centre = FrameCenter(frames[k - 1], 0);
        CreateTokenObject(Round(centre.x() - w / 2.0), Round(centre.y() - h / 2.0), w, h, v,
                          digit.isDigit() ? digit.digitValue() : 0, t.Formula, t.FontColor, t.BackColor, t.ChromaColor,
                          t.Sequence, t.StartFrames, t.Frames, t.Rules, t.ChromaMode, t.Front, t.Behind, t.NoWheel,
                          t.Steps60);
      }
    }
  }
  ApplyDrawActions();
}

void TTableModel::ApplyDrawActions() {
  const int V = viewWidth_, H = viewHeight_;
  for (const TDrawInfo& d : DrawInfos) {
    // The first deck of that name is taken, whatever the case of the letters. The search is made
    // anew for each record, so a record can draw from a deck that an earlier one made. The pointer
    // stays good while cards are added, as objects_ holds pointers and the objects themselves do
    // not move.
    TTableObject* source = nullptr;
    for (const auto& o : objects_)
      if (o->Kind == TTableKind::Deck && SameText(o->Name, d.DeckName)) {
        source = o.get();
        break;
      }
    if (!source) {
      Status = QStringLiteral("Draw action not taken because deck ") + d.DeckName + QStringLiteral(" not found");
      continue;
    }
    QStringList frames = d.StartFrames.isEmpty() ? QStringList() : FindFrames(d.StartFrames);
    const int w = source->Right() - source->Left(), h = source->Bottom() - source->Top();
    // Where a drawn card or the new deck goes, by the record's three rules.
    auto position = [&](int& x, int& y) {
      if (!d.StartFrames.isEmpty()) {
        const QPointF c = PickRandomFrame(frames, true);
        x = Round(c.x() - w / 2.0);
        y = Round(c.y() - h / 2.0);
      } else if (d.PosX == kTableNotGiven && d.PosY == kTableNotGiven) {
        const QPoint p = BesideDeck(*source, w, h, true);
        x = p.x();
        y = p.y();
      } else {
        x = d.PosXPct ? Round(double(d.PosX) * V / 100 - w / 2.0) : d.PosX - w / 2;
        y = d.PosYPct ? Round(double(d.PosY) * H / 100 - h / 2.0) : d.PosY - h / 2;
      }
    };
    QStringList drawn;
    for (int i = 0; i < d.Number && !source->Cards.isEmpty(); ++i) {
      const QString top = source->Cards.first();
      int n = 0;
      if (TryStrToInt(top, n)) {
        // With a new name the cards are only gathered here and become one deck after the loop, so
        // the position is worked out once. Otherwise each card is placed on its own, and its
        // position is worked out anew.
        if (!d.NewName.isEmpty()) {
          drawn.append(QString::number(n));
        } else {
          int x = 0, y = 0;
          position(x, y);
          CreateCardObject(source->Id, x, y, w, h, n, BackCardFor(source->BackRange, top, source->BackCard),
                           source->Rotation, source->Name, source->FillColorValue, source->ChromaColor, d.FaceUp,
                           source->Eliminate, false, source->StartFrames, source->Frames, source->Rules, QString(),
                           source->ChromaMode);
          if (Options.Rotate) AdvancePosition();
        }
      }
      source->Cards.removeFirst();
      // The emptied deck is painted black here, because RefreshDeckImage leaves a deck without
      // cards alone.
      if (source->Cards.isEmpty()) {
        source->FillColor(clBlack);
      } else {
        RefreshDeckImage(*source);
      }
    }
    // A new deck of no card would stand for every card of the deck: none is
    // made. The drawn cards lie as the line's flag says, a new deck of them
    // as well as single cards (U face up, a hand shown).
    if (!d.NewName.isEmpty() && !drawn.isEmpty()) {
      int x = 0, y = 0;
      position(x, y);
      // The drawn cards become the new deck's range, unshuffled, so they keep the order in which
      // they were drawn, and resetting that deck brings back the same cards. It needs an unused
      // id, because ResetDeckObject finds a deck's cards by it.
      CreateDeckObject(HighestId() + 1, x, y, w, h, source->FillColorValue, source->ChromaColor, d.NewName,
                       drawn.join(QLatin1Char(',')), false, d.FaceUp, false, false, source->BackCard, source->BackRange,
                       source->StartFrames, source->Frames, source->Rules, source->ChromaMode);
    }
  }
}

// Replaces the deck by a new one with its full range, and removes the cards that came from it. The
// pointer passed in is no longer valid after the call.
void TTableModel::ResetDeckObject(TTableObject* deck) {
  if (!deck || deck->Kind != TTableKind::Deck) return;
  int x = deck->Left(), y = deck->Top();
  const int w = deck->BitmapWidth(), h = deck->BitmapHeight();
  if (Options.AlignGrid) {
    x = AlignToGrid(x, w);
    y = AlignToGrid(y, h);
  }
  if (!deck->Frames.isEmpty()) SnapToFrame(*deck, x, y, h, w);
  // The deck is deleted below, so what is needed to make it again is copied first. Text carries
  // the range.
  const TTableObject fields = [&] {
    TTableObject f;
    f.Id = deck->Id;
    f.Color = deck->Color;
    f.ChromaColor = deck->ChromaColor;
    f.Name = deck->Name;
    f.Text = deck->Text;
    f.Shuffle = deck->Shuffle;
    f.FaceUp = deck->FaceUp;
    f.Eliminate = deck->Eliminate;
    f.Discard = deck->Discard;
    f.BackCard = deck->BackCard;
    f.BackRange = deck->BackRange;
    f.StartFrames = deck->StartFrames;
    f.Frames = deck->Frames;
    f.Rules = deck->Rules;
    f.ChromaMode = deck->ChromaMode;
    return f;
  }();
  if (selected_) ClearSelection();
  // Going from the end keeps the indexes still to be visited right while objects are taken out.
  // Loose cards have Id 0, so they match by their origin deck and not by Id.
  for (size_t i = objects_.size(); i-- > 0;) {
    TTableObject* o = objects_[i].get();
    if (o->Id == fields.Id || (o->Kind == TTableKind::Card && o->OriginDeck == fields.Id)) DeleteTableObject(o);
  }
  CreateDeckObject(fields.Id, x, y, w, h, fields.Color, fields.ChromaColor, fields.Name, fields.Text, fields.Shuffle,
                   fields.FaceUp, fields.Eliminate, fields.Discard, fields.BackCard, fields.BackRange,
                   fields.StartFrames, fields.Frames, fields.Rules, fields.ChromaMode);
}

void TTableModel::ResetAllDecks() {
  ClearSelection();
  // Resetting a deck removes and adds objects, so the ids are collected first and each deck is
  // looked up again. The break must follow the reset at once, because the inner loop's iterator
  // cannot be used after objects_ has changed.
  QList<int> ids;
  for (const auto& o : objects_)
    if (o->Kind == TTableKind::Deck) ids.append(o->Id);
  for (int id : ids) {
    for (const auto& o : objects_) {
      if (o->Kind == TTableKind::Deck && o->Id == id) {
        ResetDeckObject(o.get());
        break;
      }
    }
  }
}

void TTableModel::RefreshCardImages() {
  for (const auto& o : objects_) {
    if (o->Kind == TTableKind::Deck) {
      // A deck lying face up keeps showing its top card.
      if (o->FaceUp && !o->Cards.isEmpty()) {
        RefreshDeckImage(*o);
      } else {
        ShowBack(*o, o->BackCard, o->Color);
      }
    } else if (o->Kind == TTableKind::Card) {
      if (o->CardFaceUp) {
        // A face-up card that the store no longer has keeps the picture it last showed.
        if (CardInStore(o->CardNumber)) LoadCardImage(*o);
      } else {
        ShowBack(*o, o->BackCard, o->Color);
      }
    }
  }
}

// Front tokens move to the end of layers_ and Behind tokens to its start; a token with both flags
// counts as Front. The loop walks objects_, so layers_ may change inside it. Of several Behind
// tokens, the last one visited ends up first.
void TTableModel::ReorderTokens() {
  for (const auto& o : objects_) {
    if (o->Kind != TTableKind::Token) continue;
    if (o->Front) {
      layers_.removeAll(o.get());
      layers_.append(o.get());
    } else if (o->Behind) {
      layers_.removeAll(o.get());
      layers_.prepend(o.get());
    }
  }
  ++Serial;
}

void TTableModel::AddTokenFrames(const QString& frames) {
  if (!tokenFrames_.contains(frames)) tokenFrames_.append(frames);
}

// Writes two files per frame expression in use: a line of sequence numbers and a line of
// rotations, both in the order FindFrames gives, as ResetTable reads them. The returned text names
// only the files that were really written.
QString TTableModel::SaveTokenMaps(bool add) {
  QStringList written;
  const QString folder = deck_ ? ExtractFilePath(deck_->FileName) : QString();
  // Maps go beside the script; a deck without a script file has no such place.
  const QStringList expressions = folder.isEmpty() ? QStringList() : tokenFrames_;
  for (const QString& expression : expressions) {
    const QStringList frames = FindFrames(expression);
    // Each frame starts as 0, which ResetTable reads as no token there.
    QStringList values(frames.size(), QStringLiteral("0"));
    QStringList rotations(frames.size(), QStringLiteral("0"));
    // A map is read back in chunks as wide as the digits of the token's
    // sequence count, so values are padded at least that wide.
    int width = 0;
    QList<QPointF> centres;
    for (const QString& f : frames) centres.append(FrameCenter(f, 0));
    for (const auto& o : objects_) {
      if (o->Kind != TTableKind::Token || o->Frames != expression) continue;
      double best = 2147483647.0;
      int found = -1;
      // A token counts for the frame whose centre is nearest to its own; at equal distance the
      // earlier frame wins. A frame without a point is passed over but keeps its place in the
      // line, so the later frames do not shift. When two tokens share a frame, the later one is
      // written.
      for (int i = 0; i < centres.size(); ++i) {
        if (IsNoPoint(centres[i])) continue;
        const double dx = centres[i].x() - o->Centre().x(), dy = centres[i].y() - o->Centre().y();
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
          best = distance;
          found = i;
        }
      }
      if (found < 0) continue;
      const int n = std::max(1, CountSequenceItems(o->Sequence));
      width = std::max(width, int(QString::number(n).size()));
      // Value may have run past the sequence or below 1, so it is folded into 1 to n: with 6
      // items, 8 gives 2 and 0 gives 6.
      values[found] = QString::number((((o->Value - 1) % n) + n) % n + 1);
      rotations[found] = QString::number(o->Rotation);
    }
    // The expression names the file; it must stay a name within the script's
    // folder, so separators and other characters no file name may hold go too.
    QString stem = expression;
    stem.remove(QLatin1Char('*')).remove(QLatin1Char('?'));
    stem = CleanFileName(stem, false);
    QString file = folder + stem + QStringLiteral(".txt");
    // Adding looks for the first numbered name not yet in use, while saving writes over the file
    // with the plain name.
    if (add) {
      for (int k = 1; k <= 100000; ++k) {
        file = folder + stem + QString::number(k) + QStringLiteral(".txt");
        if (!QFileInfo::exists(file)) break;
      }
    }
    // When no token was matched the width is still 0, and this raises it to the single digit of
    // the zeros. The padding then brings each number to one width, 7 becoming 07 at width 2.
    for (const QString& v : values) width = std::max(width, int(v.size()));
    QString line;
    for (const QString& v : values) line += v.rightJustified(width, QLatin1Char('0'));
    // Derived from the final map name, number included, so that a map and its rotations stay a
    // pair.
    const QString rotationFile = RemoveFileExt(file) + QStringLiteral("_rotation.txt");
    // New files: the line ends with LF.
    if (WriteFileAtomic(file, line.toUtf8() + '\n')) written.append(ExtractFileName(file));
    if (WriteFileAtomic(rotationFile, rotations.join(QString()).toUtf8() + '\n'))
      written.append(ExtractFileName(rotationFile));
  }
  return (add ? QStringLiteral("Map added: ") : QStringLiteral("Map saved: ")) +
         (written.isEmpty() ? QStringLiteral("none") : written.join(QLatin1Char('\n')));
}
