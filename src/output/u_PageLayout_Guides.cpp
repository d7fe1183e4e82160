// The page's commands: cut guides, paper colour, page edges, page shapes and
// texts, the watermark and the header and footer texts.

#include <algorithm>

#include <QDate>
#include <QLocale>
#include <QTime>

#include "foundation/u_Function_Range.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "deck/u_PageColors.h"
#include "output/u_PageLayout.h"

namespace {

// Lines of page shapes: 0.75 point, the line weight a page line gets when
// none is given.
constexpr double kShapeLineWeight = 0.75 / 72.0 * kReportUnitsPerInch;

// Types 5, 8, 11 are dotted and 6, 9, 12 dashed (the three families MARK,
// CROSS and LINE come in that order); 2 and 3 are the dotted and dashed
// page-wide lines.
TPagePenStyle GuidePen(int type) {
  // The families follow each other in steps of three, so the distance from gtMark modulo 3 gives
  // the style: gtMark + 4 leaves 1, dotted, and gtMark + 8 leaves 2, dashed. This holds only while
  // the constants stay consecutive in that order.
  if (type >= gtMark && type <= gtLineDash) {
    switch ((type - gtMark) % 3) {
      case 1: return TPagePenStyle::Dot;
      case 2: return TPagePenStyle::Dash;
      default: return TPagePenStyle::Solid;
    }
  }
  if (type == gtDotted) return TPagePenStyle::Dot;
  if (type == gtDashed) return TPagePenStyle::Dash;
  return TPagePenStyle::Solid;
}

// Every type outside the run from gtMark to gtLineDash counts as page-wide, an unknown number too;
// GuidePen then gives it a solid pen unless it is gtDotted or gtDashed.
bool IsPageWide(int type) {
  return type < gtMark || type > gtLineDash;
}

TPageCommand LineCommand(QPointF from, QPointF to, double weight, TColor color, TPagePenStyle pen) {
  TPageCommand c;
  c.Kind = TPageCmdKind::Line;
  c.From = from;
  c.To = to;
  c.Weight = weight;
  c.Color = color;
  c.Pen = pen;
  return c;
}

TPageCommand FillCommand(const QRectF& rect, TColor color) {
  TPageCommand c;
  c.Kind = TPageCmdKind::Fill;
  c.Rect = rect;
  c.Color = color;
  return c;
}

// Centimetres of a page shape or text box to report units, rounded.
QRectF BoxOf(double left, double top, double width, double height) {
  // Each of the four values is rounded by itself, so left plus width can differ by a unit from the
  // rounded right edge.
  return QRectF(Round(left * kReportUnitsPerCm), Round(top * kReportUnitsPerCm), Round(width * kReportUnitsPerCm),
                Round(height * kReportUnitsPerCm));
}

// Replaces every `key` found in the upper-cased text, so that "{p}" counts
// as "{P}".
void ReplaceVariable(QString& text, const QString& key, const QString& value) {
  // The key must be given in upper case. The search goes on behind the inserted value, so a value
  // that holds the key itself is not replaced again, and the upper-cased copy is made anew because
  // each replacement moves the text behind it.
  for (qsizetype at = UpperCase(text).indexOf(key); at >= 0; at = UpperCase(text).indexOf(key, at + value.size()))
    text.replace(at, key.size(), value);
}

}  // namespace

// Line j of a bundle: thick lines lie side by side, centred on the guide;
// lines without a thickness 0.1 mm apart.
double TPageLayout::GuideLinePos(int pos, double thickness, int j) const {
  if (thickness != 0) return Round(thickness * j + pos - thickness / 2);
  return pos + 100.0 * j - 50;
}

// Halfway down the card area, without the gap counted after the last row. The page's offset is
// added to the top and taken from the bottom, so it cancels in the difference and moves the middle
// by exactly its own amount.
int TPageLayout::VerticalMiddle(int page) const {
  const double top = headerH_ + top_ + PageOffsetV(page);
  const double bottom = footerH_ + bottom_ - PageOffsetV(page);
  return Round((paperH_ - (bottom + top) - gapV_) / 2 + top);
}

int TPageLayout::HorizontalMiddle(int page) const {
  const bool mirrored = setup_.PageMirrorMargins && page % 2 == 0;
  const double offset = PageOffsetH(page);
  // The margins change sides and the extra gap now lies before the cards, so it is added instead
  // of subtracted. With paper 1000, left 150, right 50, gap 20 and no offset, a plain page gives
  // 540 and a mirrored one 460, its exact mirror image.
  if (mirrored) return Round((paperW_ - (right_ + left_) + gapH_) / 2 + right_ + offset);
  return Round((paperW_ - (right_ + left_) - gapH_) / 2 + left_ + offset);
}

// One guide as a bundle of lines: the guide itself at `pos` across the other
// axis, and along it the page-wide line or the margin marks with the crosses
// or short lines at the card edges of the other direction. Horizontal and
// vertical guides are the same drawing with the axes exchanged.
void TPageLayout::DrawGuide(const TPageCommandSink& out, const TGuideAxes& a, const TObjGuide& guide) const {
  const int half = setup_.PageGuideHalf;
  // Above and below mean larger and smaller positions. One setting drops the guides before the
  // middle, the other those after it; a guide exactly on the middle is kept by both.
  if ((half == a.keepAbove && a.pos < a.middle) || (half == a.keepBelow && a.pos > a.middle)) return;
  // The count is the number of extra lines on each side, so k gives 2k + 1 lines and 0 gives the
  // guide alone. A negative count draws nothing.
  const int k = std::min(setup_.BorderGuideCount, MaxGuideCount);
  if (k < 0) return;
  const int type = guide.Type;
  const double z = guide.Size, t = thickness_, d = a.gapOffset, s = a.shift, gap = a.gap;
  const int m = a.alongMiddle;
  const TPagePenStyle pen = GuidePen(type);

  for (int j = -k; j <= k; ++j) {
    // Thick lines are drawn from their centre.
    const double p = GuideLinePos(a.pos, t, j) + t / 2;
    const TColor color = GuideLineColor(guide.Colors, j + k);
    // Takes a start and a length along the guide and puts p on the other axis, which is all that
    // tells the two directions apart. Lengths of zero or less are dropped here, so the clipping
    // below may leave a negative length.
    auto line = [&](double from, double length) {
      if (!(length > 0)) return;
      const QPointF start = a.across ? QPointF(from, p) : QPointF(p, from);
      const QPointF end = a.across ? QPointF(from + length, p) : QPointF(p, from + length);
      out(LineCommand(start, end, t, color, pen));
    };
    // A page-wide line has no marks: it is drawn whole, or under a half setting from the middle on
    // or up to it, and the rest of the loop is skipped.
    if (IsPageWide(type)) {
      if (half == a.markAbove)
        line(m, m);
      else if (half == a.markBelow)
        line(0, m);
      else
        line(0, a.length);
      continue;
    }
    // Marks in both margins, moved outwards by the gap offset.
    if (half != a.markAbove) line(0 - d, a.leadWidth);
    if (half != a.markBelow) line(a.trailStart + d, a.trailWidth);
    // Relies on the order of the type constants: the plain marks come before the crosses, and the
    // crosses before the short lines.
    if (type < gtCross) continue;
    for (const TGuidePos& mark : *a.marks) {
      // The list holds positions before any page shift, so the shift along this guide is added
      // here.
      const double v = mark.Pos + s;
      // Leaves out a mark whose reach ends before the kept half; the next line does the same for
      // the other half. One that straddles the middle goes on to be cut.
      if (half == a.markAbove && Round(z + v) < m) continue;
      if (half == a.markBelow && Round(v - z) > m) continue;
      double from = 0, length = 0;
      if (type <= gtCrossDash) {
        // Without gap filling a cross reaches z to both sides. With it, the arm towards a gap
        // spans the gap instead: for v = 1000, z = 300 and gap 200, the leading edge gives 800 to
        // 1300, a gap's middle 900 to 1100, and other edges 700 to 1200.
        if (!setup_.GapFill) {
          from = v - z;
          length = 2 * z;
        } else if (mark.Label == a.leadLabel) {
          from = v - gap;
          length = z + gap;
        } else if (mark.Label == a.gapLabel) {
          from = v - gap / 2;
          length = gap;
        } else {
          from = v - z;
          length = z + gap;
        }
        // Clipped to the half that keeps its marks.
        if (half == a.markAbove && from < m) {
          // With the middle at 1000, a line from 900 of length 300 becomes one from 1000 of length
          // 200. The length must be cut before the start is moved, as it is worked out from the
          // old start.
          length -= m - from;
          from = m;
        }
        if (half == a.markBelow && from + length > m) length = m - from;
      } else if (mark.Label == a.leadLabel) {
        // Short lines stand only at the two outer edges, as mirror images of each other. With v =
        // 1000, border offset 50, gap 200 and z = 300, the leading one runs from 850 to 1250 and
        // the trailing one from 750 to 1150.
        from = v - a.borderOffset - gap / 2;
        length = z + gap / 2;
      } else if (mark.Label == a.trailLabel) {
        from = v + a.borderOffset - z;
        length = z + gap / 2;
      } else {
        continue;
      }
      line(from, length);
    }
  }
}

// A guide across the sheet at y (a card row's edge or a gap's middle), with
// its marks at the column guides.
void TPageLayout::DrawHorizontalGuide(const TPageCommandSink& out, const TGuidePos& row, int y, int shift,
                                      int page) const {
  // Pages count from 1, so the mirrored ones are 2, 4 and so on.
  const bool mirrored = setup_.PageMirrorMargins && page % 2 == 0;
  const double gh = gapH_;
  TGuideAxes a;
  a.across = true;
  a.pos = y;
  a.keepAbove = ghTop;
  a.keepBelow = ghBottom;
  a.middle = VerticalMiddle(page);
  a.length = paperW_;
  a.alongMiddle = HorizontalMiddle(page);
  a.markAbove = ghLeft;
  a.markBelow = ghRight;
  a.gapOffset = gapOffH_;
  // The left margin mark reaches the cards; on mirrored pages that is the
  // right margin's width.
  a.leadWidth = !mirrored ? left_ : (overrideOn_ ? overrideW_ : right_ + gh);
  // The right margin's mark also covers the gap counted after the last column: with paper 1000,
  // right margin 80 and gap 20 it starts at 900 and is 100 wide. An override width stands in for
  // that sum on whichever side the right margin lies, so on mirrored pages it has gone into the
  // leading mark above.
  if (mirrored) {
    a.trailStart = paperW_ - left_;
    a.trailWidth = left_;
  } else if (overrideOn_) {
    a.trailStart = paperW_ - overrideW_;
    a.trailWidth = overrideW_;
  } else {
    a.trailStart = paperW_ - (right_ + gh);
    a.trailWidth = right_ + gh;
  }
  // A guide across the sheet meets the columns, so its marks, gap, border offset and labels are
  // those of the column guides. The shift is the horizontal one; y already holds the vertical one.
  a.marks = &colGuides_;
  a.shift = shift;
  a.gap = gh;
  a.borderOffset = borderOffH_;
  a.leadLabel = u'L';
  a.gapLabel = u'C';
  a.trailLabel = u'R';
  DrawGuide(out, a, row.Guide);
}

// A guide down the sheet at x, with its marks at the row guides.
void TPageLayout::DrawVerticalGuide(const TPageCommandSink& out, const TGuidePos& col, int x, int shift,
                                    int page) const {
  // The offset lengthens the mark at one end and shortens the one at the other by the same amount,
  // so both still end at the cards. The header is counted in here, while the footer is added to
  // the trailing mark further down.
  const double top = headerH_ + top_ + PageOffsetV(page);
  const double bottom = bottom_ - PageOffsetV(page);
  TGuideAxes a;
  a.across = false;
  a.pos = x;
  a.keepAbove = ghLeft;
  a.keepBelow = ghRight;
  a.middle = HorizontalMiddle(page);
  a.length = paperH_;
  a.alongMiddle = VerticalMiddle(page);
  a.markAbove = ghTop;
  a.markBelow = ghBottom;
  a.gapOffset = gapOffV_;
  a.leadWidth = top;
  // Start and width add up to the paper height, so before the gap offset is applied the mark ends
  // at the paper's edge.
  a.trailStart = paperH_ - (bottom + gapV_) - footerH_;
  a.trailWidth = bottom + gapV_ + footerH_;
  a.marks = &rowGuides_;
  a.shift = shift;
  a.gap = gapV_;
  a.borderOffset = borderOffV_;
  a.leadLabel = u'T';
  a.gapLabel = u'M';
  a.trailLabel = u'B';
  DrawGuide(out, a, col.Guide);
}

// Collects in a list what VisitGuideCommands hands out one by one; both give the same commands in
// the same order.
QList<TPageCommand> TPageLayout::GuideCommands(int page) const {
  QList<TPageCommand> list;
  VisitGuideCommands(page, [&list](const TPageCommand& c) { list.append(c); });
  return list;
}

void TPageLayout::VisitGuideCommands(int page, const TPageCommandSink& out) const {
  const bool odd = page % 2 == 1;
  if ((odd && setup_.PageNoGuidesOdd) || (!odd && setup_.PageNoGuidesEven)) return;
  // Guides follow the cards: the mirror shift and the page's offsets move
  // both alike, so that every cut mark stays on its card's edge.
  const int shiftH = Round(MirrorShift(page) + PageOffsetH(page));
  const int shiftV = Round(PageOffsetV(page));
  // Each guide gets the shift of its own axis in its position and the other axis's shift for its
  // marks. Exchanging the two would part the crosses from the card corners.
  for (const TGuidePos& row : rowGuides_) DrawHorizontalGuide(out, row, row.Pos + shiftV, shiftH, page);
  for (const TGuidePos& col : colGuides_) DrawVerticalGuide(out, col, col.Pos + shiftH, shiftV, page);
}

// Fills in the built-in variables first and calls the substitute last, so the substitute sees
// their values and not the keys: "{p}/{N}" on page 3 of 12 reaches it as "3/12". An unset
// substitute is allowed.
QString TPageLayout::ExpandPageLabelText(const QString& text, int page, int pageCount,
                                         const TPageTextSubstitute& substitute) {
  QString out = text;
  ReplaceVariable(out, QStringLiteral("{P}"), QString::number(page));
  ReplaceVariable(out, QStringLiteral("{N}"), QString::number(pageCount));
  ReplaceVariable(out, QStringLiteral("{D}"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
  // The time with seconds as the locale writes it, without the time zone
  // that Qt's long format appends.
  QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
  // Taking out the letter can leave a space at the end, which trimmed() removes below: "HH:mm:ss
  // t" becomes "HH:mm:ss".
  timeFormat.remove(u't');
  ReplaceVariable(out, QStringLiteral("{T}"), QLocale::system().toString(QTime::currentTime(), timeFormat.trimmed()));
  return substitute ? substitute(out, page) : out;
}

void TPageLayout::AddPageEdges(const TPageCommandSink& out, int page, int pageCount) const {
  const TColor color = EdgeColorOfPage(page, pageCount);
  double l = edgeL_, r = edgeR_;
  // The left and right widths belong to an odd page and change sides on mirrored even ones.
  if (setup_.PageMirrorMargins && page % 2 == 0) std::swap(l, r);
  // The top and bottom strips take the full width and the side strips only fit between them, so
  // the corners are not painted twice. With paper height 1000, top 50 and bottom 30, the sides are
  // 920 high.
  const double side = paperH_ - edgeT_ - edgeB_;
  if (edgeT_ != 0) out(FillCommand(QRectF(0, 0, paperW_, edgeT_), color));
  if (edgeB_ != 0) out(FillCommand(QRectF(0, paperH_ - edgeB_, paperW_, edgeB_), color));
  if (l != 0) out(FillCommand(QRectF(0, edgeT_, l, side), color));
  if (r != 0) out(FillCommand(QRectF(paperW_ - r, edgeT_, r, side), color));
}

void TPageLayout::AddBandTexts(const TPageCommandSink& out, const TPageBand& band, const QRectF& rect, int page,
                               int pageCount, const TPageTextSubstitute& substitute) const {
  const struct {
    const QList<TPageLabel>* labels;
    int align;
  } lists[] = {{&band.Left, Qt::AlignLeft}, {&band.Center, Qt::AlignHCenter}, {&band.Right, Qt::AlignRight}};
  // The three lists share one rectangle and differ only in their horizontal alignment.
  for (const auto& list : lists) {
    for (const TPageLabel& label : *list.labels) {
      // An empty range means every page. The same test that picks cards by number is used here
      // with the page number and page count.
      if (!label.Range.isEmpty() && !IsCardInRange(label.Range, page, pageCount)) continue;
      TPageCommand c;
      c.Kind = TPageCmdKind::Text;
      c.Rect = rect;
      c.Text = ExpandPageLabelText(label.Text, page, pageCount, substitute);
      c.FontName = label.FontName;
      c.FontSize = label.FontSize;
      c.FontStyle = label.FontStyle;
      c.Color = label.FontColor;
      c.Align = list.align | Qt::AlignVCenter;
      // Tested after the expansion, because a text made only of variables can turn out empty.
      if (!c.Text.isEmpty()) out(c);
    }
  }
}

void TPageLayout::AddDecorations(const TPageCommandSink& out, const TPagePlan& plan, int page) const {
  const int pageCount = plan.PageCount();
  const bool odd = page % 2 == 1;

  for (const TPageShape& shape : setup_.PageShapes) {
    const QString flags = UpperCase(shape.Flags);
    // The letters leave pages out: E skips the even pages and O the odd ones, so both together
    // hide the shape everywhere.
    if ((flags.contains(u'E') && !odd) || (flags.contains(u'O') && odd)) continue;
    // F keeps the shape to the first page and Q to the last, so both together show it only when
    // the plan has a single page.
    if ((flags.contains(u'F') && page != 1) || (flags.contains(u'Q') && page != pageCount)) continue;
    if (!shape.Range.isEmpty() && !IsCardInRange(shape.Range, page, pageCount)) continue;
    const QRectF box = BoxOf(shape.Left, shape.Top, shape.Width, shape.Height);
    const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
    // The fill and pen hold from the flag that sets them until the next one, and the lambdas read
    // them at the moment they draw.
    bool solid = true;
    TPagePenStyle pen = TPagePenStyle::Solid;
    auto line = [&](double x1, double y1, double x2, double y2) {
      out(LineCommand(QPointF(x1, y1), QPointF(x2, y2), kShapeLineWeight, shape.Color, pen));
    };
    auto figure = [&](TPageCmdKind kind) {
      TPageCommand c;
      c.Kind = kind;
      c.Rect = box;
      c.Weight = kShapeLineWeight;
      c.Color = shape.Color;
      c.Pen = pen;
      c.Filled = solid;
      out(c);
    };
    // The order of the flags matters: "MA" draws an unfilled rectangle, while "AM" draws a filled
    // one because M comes too late. "2T3B" gives a dotted top and a dashed bottom. The page
    // letters E, O, F and Q draw nothing here.
    for (QChar f : flags) {
      switch (f.unicode()) {
        case u'T': line(l, t, l + w, t); break;
        case u'B': line(l, t + h, l + w, t + h); break;
        case u'L': line(l, t, l, t + h); break;
        case u'R': line(l + w, t, l + w, t + h); break;
        case u'H': line(l, t + h / 2, l + w, t + h / 2); break;
        case u'V': line(l + w / 2, t, l + w / 2, t + h); break;
        case u'D': line(l, t, l + w, t + h); break;
        case u'G': line(l, t + h, l + w, t); break;
        case u'A': figure(TPageCmdKind::Rectangle); break;
        case u'I': figure(TPageCmdKind::Ellipse); break;
        case u'S': solid = true; break;
        case u'M': solid = false; break;
        case u'1': pen = TPagePenStyle::Solid; break;
        case u'2': pen = TPagePenStyle::Dot; break;
        case u'3': pen = TPagePenStyle::Dash; break;
        case u'4': pen = TPagePenStyle::DashDot; break;
        case u'5': pen = TPagePenStyle::DashDotDot; break;
        default: break;
      }
    }
  }

  for (const TPageText& text : setup_.PageTexts) {
    const QString flags = UpperCase(text.Flags);
    if ((flags.contains(u'E') && !odd) || (flags.contains(u'O') && odd)) continue;
    TPageCommand c;
    c.Kind = TPageCmdKind::Text;
    c.Rect = BoxOf(text.Left, text.Top, text.Width, text.Height);
    // The text goes out as written; the variables of header and footer labels are not filled in
    // here.
    c.Text = text.Text;
    c.FontName = text.FontName;
    c.FontSize = text.FontSize;
    c.FontStyle = text.FontStyle;
    c.Color = text.FontColor;
    c.Align = Qt::AlignCenter;
    c.Angle = text.Angle;
    out(c);
  }

  if (!setup_.PageImageFile.isEmpty() && !(odd && setup_.PageImageSkipOdd) && !(!odd && setup_.PageImageSkipEven)) {
    TPageCommand c;
    c.Kind = TPageCmdKind::Watermark;
    c.Rect = QRectF(0, 0, paperW_, paperH_);
    // For a watermark the text field carries the image file's name.
    c.Text = setup_.PageImageFile;
    c.KeepAspect = setup_.PageImageProportional;
    out(c);
  }
}

QList<TPageCommand> TPageLayout::PageCommands(const TPagePlan& plan, int page,
                                              const TPageTextSubstitute& substitute) const {
  QList<TPageCommand> list;
  VisitPageCommands(plan, page, substitute, [&list](const TPageCommand& c) { list.append(c); });
  return list;
}

void TPageLayout::VisitPageCommands(const TPagePlan& plan, int page, const TPageTextSubstitute& substitute,
                                    const TPageCommandSink& out) const {
  // Page numbers start at 1 while the plan's list starts at 0. A number outside the plan gives no
  // commands, which also guards the index into Pages below.
  if (page < 1 || page > plan.PageCount()) return;
  const int pageCount = plan.PageCount();

  const TColor paper = PaperColorOfPage(page, pageCount);
  // White is taken as the bare paper and gets no fill.
  if (paper != clWhite) out(FillCommand(QRectF(0, 0, paperW_, paperH_), paper));
  // The edges are sent once: here, before the cards, or as the very last step when they are to
  // cover the guides.
  if (setup_.PageEdgeEnabled && !setup_.PageEdgesOverGuides) AddPageEdges(out, page, pageCount);

  const double width = paperW_ - left_ - right_;
  if (headerH_ > 0 || !setup_.Header.IsEmpty())
    AddBandTexts(out, setup_.Header, QRectF(left_, top_ + PageOffsetV(page), width, headerH_), page, pageCount,
                 substitute);
  if (footerH_ > 0 || !setup_.Footer.IsEmpty())
    AddBandTexts(out, setup_.Footer, QRectF(left_, paperH_ - (bottom_ - PageOffsetV(page)) - footerH_, width, footerH_),
                 page, pageCount, substitute);

  // AddSheetCuts is called before and after the cards and returns at once in the call that does
  // not match the layout's setting, so the cut lines go out only once.
  if (HasSheet()) AddSheetCuts(out, false);
  const QList<int>& cards = plan.Pages[page - 1];
  for (int slot = 0; slot < cards.size(); ++slot) {
    TPageCommand c;
    c.Kind = TPageCmdKind::Card;
    c.Card = cards[slot];
    c.Rect = CardRect(page, slot);
    // Only a sheet layout turns or flips cards, and SheetCardTurn reads the layout without testing
    // for it, so the check has to come first.
    if (HasSheet()) SheetCardTurn(slot, c);
    if (setup_.Trim > 0) {
      // The source is given in fractions of the card: a width of 6 with a trim of 0.3 gives fx =
      // 0.05, so the middle 0.9 of the width is shown.
      const double fx = setup_.Trim / setup_.CardWidth, fy = setup_.Trim / setup_.CardHeight;
      c.Source = QRectF(fx, fy, 1 - 2 * fx, 1 - 2 * fy);
    }
    out(c);
  }

  if (HasSheet()) AddSheetCuts(out, true);
  // Guides follow the cards and decorations follow the guides, so a sink that paints in the order
  // received puts them on top.
  VisitGuideCommands(page, out);
  AddDecorations(out, plan, page);
  if (setup_.PageEdgeEnabled && setup_.PageEdgesOverGuides) AddPageEdges(out, page, pageCount);
}
