/*
 * Draws one object of a visual block by itself through the engine's directive handlers, and holds
 * the helpers the visual editor needs around that. RenderDirectiveBitmap resets the card state,
 * applies the state objects the object depends on, runs the object's own handler on a key-coloured
 * bitmap and reports the rectangle it covered. StateSignature sums up the same state objects as
 * text, so both rest on StateObjects and RenderLine. The rest stands alone: default parameters and
 * menu texts for the tools, the search for a free place for a new object, placeholder pictures,
 * and edits on range texts.
 */
#include "u_VisualRender.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/DrawBitmap.h"

namespace {

QString Keyword(int type) {
  return QLatin1String(VisualToolRow(type).Keyword);
}

bool Is(int type, const char* keyword) {
  return Keyword(type) == QLatin1String(keyword);
}

bool IsOneOf(int type, std::initializer_list<const char*> keywords) {
  for (const char* k : keywords)
    if (Is(type, k)) return true;
  return false;
}

// Shapes drawn with the pen and brush of the last EDGE and BRUSH above them.
bool UsesPenAndBrush(int type) {
  return IsOneOf(type, {"BUTTON", "CIRCLE", "ELLIPSE", "GRID", "HEXGRID", "LINE", "LINERECT", "PIE", "POLYGON",
                        "RECTANGLE", "RHOMBUS", "ROUNDRECT", "STAR", "SYMBOL", "TRACK", "TRACKRECT"});
}

// The state objects an object of `type` at list position `preceding` is drawn after, in the order they are applied.
QList<int> StateObjects(int type, const TVisualBlock& block, int preceding) {
  QList<int> out;
  // The object at position preceding is itself included, and a position past the end is cut to the
  // last object. With -1 or an empty block nothing precedes, and the list stays empty.
  const int last = std::min<int>(preceding, int(block.Objects.size()) - 1);
  if (last < 0) return out;
  // Searches upwards from the nearest object, because a later EDGE, BRUSH or FONT replaces an
  // earlier one.
  auto lastOf = [&](const char* keyword) {
    for (int i = last; i >= 0; --i)
      if (Is(block.Objects[i].Type, keyword)) return i;
    return -1;
  };
  // Takes each match from the top down, for directives that add to one another, such as icons with
  // different keys or fonts for different cards. The order matters where two of them concern the
  // same thing.
  auto everyOf = [&](const char* keyword) {
    for (int i = 0; i <= last; ++i)
      if (Is(block.Objects[i].Type, keyword)) out.append(i);
  };
  if (UsesPenAndBrush(type)) {
    // EDGE comes first whatever its place in the block. With EDGE at 0, BRUSH at 1 and EDGE at 3,
    // and preceding at 4, the result is 3, 1: the EDGE at 0 is left out.
    for (const char* k : {"EDGE", "BRUSH"}) {
      const int i = lastOf(k);
      if (i >= 0) out.append(i);
    }
  } else if (IsOneOf(type, {"TEXT", "TEXTFONT"})) {
    // The font is put before all the FONTRANGE objects, even those above it in the block, so that
    // a range that fits the card has the last word.
    const int font = lastOf("FONT");
    if (font >= 0) out.append(font);
    everyOf("FONTRANGE");
  } else if (Is(type, "ICONS")) {
    everyOf("ICON");
  } else if (Is(type, "HTMLTEXT")) {
    // Grouped by directive, and in block order within each group.
    for (const char* k : {"HTMLFONT", "HTMLBORDER", "HTMLIMAGE", "HTMLKEY", "HTMLMARGINS"}) everyOf(k);
  }
  // Other types, IMAGE among them, depend on none of these objects and get an empty list.
  return out;
}

}  // namespace

bool VisualToolHasCoords(int type) {
  // The bounds are tested before the row is looked up, so any number may be passed, -1 for an
  // unknown keyword included.
  return type >= 0 && type < VISUAL_TOOL_COUNT && VisualToolRow(type).Geometry != 0;
}

bool VisualToolIsPlaceholder(int type) {
  return IsOneOf(type, {"HTMLFILE", "ICONS", "IMAGE", "QRCODE", "RTFFILE", "SYMBOL", "VECTOR"});
}

QString MissingPictureText(const TVisualObject& o, const QString& folder) {
  const QString keyword = QLatin1String(VisualToolRow(o.Type).Keyword);
  // An empty result means there is nothing to report. It is given for other tools, for files that
  // exist and for names that cannot be checked here.
  if (!IsOneOf(o.Type, {"IMAGE", "VECTOR", "HTMLFILE", "RTFFILE"})) return QString();
  const QString file = o.Data.trimmed();
  // With no file chosen yet, the keyword alone labels the box.
  if (file.isEmpty()) return keyword;
  // A name made by labels or expressions is the engine's to find.
  if (file.contains(QLatin1Char('[')) || file.contains(QLatin1Char('{')) || file.contains(QLatin1Char('|')))
    return QString();
  // A relative name is looked up in the given folder. With no folder it is left as it is, and
  // QFileInfo then reads it against the program's current directory.
  const QFileInfo info(QDir::isAbsolutePath(file) || folder.isEmpty() ? file : QDir(folder).filePath(file));
  if (info.exists()) return QString();
  // Two lines, for example "IMAGE" over "cat.png (not found)". Only the file name is shown, as a
  // full path would hardly fit the box.
  return keyword + QLatin1Char('\n') + info.fileName() + QStringLiteral(" (not found)");
}

QImage PlaceholderPicture(int w, int h, const QString& text) {
  // At least one pixel each way: an image with a zero side is null, and a painter cannot draw on
  // it.
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
  // Drawn on the card, not in the window: the colours of paper and ink, the
  // same in either theme.
  image.fill(QColor(0xF2, 0xF2, 0xF2));
  QPainter p(&image);
  const QColor ink(0x60, 0x60, 0x60);
  p.setPen(QPen(ink, 1, Qt::DashLine));
  p.drawRect(0, 0, image.width() - 1, image.height() - 1);
  p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
  p.drawLine(0, 0, image.width() - 1, image.height() - 1);
  p.drawLine(0, image.height() - 1, image.width() - 1, 0);
  QFont font = p.font();
  // The name fills about a fifth of the box's height, as far as its width lets it.
  font.setPixelSize(std::clamp(image.height() / 5, 8, 48));
  p.setFont(font);
  p.setPen(ink);
  p.drawText(image.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text);
  return image;
}

QString PictureBrowseFolder(const QString& workFolder) {
  // Tries the deck's folder, then the user's pictures folder, then the home folder. Each of the
  // first two is used only if it exists, so the file dialog does not start in a folder that is
  // gone.
  if (!workFolder.isEmpty() && QDir(workFolder).exists()) return workFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
  return QDir::homePath();
}

// Tells whether a drawn text runs up to the border of its picture, judged by the outermost ring of
// pixels alone. A picture less than 3 pixels wide or high has no inside to compare with and gives
// false.
bool InkReachesEdge(const QImage& picture) {
  if (picture.width() < 3 || picture.height() < 3) return false;
  // One known format makes the pixel values comparable; RGB32 has no transparency, so only the
  // colours count.
  const QImage p = picture.convertToFormat(QImage::Format_RGB32);
  // The top left pixel stands for the background, and any other colour on the ring counts as ink.
  // If the ink covers that corner itself, the paper elsewhere on the ring differs from it and the
  // answer is still true.
  const QRgb paper = p.pixel(0, 0);
  const int w = p.width(), h = p.height();
  for (int x = 0; x < w; ++x)
    if (p.pixel(x, 0) != paper || p.pixel(x, h - 1) != paper) return true;
  for (int y = 0; y < h; ++y)
    if (p.pixel(0, y) != paper || p.pixel(w - 1, y) != paper) return true;
  return false;
}

void MarkCutText(QImage& image) {
  // A quarter of the shorter side, but no less than 6 pixels so that the mark stays visible: an
  // image of 100 by 40 gets a triangle with sides of 10.
  const int side = std::max(6, std::min(image.width(), image.height()) / 4);
  const int w = image.width(), h = image.height();
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE0, 0x20, 0x20));
  // The right angle sits in the bottom right corner; the slanted side faces the picture.
  const QPointF corner[3] = {QPointF(w, h - side), QPointF(w, h), QPointF(w - side, h)};
  painter.drawPolygon(corner, 3);
}

int VisualToolDrawMode(int type) {
  return VisualToolRow(type).ObjectKind;
}

int VisualToolOfKeyword(const QString& keyword) {
  // Spaces around the keyword and its case do not matter.
  const QString k = UpperCase(keyword.trimmed());
  // Rows 0 and 1 are left out of the search, so they are never returned, and -1 means that no row
  // has the keyword.
  for (int row = 2; row < VISUAL_TOOL_COUNT; ++row)
    if (k == QLatin1String(VisualToolRow(row).Keyword)) return row;
  return -1;
}

TVisualToolDefault VisualToolDefault(int type) {
  struct TRow {
    const char* keyword;
    const char* rest;
    int w, h;
    const char* data;
    // Kept apart from data, since an empty text is ambiguous: IMAGE has a data parameter that
    // starts empty, while CIRCLE has none at all.
    bool hasData;
    bool afterLast;
    uint8_t direction;
  };
  // Sizes are whole percentages of the card, as NextFreeRect writes them. The directives that only
  // set state or open and close a layer have 0 by 0, as they take no place on the card.
  static const TRow rows[] = {
      {"BRUSH", "SOLID", 0, 0, "", false, false, 0},
      {"BUTTON", "5%,I", 20, 20, "", false, false, 0},
      {"CIRCLE", "#000000", 20, 20, "", false, false, 0},
      {"EDGE", "SOLID", 0, 0, "", false, false, 0},
      {"ELLIPSE", "#000000", 20, 20, "", false, false, 0},
      {"ENDLAYER", "", 0, 0, "", false, false, 0},
      {"FONT", "Arial,32,,#000000", 0, 0, "", false, false, 0},
      {"FONTRANGE", "Arial,32,,#000000", 0, 0, "", false, false, 0},
      {"GRID", "#000000,1%,4,4", 100, 20, "", false, false, 0},
      {"HEXGRID", "5%,,#000000", 100, 20, "", false, false, 0},
      {"HTMLBORDER", "FontName,RECTANGLE", 0, 0, "", false, false, 0},
      {"HTMLFILE", "", 100, 20, "", true, false, 0},
      {"HTMLFONT", "FontName,Arial,32,,#000000", 0, 0, "", false, false, 0},
      // A key the user renames: an empty one is refused.
      {"HTMLIMAGE", "img,", 0, 0, "", false, false, 0},
      {"HTMLKEY", "key", 0, 0, "", false, false, 0},
      {"HTMLMARGINS", "FontName,0,0,0,0", 0, 0, "", false, false, 0},
      {"HTMLTEXT", "", 100, 20, "HTMLTEXT", true, true, 0},
      {"ICON", "A,", 0, 0, "", false, false, 0},
      {"ICONS", "5%,5%", 100, 20, "", true, true, 0},
      {"IMAGE", "", 100, 20, "", true, false, 0},
      {"IMAGEFILTER", "LINEAR", 0, 0, "", false, false, 0},
      {"LAYER", "100", 0, 0, "", false, false, 0},
      {"LINE", "#000000", 100, 100, "", false, false, 1},
      {"LINERECT", "#000000", 20, 20, "", false, false, 1},
      {"PIE", "0,90,#000000", 20, 20, "", false, false, 0},
      {"POLYGON", "6,0,#000000", 20, 20, "", false, false, 0},
      {"QRCODE", "", 20, 20, "", true, false, 0},
      {"RECTANGLE", "#000000", 20, 20, "", false, false, 0},
      {"RHOMBUS", "#000000", 20, 20, "", false, false, 0},
      {"ROUNDRECT", "#000000", 20, 20, "", false, false, 0},
      {"RTFFILE", "", 100, 20, "", true, false, 0},
      {"RTFTEXT", "", 100, 20, "RTFTEXT", true, false, 0},
      {"STAR", "5,0,50,#000000", 20, 20, "", false, false, 0},
      {"SYMBOL", "#000000", 20, 20, "INF", true, true, 0},
      {"TEXT", "", 100, 20, "TEXT", true, true, 0},
      {"TEXTFONT", "", 100, 20, "TEXT", true, true, 0},
      {"TRACK", "5%,#000000", 100, 100, "", false, false, 1},
      {"TRACKRECT", "5%,#000000", 20, 20, "", false, false, 1},
      {"VECTOR", "", 20, 20, "", true, false, 0},
  };
  TVisualToolDefault d;
  // Each keyword stands in the table once, so at most one row fills the result. A type that is not
  // listed returns TVisualToolDefault as it was constructed.
  for (const TRow& r : rows) {
    if (!Is(type, r.keyword)) continue;
    d.Rest = QString::fromLatin1(r.rest);
    d.Width = r.w;
    d.Height = r.h;
    d.Data = QString::fromLatin1(r.data);
    d.HasData = r.hasData;
    d.RenderAfterLast = r.afterLast;
    d.Direction = r.direction;
  }
  return d;
}

QRect TPlacementCursor::NextPlace(int w, int h) {
  // Places fill a row from left to right in percent of the card. From a cursor at zero, objects of
  // 40 by 20 go to (0,0) and (40,0); the third would reach 120, so it starts the next row at
  // (0,20). The X > Start test keeps an object too wide for any row from skipping rows for ever;
  // it is cut to the card's edge below.
  if (X > Start && X + w > 100) {
    RowTop = NextRow;
    NextRow = RowTop + h;
    X = Start;
  }
  // Rows that reach the card's bottom start again near its top: a new object
  // is never the whole card unless it is drawn so, and never runs off it.
  // Each new round starts a little lower and to the right, so that objects
  // of the rounds do not lie exactly on one another.
  if (RowTop >= 100) {
    constexpr int kRoundStep = 5, kRoundsFrom = 50;
    // Start runs 0, 5, 10 up to 45 and then returns to 0, which makes ten different rounds.
    Start = (Start + kRoundStep) % kRoundsFrom;
    // Making RowTop and NextRow equal marks the row as having no height yet, which the next test
    // relies on.
    RowTop = NextRow = X = Start;
  }
  // The first object of a round sets the height of its row.
  if (RowTop == NextRow) NextRow = RowTop + h;
  // The height comes from the row, not from h, so a later object of another height still gets the
  // height of the row it lands in. Width and height are both cut at 100: in the round that starts
  // at 5, an object 100 wide becomes 95 wide.
  const QRect r(X, RowTop, std::min(w, 100 - X), std::min(NextRow, 100) - RowTop);
  X += w;
  return r;
}

QString TPlacementCursor::NextFreeRect(int w, int h, const QList<QRectF>& taken) {
  // The share of the place that objects cover (a place the card's edge
  // cut short is no better for it).
  const auto covered = [&taken](const QRect& r) {
    // The overlaps are simply added up, so where objects lie on one another their common part
    // counts more than once and the share can exceed 1. It serves for comparison only. An object
    // covering 10 by 20 of a place of 40 by 20 gives 200 / 800 = 0.25.
    double area = 0;
    for (const QRectF& t : taken) {
      const QRectF both = QRectF(r).intersected(t);
      if (both.width() > 0 && both.height() > 0) area += both.width() * both.height();
    }
    // An empty place counts as fully covered, which also avoids a division by zero.
    return r.isEmpty() ? 1.0 : area / (double(r.width()) * r.height());
  };
  // Every place of every round is tried once at most: ten rounds of rows.
  // With none free, the first that is covered least.
  constexpr int kPlaces = 2000;
  QRect best;
  // Remembers the cursor as it stood right after the best place, because the search moves this
  // object further on.
  TPlacementCursor after;
  double least = -1;
  for (int i = 0; i < kPlaces; ++i) {
    const QRect r = NextPlace(w, h);
    const double area = covered(r);
    // The negative start value lets the first place in whatever its share. The strict comparison
    // keeps the earliest of equally good places.
    if (least < 0 || area < least) {
      least = area;
      best = r;
      after = *this;
    }
    // Nothing can be better than a place that is quite free, so the search ends there.
    if (area == 0) break;
  }
  *this = after;
  return QStringLiteral("%1%,%2%,%3%,%4%").arg(best.x()).arg(best.y()).arg(best.width()).arg(best.height());
}

QString LabelRangeArgument(const QString& text) {
  const qsizetype at = IndexOfText(QStringLiteral("LABELRANGE("), text);
  if (at < 0) return QString();
  // "LABELRANGE(" has 11 characters, and one more is dropped at the end for the bracket: a text of
  // 15 characters such as "LABELRANGE(abc)" gives mid(11, 3), which is "abc". The offset is fixed
  // and does not use the found position, so the call has to be the whole text.
  return text.mid(11, std::max<qsizetype>(0, text.size() - 12));
}

QString ReplaceLabelRange(const QString& text, const QString& range) {
  const qsizetype at = IndexOfText(QStringLiteral("LABELRANGE("), text);
  if (at < 0) return text;
  // The first closing bracket after the name ends the call, and the text on both sides stays.
  // "1,LABELRANGE(a),9" with the range "2-3" becomes "1,2-3,9". Without the call or its bracket
  // the text comes back unchanged.
  const qsizetype close = text.indexOf(QLatin1Char(')'), at);
  if (close < 0) return text;
  return text.left(at) + range + text.mid(close + 1);
}

QString AddLabelRangeValue(const QString& text, const QString& value) {
  const qsizetype close = text.indexOf(QLatin1Char(')'));
  if (close < 0) return text;
  // The value goes in before the first closing bracket: "LABELRANGE(a)" and "b" give
  // "LABELRANGE(a,b)".
  return text.left(close) + QLatin1Char(',') + value + text.mid(close);
}

bool IsLabelCountRange(const QString& text) {
  // Recognises ranges of the form "1-{(...)}". The comparison is exact, so a space before or after
  // makes it fail.
  return text.startsWith(QLatin1String("1-{(")) && text.endsWith(QLatin1String(")}"));
}

QString ReplaceLabelCountRange(const QString& line, const QString& range) {
  const qsizetype at = line.indexOf(QLatin1String(")}"));
  if (at < 0) return line;
  // Everything up to and including the first ")}" gives way to the new range. If the old range
  // stood in quotes, its opening quote goes with it, so the closing one has to go too: "1-{(n)}",x
  // in a line becomes 1-5,x for the range 1-5.
  QString after = line.mid(at + 2);
  if (after.startsWith(QLatin1Char('"'))) after.remove(0, 1);
  return range + after;
}

bool HasLeadingDataParameter(const QString& directive) {
  static const QStringList names = {"HTMLFILE", "HTMLTEXT", "ICONS", "IMAGE",    "QRCODE", "RTFFILE",
                                    "RTFTEXT",  "SYMBOL",   "TEXT",  "TEXTFONT", "VECTOR"};
  // The name is compared in upper case but not trimmed, unlike in VisualToolOfKeyword.
  return names.contains(UpperCase(directive));
}

QString LabelsToExpressions(const QString& text, const QStringList& labelNames) {
  QString out = text;
  for (const QString& item : labelNames) {
    // A label name comes with its brackets, so one under 3 characters has no name inside. Once no
    // bracket is left in the text, the remaining labels are skipped.
    if (item.size() < 3 || !out.contains(QLatin1Char('['))) continue;
    // "[Name]" becomes "{Name?}". Each label works on the result of the one before.
    out = ReplaceText(out, item, QLatin1Char('{') + item.mid(1, item.size() - 2) + QStringLiteral("?}"));
  }
  return out;
}

QString RangeMask(TDeck* deck, const QString& range, int cardCount) {
  // Gives one character a card, "1" where the range holds it: a range of cards 2 and 3 in a deck
  // of 4 gives "0110". The character for card n is at position n - 1.
  QString r = range;
  if (deck && r.contains(QLatin1Char('{')) && r.contains(QLatin1Char('}'))) {
    // The substitution gets a copy of the counters, so that working out a mask leaves the deck's
    // own alone. Without a deck, braces stay in the text as they are.
    TarCounters counters = deck->Values().Counters;
    r = SubstituteLabels(r, counters, &deck->Labels(), false);
  }
  const int n = std::clamp(cardCount, 0, MaxRangeCards);
  QString mask;
  mask.reserve(n);
  for (int card = 1; card <= n; ++card) mask += IsCardInRange(r, card, n) ? QLatin1Char('1') : QLatin1Char('0');
  return mask;
}

TVisualContext VisualContextFromDeck(TDeck& deck, double canvasWidth, double canvasHeight) {
  TVisualContext c;
  // A deck whose values are not set yet still needs a usable context, so at least one card is
  // assumed, and sizes and resolution that are zero or negative are replaced by defaults.
  c.CardCount = std::max(1, deck.Script.CardsCount);
  c.CardWidthPx = canvasWidth;
  c.CardHeightPx = canvasHeight;
  c.CardWidthCm = deck.Geometry.CardWidth > 0 ? deck.Geometry.CardWidth : 6;
  c.CardHeightCm = deck.Geometry.CardHeight > 0 ? deck.Geometry.CardHeight : 9;
  c.FrameUnit = FrameLengthUnit(deck.DeckUnit());
  c.DeckUnit = deck.DeckUnit();
  c.Dpi = deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
  c.CommentPrefix = DMBase().CommentPrefix();
  c.LabelNames = deck.Values().LabelNames.ToQStringList();
  c.LabelValues = deck.Values().LabelValues.ToQStringList();
  // The function below keeps this pointer and reads the deck each time it is called, so the deck
  // must outlive the context. LabelNames and LabelValues, in contrast, are filled once here.
  TDeck* d = &deck;
  c.SubstituteLabels = [d](const QString& text) {
    TarCounters counters = d->Values().Counters;
    return SubstituteLabels(text, counters, &d->Labels(), false);
  };
  return c;
}

TVisualRenderer::TVisualRenderer(TEngine& engine, TDeck& deck, int cardPixelWidth, int cardPixelHeight)
    : engine_(engine), deck_(deck), width_(std::max(1, cardPixelWidth)), height_(std::max(1, cardPixelHeight)) {}

QString TVisualRenderer::RenderLine(const TVisualObject& object, const TVisualBlock& block,
                                    const TVisualContext& context) {
  // Composes only the parameters, since the handler is already chosen by the object's type and is
  // given nothing but the text that follows the keyword.
  TComposeOptions options;
  options.WithKeyword = false;
  options.RenderMode = true;
  options.WithLabelRangeValue = false;
  options.IgnoreFrame = true;
  options.WithInlineComment = false;
  return LabelsToExpressions(ComposeObjectLine(object, block, context, options), context.LabelNames);
}

QString TVisualRenderer::StateSignature(int type, const TVisualBlock& block, const TVisualContext& context,
                                        int preceding) {
  // One "keyword=parameters" line for each state object, in the order they are applied. Equal
  // signatures mean the same state before drawing, and an object that depends on none gives an
  // empty text. It has to use the same StateObjects and RenderLine as RenderDirectiveBitmap, or it
  // would no longer describe what is drawn.
  QString s;
  for (const int i : StateObjects(type, block, preceding))
    s += Keyword(block.Objects[i].Type) + QLatin1Char('=') + RenderLine(block.Objects[i], block, context) +
         QLatin1Char('\n');
  return s;
}

bool TVisualRenderer::RunHandler(int type, const QString& params, TDrawBitmap& target, int card) {
  const TDispatchTable& table = engine_.DispatchTable();
  const TExecHandler* handler = table.Handler(Keyword(type));
  // A keyword the engine has no handler for draws nothing. OnRender is not called in that case, so
  // it announces real drawing only.
  if (!handler) return false;
  TExecCall call;
  call.Target = &target;
  call.Deck = &deck_;
  call.Params = params;
  call.Card = card;
  // Drawing directives draw whatever the card; the editor shows every object.
  call.IgnoreRange = true;
  call.Variant = 0;
  // The call does not come from a numbered line of a script.
  call.LineIndex = -1;
  // IMAGE, HTMLTEXT, RTFTEXT, TRACK and TRACKRECT: the bounds of the box, not of the ink.
  call.BoundsAsDrawn = false;
  if (OnRender) OnRender();
  return (*handler)(engine_, call);
}

void TVisualRenderer::ApplyState(int type, const QString& params, TDrawBitmap& target, int card) {
  const TExecHandler* handler = engine_.DispatchTable().Handler(Keyword(type));
  // State that cannot be applied is skipped, and the drawing goes on without it. OnRender is not
  // called for state objects, only for the object they serve.
  if (!handler) return;
  TExecCall call;
  call.Target = &target;
  call.Deck = &deck_;
  call.Params = params;
  call.Card = card;
  // ICON, HTMLIMAGE and HTMLKEY apply on every card; EDGE, BRUSH and FONTRANGE only in their range.
  call.IgnoreRange = IsOneOf(type, {"ICON", "HTMLIMAGE", "HTMLKEY"});
  call.Variant = 0;
  call.LineIndex = -1;
  (*handler)(engine_, call);
}

TVisualPicture TVisualRenderer::RenderDirectiveBitmap(int type, const QString& params, const TVisualBlock& block,
                                                      const TVisualContext& context, int preceding, int card) {
  TVisualPicture picture;
  TDrawBitmap target;
  target.Recreate(width_, height_);
  // Parts the object does not paint keep this colour, which sets them apart from what was drawn.
  target.Image().fill(kVisualKeyColor);

  // Kept so that it can be put back at the end, as the engine is shared with the builds.
  const bool showProgress = engine_.ShowProgress();
  engine_.SetShowProgress(false);
  deck_.ResetCard(deck_.Values());
  // A picture drawn here ends the marks the last build gave the editor's lines.
  deck_.Highlights.clear();
  // The drawing state starts from its defaults, whatever the engine's last
  // build left, so that equal state objects draw equal pictures; every
  // object is drawn on the card, with no ORIGIN but its state objects', and
  // reads its ranges as a card of a build does (the run's lines read the
  // deck's own values and traces, and the run's placement and ranges).
  TBuildRun& run = engine_.StartObjectDrawing(deck_);
  // The card number is set after the reset and before the state objects, because ranges and
  // expressions in their lines are read for this card.
  deck_.Values().Counters.CardNumber = card;
  deck_.Values().Counters.FrameNumber = 1;
  for (const int i : StateObjects(type, block, preceding)) {
    const TVisualObject& state = block.Objects[i];
    ApplyState(state.Type, RenderLine(state, block, context), target, card);
  }
  // Cleared between the state objects and the object itself, so that the bounds read below can
  // only come from the object's own handler.
  run.ElementBounds = TRect();
  run.ElementBoundsSet = false;
  // The order of the tests matters: a tool without coordinates is not run at all, and
  // ElementBoundsSet says something only after the handler has run. If any test fails, Drawn keeps
  // its initial value.
  if (VisualToolHasCoords(type) && RunHandler(type, params, target, card) && run.ElementBoundsSet) {
    const TRect r = run.ElementBounds;
    // A straight line across or down the card is one pixel thick, not empty.
    picture.Drawn = QRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(1, std::abs(r.Right - r.Left)),
                          std::max(1, std::abs(r.Bottom - r.Top)))
                        .intersected(QRect(0, 0, width_, height_));
  }
  run.Card.ElementRects.clear();
  // Read after the state objects are applied, so that it reflects the font the text was drawn
  // with.
  picture.TransparentBack = engine_.Style().Font.FontTransparentBack;
  engine_.SetShowProgress(showProgress);
  // RGB32 has no transparency, so the picture is opaque and what was not drawn on is told by the
  // key colour alone.
  picture.Bitmap = target.Image().convertToFormat(QImage::Format_RGB32);
  return picture;
}

const QList<TVisualToolGroup>& VisualToolGroups() {
  // Built at the first call and then shared by reference. Each directive stands in one group only,
  // and the same keywords appear in VisualToolDefault and VisualToolDescription, so a new one
  // needs an entry in all three.
  static const QList<TVisualToolGroup> groups = {
      {QStringLiteral("Shapes"),
       {"RECTANGLE", "ROUNDRECT", "ELLIPSE", "CIRCLE", "RHOMBUS", "POLYGON", "STAR", "PIE", "LINE", "LINERECT", "TRACK",
        "TRACKRECT", "BUTTON", "BRUSH", "EDGE"}},
      {QStringLiteral("Text"),
       {"TEXT", "TEXTFONT", "SYMBOL", "HTMLTEXT", "HTMLFILE", "RTFTEXT", "RTFFILE", "FONT", "FONTRANGE", "HTMLFONT",
        "HTMLBORDER", "HTMLMARGINS"}},
      {QStringLiteral("Images"), {"IMAGE", "VECTOR", "ICON", "ICONS", "HTMLIMAGE", "IMAGEFILTER"}},
      {QStringLiteral("Data"), {"QRCODE", "HTMLKEY"}},
      {QStringLiteral("Layout"), {"GRID", "HEXGRID", "LAYER", "ENDLAYER"}},
  };
  return groups;
}

QString VisualToolDescription(const QString& keyword) {
  static const QHash<QString, QString> descriptions = {
      {"RECTANGLE", "a rectangle"},
      {"ROUNDRECT", "a rectangle with rounded corners"},
      {"ELLIPSE", "an ellipse inside its area"},
      {"CIRCLE", "a circle inside its area"},
      {"RHOMBUS", "a rhombus touching the middle of each side"},
      {"POLYGON", "a regular polygon"},
      {"STAR", "a star with a number of points"},
      {"PIE", "a slice of an ellipse between two angles"},
      {"LINE", "a line between two points"},
      {"LINERECT", "a line across a rectangle"},
      {"TRACK", "a thick line between two points"},
      {"TRACKRECT", "a thick line across a rectangle"},
      {"BUTTON", "a raised or sunken button"},
      {"BRUSH", "sets the fill of the shapes below it"},
      {"EDGE", "sets the outline of the shapes below it"},
      {"TEXT", "a text in its area"},
      {"TEXTFONT", "a text in its area with the font given on the line"},
      {"SYMBOL", "a symbol of a symbol font"},
      {"HTMLTEXT", "formatted text written in HTML"},
      {"HTMLFILE", "the text of an HTML file"},
      {"RTFTEXT", "formatted text written as RTF"},
      {"RTFFILE", "the text of an RTF file"},
      {"FONT", "sets the font of the texts below it"},
      {"FONTRANGE", "sets the font of the texts below it on some cards"},
      {"HTMLFONT", "names a font for HTML texts"},
      {"HTMLBORDER", "sets the border of HTML texts"},
      {"HTMLMARGINS", "sets the margins of HTML texts"},
      {"IMAGE", "a picture from a file"},
      {"VECTOR", "a vector drawing from a file"},
      {"ICON", "names a picture used as an icon"},
      {"ICONS", "a row of icons named by a text"},
      {"HTMLIMAGE", "names a picture for HTML texts"},
      {"IMAGEFILTER", "sets how pictures below it are resized"},
      {"QRCODE", "a QR code of a text"},
      {"HTMLKEY", "names a text replaced in HTML texts"},
      {"GRID", "a grid of cells"},
      {"HEXGRID", "a grid of hexagons"},
      {"LAYER", "starts a layer drawn with transparency"},
      {"ENDLAYER", "ends a layer"},
  };
  // The keyword must be in upper case as in the table; an unknown one gives an empty text.
  return descriptions.value(keyword);
}
