// THREADS: the fingerprint of what the cards drawn so far leave for the
// cards after them.
#include "engine/cardloop/u_CarriedState.h"

#include <QRegion>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <variant>

#include "deck/u_HtmlFontTable.h"
#include "deck/u_HtmlKeyTable.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "deck/u_TObjLayer.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_Hash128.h"
#include "foundation/u_Random.h"
#include "foundation/u_ValueClasses.h"

namespace {

// One 128-bit hash fed field by field; every value goes in with its size or
// kind, so that two different sequences of fields never feed the same bytes.
class TStateHasher {
 public:
  void Bytes(const void* data, std::size_t size) { hash_.Add(data, size); }
  template <typename T>
  void Plain(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&value, sizeof value);
  }
  void Int(qint64 value) { Plain(value); }
  // The bits of the value: -0 and 0, and each NaN, count as different.
  void Real(double value) { Plain(value); }
  void Text(const QString& text) {
    Int(text.size());
    Bytes(text.constData(), std::size_t(text.size()) * sizeof(QChar));
  }
  void Texts(const QStringList& texts) {
    Int(texts.size());
    for (const QString& t : texts) Text(t);
  }
  void List(const TStringList& list) {
    Int(list.Count());
    for (int i = 0; i < list.Count(); ++i) Text(list[i]);
  }
  void Rect(const TRect& r) {
    Int(r.Left);
    Int(r.Top);
    Int(r.Right);
    Int(r.Bottom);
  }
  // The pixels of each row, not the padding at its end.
  void Pixels(const QImage& image) {
    Int(image.width());
    Int(image.height());
    Int(image.format());
    if (image.isNull()) return;
    const std::size_t row = std::size_t(image.width()) * std::size_t(image.depth()) / 8;
    for (int y = 0; y < image.height(); ++y) Bytes(image.constScanLine(y), row);
  }
  XXH128_hash_t Digest() const { return hash_.Digest(); }

 private:
  THash128 hash_;
};

// One counter, integer or floating-point: the numbers as they are held.
template <class TCounter>
void HashCounter(TStateHasher& h, const TCounter& k) {
  const auto number = [&h](auto v) {
    if constexpr (std::is_floating_point_v<decltype(v)>)
      h.Real(v);
    else
      h.Int(v);
  };
  number(k.Value);
  for (const bool flag : {k.IsDice, k.Defined, k.Read}) h.Int(flag);
  for (const QString* text : {&k.DiceRange, &k.DiceNumber, &k.DiceFlags, &k.FirstReadText, &k.FirstReadOrigin})
    h.Text(*text);
  for (const qint32 v : {k.DiceDefault1, k.DiceDefault2, k.DiceReroll}) h.Int(v);
  number(k.Step);
  number(k.Limit);
  number(k.StartValue);
}

void HashCounters(TStateHasher& h, const TarCounters& c) {
  for (const TarCounter& k : c.IntCounters) HashCounter(h, k);
  for (const TarCountfl& k : c.FloatCounters) HashCounter(h, k);
  h.Int(c.ManualCounters);
}

// What the last text, picture and element of the counters record left:
// every card that draws sets them again.
void HashLastElementCounters(TStateHasher& h, const TarCounters& c) {
  for (const qint32 v : {c.TextLeft, c.TextTop, c.TextRight, c.TextBottom, c.ImageWidth, c.ImageHeight, c.LimitLeft,
                         c.LimitTop, c.LimitRight, c.LimitBottom})
    h.Int(v);
  h.Real(c.FitFontSize);
  h.Real(c.StartFontSize);
}

void HashAlpha(TStateHasher& h, const TAlphaSpec& a) {
  h.Int(a.Level);
  h.Int(a.StartLevel);
  h.Real(a.Angle);
  h.Real(a.CenterX);
  h.Real(a.CenterY);
  h.Int(a.Invert);
  h.Int(a.Mirror);
  h.Int(a.MirrorInvert);
  h.Int(a.RampPercent);
  h.Real(a.Rotation);
  h.Real(a.StarFactor);
  h.Real(a.StarTwist);
  h.Real(a.Scatter);
}

template <class Owner>
void HashStateField(TStateHasher& h, Owner& owner, const TStateField<Owner>& field) {
  h.Bytes(field.Name, std::strlen(field.Name));
  std::visit(
      [&h](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, QString>) {
          h.Text(*p);
        } else if constexpr (std::is_same_v<T, QPoint>) {
          h.Int(p->x());
          h.Int(p->y());
        } else if constexpr (std::is_same_v<T, double>) {
          h.Real(*p);
        } else if constexpr (std::is_same_v<T, std::optional<double>>) {
          h.Int(p->has_value());
          h.Real(p->value_or(0));
        } else {
          h.Plain(*p);
        }
      },
      field.Ref(owner));
}

// The deck's settings, less what says how this process builds them (the
// range a copy of the program is given) rather than what the script holds.
void HashDeck(TStateHasher& h, TDeck& deck) {
  for (const TDeckField& field : DeckFields()) {
    if (std::strcmp(field.Name, "RenderRange") == 0 || std::strcmp(field.Name, "RangeFromScript") == 0) continue;
    HashStateField(h, deck, field);
  }
  h.Text(deck.WorkFolder);
  h.List(deck.Lines);
  h.List(deck.LineOrigins);
  h.Texts(deck.Frames.NameList());
  h.Texts(deck.Frames.CoordList());
  h.Int(deck.Frames.Variants().size());
  for (const TFrameVariant& v : deck.Frames.Variants()) {
    h.Text(v.Marker);
    h.Text(v.Coords);
    h.Text(v.Condition);
    h.Text(v.Name);
  }
}

void HashHtmlTables(TStateHasher& h, const TBuildRun& run) {
  const THtmlFontTable& fonts = *run.Result.HtmlFonts;
  h.Int(fonts.Count());
  for (int row = 0; row < fonts.Count(); ++row)
    for (int cell = 0; cell < THtmlFontTable::hfCellCount; ++cell) h.Text(fonts.Cell(row, THtmlFontTable::TCell(cell)));
  // The keys and their texts; the cards a key was found on and its uses are
  // what the log window shows, not what a card reads.
  const THtmlKeyTable& keys = *run.Result.HtmlKeys;
  h.Int(keys.KeyCount());
  for (int i = 0; i < keys.KeyCount(); ++i) {
    h.Text(keys.Key(i));
    if (const TObjStrBool* e = keys.KeyEntry(i)) {
      h.Text(e->Text());
      h.Text(e->Replace());
      h.Text(e->FontTag());
      h.Text(e->From());
      h.Text(e->To());
      h.Int(e->CaseSensitive());
      h.Int(e->RegularExpression());
      h.Int(e->SingleLine());
      h.Int(e->FontOnFound());
    }
  }
  h.Int(keys.Images().Count());
  for (int i = 0; i < keys.Images().Count(); ++i) h.Text(keys.Images().Key(i));
}

void HashNamedLayers(TStateHasher& h, const TBuildRun& run) {
  h.Int(run.NamedLayers.Count());
  for (int i = 0; i < run.NamedLayers.Count(); ++i) {
    h.Text(run.NamedLayers[i]);
    const auto* layer = static_cast<const TObjLayer*>(run.NamedLayers.Objects(i));
    if (!layer) continue;
    h.Int(layer->OffsetX);
    h.Int(layer->OffsetY);
    h.Real(layer->Angle);
    h.Real(layer->WidthPercent);
    h.Real(layer->HeightPercent);
    h.Rect(layer->SourceRect);
    h.Rect(layer->TargetRect);
    HashAlpha(h, layer->Alpha);
    h.Pixels(layer->Bitmap);
  }
}

// The font, size and depth of each drawing bitmap carry (FONT leaves the
// font on the bitmap); the pixels of the canvas and the layers carry (CANVAS
// tiles, LAYERDRAW), those of the card are drawn anew. The pen, brush and
// clip left on a bitmap are the last element's.
void HashBitmaps(TStateHasher& carried, TStateHasher& last, TBuildRun& run) {
  for (int index = kTargetCard; index <= kTargetCanvasLayer; ++index) {
    TDrawBitmap& b = run.Bitmap(index);
    const GdiFont& f = b.Font;
    carried.Text(f.Name);
    for (const int v :
         {f.Height, int(f.Bold), f.Weight, int(f.Italic), int(f.Underline), int(f.StrikeOut), f.Escapement})
      carried.Int(v);
    carried.Int(b.Depth);
    carried.Int(b.Width());
    carried.Int(b.Height());
    carried.Int(b.IsMade());
    if (!b.IsMade()) continue;
    // The state alone never makes pixels of a bitmap made already.
    const GdiCanvas& c = b.State();
    const TGdiPen& pen = c.Pen();
    last.Plain(pen.color.value);
    last.Int(pen.width);
    last.Int(int(pen.style));
    last.Int(pen.geometric);
    last.Int(int(pen.cap));
    last.Int(int(pen.join));
    last.Int(pen.dashes.size());
    for (const quint32 d : pen.dashes) last.Int(d);
    const TGdiBrush& brush = c.Brush();
    last.Plain(brush.color.value);
    last.Int(int(brush.style));
    last.Int(brush.alpha);
    last.Pixels(brush.bitmap);
    last.Int(c.BrushOrigin().x());
    last.Int(c.BrushOrigin().y());
    last.Int(int(c.PolyFillMode()));
    last.Int(int(c.BkMode()));
    last.Plain(c.BkColor().value);
    last.Int(c.PenPos().x());
    last.Int(c.PenPos().y());
    last.Int(c.PathOpen());
    last.Int(c.HasClip());
    if (c.HasClip())
      for (const QRect& r : c.ClipRegion()) last.Rect(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    (index == kTargetCard ? last : carried).Pixels(b.Image());
  }
}

void HashRun(TStateHasher& carried, TStateHasher& last, TBuildRun& run) {
  const TScriptValues& values = run.Result.Values;
  carried.List(values.LabelNames);
  carried.List(values.LabelValues);
  HashCounters(carried, values.Counters);
  HashLastElementCounters(last, values.Counters);
  carried.List(values.RangeSubs.Names);
  carried.List(values.RangeSubs.Values);
  const TDeckColorMemory& colors = values.Colors;
  for (const QString* c : {&colors.ColorRegisterV, &colors.ColorRegisterW, &colors.ColorRegisterX,
                           &colors.ColorRegisterY, &colors.ColorRegisterZ})
    carried.Text(*c);
  // The last colour read, which a colour text names by the letter L.
  last.Text(colors.LastColor);
  // The drawing state every card starts from again leaves nothing.
  for (const TDrawStateField& field : DrawStateFields())
    if (!(field.Scopes & kResetC)) HashStateField(carried, run.Style, field);
  carried.Int(run.StoreCards);
  carried.Int(run.CopiesPending);
  carried.Int(run.ChromaColors.size());
  for (const TColor c : run.ChromaColors) carried.Plain(c.value);
  carried.Int(run.ChromaLevels.size());
  for (const int l : run.ChromaLevels) carried.Int(l);
  HashAlpha(carried, run.LayerAlpha);
  HashNamedLayers(carried, run);
  HashHtmlTables(carried, run);
  QList<int> shrinkLines = run.KeptShrinks.keys();
  std::sort(shrinkLines.begin(), shrinkLines.end());
  carried.Int(shrinkLines.size());
  for (const int line : shrinkLines) {
    carried.Int(line);
    carried.Real(run.KeptShrinks.value(line));
  }
  carried.Text(run.Branches.IfStates());
  carried.Text(run.Branches.SelectStates());
  carried.Texts(run.Branches.SelectValues());
  carried.List(run.Card.ForStack);
  carried.Int(run.Ranges.BaseRange);
  carried.Int(run.Ranges.RangeOffset);
  carried.Int(run.Ranges.AutoRangeLast);
  carried.Text(run.Ranges.AutoRangeExpr);
  const TCardPlacement& p = run.Placement;
  for (const double v : {p.OriginX, p.OriginY, p.OriginWidth, p.OriginHeight, p.OriginScaleX, p.OriginScaleY})
    carried.Real(v);
  carried.Int(p.Target);
  // What label functions of the cards' lines ask to write after the build.
  if (run.Requests) {
    carried.Int(run.Requests->MergeRequests.size());
    for (const TMergeRequest& m : run.Requests->MergeRequests) carried.Text(m.Key);
    carried.List(run.Requests->ModuleFields);
  }
  last.Rect(run.ElementBounds);
  last.Int(run.ElementBoundsSet);
  last.Rect(run.TextBounds);
  HashBitmaps(carried, last, run);
}

QString Hex64(quint64 v) {
  return QString::number(v, 16).rightJustified(16, u'0');
}

}  // namespace

QString TStateFingerprint::Text() const {
  return Hex64(High) + Hex64(Low) + Hex64(CarriedHigh) + Hex64(CarriedLow);
}

std::optional<TStateFingerprint> TStateFingerprint::FromText(const QString& text) {
  if (text.size() != 64) return std::nullopt;
  quint64 parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    parts[i] = text.mid(i * 16, 16).toULongLong(&ok, 16);
    if (!ok) return std::nullopt;
  }
  TStateFingerprint f;
  f.High = parts[0];
  f.Low = parts[1];
  f.CarriedHigh = parts[2];
  f.CarriedLow = parts[3];
  return f;
}

TStateFingerprint CarriedStateFingerprint(TBuildRun& run, TDeck& deck) {
  TStateHasher carried, last;
  HashRun(carried, last, run);
  HashDeck(carried, deck);
  carried.Plain(ProgramRandom().Seed());
  HashCounters(carried, GlobalCounters());
  HashLastElementCounters(carried, GlobalCounters());
  const XXH128_hash_t c = carried.Digest();
  // The whole is the carried part followed by the last element's.
  last.Plain(c.low64);
  last.Plain(c.high64);
  const XXH128_hash_t all = last.Digest();
  TStateFingerprint f;
  f.Low = all.low64;
  f.High = all.high64;
  f.CarriedLow = c.low64;
  f.CarriedHigh = c.high64;
  return f;
}
