// Deck operations that do more than store a value: the HTMLIMAGE table,
// the RENDER list, link option lists, RANGESUB cursors, the VISUAL blocks
// of the editor, FILL bounds, file stamps, page shapes and texts,
// per-card numbers, alpha texts and layers.
#include "deck/u_TDeck.h"

#include "deck/u_DrawState.h"

#include <QFileInfo>

#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

namespace {

// Bounds-checked access to the line pair of block n. It returns null for an index out of range,
// which lets the getters answer -1 and the setters do nothing. The cast relies on AddVisualBlock
// attaching a TObjIntDuo to each entry it adds.
TObjIntDuo* BlockLines(const TStringList& blocks, int n) {
  if (n < 0 || n >= blocks.Count()) return nullptr;
  return static_cast<TObjIntDuo*>(blocks.Objects(n));
}

}  // namespace

// ---------------------------------------------------------------------------
// RENDER list

int TDeck::AddRenderEntry(const QString& name) {
  // An entry is one string, name|first|last|range, and the RenderEntry methods split it again by
  // position. The range comes last because it is the one part that may itself contain the
  // separator.
  return RenderList.Add(name + QLatin1Char('|') + QString::number(FirstCard) + QLatin1Char('|') +
                        QString::number(LastCard) + QLatin1Char('|') + Script.RenderRange);
}

QString TDeck::RenderEntryName(int index) const {
  if (index < 0 || index >= RenderList.Count()) return QString();
  return RenderList[index].section(QLatin1Char('|'), 0, 0);
}

// Both results are set to 0 first, so a bad index, an entry with fewer than three parts or a
// number that does not read gives 0 and not a leftover value.
void TDeck::RenderEntryCards(int index, int& first, int& last) const {
  first = 0;
  last = 0;
  if (index < 0 || index >= RenderList.Count()) return;
  const QStringList items = RenderList[index].split(QLatin1Char('|'));
  if (items.size() < 3) return;
  first = StrToIntDef(items[1], 0);
  last = StrToIntDef(items[2], 0);
}

// Everything after the third separator belongs to the range, so the pieces are joined again:
// "A|1|9|x|y" gives "x|y".
QString TDeck::RenderEntryRange(int index) const {
  if (index < 0 || index >= RenderList.Count()) return QString();
  const QStringList items = RenderList[index].split(QLatin1Char('|'));
  return items.size() > 3 ? items.mid(3).join(QLatin1Char('|')) : QString();
}

// Display form of an entry: "A|1|9|x" becomes "A (1, 9) x", and without a range the text stops at
// the closing bracket.
QString TDeck::RenderEntryText(int index) const {
  int first = 0, last = 0;
  RenderEntryCards(index, first, last);
  const QString range = RenderEntryRange(index);
  QString text = RenderEntryName(index) + QStringLiteral(" (") + QString::number(first) + QStringLiteral(", ") +
                 QString::number(last);
  return range.isEmpty() ? text + QLatin1Char(')') : text + QStringLiteral(") ") + range;
}

// ---------------------------------------------------------------------------
// LINKMULTI fields

void TDeck::AddLinkMultiField(const QString& name) {
  // A name already in the list is not added again, so the index of a field stays the same however
  // often it is declared.
  if (LinkMultiFields.IndexOf(name) < 0) LinkMultiFields.Add(name);
}

QString TDeck::LinkMultiField(int index) const {
  return index >= 0 && index < LinkMultiFields.Count() ? LinkMultiFields[index] : QString();
}

int TDeck::LinkMultiFieldIndex(const QString& name) const {
  return LinkMultiFields.IndexOf(UpperCase(name));
}

// ---------------------------------------------------------------------------
// RANGESUB

std::optional<int> TRangeSubCursors::Next(const QString& name, int count) {
  // Names and Values are parallel lists: the value beside a name is the number of cards already
  // handed out. With a new name, a count of 3 returns 1 and stores 3; a following count of 2
  // returns 4 and stores 5.
  const QString key = UpperCase(name);
  const int i = Names.IndexOf(key);
  // A range not seen yet, or a cursor that does not read, starts at 0.
  int v = 0;
  if (i >= 0 && !TryStrToInt(Values[i], v)) v = 0;
  // The sum is made in 64 bits so that it cannot overflow before the limit is tested. A refused
  // request returns before anything is stored, which leaves the cursor where it was.
  const qint64 handedOut = qint64(v) + count;
  if (handedOut > MaxRangeSubCards || handedOut < -MaxRangeSubCards) return std::nullopt;
  if (i < 0) {
    Names.Add(key);
    Values.Add(QString::number(handedOut));
  } else {
    Values.Put(i, QString::number(handedOut));
  }
  return v + 1;
}

// ---------------------------------------------------------------------------
// VISUAL blocks of the editor

void TDeck::AddVisualBlock() {
  // A new block has no known position: -1 in either line means not set, and the methods below test
  // for exactly that value.
  VisualBlocks.AddObject(QString(), new TObjIntDuo(-1, -1));
}

int TDeck::VisualBlockStart(int n) const {
  const TObjIntDuo* b = BlockLines(VisualBlocks, n);
  return b ? b->First() : -1;
}

int TDeck::VisualBlockEnd(int n) const {
  const TObjIntDuo* b = BlockLines(VisualBlocks, n);
  return b ? b->Second() : -1;
}

void TDeck::SetVisualBlockStart(int n, int line) {
  if (TObjIntDuo* b = BlockLines(VisualBlocks, n)) b->SetFirst(line);
}

void TDeck::SetVisualBlockEnd(int n, int line) {
  if (TObjIntDuo* b = BlockLines(VisualBlocks, n)) b->SetSecond(line);
}

QString TDeck::VisualBlockText(int n) const {
  return n >= 0 && n < VisualBlocks.Count() ? VisualBlocks[n] : QString();
}

void TDeck::SetVisualBlockText(int n, const QString& text) {
  if (n >= 0 && n < VisualBlocks.Count()) VisualBlocks.Put(n, text);
}

QString TDeck::VisualBlockLines(int n) const {
  const int first = VisualBlockStart(n);
  const int last = VisualBlockEnd(n);
  if (first == -1 || last == -1 || !editor_) return QString();
  const QStringList lines = editor_->Lines();
  TStringList inside;
  for (int i = std::max(first + 1, 0); i < std::min(last, int(lines.size())); ++i) inside.Add(lines[i]);
  return inside.Text();
}

// Writes a new body for block n in one of three ways: at the stored line marks if they still fit
// the text, else by searching the text for the n-th block, else as a new block at the end. The
// parameter holds body lines only; the opening and closing lines are supplied here.
void TDeck::ReplaceVisualBlock(int n, const QStringList& lines) {
  if (!editor_) return;
  // The complete block, used when appending and by the text search. It has no final line break;
  // the search branch adds one when it replaces one.
  QString block = QStringLiteral("VISUAL=") + VisualBlockText(n) + QLatin1Char('\n');
  for (const QString& line : lines) block += line + QLatin1Char('\n');
  block += QStringLiteral("ENDVISUAL");

  const QString text = editor_->Text();
  // Starts the block on a line of its own by adding a break when the script does not already end
  // with one.
  auto appendAtEnd = [&] {
    const bool needsBreak = !text.isEmpty() && !text.endsWith(QLatin1Char('\n'));
    editor_->ReplaceText(int(text.size()), 0, (needsBreak ? QStringLiteral("\n") : QString()) + block);
  };
  // An index out of range also reads as -1 for both marks, so it ends up here and appends.
  if (VisualBlockStart(n) == -1 && VisualBlockEnd(n) == -1) {
    appendAtEnd();
    return;
  }
  // The block where validation found it, its opening and closing lines
  // indented or not: only the body changes, and the opening line only when
  // the options did; every other line of the script stays byte for byte.
  const QStringList script = text.split(QLatin1Char('\n'));
  const int first = VisualBlockStart(n), last = VisualBlockEnd(n);
  // Case and indentation are ignored. As only the start of the line is compared, an ENDVISUAL line
  // does not pass as an opening VISUAL line.
  auto opens = [](const QString& line, const char* keyword) {
    return UpperCase(line.trimmed()).startsWith(QLatin1String(keyword));
  };
  // The marks may be older than the text, so they are used only if both lines still carry their
  // keywords. Otherwise a stale mark would overwrite unrelated script lines.
  if (first >= 0 && last > first && last < script.size() && opens(script[first], "VISUAL") &&
      opens(script[last], "ENDVISUAL")) {
    int from = 0;
    for (int i = 0; i < first; ++i) from += int(script[i].size()) + 1;
    int to = from;
    for (int i = first; i < last; ++i) to += int(script[i].size()) + 1;
    QString opening = script[first];
    // An opening line without an equals sign counts as having empty options.
    const qsizetype eq = opening.indexOf(QLatin1Char('='));
    const QString written = eq < 0 ? QString() : opening.mid(eq + 1).trimmed();
    // The comparison ignores outer blanks, so spacing alone does not cause a rewrite. When the
    // options differ, the line is built anew behind its old indentation.
    if (written != VisualBlockText(n).trimmed()) {
      qsizetype indent = 0;
      while (indent < opening.size() && opening[indent].isSpace()) ++indent;
      opening = opening.left(indent) + QStringLiteral("VISUAL=") + VisualBlockText(n);
    }
    QString replacement = opening + QLatin1Char('\n');
    for (const QString& line : lines) replacement += line + QLatin1Char('\n');
    // The same text put back is no edit: the deck stays unmodified and valid.
    if (text.mid(from, to - from) != replacement) editor_->ReplaceText(from, to - from, replacement);
    return;
  }
  // The marks did not fit, so the block is located by counting keywords in an uppercase copy.
  // Unlike the test above, this search finds only keywords at the very start of a line.
  const QString upper = UpperCase(text);
  // Block n starts at the n-th line that begins with "VISUAL" ...
  QList<int> starts;
  // The first line of the script has no line break before it and would be missed by the loop.
  if (upper.startsWith(QLatin1String("VISUAL"))) starts.append(0);
  for (int i = upper.indexOf(QLatin1String("\nVISUAL")); i >= 0; i = upper.indexOf(QLatin1String("\nVISUAL"), i + 1))
    starts.append(i + 1);
  // ... and ends with the line break after its "ENDVISUAL".
  QList<int> ends;
  for (int i = upper.indexOf(QLatin1String("\nENDVISUAL")); i >= 0;
       i = upper.indexOf(QLatin1String("\nENDVISUAL"), i + 1))
    ends.append(i + 1 + 9);
  // Starts and ends are paired purely by position in their lists, so block n needs an n-th entry
  // in both.
  if (n < 0 || n >= starts.size() || n >= ends.size()) {
    appendAtEnd();
    return;
  }
  const int start = starts[n];
  int end = ends[n];
  // The line break after ENDVISUAL is taken into the replaced span, as either CR LF or LF. The new
  // block then gets its own break, or the next script line would be joined to ENDVISUAL.
  if (end < text.size() && text[end] == QLatin1Char('\r')) ++end;
  if (end < text.size() && text[end] == QLatin1Char('\n')) {
    ++end;
    block += QLatin1Char('\n');
  }
  // With unbalanced keywords the n-th end can lie before the n-th start. Such a pair is no block,
  // so nothing is replaced and the new one is appended.
  if (end < start) {
    appendAtEnd();
    return;
  }
  if (text.mid(start, end - start) != block) editor_->ReplaceText(start, end - start, block);
}

int TDeck::CurrentVisualBlock() const {
  const int count = VisualBlocks.Count();
  if (count == 0) return -1;
  const int caret = editor_ ? editor_->CaretLine() : 0;
  int nearest = -1;
  int nearestDistance = INT_MAX;
  for (int i = 0; i < count; ++i) {
    const int first = VisualBlockStart(i), last = VisualBlockEnd(i);
    if (first == -1 || last == -1) continue;
    if (caret >= first && caret <= last) return i;
    const int distance = std::min(std::abs(caret - first), std::abs(caret - last));
    // The strict comparison lets the earlier block win a tie.
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
    }
  }
  // Blocks exist but none has both marks set: fall back to the last one.
  return nearest >= 0 ? nearest : count - 1;
}

// Looks only at the lines above the first block, and only at how each begins, ignoring case and
// indentation. Without an editor or a known start of block 0 the answer is false.
bool TDeck::HasHeaderDirectives() const {
  const int first = VisualBlockStart(0);
  if (first == -1 || !editor_) return false;
  static const char* const kHeaderDirectives[] = {"BASERANGE", "INCLUDE",   "ICON",        "HTMLBORDER", "HTMLFONT",
                                                  "HTMLIMAGE", "HTMLKEY",   "HTMLMARGINS", "ORIGIN"};
  const QStringList lines = editor_->Lines();
  for (int i = 0; i < std::min(first, int(lines.size())); ++i) {
    const QString line = UpperCase(Trim(lines[i]));
    for (const char* d : kHeaderDirectives)
      if (line.startsWith(QLatin1String(d))) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// FILL

void TDeck::FillBounds(const QImage& bitmap, TColor color, QPoint& topLeft, QPoint& bottomRight) const {
  // Only pixels that lie both on the card and in the bitmap are read, so a bitmap of another size
  // is never read outside its edges.
  const int width = std::min(CardPixelWidth(), bitmap.width());
  const int height = std::min(CardPixelHeight(), bitmap.height());
  // When no pixel matches, these crossed corners are the result: top left at the last pixel of the
  // card, bottom right at 0, 0.
  topLeft = QPoint(CardPixelWidth() - 1, CardPixelHeight() - 1);
  bottomRight = QPoint(0, 0);
  // The top byte is masked off here and for each pixel, so alpha plays no part in the match.
  const QRgb wanted = ColorToQRgb(color) & 0xFFFFFFu;
  bool any = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if ((bitmap.pixel(x, y) & 0xFFFFFFu) != wanted) continue;
      // The first match sets both corners, and later ones widen the box. Matches at (7, 2) and (3,
      // 5) give (3, 2) and (7, 5).
      if (!any) {
        topLeft = QPoint(x, y);
        bottomRight = QPoint(x, y);
        any = true;
      }
      topLeft.setX(std::min(topLeft.x(), x));
      topLeft.setY(std::min(topLeft.y(), y));
      bottomRight.setX(std::max(bottomRight.x(), x));
      bottomRight.setY(std::max(bottomRight.y(), y));
    }
}

// ---------------------------------------------------------------------------
// BATCH, file stamps, page shapes and texts, per-card numbers

void TDeck::AddBatch(const QString& command, const QString& flags) {
  // Both lists grow together; RunBatch pairs a command with its flags by index.
  BatchCommands.Add(command);
  BatchFlags.Add(flags);
}

int TDeck::RunBatchCommand(const QString& command, int card) {
  // A file beside the script runs from there; any other name is looked up
  // on the search path.
  const QString local = FindExistingFile(WorkFolder, command);
  const QString program = local.isEmpty() ? command : local;
  // The program receives the card number, the card count and the script file name, in that order.
  QStringList args = {QString::number(card), QString::number(Script.CardsCount), FileName};
  // A batch file that is not marked executable is a list of shell commands.
  if (!local.isEmpty() && !QFileInfo(local).isExecutable()) {
    // The shell takes the script path first, so the batch file still sees the card number as its
    // first argument.
    args.prepend(local);
    return ExecuteAndWait(QStringLiteral("/bin/sh"), args, kDefaultExecTimeoutMs, WorkFolder);
  }
  return ExecuteAndWait(program, args, kDefaultExecTimeoutMs, WorkFolder);
}

// Runs, in the order they were added, the commands whose flags contain the letter in either case.
// Results are ignored, so a failing command does not hold back the next.
void TDeck::RunBatch(QChar flag, int card) {
  for (int i = 0; i < BatchCommands.Count() && i < BatchFlags.Count(); ++i)
    if (UpperCase(BatchFlags[i]).contains(UpCase(flag))) RunBatchCommand(BatchCommands[i], card);
}

// Keeps one stamp per file name: stamping a file again updates its entry and makes the present
// state the new reference for AnyFileChanged.
void TDeck::SetFileStamp(const QString& file) {
  const QDateTime stamp = QFileInfo(file).lastModified();
  const int i = FileStamps.IndexOf(file);
  if (i >= 0)
    static_cast<TObjDateTime*>(FileStamps.Objects(i))->SetValue(stamp);
  else
    FileStamps.AddObject(file, new TObjDateTime(stamp));
}

// Only a later modification time counts as a change. A file that no longer exists, or that now has
// an older time, does not.
bool TDeck::AnyFileChanged() const {
  for (int i = 0; i < FileStamps.Count(); ++i) {
    const QFileInfo info(FileStamps[i]);
    if (info.exists() && info.lastModified() > static_cast<const TObjDateTime*>(FileStamps.Objects(i))->Value())
      return true;
  }
  return false;
}

// Vertical values come first in the parameters: height before width, y before x. The flags become
// the list text and the shape its attached object.
void TDeck::AddShape(const QString& flags, TColor color, double height, double width, double y, double x,
                     const QString& range) {
  auto* shape = new TObjShape;
  shape->SetColor(color);
  shape->SetHeight(height);
  shape->SetWidth(width);
  shape->SetPosY(y);
  shape->SetPosX(x);
  shape->SetRange(range);
  ShapeEntries.AddObject(flags, shape);
}

// Stored like a shape, with the flags as list text. Here the position comes before the size, again
// vertical first.
void TDeck::AddText(const QString& flags, TColor color, int style, int size, int angle, double top, double left,
                    double height, double width, const QString& text, const QString& fontName) {
  auto* entry = new TObjText;
  entry->SetFontColor(color);
  entry->SetFontStyle(style);
  entry->SetFontSize(size);
  entry->SetAngle(angle);
  entry->SetPosY(top);
  entry->SetPosX(left);
  entry->SetHeight(height);
  entry->SetWidth(width);
  entry->SetText(text);
  entry->SetFontName(fontName);
  TextEntries.AddObject(flags, entry);
}

// ---------------------------------------------------------------------------
// Alpha texts

TAlphaSpec TLineContext::ParseAlphaSpec(const QString& text, const TDrawGradientState& gradient) const {
  // Reads levels@angle&percent, with the marks !, $ and % allowed anywhere. For "050100@45&80" the
  // start level comes from 050, the level from 100, the angle is 45 and the ramp 80 percent.
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  QString t = text;
  alpha.Invert = t.contains(QLatin1Char('!'));
  alpha.Mirror = t.contains(QLatin1Char('$'));
  alpha.MirrorInvert = t.contains(QLatin1Char('%'));
  // The marks must go before the text is split, or they would end up in the level and angle
  // expressions.
  t.remove(QLatin1Char('!'));
  t.remove(QLatin1Char('$'));
  t.remove(QLatin1Char('%'));
  alpha.CenterX = gradient.GradientPointFracX;
  alpha.CenterY = gradient.GradientPointFracY;
  alpha.Rotation = gradient.GradientRotation;
  alpha.StarFactor = gradient.GradientFactor;
  alpha.StarTwist = gradient.GradientTwist;
  alpha.Scatter = gradient.GradientScatter;

  // The ramp part is cut off first so that it does not become part of the angle. Missing or
  // unreadable, it counts as 100.
  int percent = 100;
  const int amp = t.indexOf(QLatin1Char('&'));
  if (amp >= 0) {
    percent = StrToIntDef(t.mid(amp + 1), 100);
    t.truncate(amp);
  }
  auto level = [this](const QString& part) {
    return PercentToByte(Round(EvalBracedExpression(part, Values().Counters)));
  };
  const int at = t.indexOf(QLatin1Char('@'));
  if (at >= 0) {
    const QString levels = t.left(at);
    const QString angle = t.mid(at + 1);
    // The length alone decides the form: empty means full level, up to five characters are one
    // level with a start of 0, and from six on the first three are the start level.
    if (levels.isEmpty()) {
      alpha.Level = 255;
    } else if (levels.size() < 6) {
      alpha.Level = level(levels);
      alpha.StartLevel = 0;
    } else {
      alpha.Level = level(levels.mid(3));
      alpha.StartLevel = level(levels.left(3));
    }
    alpha.Angle = angle.isEmpty() ? 0 : EvalBracedExpression(angle, Values().Counters);
  } else {
    alpha.Level = level(t);
    alpha.StartLevel = 0;
    // Marks the absence of a gradient. An @ with nothing after it is different: it asks for a
    // gradient at angle 0.
    alpha.Angle = kNoAlphaGradient;
  }
  alpha.RampPercent = percent;
  return alpha;
}

// ---------------------------------------------------------------------------
// Small helpers

bool TLineContext::CanExpandNow(const QString& text) const {
  // Text that refers to the card number can be expanded only while a card is current; a CardNumber
  // of 0 means there is none yet.
  const bool waitsForCard =
      text.contains(QLatin1String("?}")) || text.contains(DMBase().CardNumberMark);
  return !waitsForCard || Values().Counters.CardNumber != 0;
}

QPoint TLineContext::PointFromTexts(const QString& range, const QString& xText, const QString& yText, int card,
                                    bool byCardNumber) const {
  // Labels are filled in before an item is picked, so a label may itself supply the sequence to
  // pick from.
  auto pick = [&](const QString& t) {
    const QString s = IsBraced(t) ? ApplyLabels(t, Values().Counters) : t;
    return PickSequenceItem(range, s, card, byCardNumber);
  };
  // Card 0 stands for the canvas, and the flag makes both conversions use it in place of a card.
  const bool onCanvas = card == 0;
  return QPoint(UnitsToPixelX(onCanvas, ParsePosX(pick(xText))), UnitsToPixelY(onCanvas, ParsePosY(pick(yText))));
}

// The editor and the host are optional independently of each other; whichever is present gets the
// colours.
void TDeck::SetEditorColors(const TEditorColors& colors) {
  if (editor_) editor_->ApplyColors(colors);
  if (host_) host_->SetHighlighterColors(colors);
}

