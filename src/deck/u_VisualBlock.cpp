/*
 * Turns the script lines of a visual block into editable objects and frames, and turns them back
 * into lines. LoadVisualLines stores beside each object the text it was read from and the text
 * composed from its fresh state; GetVisualLines composes again and writes the source text wherever
 * the two compositions agree, so an untouched line keeps its spelling. Lines that are neither
 * objects nor frames travel as lead lines of the next object, or as trailing lines. Both passes
 * need the same context, because card count, card size and label data shape the composed text.
 * ComposeObjectLine also serves drawing through its render options.
 */
#include "u_VisualBlock.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_VisualTags.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Math.h"
#include "foundation/u_SmallData.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

namespace {

// Separates the lines of a multi-line comment inside one Comment string. JoinCommentRun inserts
// it, AppendCommentLines splits at it, and CommandText looks for the last one to show just the
// final line.
constexpr QChar kCommentJoin = QChar(1);

// How a tool lays out its parameter fields.
enum class TLayout { A, B, C, D };

const TVisualTools& Tool(int type) {
  return VisualToolRow(type);
}

// An empty caption in the tool table means the line has no data field. Rows 0 and 1 are ruled out
// whatever their caption says.
bool IsDataTool(int type) {
  return type >= 2 && *Tool(type).DataCaption != '\0';
}

// A has no fixed fields and B starts with a range. C has a range and four coordinates; D puts a
// data field between the two.
TLayout LayoutOf(int type) {
  const TVisualTools& t = Tool(type);
  if (t.Geometry == 0 || type <= 1) return t.HasRange ? TLayout::B : TLayout::A;
  return IsDataTool(type) ? TLayout::D : TLayout::C;
}

// Index of the first field behind the fixed ones. In layout D the range is field 0, the data field
// 1 and the coordinates 2 to 5, so the rest starts at 6.
int RestStart(TLayout layout) {
  switch (layout) {
    case TLayout::A:
      return 0;
    case TLayout::B:
      return 1;
    case TLayout::C:
      return 5;
    case TLayout::D:
      return 6;
  }
  return 0;
}

// Meaningful for layouts C and D; callers check the layout before they read coordinates from here.
int CoordStart(int type) {
  return LayoutOf(type) == TLayout::D ? 2 : 1;
}

bool IsTwoPointTool(int type) {
  return Tool(type).Geometry == 2;
}

// The drawing tools a block line can make: rows 2 on (rows 0 and 1 are COMMENT).
int ToolOfKeyword(const QString& keyword) {
  for (int row = 2; row < VISUAL_TOOL_COUNT; ++row) {
    // The comparison is case-sensitive, so the caller upper-cases the keyword first.
    if (keyword == QLatin1String(Tool(row).Keyword)) return row;
  }
  return -1;
}

QString Caption(int type) {
  return VocabText(Tool(type).Caption);
}

// Bounds the range mask and the loop that fills it: a negative count becomes 0 and a huge one
// MaxRangeCards.
int ClampedCards(const TVisualContext& c) {
  return std::clamp(c.CardCount, 0, MaxRangeCards);
}

// A deck without cards still gets the range from card 1 to card 1, so the text never runs
// backwards.
QString FullRange(const TVisualContext& c) {
  return RangeText(1, std::max(1, ClampedCards(c)));
}

// Every string starts with the empty string, so without the first test an empty prefix would make
// each line a comment. The prefix must stand in the first column; an indented one does not count.
bool IsComment(const QString& line, const QString& prefix) {
  return !prefix.isEmpty() && line.startsWith(prefix);
}

int LabelIndex(const TVisualContext& c, const QString& name) {
  for (int i = 0; i < c.LabelNames.size(); ++i) {
    if (SameText(c.LabelNames[i], name)) return i;
  }
  return -1;
}

// Names and values are separate lists that may differ in length; a label without a value reads as
// empty, as does index -1.
QString LabelValue(const TVisualContext& c, int i) {
  return i >= 0 && i < c.LabelValues.size() ? c.LabelValues[i] : QString();
}

// Reads one coordinate field: a trailing "%" dropped, "." as decimal point, 0 when unreadable.
double FieldNumber(const QString& field) {
  QString s = field.trimmed();
  if (s.endsWith(QLatin1Char('%'))) s.chop(1);
  double v = 0;
  return TryStrToFloat(s, v) ? v : 0.0;
}

// Replaces every "<NAME>" of a known frame by the frame's coordinates; returns
// the index of the last frame (in list order) that matched, -1 when none. One
// pass over the text: a candidate name runs from the last "<" before a ">".
int ExpandFrameReferences(QString& params, const QHash<QString, int>& frameByName, const QList<TVisualFrame>& frames) {
  if (frameByName.isEmpty() || !params.contains(QLatin1Char('<'))) return -1;
  QString out;
  int found = -1;
  qsizetype copied = 0;
  qsizetype lastLt = -1;
  for (qsizetype i = 0; i < params.size(); ++i) {
    if (params[i] == QLatin1Char('<')) {
      lastLt = i;
    } else if (params[i] == QLatin1Char('>') && lastLt >= copied) {
      // The name is upper-cased because frames are stored under names cut from the upper-cased
      // keyword. In "<A<B>" the later "<" wins: B is looked up and "<A" stays as plain text.
      const auto it = frameByName.constFind(UpperCase(params.mid(lastLt + 1, i - lastLt - 1)));
      if (it != frameByName.constEnd()) {
        out += QStringView(params).mid(copied, lastLt - copied);
        out += FormatFrameCoords(frames[it.value()].Coo);
        copied = i + 1;
        found = std::max(found, it.value());
      }
      // A closing bracket uses up its opening one, matched or not, so a second ">" cannot pair
      // with the same "<".
      lastLt = -1;
    }
  }
  if (found < 0) return -1;
  out += QStringView(params).mid(copied);
  params = out;
  return found;
}

// An object that carries just its tool's caption and no flags gets no comment lines. ApplyComment
// gives that caption to an object read without a comment, so reading and writing agree.
bool NeedsCommentLines(const TVisualObject& o) {
  return o.Comment != Caption(o.Type) || o.Locked || !o.Group.isEmpty() || o.SnapPosition || o.SnapSize || o.Hidden;
}

QString CommentLinesText(const TVisualObject& o) {
  return NeedsCommentLines(o) ? CommandText(o, true) : QString();
}

void AppendCommentLines(QStringList& out, const QString& text, const QString& prefix) {
  // Splitting an empty string yields one empty piece, which would put a bare prefix line into the
  // script.
  if (text.isEmpty()) return;
  for (const QString& piece : text.split(kCommentJoin)) out.append(prefix + piece);
}

// Deleted frames stay in the list, so an index in range is not enough to use one.
bool FrameUsable(const TVisualBlock& block, int index) {
  return index >= 0 && index < block.Frames.size() && !block.Frames[index].Deleted;
}

// The source line survives while name and coordinates equal what was read, which keeps lengths in
// the units they were typed in. After a change the frame is written in percentages.
QString VisualFrameLine(const TVisualFrame& f) {
  if (!f.SourceLine.isEmpty() && f.Name == f.ReadName && f.Coo == f.ReadCoo) return f.SourceLine;
  return QLatin1Char('<') + f.Name + QStringLiteral(">=") + FormatFrameCoords(f.Coo);
}

// A negative FrameIndex marks a line of plain text; any other stands for the frame defined at that
// place and is written from the frame's present state. A deleted frame leaves no line.
void AppendLead(QStringList& out, const QList<TVisualLeadLine>& lead, const TVisualBlock& block) {
  for (const TVisualLeadLine& l : lead) {
    if (l.FrameIndex < 0)
      out.append(l.Text);
    else if (FrameUsable(block, l.FrameIndex))
      out.append(VisualFrameLine(block.Frames[l.FrameIndex]));
  }
}

// Number of comment lines that end the list (directly above what follows it).
int TrailingCommentRun(const QList<TVisualLeadLine>& lead, const QString& prefix) {
  int n = 0;
  // Counts upwards from the end and stops at a frame, a blank line or other text, so a comment
  // parted from its directive by a blank line stays a lead line.
  for (int i = int(lead.size()) - 1; i >= 0 && lead[i].FrameIndex < 0 && IsComment(lead[i].Text, prefix); --i) ++n;
  return n;
}

// The count must not exceed the list's size. A count of 0 gives an empty string, which
// ApplyComment takes as no comment.
QString JoinCommentRun(const QList<TVisualLeadLine>& lead, int count, const QString& prefix) {
  QStringList pieces;
  for (int i = int(lead.size()) - count; i < lead.size(); ++i) pieces.append(lead[i].Text.mid(prefix.size()));
  return pieces.join(kCommentJoin);
}

// Splits the comment's markers off into the object's flags.
void ApplyComment(TVisualObject& o, const QString& comment) {
  if (comment.isEmpty()) {
    o.Locked = false;
    o.Group.clear();
    o.Comment = Caption(o.Type);
    // The editor's two snap boxes are cleared while a block is read.
    o.SnapPosition = false;
    o.SnapSize = false;
    o.Hidden = false;
    return;
  }
  QString c = comment;
  o.Locked = ExtractLockedTag(c);
  o.Group = ExtractBracketPrefix(c);
  o.SnapPosition = ExtractSnapTag(c);
  o.SnapSize = ExtractSizeTag(c);
  o.Hidden = ExtractHiddenTag(c);
  o.Comment = c;
}

// A number rounded to `decimals` places as the shortest text that reads back
// to it ("12.5", never "-0").
QString RoundedText(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  // A small negative value rounds to minus zero: -0.001 at two decimals gives -0. Minus zero
  // equals zero, so the test on the next line swaps in a plain 0.
  const double r = std::round(v * f) / f + 0.0;
  return FloatToStrG(r == 0 ? 0.0 : r);
}

QString FormatCoord(double scale, double extentPx, double gridSteps, bool snap, bool isSize, double pixels) {
  // Without a card extent the division below has no meaning.
  if (extentPx <= 0) return QStringLiteral("0%");
  double p = scale * pixels / extentPx;
  if (snap) {
    // The grid divides the card into steps, so 20 steps snap at every 5 per cent; a missing or
    // negative step count falls back to 10.
    const double steps = gridSteps > 0 ? gridSteps : 10;
    p = SnapValue(isSize, 100.0 / steps, p);
  }
  // A person reads and types hundredths of a per cent; finer steps are
  // below what a card's pixels show.
  return RoundedText(p, 2) + QLatin1Char('%');
}

// The decimals a length in a unit of `cmPerUnit` centimetres needs for one
// pixel at `dpi` to show.
int LengthDecimals(double cmPerUnit, double dpi) {
  if (cmPerUnit <= 0 || dpi <= 0) return 3;
  // At 300 dpi a pixel is about 0.0085 cm, which is 0.085 mm, so millimetres need two decimals.
  // The small subtraction keeps an exact power of ten, such as 0.1 mm at 254 dpi, from being
  // pushed to one more decimal by floating-point noise.
  const double unitsPerPixel = (2.54 / dpi) / cmPerUnit;
  return std::clamp(int(std::ceil(-std::log10(unitsPerPixel) - 1e-9)), 0, 6);
}

// The two letters of a unit that end a plain number ("12.5mm"), upper case;
// empty when the field is no such length.
QString UnitSuffix(const QString& field, double dpi) {
  const QString f = field.trimmed();
  // The shortest such length is one digit and two letters.
  if (f.size() < 3) return QString();
  const QString unit = UpperCase(f.right(2));
  double v = 0;
  if (UnitLengthCm(unit, dpi) <= 0 || !TryStrToFloat(f.left(f.size() - 2), v)) return QString();
  return unit;
}

// Gives the text that LoadVisualLines stores as ReadLine and GetVisualLines compares with it. Both
// must go through here: with different options an unedited object would look changed and lose its
// source line.
QString ScriptOptionsLine(const TVisualObject& o, const TVisualBlock& block, const TVisualContext& c) {
  TComposeOptions opts;
  opts.EmptyRangeWhenAll = c.EmptyRangeWhenAll;
  return ComposeObjectLine(o, block, c, opts);
}

}  // namespace

// Cards count from 1 while the mask counts from 0. A mask shorter than the card number means the
// card is not covered.
bool TVisualObject::IsCardVisible(int card) const {
  return card >= 1 && RangeMask.size() >= card && RangeMask[card - 1] == QLatin1Char('1');
}

void TVisualObject::SetCardVisible(int card, bool on) {
  if (card < 1 || card > MaxRangeCards) return;
  // Cards between the old end of the mask and this one are filled in as hidden: switching card 5
  // on in "11" gives "11001".
  if (RangeMask.size() < card) RangeMask += QString(card - RangeMask.size(), QLatin1Char('0'));
  RangeMask[card - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
}

bool TVisualObject::NeedsCardRender() const {
  return !VerbatimCoords.isEmpty() || Tool(Type).HasData != 0;
}

bool TVisualObject::HasDataField() const {
  return IsDataTool(Type);
}

// Marks the frame instead of removing it, because lead lines and objects refer to frames by index
// and a removal would shift those behind it. Objects that stood on the frame let go of it and are
// then written from their own coordinates.
void TVisualBlock::DeleteFrame(int index) {
  if (index < 0 || index >= Frames.size()) return;
  Frames[index].Deleted = true;
  for (TVisualObject& o : Objects) {
    if (o.FrameIndex == index) o.FrameIndex = -1;
  }
}

void TVisualBlock::DeleteObject(int index) {
  if (index < 0 || index >= Objects.size()) return;
  // The lines above the object outlive it: they move in front of the next object's lead, or in
  // front of the trailing lines when it was the last. They are copied first because the removal
  // destroys the original. The object's own comment lines are not part of its lead and go with it.
  const QList<TVisualLeadLine> lead = Objects[index].Lead;
  Objects.removeAt(index);
  QList<TVisualLeadLine>& next = index < Objects.size() ? Objects[index].Lead : TrailingLines;
  next = lead + next;
}

QString FormatCoordX(const TVisualContext& c, bool snap, bool isSize, double pixels) {
  return FormatCoord(c.ScaleX, c.CardWidthPx, c.GridStepsX, snap, isSize, pixels);
}

QString FormatCoordY(const TVisualContext& c, bool snap, bool isSize, double pixels) {
  return FormatCoord(c.ScaleY, c.CardHeightPx, c.GridStepsY, snap, isSize, pixels);
}

// Writes a pixel position in the notation of the text it replaces: a percentage, a length with its
// unit, or a bare number in the deck's unit. On a card 600 pixels and 6 cm wide, 300 pixels in
// place of "12.5mm" becomes 3 cm and so "30mm". Snapping applies to the percentage form alone.
QString FormatCoordLike(const TVisualContext& c, const QString& like, bool horizontal, bool snap, bool isSize,
                        double pixels) {
  const QString f = like.trimmed();
  double plain = 0;
  // "0" reads as 0 %; an expression gives way to the percentage the editor
  // places it by.
  if (f.isEmpty() || f.endsWith(QLatin1Char('%')) || f == QLatin1String("0") ||
      (!TryStrToFloat(f, plain) && UnitSuffix(f, c.Dpi).isEmpty()))
    return horizontal ? FormatCoordX(c, snap, isSize, pixels) : FormatCoordY(c, snap, isSize, pixels);
  const double extentPx = horizontal ? c.CardWidthPx : c.CardHeightPx;
  const double extentCm = horizontal ? c.CardWidthCm : c.CardHeightCm;
  const double cm = extentPx > 0 ? pixels * extentCm / extentPx : 0;
  const QString unit = UnitSuffix(f, c.Dpi);
  if (!unit.isEmpty()) {
    const double cmPerUnit = UnitLengthCm(unit, c.Dpi);
    // The unit keeps the case it was written in.
    return RoundedText(cm / cmPerUnit, LengthDecimals(cmPerUnit, c.Dpi)) + f.right(2);
  }
  // A bare number is a length in the deck's unit, so it is written back without a suffix.
  const double cmPerUnit = ToCentimeters(c.DeckUnit, 1);
  return RoundedText(FromCentimeters(c.DeckUnit, cm), LengthDecimals(cmPerUnit, c.Dpi));
}

// Completes a bare number with the unit the field showed before: "5" typed over "12mm" becomes
// "5mm", and over "40%" it becomes "5%". A shown "0" borrows from the line, so with "3cm" there
// the result is "5cm". Input that is not a plain number is returned as typed.
QString TypedCoordinate(const QString& typed, const QString& shown, const QString& lineUnit, double dpi) {
  const QString t = typed.trimmed();
  double v = 0;
  if (!TryStrToFloat(t, v)) return typed;
  const QString s = shown.trimmed() == QLatin1String("0") ? lineUnit.trimmed() : shown.trimmed();
  // An empty field, or one whose line says nothing but "0", is a percentage
  // as the editor writes it.
  if (s.isEmpty() || s == QLatin1String("0") || s.endsWith(QLatin1Char('%'))) return t + QLatin1Char('%');
  const QString unit = UnitSuffix(s, dpi);
  if (!unit.isEmpty()) return t + s.right(2);
  return t;
}

// Gives 1 for a line running right and down, 2 for right and up, 3 for left and down, 4 for left
// and up. Two-point tools compare end with start: 80%,10%,20%,50% runs left and down, so 3.
// Otherwise the signs of the two sizes decide. Equal or missing values count as right and down.
int LineDirection(const QStringList& fields, int first, bool twoPoints) {
  double v[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    if (first + k >= 0 && first + k < fields.size()) v[k] = FieldNumber(fields[first + k]);
  }
  const bool right = twoPoints ? v[2] >= v[0] : v[2] >= 0;
  const bool down = twoPoints ? v[3] >= v[1] : v[3] >= 0;
  if (right && down) return 1;
  if (right) return 2;
  if (down) return 3;
  return 4;
}

// Places a line without the drawing engine, which works when each coordinate is "0" or a
// percentage. Any other notation returns false with the rectangle left at zero, and the caller may
// then ask DrawnRect.
bool PercentRectOfLine(const TVisualContext& c, int type, const QString& params, float& left, float& top, float& right,
                       float& bottom) {
  left = top = right = bottom = 0;
  const TLayout layout = LayoutOf(type);
  if (layout != TLayout::C && layout != TLayout::D) return false;
  const QStringList fields = ReadDirectiveParameters(params);
  const int first = CoordStart(type);
  if (fields.size() < first + 4) return false;
  double v[4];
  for (int k = 0; k < 4; ++k) {
    const QString f = fields[first + k];
    if (f == QLatin1String("0")) {
      v[k] = 0;
    } else if (f.contains(QLatin1Char('%'))) {
      if (!TryStrToFloat(QString(f).remove(QLatin1Char('%')), v[k])) return false;
    } else {
      return false;
    }
  }
  const double wc = c.CardWidthPx, hc = c.CardHeightPx;
  // On a card 300 pixels wide, a first field of 10% gives a left edge of 30. A third field of 50%
  // then means a right edge of 150 for a two-point tool, and 30 + 150 = 180 for the others.
  double l = wc * v[0] / 100, t = hc * v[1] / 100, r, b;
  if (IsTwoPointTool(type)) {
    r = wc * v[2] / 100;
    b = hc * v[3] / 100;
  } else {
    r = l + wc * v[2] / 100;
    b = t + hc * v[3] / 100;
  }
  // A layer spans from its smaller to its larger edges; the direction keeps
  // which corner the line starts at.
  left = float(std::min(l, r));
  right = float(std::max(l, r));
  top = float(std::min(t, b));
  bottom = float(std::max(t, b));
  return true;
}

// Converts the rectangle in place from an image of wp by hp pixels to the canvas. With a canvas
// 150 wide starting at 10 and wp 300, an edge at 100 lands at 10 + 50 = 60. An image without width
// or height collapses to the canvas edge.
void DrawnRectToCanvas(double canvasLeft, double canvasTop, double canvasWidth, double canvasHeight, int wp, int hp,
                       float& left, float& top, float& right, float& bottom) {
  const double sx = wp > 0 ? canvasWidth / wp : 0;
  const double sy = hp > 0 ? canvasHeight / hp : 0;
  left = float(canvasLeft + left * sx);
  right = float(canvasLeft + right * sx);
  top = float(canvasTop + top * sy);
  bottom = float(canvasTop + bottom * sy);
}

bool IsVerbatimCoordinate(const QString& f) {
  return (f.startsWith(QLatin1Char('[')) && f.endsWith(QLatin1Char(']'))) ||
         (f.startsWith(QLatin1Char('{')) && f.endsWith(QLatin1Char('}'))) || CallsLabelFunction(f, true);
}

// Unreadable text gives the same 10 steps FormatCoord falls back to. A zero or negative number
// passes through here and is replaced there.
double GridStepFromText(const QString& text) {
  double v = 0;
  return TryStrToFloat(text.trimmed(), v) ? v : 10;
}

// Gives each value as a percentage of the card. A field without "%" is a length in the frame unit:
// 3 cm on a card 6 cm wide becomes 50. Missing or unreadable fields become 0.
TFrameCoo ParseFrameCoords(const QStringList& fields, const TVisualContext& c) {
  double v[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4 && k < fields.size(); ++k) {
    QString s = fields[k].trimmed();
    const bool horizontal = k == 0 || k == 2;
    if (s.endsWith(QLatin1Char('%'))) {
      // The sign has to go before the braces test, since in "{...}%" the closing brace is not the
      // last character until then.
      s.chop(1);
      if (IsBraced(s) && c.SubstituteLabels) s = c.SubstituteLabels(s);
      double p = 0;
      v[k] = TryStrToFloat(s, p) ? p : 0;
    } else {
      double length = 0;
      const double extent = horizontal ? c.CardWidthCm : c.CardHeightCm;
      v[k] = TryStrToFloat(s, length) && extent > 0 ? ToCentimeters(c.FrameUnit, length) * 100 / extent : 0;
    }
  }
  TFrameCoo f;
  f.X = v[0];
  f.Y = v[1];
  f.Width = v[2];
  f.Height = v[3];
  return f;
}

// Pixels are the one deck unit that carries over to frames; under any other the default unit
// applies.
TLengthUnit FrameLengthUnit(TLengthUnit deckUnit) {
  return deckUnit.Code == kUnitPx ? deckUnit : TLengthUnit{};
}

// Writes percentages without rounding. ExpandFrameReferences puts this text in place of a frame's
// name, and PercentRectOfLine can then read it like typed coordinates.
QString FormatFrameCoords(const TFrameCoo& f) {
  return FloatToStrG(f.X) + QStringLiteral("%,") + FloatToStrG(f.Y) + QStringLiteral("%,") + FloatToStrG(f.Width) +
         QStringLiteral("%,") + FloatToStrG(f.Height) + QLatin1Char('%');
}

QString CommandText(const TVisualObject& o, bool whole) {
  QString s;
  if (!o.Group.isEmpty()) s = QLatin1Char('[') + o.Group + QLatin1Char(']');
  // Without a separator lastIndexOf gives -1, so the cut starts at 0 and a single-line comment
  // comes out entire.
  const QString comment = whole ? o.Comment : o.Comment.mid(o.Comment.lastIndexOf(kCommentJoin) + 1);
  s += comment;
  s += LockedTag(comment, o.Locked) + SnapTag(comment, o.SnapPosition) + SizeTag(comment, o.SnapSize) +
       HiddenTag(comment, o.Hidden);
  return s;
}

QString DescribeUndo(const TObjVisUndo& u) {
  QString s = u.Object ? CommandText(*u.Object, false) : QStringLiteral("Unknown");
  for (const float edge : {u.Left, u.Top, u.Right, u.Bottom}) s += QLatin1Char(' ') + FloatToStrG(edge);
  return s;
}

namespace {

// The range field as the object's state composes it (before the range as
// written is put back in its place).
QString ComposeRange(const TVisualObject& o, const TVisualContext& c, const TComposeOptions& opt) {
  const QString full = FullRange(c);
  QString range;
  // The sources of a range are tried in a fixed order: a range label, the range kept verbatim, a
  // data label whose object covers every card, and last the card mask. In render mode the first of
  // these without verbatim text stands for the full range.
  if (!o.RangeLabelValue.isEmpty()) {
    if (!o.VerbatimRange.isEmpty())
      range = o.VerbatimRange;
    else if (opt.RenderMode)
      range = opt.EmptyRangeWhenAll ? QString() : full;
    else if (opt.WithLabelRangeValue && !o.LabelRangeValue.isEmpty())
      range = QStringLiteral("LABELRANGE(") + o.RangeLabel + QLatin1Char(',') + o.LabelRangeValue + QLatin1Char(')');
    else
      range = QStringLiteral("LABELRANGE(") + o.RangeLabel + QLatin1Char(')');
  } else if (!o.VerbatimRange.isEmpty()) {
    // The engine's handlers take their parameters with the calls expanded:
    // a range that calls a function is drawn as the cards it covers.
    if (opt.RenderMode && CallsLabelFunction(o.VerbatimRange, true))
      range = opt.EmptyRangeWhenAll && !o.RangeMask.contains(QLatin1Char('0'))
                  ? QString()
                  : QuoteIfNeeded(FlagsToRange(o.RangeMask));
    else
      range = o.VerbatimRange;
  } else if (!o.DataLabel.isEmpty() && !o.RangeMask.contains(QLatin1Char('0'))) {
    // The script form ties the range's end to the data label instead of a fixed card number.
    // LoadVisualLines recognises it by its opening "1-{(" and reads it as the full range.
    if (opt.RenderMode)
      range = opt.EmptyRangeWhenAll ? QString() : full;
    else
      range = QStringLiteral("\"1-{(") + StripSquareBrackets(o.DataLabel) + QStringLiteral(")}\"");
  } else {
    range = FlagsToRange(o.RangeMask);
    // In the script an empty range is every card, however many the deck
    // gets later; the full range written out would leave new cards out.
    if ((opt.EmptyRangeWhenAll || !opt.RenderMode) && range == full)
      range.clear();
    else
      range = QuoteIfNeeded(range);
  }
  return range;
}

// The four coordinate values of a rectangle in card-area pixels, in field
// order, as the tool's geometry and the line's direction write them.
void CoordValues(int geometry, int dir, double L, double T, double R, double B, double v[4]) {
  if (geometry == 1) {
    v[0] = L, v[1] = T, v[2] = R - L, v[3] = B - T;
  } else if (geometry == 2) {
    // Directions are those of LineDirection: 3 and 4 start at the right edge, 2 and 4 at the
    // bottom.
    v[0] = dir >= 3 ? R : L;
    v[2] = dir >= 3 ? L : R;
    v[1] = dir == 2 || dir == 4 ? B : T;
    v[3] = dir == 2 || dir == 4 ? T : B;
  } else {
    // The second pair is a signed size here. With L 10, R 40 and direction 3 the line starts at 40
    // with a width of -30, where a two-point tool would write 40 and 10.
    v[0] = dir >= 3 ? R : L;
    v[2] = dir >= 3 ? L - R : R - L;
    v[1] = dir == 2 || dir == 4 ? B : T;
    v[3] = dir == 2 || dir == 4 ? T - B : B - T;
  }
}

}  // namespace

// Builds the line field by field in the order LoadVisualLines reads it: keyword, range, data,
// coordinates, rest. Each fixed field brings its own comma. Coordinates come from the verbatim
// text if there is any, else from a usable frame's name, else from the rectangle.
QString ComposeObjectLine(const TVisualObject& o, const TVisualBlock& block, const TVisualContext& c,
                          const TComposeOptions& opt) {
  const TVisualTools& tool = Tool(o.Type);
  QString line;
  if (opt.WithKeyword)
    line = (o.WrittenKeyword.isEmpty() ? QString::fromLatin1(tool.Keyword) : o.WrittenKeyword) + QLatin1Char('=');

  if (tool.HasRange) {
    QString range = ComposeRange(o, c, opt);
    // A range the user did not change stands as written.
    if (!opt.RenderMode && o.RangeWritten && range == o.ReadRange) range = o.WrittenRange;
    line += range + QLatin1Char(',');
  }

  if (IsDataTool(o.Type)) {
    // Drawing needs the data itself, while the script keeps the label's name so that a later
    // change of the label's value reaches the line.
    if (opt.RenderMode)
      line += QuoteIfNeeded(o.Data);
    else
      line += o.DataLabel.isEmpty() ? AddQuotes(o.Data) : o.DataLabel;
    line += QLatin1Char(',');
  }

  if (tool.Geometry != 0) {
    if (!o.VerbatimCoords.isEmpty()) {
      line += o.VerbatimCoords + QLatin1Char(',');
    } else if (!opt.IgnoreFrame && FrameUsable(block, o.FrameIndex)) {
      line += QLatin1Char('<') + block.Frames[o.FrameIndex].Name + QStringLiteral(">,");
    } else {
      // Old and new rectangles are turned into fields before they are compared, so each field is
      // judged on its own. Moving a rectangle with an origin and a size changes the first two
      // fields, and its width and height stand as typed.
      double now[4], read[4];
      CoordValues(tool.Geometry, o.Direction, o.Left, o.Top, o.Right, o.Bottom, now);
      CoordValues(tool.Geometry, o.Direction, o.ReadLeft, o.ReadTop, o.ReadRight, o.ReadBottom, read);
      // Four written coordinates exist just for objects that were placed from their line. A new
      // object has none and gets percentages.
      const bool kept = o.WrittenCoords.size() == 4;
      // A bare "0" has no unit of its own: it takes the unit of the line's
      // other coordinates.
      QString unitOfLine;
      for (int k = 0; kept && k < 4 && unitOfLine.isEmpty(); ++k)
        if (o.WrittenCoords[k].trimmed() != QLatin1String("0")) unitOfLine = o.WrittenCoords[k];
      for (int k = 0; k < 4; ++k) {
        // A value the edit left alone stands as written, an expression
        // included. A changed one is written where the object stands: the
        // drag already snapped it as the editor's boxes said.
        if (kept && std::abs(now[k] - read[k]) < 1e-3)
          line += o.WrittenCoords[k];
        else
          line += FormatCoordLike(c,
                                  !kept                                                ? QString()
                                  : o.WrittenCoords[k].trimmed() == QLatin1String("0") ? unitOfLine
                                                                                       : o.WrittenCoords[k],
                                  k % 2 == 0, false, k >= 2, now[k]);
        line += QLatin1Char(',');
      }
    }
  }

  // With no rest, the last character is the comma behind the final field. A tool without fixed
  // fields loses its "=" here and stands as a bare keyword, which LoadVisualLines reads too.
  if (!o.Rest.isEmpty())
    line += o.Rest;
  else
    line.chop(1);

  if (opt.WithInlineComment && !o.InlineComment.isEmpty()) line += c.CommentPrefix.repeated(2) + o.InlineComment;
  return line;
}

// Stores the typed range with what the object composes to at this moment, so label, mask and
// verbatim range must be complete before the call. A full range typed out composes to an empty
// one; the pair lets the typed text stand until the composed range changes.
void KeepWrittenRange(TVisualObject& o, const QString& written, const TVisualContext& c) {
  o.WrittenRange = written;
  o.ReadRange = ComposeRange(o, c, TComposeOptions{});
  o.RangeWritten = true;
}

// Reads the block in one pass from top to bottom. Lines that are no object gather in lead until
// the next object takes them, so nothing is dropped and the order is kept. A frame has to be
// defined above the line that names it, because the lookup fills as the lines go by.
TVisualBlock LoadVisualLines(const QStringList& body, const TVisualContext& c) {
  TVisualBlock block;
  QHash<QString, int> frameByName;  // the first frame of a name answers for it
  QList<TVisualLeadLine> lead;
  const QString prefix = c.CommentPrefix;
  const QString marker = prefix.repeated(2);
  const int n = ClampedCards(c);
  const QString full = FullRange(c);

  for (const QString& source : body) {
    if (source.trimmed().isEmpty() || IsComment(source, prefix)) {
      lead.append({source, -1});
      continue;
    }
    QString line = source;
    QString inlineComment;
    // An empty marker would be found at position 0 and turn the whole line into an inline comment.
    const qsizetype at = marker.isEmpty() ? -1 : line.indexOf(marker);
    if (at >= 0) {
      inlineComment = line.mid(at + marker.size());
      line.truncate(at);
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString keyword = UpperCase((eq < 0 ? line : line.left(eq)).trimmed());
    QString params = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    // One frame name becomes four fields, so the expansion has to come before the split. The index
    // of the frame is kept to write the name back later.
    const int frameIndex = ExpandFrameReferences(params, frameByName, block.Frames);
    // Fields as the engine reads them, and as they stand in the line.
    QStringList written;
    QStringList fields = params.isEmpty() ? QStringList() : ReadDirectiveParameters(params, &written);

    if (keyword.size() >= 2 && keyword.startsWith(QLatin1Char('<')) && keyword.endsWith(QLatin1Char('>'))) {
      // A definition without exactly four values is kept as text and defines no frame.
      if (fields.size() != 4) {
        lead.append({source, -1});
        continue;
      }
      TVisualFrame f;
      f.Name = f.ReadName = keyword.mid(1, keyword.size() - 2);
      f.Coo = f.ReadCoo = ParseFrameCoords(fields, c);
      f.SourceLine = source;
      block.Frames.append(f);
      const int index = int(block.Frames.size()) - 1;
      if (!frameByName.contains(f.Name)) frameByName.insert(f.Name, index);
      // The empty entry holds the frame's place among the lines, so GetVisualLines writes it where
      // it was read.
      lead.append({QString(), index});
      continue;
    }

    const int type = ToolOfKeyword(keyword);
    if (type < 0) {
      lead.append({source, -1});
      continue;
    }

    TVisualObject o;
    o.Type = uint8_t(type);
    // Taken from the line and not from the upper-cased keyword, so the typed case and spacing
    // survive an edit elsewhere in the line.
    o.WrittenKeyword = eq < 0 ? line : line.left(eq);
    const TLayout layout = LayoutOf(type);
    if (layout != TLayout::A) o.WrittenRange = written.value(0);  // kept once the object is complete
    QString range = full;
    if (!fields.isEmpty() && layout != TLayout::A) {
      QString& f0 = fields[0];
      if (layout == TLayout::D && f0.startsWith(QLatin1String("1-{(")) && f0.endsWith(QLatin1String(")}"))) {
        f0 = full;
        // The parameters are rebuilt as well, since the placement below splits them again. With
        // three cards, "1-{(NAME)}" and its quotes give way to the full range for three cards, and
        // the fields behind it stay.
        QString after = params.mid(params.indexOf(QLatin1String(")}")) + 2);
        if (after.startsWith(QLatin1Char('"'))) after.remove(0, 1);
        params = full + after;
      }
      if (CallsLabelFunction(f0, true) || HasSquareBrackets(f0) || HasBraces(f0)) {
        o.VerbatimRange = f0;
        // The text is kept for writing, and a range that can be worked out takes its place for the
        // mask. A known label in square brackets gives its value; anything else counts as every
        // card.
        const int li = IsSquareBracketed(f0) ? LabelIndex(c, f0) : -1;
        f0 = li >= 0 ? StripQuotes(LabelValue(c, li)) : full;
      }
      range = f0;
    }
    o.FrameIndex = frameIndex;
    o.InlineComment = inlineComment;

    if (layout == TLayout::D && fields.size() > 1) {
      // A field that names a label keeps the name for the script and the value for drawing: [NAME]
      // with the value Knight gives the label [NAME] and the data Knight. Other text is the data
      // itself.
      const int li = LabelIndex(c, fields[1]);
      if (li >= 0) {
        o.DataLabel = c.LabelNames[li];
        o.Data = LabelValue(c, li);
      } else {
        o.Data = fields[1];
      }
    }

    // The rest keeps its fields as written, quotes included.
    o.Rest = written.mid(RestStart(layout)).join(QLatin1Char(','));

    if (layout == TLayout::C || layout == TLayout::D) {
      const int first = CoordStart(type);
      bool verbatim = false;
      for (int k = first; k < first + 4 && k < fields.size(); ++k)
        verbatim = verbatim || IsVerbatimCoordinate(fields[k]);
      if (Tool(type).Geometry == 2) o.Direction = uint8_t(LineDirection(fields, first, true));
      if (Tool(type).Geometry == 3) o.Direction = uint8_t(LineDirection(fields, first, false));
      // Percentages are worked out here first; other notations go to DrawnRect when the context
      // has one. Its answer counts if the rectangle has width and height, whereas a flat line in
      // percentages is placed all the same.
      bool placed = PercentRectOfLine(c, type, params, o.Left, o.Top, o.Right, o.Bottom);
      if (!placed && c.DrawnRect) {
        c.DrawnRect(type, params, o.Left, o.Top, o.Right, o.Bottom);
        placed = o.Right > o.Left && o.Bottom > o.Top;
      }
      // Coordinates the editor cannot place it keeps as written: the object
      // is locked and its line never composed from a rectangle it guessed.
      if (verbatim || !placed) o.VerbatimCoords = written.mid(first, 4).join(QLatin1Char(','));
      // The snapshot of fields and edges is what ComposeObjectLine measures an edit against. For a
      // line that names a frame in this place, the fields hold the frame's expanded percentages,
      // which are used once the frame is gone.
      if (placed && !verbatim && written.size() >= first + 4) {
        o.WrittenCoords = written.mid(first, 4);
        o.ReadLeft = o.Left, o.ReadTop = o.Top, o.ReadRight = o.Right, o.ReadBottom = o.Bottom;
      }
    }

    QString rangeText = range;
    // Braces can still be here when the range came from a label's value.
    if (HasBraces(rangeText) && c.SubstituteLabels) rangeText = c.SubstituteLabels(rangeText);
    o.RangeMask.reserve(n);
    for (int card = 1; card <= n; ++card) o.AppendCard(IsCardInRange(rangeText, card, n));

    // The comment lines directly above the directive are its comment.
    const int run = TrailingCommentRun(lead, prefix);
    ApplyComment(o, JoinCommentRun(lead, run, prefix));
    for (int i = int(lead.size()) - run; i < lead.size(); ++i) o.SourceComment.append(lead[i].Text);
    // The comment run now belongs to the object; left in lead it would be written twice.
    lead.resize(lead.size() - run);
    // This has to follow ApplyComment, which sets the lock from the comment and would undo it.
    if (!o.VerbatimCoords.isEmpty()) o.Locked = true;

    o.Lead = lead;
    lead.clear();
    o.SourceLine = source;
    o.CommandIndex = int(block.Objects.size());
    block.Objects.append(o);
    TVisualObject& added = block.Objects.last();
    // The snapshots come last and in this order. The comment text is taken after the forced lock,
    // so that lock does not count as an edit. The line is composed after the range is kept, since
    // ComposeObjectLine uses that pair and will use it again when the block is written.
    added.ReadCommentText = CommentLinesText(added);
    KeepWrittenRange(added, added.WrittenRange, c);
    added.ReadLine = ScriptOptionsLine(added, block, c);
  }

  // Whatever follows the last object, its closing comment included, stays here. The comment is
  // also kept as joined text so that an edit of it can be noticed.
  block.TrailingLines = lead;
  block.TrailingComment = JoinCommentRun(lead, TrailingCommentRun(lead, prefix), prefix);
  block.ReadTrailingComment = block.TrailingComment;
  return block;
}

QStringList GetVisualLines(const TVisualBlock& block, const TVisualContext& c) {
  QStringList out;
  const QString prefix = c.CommentPrefix;

  // Frames that were not read from the block (new ones) come first.
  QSet<int> placed;
  auto mark = [&](const QList<TVisualLeadLine>& lead) {
    for (const TVisualLeadLine& l : lead) {
      if (l.FrameIndex >= 0) placed.insert(l.FrameIndex);
    }
  };
  for (const TVisualObject& o : block.Objects) mark(o.Lead);
  mark(block.TrailingLines);
  // A frame that no lead line mentions has no place of its own. Written first, it is defined
  // before any object that names it.
  for (int i = 0; i < block.Frames.size(); ++i) {
    if (!placed.contains(i) && FrameUsable(block, i)) out.append(VisualFrameLine(block.Frames[i]));
  }

  for (const TVisualObject& o : block.Objects) {
    AppendLead(out, o.Lead, block);
    const QString commentText = CommentLinesText(o);
    // Comment and directive are judged apart: moving an object leaves its comment lines as typed,
    // and a new comment leaves the directive as typed. An object made in the editor has no source
    // line and is composed in full.
    const bool fromText = !o.SourceLine.isEmpty();
    if (fromText && commentText == o.ReadCommentText)
      out += o.SourceComment;
    else
      AppendCommentLines(out, commentText, prefix);
    const QString line = ScriptOptionsLine(o, block, c);
    out.append(fromText && line == o.ReadLine ? o.SourceLine : line);
  }

  if (block.TrailingComment == block.ReadTrailingComment) {
    AppendLead(out, block.TrailingLines, block);
  } else {
    // Just the old closing comment is replaced; frames and other text above it stay in place. An
    // emptied comment writes no line.
    const int run = TrailingCommentRun(block.TrailingLines, prefix);
    AppendLead(out, block.TrailingLines.mid(0, block.TrailingLines.size() - run), block);
    AppendCommentLines(out, block.TrailingComment, prefix);
  }
  return out;
}

// Checks the round trip on arbitrary bytes by reading and writing a block without an edit. The
// result is compared with the decoded lines, so bytes that are not valid UTF-8 do not count as a
// difference. The one label lets input reach the label branches. Without DrawnRect, coordinates in
// other units take the verbatim path.
int FuzzVisualBlock(const uint8_t* data, size_t size) {
  const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
  TVisualContext context;
  context.CardCount = 3;
  context.CardWidthPx = 300;
  context.CardHeightPx = 400;
  context.LabelNames = {QStringLiteral("[NAME]")};
  context.LabelValues = {QStringLiteral("Knight")};
  const TVisualBlock block = LoadVisualLines(lines, context);
  // Nothing was edited, so every line must come back as it was.
  if (GetVisualLines(block, context) != lines) std::abort();
  return 0;
}
