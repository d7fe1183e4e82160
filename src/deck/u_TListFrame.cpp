/*
 * Keeps the ordered list of named frames and turns text expressions about them into coordinate
 * texts, leaving the arithmetic it writes unevaluated. ResolveFrames has MatchFrames turn the
 * pattern into list indices, then builds the values for the anchor, recording stacked bands on the
 * way. FrameLookup puts the result into a script line: one frame gives its coordinates, several
 * give a marker with registered line variants. Name and place lookups share a lazily rebuilt
 * index, so code that changes frames_ must extend it or mark it stale. Resolving can change state:
 * bands pile up until cleared, and "!" deletes the selected frames.
 */
#include "deck/u_TListFrame.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/u_MaskMatch.h"

namespace {

const QChar kSection(0xA7);

// A braced block that still holds braces after its substitution would be
// substituted again; a pattern cannot need more rounds than this.
constexpr int kMaxBraceRounds = 1000;

// Stands for the inline frame in a selection (never a whole number, so the
// "!" deletion passes over it).
const QString kInlineEntry = QStringLiteral("T");

// The plain comma reader: commas and blanks both separate items, and a
// double-quoted item may hold either.
QStringList CommaItems(const QString& text) {
  TStringList list;
  list.SetCommaText(text);
  return list.ToQStringList();
}

QString CommaJoin(const QStringList& items) {
  return TStringList(items).CommaText();
}

// Every run of digits followed by "%%" becomes that percentage of `full`;
// each replacement wraps the whole text in one more pair of parentheses.
QString PercentRewrite(const QString& text, const QString& full) {
  static const QRegularExpression re(QStringLiteral("[0-9]*%%"));
  QString out;
  qsizetype last = 0;
  int matches = 0;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    const QString digits = m.captured().chopped(2);
    // With text "(50%%)" and a full size of "4" this gives "(((4)*50)/100)", and the final
    // wrapping makes it "((((4)*50)/100))", which comes to 2.
    out += QStringLiteral("((") + full + QStringLiteral(")*") + digits + QStringLiteral(")/100");
    last = m.capturedEnd();
    ++matches;
  }
  if (matches == 0) return text;
  out += text.mid(last);
  return QString(matches, u'(') + out + QString(matches, u')');
}

bool IsWholeNumber(const QString& text, int& value) {
  return TryStrToInt(text, value);
}

// The nine points of a frame, numbered row by row from the top left corner.
struct TAnchorTexts {
  // Left, centre and right x, then top, middle and bottom y. Point k takes xs[(k - 1) % 3] and
  // ys[(k - 1) / 3], so 6 gives xs[2] and ys[1], the middle of the right side.
  QString xs[3];
  QString ys[3];
  QString Point(int k) const { return xs[(k - 1) % 3] + u',' + ys[(k - 1) / 3]; }
};

int PointCodeNumber(const QString& code) {
  static const QStringList codes = {QStringLiteral("PTL"), QStringLiteral("PTC"), QStringLiteral("PTR"),
                                    QStringLiteral("PCL"), QStringLiteral("PCC"), QStringLiteral("PCR"),
                                    QStringLiteral("PBL"), QStringLiteral("PBC"), QStringLiteral("PBR")};
  // A text that is no code gives -1 + 1 = 0, which ResolveFrames tests for before it adds a second
  // point.
  return int(codes.indexOf(code)) + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFrame

TFrame::TFrame(const QString& name, const QString& x, const QString& y, const QString& width, const QString& height,
               const QString& group)
    : name_(UpperCase(name)), x_(x), y_(y), width_(width), height_(height), group_(group) {}

QString TFrame::CoordText() const {
  return x_ + u',' + y_ + u',' + width_ + u',' + height_;
}

QString FrameItemCoords(const QString& item) {
  const qsizetype bar = item.indexOf(FrameNameSeparator);
  return bar < 0 ? item : item.left(bar);
}

QString FrameItemName(const QString& item) {
  const qsizetype bar = item.indexOf(FrameNameSeparator);
  return bar < 0 ? QString() : item.mid(bar + 1);
}

// ---------------------------------------------------------------------------
// The list

namespace {

// Index keys and searched texts both pass through here, so "1, 2" and "1,2" meet as the same text.
// Tabs and other white space stay.
QString PlainCoords(const QString& coords) {
  QString plain = coords;
  plain.remove(u' ');
  return plain;
}

}  // namespace

QString TListFrame::DefinitionKey(const QString& upperName, const QString& x, const QString& y, const QString& width,
                                  const QString& height, const QString& group) {
  // The control character keeps neighbouring fields apart: without it "1" and "23" would give the
  // same key as "12" and "3".
  return QStringList{upperName, x, y, width, height, group}.join(QChar(0x1F));
}

// Must be called with rising indices: the name lists are appended to, and IndexOfName relies on
// their first match being the earliest frame.
void TListFrame::IndexFrame(int i) const {
  const TFrame& f = frames_[i];
  const QString upperName = UpperCase(f.Name());
  index_.byName[upperName].append(i);
  if (redefining_)
    index_.byDefinition.insert(DefinitionKey(upperName, f.X(), f.Y(), f.Width(), f.Height(), f.Group()));
  const QString coords = PlainCoords(frames_[i].CoordText());
  // Inserting replaces an earlier entry, so of several frames at one place the last stays, which
  // is the one FrameNameOfCoords wants.
  index_.byCoords.insert(coords, i);
  const int commas = int(coords.count(u','));
  if (!index_.coordCommas.contains(commas)) index_.coordCommas.append(commas);
}

const TListFrame::TFrameIndex& TListFrame::Index() const {
  if (index_.stale) {
    // The fresh index starts out stale, so the flag has to be cleared after the loop. Without that
    // every lookup would rebuild it.
    index_ = TFrameIndex();
    for (int i = 0; i < Count(); ++i) IndexFrame(i);
    index_.stale = false;
  }
  return index_;
}

int TListFrame::AddFrame(const TFrame& frame) {
  frames_.append(frame);
  // A current index needs just the new entry, which keeps a run of additions and lookups cheap. A
  // stale one is left for the next read to rebuild.
  if (!index_.stale) IndexFrame(Count() - 1);
  return Count() - 1;
}

void TListFrame::DeleteFrame(int index) {
  if (index >= 0 && index < Count()) frames_.removeAt(index);
  // Frames behind the deleted one move down by one, so indices a caller still holds may point at
  // the wrong frame. An index out of range deletes nothing.
  index_.stale = true;
}

int TListFrame::IndexOfName(const QString& name) const {
  // The index folds case as masks do; a lookup by name compares exactly.
  const QString key = UpperCase(name);
  for (int i : Index().byName.value(key))
    if (frames_[i].Name() == key) return i;
  return -1;
}

bool TListFrame::IsFillerFrame(const QString& name) {
  return StripAngleBrackets(name.trimmed()) == QLatin1String(".");
}

QStringList TListFrame::NameList() const {
  QStringList out;
  for (const TFrame& f : frames_)
    if (!IsFillerFrame(f.Name())) out << AddAngleBrackets(f.Name());
  return out;
}

// Skips the same frames as NameList, so entry i of one list belongs to entry i of the other.
// Neither position is an index into frames_ once a filler frame has been passed over.
QStringList TListFrame::CoordList() const {
  QStringList out;
  for (const TFrame& f : frames_)
    if (!IsFillerFrame(f.Name())) out << f.CoordText();
  return out;
}

void TListFrame::Clear() {
  frames_.clear();
  index_.stale = true;
  snaps_.clear();
  tags_.clear();
  variants_.clear();
  // The keys and marker groups describe entries of variants_ by content and by index, so they have
  // to be emptied together with it.
  variantKeys_.clear();
  markerVariants_.clear();
  markerGroup_.clear();
  frameExpr_.clear();
  // Going back to 2 is possible because the markers of the previous pass were dropped above. With
  // those still registered, a new marker could equal an old one.
  padCounter_ = 2;
}

// ---------------------------------------------------------------------------
// Definitions

void TListFrame::AddOrUpdateFrame(const QString& name, const QString& x, const QString& y, const QString& width,
                                  const QString& height, bool keepBoth, const QString& group) {
  const int i = IndexOfName(name);
  if (i < 0) {
    AddFrame(TFrame(name, x, y, width, height, group));
    return;
  }
  TFrame& f = frames_[i];
  if (keepBoth) {
    // Outside redefining just the first frame of the name is compared. With CARD at 1,1 and a
    // second CARD at 2,2 of the same size, defining the second again adds a third frame, whereas
    // while redefining the next test finds it.
    if (f.X() == x && f.Y() == y && f.Width() == width && f.Height() == height && f.Group() == group) return;
    // The definition set is filled only while redefining_ is on, so the flag must be tested before
    // the set can be relied on.
    if (redefining_ && Index().byDefinition.contains(DefinitionKey(UpperCase(name), x, y, width, height, group)))
      return;
    AddFrame(TFrame(name, x, y, width, height, group));
    return;
  }
  // The setters change the frame behind the index's back, hence the stale mark below.
  f.SetX(x);
  f.SetY(y);
  f.SetWidth(width);
  f.SetHeight(height);
  f.SetGroup(group);
  index_.stale = true;
}

void TListFrame::DeleteFramesByName(const QString& name) {
  const QString key = UpperCase(name);
  // Runs backwards so that a removal does not shift frames that are still to be visited. Tags and
  // stacked bands kept under the name stay.
  for (int i = Count() - 1; i >= 0; --i) {
    if (frames_[i].Name() == key) frames_.removeAt(i);
  }
  index_.stale = true;
}

// Tags and stacked bands are stored by name text and are not carried over to the new name.
void TListFrame::RenameFrames(const QString& oldName, const QString& newName) {
  const QString from = UpperCase(oldName), to = UpperCase(newName);
  for (TFrame& f : frames_) {
    if (f.Name() == from) f.SetName(to);
  }
  index_.stale = true;
}

QString TListFrame::FrameGroup(const QString& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? QString() : frames_[i].Group();
}

// ---------------------------------------------------------------------------
// Tags

int TListFrame::IndexOfTag(const QString& name) const {
  for (int i = 0; i < int(tags_.size()); ++i) {
    if (SameText(tags_[i].name, name)) return i;
  }
  return -1;
}

// The name need not belong to a frame. Frames that share a name share one tag, and a later call
// replaces it.
void TListFrame::SetFrameTag(const QString& name, const QString& tag) {
  const int i = IndexOfTag(name);
  if (i >= 0)
    tags_[i].tag = tag;
  else
    tags_.append({name, tag});
}

QString TListFrame::FrameTag(const QString& name) const {
  const int i = IndexOfTag(name);
  return i < 0 ? QString() : tags_[i].tag;
}

void TListFrame::TagFrames(const QString& pattern, const QString& tags, TarCounters& counters,
                           const ILabelStore* labels) {
  const QStringList m = MatchFrames(StripAngleBrackets(pattern), counters, labels);
  const TStringListD t = SplitSequence(tags);
  // Also keeps the modulo below from dividing by zero.
  if (t.Count() == 0) return;
  for (int k = 0; k < m.size(); ++k) {
    int index = 0;
    if (!IsWholeNumber(m[k], index) || index < 0 || index >= Count()) continue;
    const QString name = frames_[index].Name();
    // Tags are dealt out in turn: five frames and the two tags A and B give A, B, A, B, A. When
    // several of the frames share a name, the last one dealt stays.
    if (!name.isEmpty()) SetFrameTag(name, t[k % t.Count()]);
  }
}

QString TListFrame::FrameTagsText(const QString& pattern, TarCounters& counters, const ILabelStore* labels) {
  const QStringList m = MatchFrames(StripAngleBrackets(pattern), counters, labels);
  QString out;
  for (int k = 0; k < m.size(); ++k) {
    int index = 0;
    if (!IsWholeNumber(m[k], index) || index < 0 || index >= Count()) continue;
    const QString name = frames_[index].Name();
    // A frame without a tag still gets its separator, so tags A, none and B read "A||B" and
    // positions are kept.
    if (!name.isEmpty() && k > 0) out += u'|';
    out += FrameTag(name);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Stacked bands

int TListFrame::IndexOfSnap(const QString& key) const {
  for (int i = 0; i < int(snaps_.size()); ++i) {
    if (snaps_[i].name == key) return i;
  }
  return -1;
}

// Top and left return the reach before the new band is added, right and bottom the reach after it,
// so both lead to the band's upper or left edge. Sizes "(2)" and "(3)" on the left return "0" and
// "(2)"; on the right they return "(2)" and "((2)+(3))".
QString TListFrame::StackOffset(const QString& name, const QString& size, TSnapSide side) {
  const QString key = UpperCase(name);
  const int i = IndexOfSnap(key);
  if (i < 0) {
    TSnapData d;
    QString result = QStringLiteral("0");
    switch (side) {
      case TSnapSide::Top:
        d.Top = size;
        break;
      case TSnapSide::Right:
        d.Right = size;
        result = size;
        break;
      case TSnapSide::Bottom:
        d.Bottom = size;
        result = size;
        break;
      case TSnapSide::Left:
        d.Left = size;
        break;
    }
    snaps_.append({key, d});
    return result;
  }
  TSnapData& d = snaps_[i].data;
  // The parentheses keep the sum one term, since callers subtract it as a whole.
  auto grow = [&](QString& edge) { edge = u'(' + edge + u'+' + size + u')'; };
  QString result;
  switch (side) {
    case TSnapSide::Top:
      result = d.Top;
      grow(d.Top);
      break;
    case TSnapSide::Right:
      grow(d.Right);
      result = d.Right;
      break;
    case TSnapSide::Bottom:
      grow(d.Bottom);
      result = d.Bottom;
      break;
    case TSnapSide::Left:
      result = d.Left;
      grow(d.Left);
      break;
  }
  return result;
}

QString TListFrame::RemainingSize(const QString& name, const QString& full, TSnapSide side) const {
  const int i = IndexOfSnap(UpperCase(name));
  // With nothing recorded for the name the whole size is left. Otherwise both sides of the axis
  // are taken off: full "10" with "(2)" stacked on the left gives "(10-(0+(2)))", which is 8.
  if (i < 0) return full;
  const TSnapData& d = snaps_[i].data;
  if (side == TSnapSide::Left || side == TSnapSide::Right)
    return u'(' + full + QStringLiteral("-(") + d.Right + u'+' + d.Left + QStringLiteral("))");
  return u'(' + full + QStringLiteral("-(") + d.Top + u'+' + d.Bottom + QStringLiteral("))");
}

// ---------------------------------------------------------------------------
// Frame expressions

QStringList TListFrame::MatchFrames(const QString& pattern, TarCounters& counters, const ILabelStore* labels) {
  // Works in three steps: braces are substituted from the inside out, a count before "~" or "!" is
  // split off, and the remaining mask selects frames, which the count then cuts down.
  QString text = pattern;
  const QString open(u'{'), close(u'}');
  for (int round = 0; round < kMaxBraceRounds; ++round) {
    const TPairPos pair = FindInnermostPair(text, open, close);
    if (!pair.Found()) break;
    // The pair's positions count from 1, while mid and replace count from 0.
    const QString block = text.mid(pair.start - 1, pair.end - pair.start + 1);
    QString value;
    if (block.contains(kSection) || block.contains(QLatin1String("?}"))) {
      // The card is not known here: any name may be the one it will ask for.
      value = QStringLiteral("*");
    } else {
      value = SubstituteLabels(block, counters, labels, false);
      // A block that substitution leaves as it was would be met again.
      if (value == block) value = block.mid(1, block.size() - 2);
    }
    text.replace(pair.start - 1, block.size(), value);
  }

  // Done after substitution, so that text coming from labels is folded too and can equal the
  // upper-cased frame names.
  text = UpperCase(text);
  const qsizetype tilde = text.indexOf(u'~'), bang = text.indexOf(u'!');
  qsizetype first = -1;
  // With one mark missing its position is -1, so the maximum is the mark that is there, or -1 when
  // both are missing.
  if (tilde >= 0 && bang >= 0)
    first = std::min(tilde, bang);
  else
    first = std::max(tilde, bang);
  const bool random = tilde >= 0;
  // Taking the marks out leaves the text before the first one in place, so its position now
  // divides count from mask: "3~CARD*" becomes "3CARD*", split at 1 into "3" and "CARD*".
  text.remove(u'~');
  text.remove(u'!');

  int n = 0;
  QString mask = text;
  if (first >= 0) {
    // The braces let the count be a label expression. A result that does not read as a whole
    // number counts as 1.
    n = StrToIntDef(SubstituteLabels(u'{' + text.left(first) + u'}', counters, labels, false), 1);
    mask = text.mid(first);
  }

  QStringList result;
  if (mask.contains(u'*') || mask.contains(u'?') || mask.contains(u'[')) {
    for (int i = 0; i < Count(); ++i) {
      if (MatchesMask(frames_[i].Name(), mask)) result << QString::number(i);
    }
  } else {
    // Without wildcards a mask matches the names equal to it.
    for (int i : Index().byName.value(mask)) result << QString::number(i);
  }
  if (first < 0) return result;

  if (random) {
    // Frames are dropped at random until n are left, then drawn one by one into a random order.
    // Five matches with n = 3 take 2 + 3 draws, so a change here shifts the random numbers the
    // rest of the program gets. A count of zero or less selects nothing, and one above the number
    // of matches keeps them all.
    TRandomGen& rng = ProgramRandom();
    while (result.size() > std::max(n, 0)) result.removeAt(rng.Random(int(result.size())));
    QStringList scratch = result;
    result.clear();
    while (!scratch.isEmpty()) result << scratch.takeAt(rng.Random(int(scratch.size())));
  } else {
    while (result.size() > std::max(n, 0)) result.removeLast();
  }
  return result;
}

QStringList TListFrame::ResolveFrames(const QString& expression, bool withNames, TarCounters& counters,
                                      const ILabelStore* labels) {
  QStringList items = CommaItems(expression);
  // An empty expression still needs a first item to read as the pattern.
  if (items.isEmpty()) items << QString();
  QString p = UpperCase(items[0]);
  if (p.contains(u'|')) p = PickSequenceItem(QString(), p, counters.CardNumber, true);
  // Tested after the sequence pick, so the items of a "|" sequence can differ in their "%". It
  // must come off before matching or it would be part of the mask.
  const bool percent = p.endsWith(u'%');
  if (percent) p.chop(1);

  QStringList selection;
  TFrame inlineFrame(QStringLiteral("TEMP"), QString(), QString(), QString(), QString(), QString());
  // In "<1, 2, 3, 4>, TL, 1, 1" the rectangle fills four items. Removing three of them puts the
  // anchor at items[1], where a named frame has it. The branch needs at least one item after the
  // closing bracket.
  if (p.startsWith(u'<') && items.size() >= 5 && items[3].endsWith(u'>')) {
    inlineFrame = TFrame(QStringLiteral("TEMP"), p.mid(1), items[1], items[2], items[3].chopped(1), QString());
    items.remove(1, 3);
    selection << kInlineEntry;
  } else {
    selection = MatchFrames(p, counters, labels);
  }
  const bool consume = p.contains(u'!');

  auto pct = [percent](const QString& t) { return percent ? t + u'%' : t; };
  QStringList result;
  // Deletion waits until the loop is over, because the selection holds indices and f refers into
  // frames_.
  QList<int> consumed;
  for (const QString& entry : selection) {
    int index = -1;
    const bool isFrame = IsWholeNumber(entry, index) && index >= 0 && index < Count();
    const TFrame& f = isFrame ? frames_[index] : inlineFrame;
    const QString &X = f.X(), &Y = f.Y(), &W = f.Width(), &H = f.Height();

    QString anchor, q, w, h;
    // The kind sets which sizes are read and how many values come out: two for a point (4), six
    // for a triangle (5), and four for a placed box (1), a vertical or horizontal band (2, 3), an
    // edge (6) or the plain frame.
    int kind = 0;
    if (items.size() >= 2) {
      anchor = Trim(UpperCase(items[1]));
      kind = AnchorKind(anchor);
      if (kind == 1 && items.size() >= 4) {
        // The parentheses keep a size such as "1+2" together when it is subtracted or halved
        // further down.
        w = u'(' + items[2] + u')';
        h = u'(' + items[3] + u')';
      } else if (kind == 2 && items.size() >= 3) {
        w = u'(' + items[2] + u')';
      } else if (kind == 3 && items.size() >= 3) {
        h = u'(' + items[2] + u')';
      } else if (kind == 4 && items.size() >= 3) {
        q = Trim(UpperCase(items[2]));
      }
    }
    // A width is taken as a share of the frame's width and a height as a share of its height, so
    // this has to precede the anchor texts, which embed both.
    if (!w.isEmpty()) w = PercentRewrite(w, W);
    if (!h.isEmpty()) h = PercentRewrite(h, H);

    TAnchorTexts a;
    a.xs[0] = X;
    // With X = 1, W = 4 and w = "(2)" the centred x is "(1+(4-(2))/2)", which is 2, and the
    // right-aligned one below is "(1+4-(2))", which is 3.
    a.xs[1] = u'(' + X + QStringLiteral("+(") + W + u'-' + w + QStringLiteral(")/2)");
    a.xs[2] = u'(' + X + u'+' + W + u'-' + w + u')';
    a.ys[0] = Y;
    a.ys[1] = u'(' + Y + QStringLiteral("+(") + H + u'-' + h + QStringLiteral(")/2)");
    a.ys[2] = u'(' + Y + u'+' + H + u'-' + h + u')';

    QStringList values;
    auto points = [&](const QList<int>& ks) {
      for (int k : ks) values << a.xs[(k - 1) % 3] << a.ys[(k - 1) / 3];
    };
    const QString name = f.Name();
    if (kind == 1) {
      static const QStringList codes = {QStringLiteral("TL"), QStringLiteral("TC"), QStringLiteral("TR"),
                                        QStringLiteral("CL"), QStringLiteral("CC"), QStringLiteral("CR"),
                                        QStringLiteral("BL"), QStringLiteral("BC"), QStringLiteral("BR")};
      const int k = int(codes.indexOf(anchor)) + 1;
      values << a.xs[(k - 1) % 3] << a.ys[(k - 1) / 3] << w << h;
    } else if (kind == 2) {
      if (anchor == QLatin1String("HL")) {
        // Called for its record alone: the band sits at the frame's edge whatever is stacked
        // there, but later SL bands start beyond it.
        StackOffset(name, w, TSnapSide::Left);
        values << X;
      } else if (anchor == QLatin1String("HC")) {
        values << a.xs[1];
      } else if (anchor == QLatin1String("HR")) {
        StackOffset(name, w, TSnapSide::Right);
        values << a.xs[2];
      } else {
        const bool left = anchor == QLatin1String("SL");
        const TSnapSide side = left ? TSnapSide::Left : TSnapSide::Right;
        // A width of exactly 0 asks for the rest of the frame. It must be worked out before
        // StackOffset records this band, or the band would be taken off its own space.
        if (w == QLatin1String("(0)")) w = RemainingSize(name, W, side);
        // Bands are recorded by name, so frames sharing a name stack onto each other, and inline
        // frames do so under TEMP.
        const QString o = StackOffset(name, w, side);
        // In a frame with X = 0 and W = 10, SR bands of "(2)" and "(3)" start at 10 - 2 = 8 and 10
        // - (2 + 3) = 5.
        values << (left ? u'(' + X + u'+' + o + u')' : u'(' + X + u'+' + W + u'-' + o + u')');
      }
      values << Y << w << H;
    } else if (kind == 3) {
      values << X;
      if (anchor == QLatin1String("TW")) {
        StackOffset(name, h, TSnapSide::Top);
        values << Y;
      } else if (anchor == QLatin1String("CW")) {
        values << a.ys[1];
      } else if (anchor == QLatin1String("BW")) {
        StackOffset(name, h, TSnapSide::Bottom);
        values << a.ys[2];
      } else {
        // The same stacking as for SL and SR, turned to the vertical axis: TS goes down from the
        // top, BS up from the bottom.
        const bool top = anchor == QLatin1String("TS");
        const TSnapSide side = top ? TSnapSide::Top : TSnapSide::Bottom;
        if (h == QLatin1String("(0)")) h = RemainingSize(name, H, side);
        const QString o = StackOffset(name, h, side);
        values << (top ? u'(' + Y + u'+' + o + u')' : u'(' + Y + u'+' + H + u'-' + o + u')');
      }
      values << W << h;
    } else if (kind == 4) {
      points({PointCodeNumber(anchor)});
    } else if (kind == 5) {
      // Numbers are the frame's nine points, row by row. The H codes join three corners, cutting
      // the frame in half along a diagonal; the T codes run from the named point to two others, as
      // TTC does from the top centre (2) to the bottom corners (9, 7).
      static const QHash<QString, QList<int>> triangles = {
          {QStringLiteral("HTL"), {1, 3, 7}}, {QStringLiteral("HTR"), {1, 3, 9}}, {QStringLiteral("HBL"), {1, 7, 9}},
          {QStringLiteral("HBR"), {3, 7, 9}}, {QStringLiteral("TTL"), {1, 6, 8}}, {QStringLiteral("TTC"), {2, 9, 7}},
          {QStringLiteral("TTR"), {3, 8, 4}}, {QStringLiteral("TCL"), {4, 3, 9}}, {QStringLiteral("TCR"), {6, 7, 1}},
          {QStringLiteral("TBL"), {7, 2, 6}}, {QStringLiteral("TBC"), {8, 3, 1}}, {QStringLiteral("TBR"), {9, 4, 2}}};
      points(triangles.value(anchor));
    } else if (kind == 6) {
      // Start and end point of each line: the four sides, then the diagonals from top left to
      // bottom right (ED) and from bottom left to top right (EG).
      static const QHash<QString, QList<int>> edges = {{QStringLiteral("ET"), {1, 3}}, {QStringLiteral("EB"), {7, 9}},
                                                       {QStringLiteral("EL"), {1, 7}}, {QStringLiteral("ER"), {3, 9}},
                                                       {QStringLiteral("ED"), {1, 9}}, {QStringLiteral("EG"), {7, 3}}};
      points(edges.value(anchor));
    } else {
      values << X << Y << W << H;
    }
    for (QString& v : values) v = pct(v);
    QString c = values.join(u',');
    if (kind == 4 && !q.isEmpty()) {
      const int k = PointCodeNumber(q);
      c += u',';
      // The values joined above already carry their percent signs, so the second point has to get
      // its own here.
      if (k > 0) c += pct(a.xs[(k - 1) % 3]) + u',' + pct(a.ys[(k - 1) / 3]);
    }
    result << (withNames ? c + FrameNameSeparator + name : c);
    if (consume && isFrame) consumed << index;
  }
  if (consume) {
    // A random selection is out of order. Deleting from the highest index down keeps the lower
    // ones valid.
    std::sort(consumed.begin(), consumed.end());
    for (int i = int(consumed.size()) - 1; i >= 0; --i) DeleteFrame(consumed[i]);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Lookups

QString TListFrame::PadCommas(const QString& text) {
  const QString pad(padCounter_, u' ');
  QString out = text;
  // With the counter at 2, "1,2" becomes "1  ,  2", and the next call puts three blanks on each
  // side. Two references to the same coordinates thus get different markers.
  out.replace(u',', pad + u',' + pad);
  ++padCounter_;
  return out;
}

void TListFrame::RegisterVariant(const QString& marker, const QString& item, const QString& condition,
                                 const QString& firstItem) {
  const QString coords = FrameItemCoords(item);
  const QString name = UpperCase(FrameItemName(item));
  const QString key = marker + QChar(0x1f) + coords + QChar(0x1f) + name;
  // Frames alike in name and coordinates would repeat the line with the same outcome, so one
  // variant per marker stands for them.
  if (variantKeys_.contains(key)) return;
  variantKeys_.insert(key);
  variants_.append({marker, coords, condition, name, firstItem});
  // Every line contains the empty text, so a group for an empty marker would claim all of them.
  // The variant itself stays in the list.
  if (marker.isEmpty()) return;
  auto group = markerGroup_.constFind(marker);
  if (group == markerGroup_.cend()) {
    group = markerGroup_.insert(marker, int(markerVariants_.size()));
    markerVariants_.append({marker, {}});
  }
  markerVariants_[group.value()].variants.append(int(variants_.size()) - 1);
}

QList<int> TListFrame::VariantsInLine(const QString& line) const {
  // A marker's variants are registered together, so the markers taken in the
  // order of their first variant give the indices ascending.
  QList<int> found;
  for (const TMarkerVariants& m : markerVariants_)
    if (line.contains(m.marker)) found.append(m.variants);
  return found;
}

QString TListFrame::FrameLookup(const QString& reference, TarCounters& counters, const ILabelStore* labels) {
  const QStringList r = ResolveFrames(reference, true, counters, labels);
  if (r.isEmpty()) return QString();
  if (r.size() == 1) return FrameItemCoords(r[0]);
  QString marker;
  // Under a condition the first frame is registered too, since it may not be the one a card asks
  // for. Otherwise the line with the marker already stands for the first frame and only the others
  // become variants.
  if (!frameExpr_.isEmpty()) {
    QStringList c0 = CommaItems(FrameItemCoords(r[0]));
    while (c0.size() < 4) c0 << QString();
    // The filling up to four items makes these two positions exist even for a point, which has
    // just two values.
    c0[2] = c0[3] = QStringLiteral(" 000 ");
    marker = PadCommas(CommaJoin(c0));
    const QString condition = UpperCase(frameExpr_);
    for (const QString& item : r) RegisterVariant(marker, item, condition, r[0]);
  } else {
    marker = PadCommas(FrameItemCoords(r[0]));
    for (int i = 1; i < r.size(); ++i) RegisterVariant(marker, r[i], QString(), r[0]);
  }
  return marker;
}

QString TListFrame::SubstituteFrameName(const QString& line, QChar frameNameMark) const {
  const QList<int> found = VariantsInLine(line);
  if (found.isEmpty()) return line;
  QString out = line;
  // Item is the first result of the whole reference, not the variant's own frame, so this names
  // the frame whose coordinates the marker was made from.
  return out.replace(frameNameMark, FrameItemName(variants_[found.first()].Item));
}

QStringList TListFrame::FindFrames(const QString& expression, TarCounters& counters, const ILabelStore* labels) {
  return ResolveFrames(expression, false, counters, labels);
}

// Counting resolves in full: bands are recorded, and an "n!" pattern uses up the frames it counts.
int TListFrame::CountResolvedFrames(const QString& expression, TarCounters& counters, const ILabelStore* labels) {
  return int(ResolveFrames(expression, true, counters, labels).size());
}

// Takes a bare pattern without anchor and deletes nothing, even with "!".
int TListFrame::CountFrames(const QString& pattern, TarCounters& counters, const ILabelStore* labels) {
  return int(MatchFrames(pattern, counters, labels).size());
}

QString TListFrame::FrameCoords(int n, const QString& expression, bool wrap, TarCounters& counters,
                                const ILabelStore* labels) {
  const QStringList r = ResolveFrames(expression, true, counters, labels);
  const int c = int(r.size());
  if (wrap && c > 0 && n > c) n = (n - 1) % c + 1;
  if (n >= 1 && n <= c) return FrameItemCoords(r[n - 1]);
  const QString tail = StripBlanksUpper(expression).right(4);
  if (tail.startsWith(u',')) {
    const int kind = AnchorKind(tail.mid(1));
    if (kind == 4) return QStringLiteral("-10,-10");
    if (kind == 5) return QStringLiteral("-10,-10,-10,-10,-10,-10");
  }
  return QStringLiteral("-10,-10,-10,-10");
}

QString TListFrame::FrameNameOfCoords(const QString& text) const {
  // The last frame whose coordinates (without blanks) occur in the text.
  // Only a stretch of the text with as many commas as a frame's coordinates
  // can be one, so those stretches are looked up instead of every frame.
  const QString plain = PlainCoords(text);
  const TFrameIndex& index = Index();
  // Stays at -1 without frames, which ends each inner loop at once.
  int most = -1;
  for (int commas : index.coordCommas) most = std::max(most, commas);
  int best = -1;
  for (qsizetype start = 0; start <= plain.size(); ++start) {
    int commas = 0;
    for (qsizetype end = start; end <= plain.size(); ++end) {
      if (end > start && plain[end - 1] == u',') ++commas;
      // Extending the stretch cannot lose a comma, so no longer one from this start can match.
      if (commas > most) break;
      if (!index.coordCommas.contains(commas)) continue;
      const auto it = index.byCoords.constFind(plain.mid(start, end - start));
      // The index holds the last frame for each text, and the maximum picks the last among
      // different texts.
      if (it != index.byCoords.cend()) best = std::max(best, *it);
    }
  }
  return best < 0 ? QString() : frames_[best].Name();
}

QString TListFrame::FrameNameByCoords(const QString& text) const {
  const QStringList items = CommaItems(text);
  if (items.size() != 4) return QString();
  for (const TFrame& f : frames_) {
    // Texts are compared, not values: "1" does not find a frame written as "1.0".
    if (f.X() == items[0] && f.Y() == items[1] && f.Width() == items[2] && f.Height() == items[3]) return f.Name();
  }
  return QString();
}
