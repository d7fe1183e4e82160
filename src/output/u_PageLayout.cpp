#include "u_PageLayout.h"

#include <algorithm>
#include <cmath>

#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Math.h"
#include "deck/u_PageColors.h"
#include "deck/u_PageGrid.h"

namespace {

// Passes of the centring loop: each pass that is not the last raises the
// margins to the larger request, which the next pass then keeps, so three
// passes settle every layout. The cap only guards against a mistake.
constexpr int kMaxLayoutPasses = 10;

// Cards across (or down) a length between a leading and a trailing margin.
// With a leading margin the cards are counted so that the trailing gap may
// fall into the trailing margin; without one, every card takes its gap.
int CountAcross(double lead, double trail, double card, double gap, double paper) {
  const double length = paper - (lead + trail);
  if (lead != 0) return ItemsThatFit(true, trail != 0, card, gap, length);
  const double step = card + gap;
  if (!(step > 0) || !std::isfinite(length)) return 0;
  return int(std::clamp<double>(std::trunc(length / step), 0, kMaxCardsAcross + 1));
}

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

double CmToReport(double cm) {
  return double(float(cm * kReportUnitsPerCm));
}

QList<int> CardNumbers(int count) {
  QList<int> cards;
  cards.reserve(std::max(count, 0));
  for (int n = 1; n <= count; ++n) cards.append(n);
  return cards;
}

TLayoutResult TPageLayout::SetupLayout(const TPageSetup& setup) {
  *this = TPageLayout();
  setup_ = setup;
  TLayoutResult result;
  const TPageSetup& s = setup;

  if (!AllFinite({s.CardWidth, s.CardHeight, s.PageWidth, s.PageHeight, s.MarginLeft.value_or(0),
                  s.MarginRight.value_or(0), s.MarginTop.value_or(0), s.MarginBottom.value_or(0), s.MarginOddH,
                  s.MarginOddV, s.MarginEvenH, s.MarginEvenV, s.GapH, s.GapV, s.GapMarkSize, s.BorderMarkSize,
                  s.BorderGuideOffsetX, s.BorderGuideOffsetY, s.BorderGapOffsetX, s.BorderGapOffsetY,
                  s.BorderGuideThickness, s.PageEdgeLeft, s.PageEdgeRight, s.PageEdgeTop, s.PageEdgeBottom})) {
    result.Error = QStringLiteral("The page settings hold a value that is not a number");
    return result;
  }
  // A trim that is not a number, negative or eats the card is refused too.
  if (!(s.CardWidth - 2 * s.Trim > 0) || !(s.CardHeight - 2 * s.Trim > 0) || !(s.Trim >= 0)) {
    result.Error = QStringLiteral("The card width and height must be greater than zero");
    return result;
  }
  if (s.Sheet) return SetupSheet(result);
  if (!(s.PageWidth > 0) || !(s.PageHeight > 0)) {
    result.Error = QStringLiteral("The page width and height must be greater than zero");
    return result;
  }

  // Paper: a landscape code exchanges width and height.
  paperW_ = CmToReport(s.PageWidth);
  paperH_ = CmToReport(s.PageHeight);
  if (s.PagePortrait == 0) std::swap(paperW_, paperH_);

  cardW_ = CmToReport(s.CardWidth - 2 * s.Trim);
  cardH_ = CmToReport(s.CardHeight - 2 * s.Trim);
  gapH_ = CmToReport(s.GapH);
  gapV_ = CmToReport(s.GapV);
  const double W = cardW_, H = cardH_, gh = gapH_, gv = gapV_;

  // The requests as they came: centring never puts a margin below what was
  // asked for.
  auto request = [](std::optional<double> cm) { return CmToReport(cm.value_or(kMarginNotGivenRequestCm)); };
  const double reqL = request(s.MarginLeft), reqR = request(s.MarginRight);
  const double reqT = request(s.MarginTop), reqB = request(s.MarginBottom);
  borderOffH_ = CmToReport(s.BorderGuideOffsetX);
  borderOffV_ = CmToReport(s.BorderGuideOffsetY);

  auto given = [](std::optional<double> cm) { return CmToReport(cm.value_or(kMarginNotGivenCm)); };
  double L = s.PageCenterH ? 0 : given(s.MarginLeft);
  double R = s.PageCenterH ? 0 : given(s.MarginRight);
  double T = s.PageCenterV ? 0 : given(s.MarginTop);
  double B = s.PageCenterV ? 0 : given(s.MarginBottom);

  // Every column and row is a card plus its gap, so the trailing gap of the
  // last one is taken out of the far margin.
  if (gh > 0) {
    if (gh > R) {
      overrideOn_ = true;
      overrideW_ = R;
      R = 0;
    } else {
      R -= gh;
    }
  }
  if (gv > 0) B = gv > B ? 0 : B - gv;

  if (s.PageEdgeEnabled) {
    edgeL_ = CmToReport(s.PageEdgeLeft);
    edgeR_ = CmToReport(s.PageEdgeRight);
    edgeT_ = CmToReport(s.PageEdgeTop);
    edgeB_ = CmToReport(s.PageEdgeBottom);
  }
  gapOffH_ = CmToReport(s.BorderGapOffsetX);
  gapOffV_ = CmToReport(s.BorderGapOffsetY);
  thickness_ = CmToReport(s.BorderGuideThickness);

  bool tooWide = false, tooHigh = false, tooManyAcross = false, tooManyDown = false;
  auto clampCount = [](int n, bool& tooBig, bool& tooMany) {
    if (n < 1) {
      tooBig = true;
      return 1;
    }
    if (n > kMaxCardsAcross) {
      tooMany = true;
      return kMaxCardsAcross;
    }
    return n;
  };

  // Centres `count` cards in the paper length between the current margins
  // (and the edges with flag D). Returns false when a margin fell under its
  // request: both margins are then raised to the larger request and the
  // layout runs again.
  auto centre = [](double paper, double& lo, double& hi, double edgeLo, double edgeHi, double step, double gap,
                   int count, double& setLo, double& setHi, double reqLo, double reqHi) {
    const double avail = paper - lo - hi - edgeLo - edgeHi;
    // The division can count one card fewer than the layout placed (the last
    // card needs no trailing gap); centring the block that is really laid
    // out keeps it clear of both margins alike.
    int n = step > 0 ? int(std::clamp<double>(std::trunc(avail / step), 0, kMaxCardsAcross)) : 0;
    n = std::max(n, count);
    const double rest = avail - step * n;
    lo = lo + edgeLo + rest / 2 + gap / 2;
    hi = hi + edgeHi + rest / 2 - gap / 2;
    if (lo < reqLo || hi + gap < reqHi) {
      const double larger = std::max(reqLo, reqHi);
      if (setLo != larger || setHi != larger) {
        setLo = larger;
        setHi = larger;
        return false;
      }
    }
    return true;
  };

  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    columns_ = clampCount(CountAcross(L, R, W, gh, paperW_), tooWide, tooManyAcross);
    rows_ = clampCount(CountAcross(T, B, H, gv, paperH_), tooHigh, tooManyDown);
    left_ = L;
    right_ = R;
    top_ = T;
    bottom_ = B;
    bool done = true;
    if (s.PageCenterH) {
      const bool d = s.PageCenterWithinEdges;
      done = centre(paperW_, left_, right_, d ? edgeL_ : 0, d ? edgeR_ : 0, W + gh, gh, columns_, L, R, reqL, reqR);
      if (right_ < gh) {
        overrideOn_ = true;
        overrideW_ = left_;
      } else {
        overrideOn_ = false;
      }
    }
    if (s.PageCenterV) {
      const bool d = s.PageCenterWithinEdges;
      const bool vdone = centre(paperH_, top_, bottom_, d ? edgeT_ : 0, d ? edgeB_ : 0, H + gv, gv, rows_, T, B, reqT, reqB);
      done = done && vdone;
    }
    if (done) break;
  }

  if (tooWide)
    result.FitWarnings << QStringLiteral("Warning: the card width is greater than the page; one column is laid out");
  if (tooHigh)
    result.FitWarnings << QStringLiteral("Warning: the card height is greater than the page; one row is laid out");
  if (tooManyAcross || tooManyDown)
    result.FitWarnings << QStringLiteral("Warning: more than %1 cards across or down the page; %1 are laid out")
                              .arg(kMaxCardsAcross);

  PlaceGuides();

  // A header band takes the top margin's place, a footer band the bottom's.
  if (!s.Header.IsEmpty()) {
    headerH_ = top_;
    top_ = 0;
  }
  if (!s.Footer.IsEmpty()) {
    footerH_ = bottom_;
    bottom_ = 0;
  }

  oddH_ = CmToReport(s.MarginOddH);
  oddV_ = CmToReport(s.MarginOddV);
  evenH_ = CmToReport(s.MarginEvenH);
  evenV_ = CmToReport(s.MarginEvenV);
  offsetsH_ = oddH_ != 0 || evenH_ != 0;
  offsetsV_ = oddV_ != 0 || evenV_ != 0;

  result.Ok = true;
  return result;
}

void TPageLayout::PlaceGuides() {
  const TPageSetup& s = setup_;
  borderGuide_ = {s.BorderGuideStyle, s.BorderGuideColor, CmToReport(s.BorderMarkSize)};
  gapGuide_ = {s.GapGuideStyle, s.GapGuideColor, CmToReport(s.GapMarkSize)};
  AddGuideAxis(true, left_, columns_, cardW_, gapH_, borderOffH_);
  AddGuideAxis(false, top_, rows_, cardH_, gapV_, borderOffV_);
}

// Border guides at both edges of every card (moved inwards by the guide
// offset), gap guides in the middle of every gap; for columns also the
// left edge of every column.
void TPageLayout::AddGuideAxis(bool columns, double start, int count, double card, double gap, double offset) {
  QList<TGuidePos>& list = columns ? colGuides_ : rowGuides_;
  const QChar lead = columns ? u'L' : u'T', trail = columns ? u'R' : u'B', middle = columns ? u'C' : u'M';
  const bool border = borderGuide_.Type != gtNone;
  const bool gapGuide = setup_.GapLine && gapGuide_.Type != gtNone;
  auto add = [&](double pos, QChar label, const TObjGuide& guide) { list.append({Round(pos), label, guide}); };

  double x = start;
  if (border) add(x + offset, lead, borderGuide_);
  for (int i = 1; i <= count; ++i) {
    if (border) add(x + card - offset, trail, borderGuide_);
    if (gapGuide && i < count) add(x + card + gap / 2, middle, gapGuide_);
    if (border && i < count) {
      if (gap != 0)
        add(x + card + gap + offset, lead, borderGuide_);
      else if (offset != 0)
        add(x + card + offset, lead, borderGuide_);
    }
    if (columns) colPos_.append(x);
    x += card + gap;
  }
}

bool TPageLayout::CardFitsWidth() const {
  if (HasSheet()) return true;
  return paperW_ - left_ - right_ >= cardW_;
}

bool TPageLayout::CardFitsHeight() const {
  // The header and footer bands stand in the margins they replaced, so they
  // are not room for cards.
  if (HasSheet()) return true;
  return paperH_ - top_ - bottom_ - headerH_ - footerH_ >= cardH_ + gapV_;
}

TPagePlan TPageLayout::Paginate(const QList<int>& cards) const {
  TPagePlan plan;
  const int perPage = std::max(1, CardsPerPage());
  const QString& breaks = setup_.PageBreakValues;
  QString previous;
  for (int card : cards) {
    const QString value = breaks.isEmpty() ? QString() : PickSequenceItem(QString(), breaks, card, false);
    const bool breakHere = !plan.Pages.isEmpty() && value != previous;
    if (plan.Pages.isEmpty() || plan.Pages.last().size() >= perPage || breakHere) plan.Pages.append(QList<int>());
    plan.Pages.last().append(card);
    previous = value;
  }
  // An empty store still gives a sheet with its decorations.
  if (plan.Pages.isEmpty()) plan.Pages.append(QList<int>());
  return plan;
}

double TPageLayout::PageOffsetH(int page) const {
  if (!offsetsH_) return 0;
  return page % 2 == 1 ? oddH_ : evenH_;
}

double TPageLayout::PageOffsetV(int page) const {
  if (!offsetsV_) return 0;
  return page % 2 == 1 ? oddV_ : evenV_;
}

double TPageLayout::MirrorShift(int page) const {
  // On a mirrored even page the block of cards stands as far from the left
  // paper edge as it stands from the right edge on odd pages.
  if (!setup_.PageMirrorMargins || page % 2 == 1) return 0;
  return right_ - left_ + gapH_;
}

QList<double> TPageLayout::PageColumnPositions(int page) const {
  const double shift = MirrorShift(page) + PageOffsetH(page);
  QList<double> positions;
  positions.reserve(colPos_.size());
  for (double x : colPos_) positions.append(x + shift);
  return positions;
}

double TPageLayout::PageRowTop(int page) const {
  return headerH_ + top_ + PageOffsetV(page);
}

QRectF TPageLayout::CardRect(int page, int slot) const {
  if (HasSheet()) return SheetCardRect(slot);
  const int c = std::max(1, columns_);
  const double x = colPos_.value(slot % c) + MirrorShift(page) + PageOffsetH(page);
  const double y = PageRowTop(page) + (slot / c) * (cardH_ + gapV_);
  return QRectF(x, y, cardW_, cardH_);
}

TColor TPageLayout::PaperColorOfPage(int page, int pageCount) const {
  return ColorOfPage(setup_.PaperColor, page, pageCount);
}

TColor TPageLayout::EdgeColorOfPage(int page, int pageCount) const {
  return ColorOfPage(setup_.PageEdgeEnabled ? setup_.PageEdgeColor : QStringLiteral("#FFFFFF"), page, pageCount);
}
