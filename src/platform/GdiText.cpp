/*
 * Breaks text into lines, gives each line a cell in a box, and paints, measures, shortens or
 * outlines the result. LayoutGdiText is the common core: painting, CalcTextRect, GdiTextPath and
 * the word-breaking case of ElideGdiText all work from the lines it returns. The DrawText
 * overloads for an image and a canvas open a painter and hand over to the one that takes a
 * painter; with DT_CALCRECT they only measure. TextBoundsImpl estimates its size by arithmetic and
 * consults the layout only for word breaking. No state outlives a call.
 */
#include "platform/GdiText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>

#include "platform/GdiCanvas.h"

namespace {

constexpr QChar Blank = QLatin1Char(' ');

// True when cutting `s` before index i would split a surrogate pair.
bool SplitsSurrogatePair(const QString& s, qsizetype i) {
  // An index of 0 or s.size() splits nothing, so both ends may be passed.
  return i > 0 && i < s.size() && s.at(i).isLowSurrogate();
}

// Number of leading characters of `s` whose advance fits in `width`. Lines
// are short next to the paragraphs they come from, so the search grows from a
// small window before it halves.
qsizetype FitCount(const GdiFontMetrics& font, const QString& s, int width) {
  if (width < 0 || s.isEmpty()) return 0;
  const qsizetype n = s.size();
  auto fits = [&](qsizetype k) { return font.TextWidth(s.left(k)) <= width; };
  // Zero characters measure 0, which fits because negative widths have already left.
  qsizetype lo = 0;  // fits
  qsizetype hi = 64;
  // If 100 of 200 characters fit, 64 passes and 128 fails, so the halving below runs between those
  // two. This relies on a longer prefix never being narrower.
  while (hi < n && fits(hi)) {
    lo = hi;
    hi *= 2;
  }
  if (hi >= n) {
    // The window has reached the end: either the whole text fits, or n becomes the upper bound
    // known not to fit.
    if (fits(n)) return n;
    hi = n;
  }
  // lo fits, hi does not.
  while (hi - lo > 1) {
    const qsizetype mid = lo + (hi - lo) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  // Never split a surrogate pair.
  if (SplitsSurrogatePair(s, lo)) --lo;
  return lo;
}

// A paragraph with its "&" prefixes taken out: "&&" is one "&", "&x" is an
// underlined x, a lone "&" at the end disappears.
struct TMarkedText {
  QString text;
  // Indexes into text, not into the source string, in rising order.
  QVector<int> marks;
};

TMarkedText StripPrefixes(const QString& s, bool process) {
  TMarkedText r;
  if (!process) {
    r.text = s;
    return r;
  }
  r.text.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s.at(i);
    if (ch != QLatin1Char('&')) {
      r.text += ch;
      continue;
    }
    if (i + 1 >= s.size()) break;
    // Taken before the character is appended, so the current size is its index: "a&bc" gives "abc"
    // with mark 1.
    if (s.at(i + 1) != QLatin1Char('&')) r.marks << int(r.text.size());
    r.text += s.at(i + 1);
    // Skips the character just taken; otherwise the second "&" of "&&" would start a prefix of its
    // own.
    ++i;
  }
  return r;
}

// Tabs are drawn and measured as blanks.
QString TabsToBlanks(QString s) {
  // One blank for each tab, so the length and all indexes stay the same.
  s.replace(QLatin1Char('\t'), Blank);
  return s;
}

// Cuts the range from start up to, but not including, end out of a paragraph and rebases its
// marks: with start 6, a mark at 8 becomes 2. A mark on a blank dropped at a break lands in no
// line. The cell stays unset until LayoutGdiText places the lines.
void AddLine(TGdiTextLayout& layout, const TMarkedText& para, qsizetype start, qsizetype end) {
  TGdiTextLine line;
  line.text = para.text.mid(start, end - start);
  for (int m : para.marks) {
    if (m >= start && m < end) line.underlined << int(m - start);
  }
  layout.lines << line;
}

// Greedy breaking at blanks, as DrawText breaks: the longest run of words
// that fits; a word wider than the box stands alone; the blanks at a break
// belong to neither line. Blanks before the first word are no break point.
void BreakParagraph(TGdiTextLayout& layout, const GdiFontMetrics& font, const TMarkedText& para, int width) {
  const QString& p = para.text;
  const qsizetype n = p.size();
  if (n == 0) {
    // An empty paragraph still makes an empty line, so it takes up a line's height.
    AddLine(layout, para, 0, 0);
    return;
  }
  qsizetype pos = 0;
  while (pos < n) {
    const QString rest = p.mid(pos);
    // From here to the end of the loop, indexes count from pos, not from the start of the
    // paragraph.
    const qsizetype fit = FitCount(font, rest, width);
    qsizetype firstInk = 0;
    while (firstInk < rest.size() && rest.at(firstInk) == Blank) ++firstInk;
    if (fit >= rest.size() || firstInk >= rest.size()) {
      AddLine(layout, para, pos, n);
      return;
    }
    // The last blank after the first word at which the fitting part ends;
    // the first character that does not fit may itself be that blank.
    qsizetype lineEnd = -1;
    // With equal character widths and room for six, "aa bb cc" starts at k = 6, finds the blank at
    // 5 and yields "aa bb". Reading rest.at(fit) is in range because a fit of the whole rest has
    // returned above.
    for (qsizetype k = fit; k > firstInk; --k) {
      if (rest.at(k) == Blank) {
        lineEnd = k;
        break;
      }
    }
    // No break point fits, so the word runs on to its next blank and may overrun the box. lineEnd
    // is always beyond firstInk, which makes every pass advance pos.
    if (lineEnd < 0) {
      const qsizetype next = rest.indexOf(Blank, firstInk + 1);
      lineEnd = next < 0 ? rest.size() : next;
    }
    // lineEnd may be the last of several blanks; the ones before it are trimmed from the line too.
    qsizetype e = lineEnd;
    while (e > firstInk && rest.at(e - 1) == Blank) --e;
    AddLine(layout, para, pos, pos + e);
    pos += lineEnd;
    while (pos < n && p.at(pos) == Blank) ++pos;
  }
}

// A box as left, top and exclusive right and bottom. Coordinates are kept
// within a range whose sums cannot overflow.
struct TBox {
  static constexpr int Limit = 1 << 28;
  // Two held edges add up to at most 1 << 29 either way, which leaves int room for the centring
  // sums.
  static int Clamp(qint64 v) { return int(std::clamp<qint64>(v, -Limit, Limit)); }
  int left, top, right, bottom;
  // QRect::right() is left + width - 1, so the exclusive edges are built from the sizes, in 64
  // bits because the sum can pass the int range before it is clamped.
  explicit TBox(const QRect& r)
      : left(Clamp(r.left())),
        top(Clamp(r.top())),
        right(Clamp(qint64(r.left()) + r.width())),
        bottom(Clamp(qint64(r.top()) + r.height())) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The transform that puts a line's own coordinates (origin at its cell's
// top-left corner) onto the bitmap, turned by the font's escapement.
QTransform LineTransform(const TGdiTextLine& line, const GdiFont& font) {
  QTransform t;
  // QTransform applies the later call to a point first: the line turns about its own corner and is
  // then moved into place. Positive angles turn clockwise on a y-down bitmap, hence the minus: an
  // escapement of 900 becomes -90 degrees and the text runs upwards.
  t.translate(line.cell.left(), line.cell.top());
  if (font.Escapement != 0) t.rotate(-font.Escapement / 10.0);
  return t;
}

void PaintLayout(QPainter& painter, const GdiFontMetrics& metrics, const TGdiTextStyle& style,
                 const TGdiTextLayout& layout, const QRect& box, unsigned format) {
  painter.save();
  // Set before any line is turned, so the clip stays the upright box. Intersecting keeps the
  // region that BeginTextPainter may have set.
  if (!(format & DT_NOCLIP))
    painter.setClipRect(QRect(box.left(), box.top(), std::max(box.width(), 0), std::max(box.height(), 0)),
                        Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, style.antialias);
  painter.setRenderHint(QPainter::TextAntialiasing, style.antialias);
  const QFont qfont = metrics.Font(style.antialias);
  const QFontMetrics fm(qfont);
  painter.setFont(qfont);
  painter.setPen(ToQColor(style.color));
  painter.setBrush(Qt::NoBrush);
  for (const TGdiTextLine& line : layout.lines) {
    painter.save();
    // Combined with the transform the painter already has; the save and restore around each line
    // keep the transforms from piling up.
    painter.setTransform(LineTransform(line, metrics.Logical()), true);
    // Filled before the glyphs, which it would otherwise cover. The cell is only as wide as the
    // advance, so overhanging ink falls outside the fill.
    if (style.opaque) painter.fillRect(QRect(0, 0, line.cell.width(), line.cell.height()), ToQColor(style.bkColor));
    if (!line.text.isEmpty()) painter.drawText(QPointF(0, metrics.Ascent()), line.text);
    for (int idx : line.underlined) {
      const int x0 = metrics.TextWidth(line.text.left(idx));
      const int w = metrics.TextWidth(line.text.mid(idx, 1));
      // underlinePos() counts down from the baseline, which lies Ascent() below the top of the
      // cell. The bar is at least one pixel thick.
      painter.fillRect(QRect(x0, metrics.Ascent() + fm.underlinePos(), w, std::max(fm.lineWidth(), 1)),
                       ToQColor(style.color));
    }
    painter.restore();
  }
  painter.restore();
}

// Sums up the size of the lines, aligns it in the box (1 centres, 2 goes to the right or bottom
// edge, other values to the left or top) and, with DT_WORDBREAK, enlarges the result to cover what
// CalcTextRect measures.
QRect TextBoundsImpl(const GdiFont& font, const QString& text, const QRect& box, bool includeBoxEdges, unsigned format,
                     int vAlign, int hAlign, bool withOverhang) {
  const GdiFontMetrics metrics(font);
  const TBox b(box);
  const int boxWidth = b.Width();
  const int lineHeight = metrics.Height();
  const int blank = metrics.TextWidth(QString(Blank));
  qint64 textWidth = 0;
  qint64 textHeight = 0;
  // SplitGdiLines would return one empty line for an empty text; here it must count as no lines
  // and no size.
  const QStringList lines = text.isEmpty() ? QStringList() : SplitGdiLines(text);
  for (const QString& raw : lines) {
    const QString line = raw.isEmpty() ? QString(Blank) : raw;
    const qint64 c = withOverhang ? qint64(TrueTextWidth(metrics, line)) + 1 : qint64(metrics.TextWidth(line));
    if ((format & DT_WORDBREAK) && boxWidth < c) {
      // Lines that fit are no wider than the box, so plain assignment already gives the maximum.
      textWidth = boxWidth;
      if (boxWidth != 0) {
        // One line height per box width (and blank) the line needs, counted
        // rather than stepped so a narrow box cannot make it crawl.
        const qint64 step = std::max<qint64>(qint64(boxWidth) + blank, 1);
        // Rounds up: a line of 250 in a box of 100 with a blank of 4 has step 104 and takes 3
        // lines. The lower bound of 1 on step prevents division by zero for a box of negative
        // width.
        textHeight += ((c + step - 1) / step) * lineHeight;
      }
    } else {
      textWidth = std::max(textWidth, c);
      textHeight += lineHeight;
    }
  }
  const int tw = int(std::min<qint64>(textWidth, 1 << 30));
  const int th = int(std::min<qint64>(textHeight, 1 << 30));

  int left = b.left, right = b.left + tw;
  if (hAlign == 1) {
    // The same margin is taken off both sides, so an odd remainder widens the result: 31 in a box
    // of 100 gives d = 34 and a width of 32. Text wider than the box makes d negative and sticks
    // out on both sides.
    const int d = (boxWidth - tw) / 2;
    left = b.left + d;
    right = b.right - d;
  } else if (hAlign == 2) {
    left = b.right - tw;
    right = b.right;
  }
  int top = b.top, bottom = b.top + th;
  if (vAlign == 1) {
    const int d = (b.Height() - th) / 2;
    top = b.top + d;
    bottom = b.bottom - d;
  } else if (vAlign == 2) {
    top = b.bottom - th;
    bottom = b.bottom;
  }

  if (format & DT_WORDBREAK) {
    // CalcTextRect overwrites the rectangle it is given, so it gets a copy. Its answer starts at
    // the box's left top corner whatever the alignment.
    QRect calc = box;
    const int h = CalcTextRect(font, text, calc, format);
    const TBox c(calc);
    if (includeBoxEdges) {
      left = std::min(left, c.left);
      top = std::min(top, c.top);
      right = std::max(right, c.right);
    }
    bottom = std::max(bottom, c.bottom);
    // Alignment may have moved top below the box's top, so the height is checked separately from
    // the bottom edge.
    if (bottom - top < h) bottom = top + h;
  }
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

QStringList SplitGdiLines(const QString& text) {
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
      // CR LF counts as one break; a lone CR or LF is a break too.
      if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      lines << current;
      current.clear();
    } else {
      current += ch;
    }
  }
  // A break at the very end adds no empty line: "a\n" gives one line, while "a\n\nb" gives three.
  // An empty text gives one empty line.
  if (!current.isEmpty() || lines.isEmpty()) lines << current;
  return lines;
}

TGdiTextLayout LayoutGdiText(const GdiFontMetrics& font, const QString& text, const QRect& box, unsigned format) {
  TGdiTextLayout layout;
  const TBox b(box);
  const bool prefixes = !(format & DT_NOPREFIX);
  // DT_SINGLELINE wins over DT_WORDBREAK. Breaks are removed without a blank in their place, so
  // "a\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    QString one = text;
    one.remove(QLatin1Char('\r'));
    one.remove(QLatin1Char('\n'));
    const TMarkedText para = StripPrefixes(TabsToBlanks(one), prefixes);
    AddLine(layout, para, 0, para.text.size());
  } else {
    for (const QString& raw : SplitGdiLines(text)) {
      // Prefixes go before breaking, so a removed "&" takes no width and the marks match the text
      // that AddLine cuts.
      const TMarkedText para = StripPrefixes(TabsToBlanks(raw), prefixes);
      if (format & DT_WORDBREAK) {
        BreakParagraph(layout, font, para, b.Width());
      } else {
        AddLine(layout, para, 0, para.text.size());
      }
    }
  }

  const int lh = font.Height();
  layout.lineHeight = lh;
  int y = b.top;
  // Only a single line is placed vertically; several lines start at the top. A line of 16 centred
  // in a box of 10 starts 3 pixels above it.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = b.top + (b.Height() - lh) / 2;
    } else if (format & DT_BOTTOM) {
      y = b.bottom - lh;
    }
  }
  for (TGdiTextLine& line : layout.lines) {
    const int w = font.TextWidth(line.text);
    int x = b.left;
    if (format & DT_CENTER) {
      x = (b.left + b.right - w) / 2;
    } else if (format & DT_RIGHT) {
      x = b.right - w;
    }
    // Cells are laid out upright; the font's escapement comes in only through LineTransform.
    line.cell = QRect(x, y, w, lh);
    layout.maxWidth = std::max(layout.maxWidth, w);
    y += lh;
  }
  layout.bottom = y;
  // Measured from the top of the box, so it includes the gap above a centred or bottom line: a
  // line of 16 at the bottom of a box of 100 gives 100.
  layout.height = y - b.top;
  return layout;
}

int CalcTextRect(const GdiFont& font, const QString& text, QRect& box, unsigned format) {
  const TBox b(box);
  if (text.isEmpty()) {
    // Nothing to measure: no width, and a line's height only when one line
    // was asked for.
    const int h = (format & DT_SINGLELINE) ? GdiFontMetrics(font).Height() : 0;
    box = QRect(b.left, b.top, 0, h);
    return h;
  }
  const GdiFontMetrics metrics(font);
  const TGdiTextLayout layout = LayoutGdiText(metrics, text, box, format);
  box = QRect(b.left, b.top, layout.maxWidth, layout.bottom - b.top);
  return layout.height;
}

int DrawText(QPainter& painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format) {
  if (format & DT_CALCRECT) return CalcTextRect(font, text, box, format);
  if (text.isEmpty()) return 0;
  const GdiFontMetrics metrics(font);
  const TGdiTextLayout layout = LayoutGdiText(metrics, text, box, format);
  // An inactive painter draws nothing, yet the height is still returned. The image and canvas
  // overloads rely on this when they have no bitmap to draw on.
  if (painter.isActive()) PaintLayout(painter, metrics, style, layout, box, format);
  return layout.height;
}

int DrawText(QImage& image, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format) {
  if (format & DT_CALCRECT) return CalcTextRect(font, text, box, format);
  QPainter painter;
  if (!image.isNull()) painter.begin(&image);
  return DrawText(painter, font, style, text, box, format);
}

bool BeginTextPainter(const GdiCanvas& canvas, QPainter& painter) {
  QImage* target = canvas.Target();
  if (!target || target->isNull() || !painter.begin(target)) return false;
  if (canvas.HasClip()) painter.setClipRegion(canvas.ClipRegion());
  return true;
}

TGdiTextStyle CanvasTextStyle(const GdiCanvas& canvas, TColor color, bool antialias) {
  TGdiTextStyle style;
  style.color = color;
  style.antialias = antialias;
  style.opaque = canvas.BkMode() == TBkMode::Opaque;
  style.bkColor = canvas.BkColor();
  const TGdiBrush& brush = canvas.Brush();
  // Only a solid brush without a bitmap has one colour to give; other brushes yield clNone.
  style.brushColor = (brush.style == TBrushStyle::Solid && brush.bitmap.isNull()) ? brush.color : clNone;
  return style;
}

int DrawText(GdiCanvas& canvas, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format) {
  if (format & DT_CALCRECT) return CalcTextRect(font, text, box, format);
  QPainter painter;
  BeginTextPainter(canvas, painter);
  return DrawText(painter, font, style, text, box, format);
}

QPainterPath GdiTextPath(const GdiFont& font, const QString& text, const QRect& box, unsigned format) {
  QPainterPath path;
  if (text.isEmpty()) return path;
  const GdiFontMetrics metrics(font);
  const TGdiTextLayout layout = LayoutGdiText(metrics, text, box, format);
  const QFont qfont = metrics.Font(false);
  for (const TGdiTextLine& line : layout.lines) {
    if (line.text.isEmpty()) continue;
    QPainterPath linePath;
    linePath.addText(QPointF(0, metrics.Ascent()), qfont, line.text);
    // The same transform as in PaintLayout, so the outlines turn and sit as drawn text does.
    // Prefix underlines, the background and the clip to the box play no part here.
    path.addPath(LineTransform(line, font).map(linePath));
  }
  return path;
}

// Widens `width` by the ink that overhangs at both ends: 50 with a left bearing of -2 and a right
// bearing of -3 gives 55. Positive bearings change nothing.
int TrueTextWidth(const GdiFontMetrics& font, const QString& text, int width) {
  if (text.isEmpty()) return width;
  const char32_t first = text.at(0).isHighSurrogate() && text.size() > 1
                             ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                             : text.at(0).unicode();
  const qsizetype n = text.size();
  const char32_t last = n > 1 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate()
                            ? QChar::surrogateToUcs4(text.at(n - 2), text.at(n - 1))
                            : text.at(n - 1).unicode();
  int a = 0, b = 0, c = 0;
  // CharABC fails for codes above 0xFFFF, among others. If either end fails, the width goes back
  // unchanged, without even the other end's overhang.
  if (!font.CharABC(first, a, b, c)) return width;
  const int firstA = a;
  if (!font.CharABC(last, a, b, c)) return width;
  if (firstA < 0) width -= firstA;
  if (c < 0) width -= c;
  return width;
}

int TrueTextWidth(const GdiFontMetrics& font, const QString& text) {
  return TrueTextWidth(font, text, font.TextWidth(text));
}

namespace {

constexpr QChar Ellipsis = QChar(0x2026);

// A line fits when its advance does, as line breaking counts it.
bool LineFits(const GdiFontMetrics& font, const QString& line, int width) {
  return font.TextWidth(line) <= width;
}

// The most leading characters of the line that fit with the ellipsis after
// them; blanks before the ellipsis go. Only the ellipsis when nothing fits.
QString ElideLine(const GdiFontMetrics& font, const QString& line, int width) {
  // Neither bound is tested: callers come only with a line that is too wide, by itself or with the
  // ellipsis, and with lo at 0 the bare ellipsis is returned even if it is wider than the box.
  qsizetype lo = 0, hi = line.size();  // lo characters fit, hi do not
  auto cut = [&](qsizetype k) {
    QString s = line.left(k);
    while (!s.isEmpty() && s.back() == Blank) s.chop(1);
    return s + Ellipsis;
  };
  while (hi - lo > 1) {
    const qsizetype mid = lo + (hi - lo) / 2;
    if (LineFits(font, cut(mid), width))
      lo = mid;
    else
      hi = mid;
  }
  if (SplitsSurrogatePair(line, lo)) --lo;
  return cut(lo);
}

}  // namespace

QString ElideGdiText(const GdiFont& font, const QString& text, const QRect& box, unsigned format) {
  if (text.isEmpty() || box.width() <= 0) return text;
  const GdiFontMetrics metrics(font);
  if (!(format & DT_WORDBREAK)) {
    QString one = TabsToBlanks(text);
    one.remove(QLatin1Char('\r'));
    one.remove(QLatin1Char('\n'));
    // A text that fits goes back as it came, tabs and breaks included; a shortened one has blanks
    // for tabs and no breaks.
    return LineFits(metrics, one, box.width()) ? text : ElideLine(metrics, one, box.width());
  }
  // DT_NOPREFIX keeps each "&" in the lines, since they are returned as text; each one therefore
  // counts towards the width.
  const TGdiTextLayout layout = LayoutGdiText(metrics, text, box, format | DT_NOPREFIX);
  const int lineHeight = std::max(layout.lineHeight, 1);
  // A box 50 high with lines of 16 keeps 3 lines. One is kept even when the box is lower than a
  // line.
  const qsizetype kept = std::max<qsizetype>(1, std::min<qsizetype>(layout.lines.size(), box.height() / lineHeight));
  bool cut = kept < layout.lines.size();
  QStringList lines;
  for (qsizetype i = 0; i < kept; ++i) {
    QString line = layout.lines.at(i).text;
    const bool last = i == kept - 1;
    if (last && kept < layout.lines.size()) {
      // The dropped lines are marked at the end of the last kept one.
      while (!line.isEmpty() && line.back() == Blank) line.chop(1);
      line = LineFits(metrics, line + Ellipsis, box.width()) ? line + Ellipsis : ElideLine(metrics, line, box.width());
    } else if (!LineFits(metrics, line, box.width())) {
      line = ElideLine(metrics, line, box.width());
      cut = true;
    }
    lines << line;
  }
  return cut ? lines.join(QLatin1Char('\n')) : text;
}

QRect TextBoundsA(const GdiFont& font, const QString& text, const QRect& box, bool includeBoxEdges, unsigned format,
                  int vAlign, int hAlign) {
  // Counts overhanging ink and one extra pixel for each line, where TextBoundsW takes the plain
  // advance.
  return TextBoundsImpl(font, text, box, includeBoxEdges, format, vAlign, hAlign, true);
}

QRect TextBoundsW(const GdiFont& font, const QString& text, const QRect& box, bool includeBoxEdges, unsigned format,
                  int vAlign, int hAlign) {
  return TextBoundsImpl(font, text, box, includeBoxEdges, format, vAlign, hAlign, false);
}
