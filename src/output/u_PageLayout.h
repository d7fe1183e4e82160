#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/u_TColor.h"

struct TSheetLayout;

// Page layout for printing, PDF files and page images: how many cards go
// across and down a sheet, where the margins end up after centring, where
// every card of every page sits, and which guides and decorations each page
// carries. Pure arithmetic: the result is a list of drawing commands per page
// that PagePainter (src/platform) plays onto a PDF writer, a printer or an
// image.
//
// Units: the deck's lengths come in centimetres; everything on the page side
// is in report units, thousandths of a millimetre (centimetres x 10000),
// with y growing downwards from the paper's top left corner.

inline constexpr double kReportUnitsPerCm = 10000.0;
inline constexpr double kReportUnitsPerInch = 25400.0;

// Centimetres to report units, held at single precision as the report keeps
// them (29.7 cm is exactly 297000, not 296999.99999999994).
double CmToReport(double cm);

// Guideline type codes shared by BORDER and GAP.
enum TGuideType : int {
  gtNone = 0,
  gtSolid = 1,
  gtDotted = 2,
  gtDashed = 3,
  gtMark = 4,
  gtMarkDot = 5,
  gtMarkDash = 6,
  gtCross = 7,
  gtCrossDot = 8,
  gtCrossDash = 9,
  gtLine = 10,
  gtLineDot = 11,
  gtLineDash = 12,
};

// Which half of the sheet keeps its guides (PAGE flags T, B, L, R).
enum TGuideHalf : int { ghNone = 0, ghTop = 1, ghBottom = 2, ghLeft = 3, ghRight = 4 };

// One PAGESHAPE entry: lines and shapes in a box, centimetres on the page.
struct TPageShape {
  QString Flags;  // letters read left to right, see PageCommands
  double Top = 0, Left = 0, Height = 0, Width = 0;
  TColor Color;
  QString Range;  // pages it is drawn on; empty = every page
};

// One PAGETEXT entry: a one-line text centred in a box, centimetres on the page.
struct TPageText {
  QString Flags;  // E: odd pages only, O: even pages only
  double Top = 0, Left = 0, Height = 0, Width = 0;
  TColor FontColor;
  QString Text;
  int FontSize = 10;  // points
  QString FontName = QStringLiteral("Arial");
  int FontStyle = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  double Angle = 0;   // degrees, counter-clockwise
};

// One HEADER or FOOTER text with its page variables ({P}, {N}, {D}, {T}).
struct TPageLabel {
  QString Text;
  QString Range{};  // pages it shows on; empty = every page
  QString FontName = QStringLiteral("Arial");
  int FontSize = 10;  // points
  int FontStyle = 0;  // bits as TPageText
  TColor FontColor{};
};

// The three label lists of the header or of the footer band.
struct TPageBand {
  QList<TPageLabel> Left, Center, Right;
  bool IsEmpty() const { return Left.isEmpty() && Center.isEmpty() && Right.isEmpty(); }
};

// Everything the layout reads from the deck. Lengths in centimetres; the
// defaults are the deck's page defaults.
struct TPageSetup {
  double CardWidth = 6, CardHeight = 9;
  // The bleed cut off each side of every card: the cards are laid out at
  // their trim size (CardWidth - 2 Trim by CardHeight - 2 Trim).
  double Trim = 0;
  double PageWidth = 21, PageHeight = 29.7;
  int PagePortrait = 1;  // PAGE orientation code: 0 landscape, anything else portrait
  // Left unset: not given, 1 cm (0 with centring in that direction).
  std::optional<double> MarginLeft, MarginRight, MarginTop, MarginBottom;
  double MarginOddH = 0, MarginOddV = 0, MarginEvenH = 0, MarginEvenV = 0;
  double GapH = 0, GapV = 0;

  // GAP: a guideline in the middle of the gaps.
  bool GapLine = false;
  bool GapFill = false;
  int GapGuideStyle = gtNone;
  QString GapGuideColor = QStringLiteral("#000000");
  double GapMarkSize = 0;
  // BORDER: guidelines along the card edges.
  int BorderGuideStyle = gtNone;
  QString BorderGuideColor = QStringLiteral("#000000");  // one or more "#RRGGBB" run together
  double BorderMarkSize = 0;
  double BorderGuideOffsetX = 0, BorderGuideOffsetY = 0;
  int BorderGuideCount = 0;  // k: each guide is a bundle of 2k + 1 lines
  double BorderGapOffsetX = 0, BorderGapOffsetY = 0;
  double BorderGuideThickness = 0;

  // PAGE flags.
  bool PageCenterH = false;           // H
  bool PageCenterV = false;           // V
  bool PageCenterWithinEdges = false; // D
  bool PageNoGuidesEven = false;      // E: guides on odd pages only
  bool PageNoGuidesOdd = false;       // O: guides on even pages only
  bool PageMirrorMargins = false;     // M
  bool PageEdgesOverGuides = false;   // U
  int PageGuideHalf = ghNone;

  QString PaperColor = QStringLiteral("#FFFFFF");  // a colour, or one per page as a "|" sequence
  bool PageEdgeEnabled = false;
  QString PageEdgeColor = QStringLiteral("#FFFFFF");
  double PageEdgeLeft = 0, PageEdgeRight = 0, PageEdgeTop = 0, PageEdgeBottom = 0;
  QString PageBreakValues;  // "|" sequence: a new page wherever the item changes

  QList<TPageShape> PageShapes;
  QList<TPageText> PageTexts;
  TPageBand Header, Footer;
  // PAGEIMAGE watermark.
  QString PageImageFile;
  bool PageImageProportional = false;
  bool PageImageSkipEven = false;
  bool PageImageSkipOdd = false;

  // PAGE=layout: a sheet layout places each card; the paper is the
  // layout's, and margins, gaps, guides and page offsets do not apply.
  std::shared_ptr<const TSheetLayout> Sheet;
};

// A guide record: what is drawn at one guide position.
struct TObjGuide {
  int Type = gtNone;
  QString Colors;   // colours of the bundle's lines, taken in turn
  double Size = 0;  // report units: mark, cross arm or line length
};

// A guide at one position across (rows) or along (columns) the sheet.
// Labels: "T"/"B" top and bottom card edge, "M" middle of a vertical gap;
// "L"/"R" left and right card edge, "C" middle of a horizontal gap.
struct TGuidePos {
  int Pos = 0;  // report units
  QChar Label;
  TObjGuide Guide;
};

enum class TPagePenStyle { Solid, Dot, Dash, DashDot, DashDotDot };

enum class TPageCmdKind {
  Fill,       // Rect filled with Color, no outline
  Line,       // From -> To
  Rectangle,  // Rect outlined with the pen, filled when Filled
  Ellipse,    // likewise, in Rect
  Card,       // the image of card Card (its part Source) stretched into Rect
  Text,       // Text in Rect, Align, clipped to Rect, rotated by Angle about its centre
  Watermark,  // the picture of file Text over Rect, centred; aspect kept with KeepAspect
};

// One drawing command of a page, in report units.
struct TPageCommand {
  TPageCmdKind Kind = TPageCmdKind::Fill;
  QRectF Rect;
  QPointF From, To;
  double Weight = 0;  // pen width; 0 = the thinnest line the device draws
  TColor Color;
  TPagePenStyle Pen = TPagePenStyle::Solid;
  bool Filled = true;
  int Card = 0;
  QString Text;
  QString FontName;
  int FontSize = 0;  // points
  int FontStyle = 0;
  int Align = 0;  // Qt::Alignment bits
  double Angle = 0;
  bool KeepAspect = false;
  // Card: the part of the card image drawn, as fractions of its width and
  // height; empty means the whole image.
  QRectF Source;
  // Card on a sheet layout: Rect is the card unturned, turned by Angle about
  // its centre (counter-clockwise) and flipped there.
  bool FlipH = false, FlipV = false;
};

// Which cards fall on which page: Pages[i] holds the card numbers of page
// i + 1 in slot order (slot n is row n / columns, column n % columns).
struct TPagePlan {
  QList<QList<int>> Pages;
  int PageCount() const { return int(Pages.size()); }
};

// What SetupLayout reports: false Ok means the setup was refused and nothing
// may be printed; warnings mean the layout was made but not as asked.
struct TLayoutResult {
  bool Ok = false;
  QString Error;
  QStringList Warnings;
  // A card wider or higher than the paper, one column or row laid out, or
  // more cards across or down than are laid out: validation gives these
  // once, so laying the pages out logs them not.
  QStringList FitWarnings;
};

// Receives the drawing commands of a page one by one, so that a page with
// very many guides is painted without holding all of them.
using TPageCommandSink = std::function<void(const TPageCommand&)>;

// HEADER/FOOTER texts after the page variables: the deck replaces labels and
// expressions with the page number as the current card.
using TPageTextSubstitute = std::function<QString(const QString& text, int page)>;

// Cards 1 .. count, the rows of a store that holds every card.
QList<int> CardNumbers(int count);

// Most cards laid across or down one sheet: a card of a few micrometres
// would otherwise keep the page painting for hours. (The most lines of a
// guide bundle are MaxGuideCount, u_Limits.h: validation warns of more.)
inline constexpr int kMaxCardsAcross = 100;

class TPageLayout {
public:
  // Lays the page out (page size, margins, centring, guides, bands). A card
  // or page size that is not positive is refused; a card that does not fit
  // still gets one column and one row, with a warning.
  TLayoutResult SetupLayout(const TPageSetup& setup);

  // Sheet geometry after the layout, report units.
  double PaperWidth() const { return paperW_; }
  double PaperHeight() const { return paperH_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int CardsPerPage() const { return columns_ * rows_; }
  double CardWidth() const { return cardW_; }
  double CardHeight() const { return cardH_; }
  double GapH() const { return gapH_; }
  double GapV() const { return gapV_; }
  // Margins as the printer setup holds them after the layout (the top is 0
  // when a header band takes its place, the bottom 0 under a footer band).
  double MarginLeft() const { return left_; }
  double MarginRight() const { return right_; }
  double MarginTop() const { return top_; }
  double MarginBottom() const { return bottom_; }
  double HeaderHeight() const { return headerH_; }
  double FooterHeight() const { return footerH_; }
  bool RightOverride() const { return overrideOn_; }
  double RightOverrideWidth() const { return overrideW_; }
  // Left edges of the columns on an odd page without offsets.
  const QList<double>& ColumnPositions() const { return colPos_; }
  const QList<TGuidePos>& RowGuides() const { return rowGuides_; }
  const QList<TGuidePos>& ColumnGuides() const { return colGuides_; }

  const TPageSetup& Setup() const { return setup_; }

  // The printable width and height hold one card (and its vertical gap).
  bool CardFitsWidth() const;
  bool CardFitsHeight() const;

  // Cards on pages, in the order given, with the page breaks of the setup.
  TPagePlan Paginate(const QList<int>& cards) const;

  // Per page (1-based): left edges of the columns after odd/even offsets
  // and mirroring, and the top of the first row.
  QList<double> PageColumnPositions(int page) const;
  double PageRowTop(int page) const;
  // Where slot `slot` (0-based) of the page lies.
  QRectF CardRect(int page, int slot) const;
  // The mirror shift of an even page (0 on odd pages or without mirroring).
  double MirrorShift(int page) const;

  TColor PaperColorOfPage(int page, int pageCount) const;
  TColor EdgeColorOfPage(int page, int pageCount) const;
  // "{P}", "{N}", "{D}", "{T}" in any case replaced, then the deck's
  // substitution with the page as the current card.
  static QString ExpandPageLabelText(const QString& text, int page, int pageCount,
                                     const TPageTextSubstitute& substitute);

  // Every drawing command of one page in painting order: paper colour, page
  // edges under the cards, header and footer texts, cards, guides, page
  // shapes, page texts, watermark, page edges over the guides.
  void VisitPageCommands(const TPagePlan& plan, int page, const TPageTextSubstitute& substitute,
                         const TPageCommandSink& sink) const;
  QList<TPageCommand> PageCommands(const TPagePlan& plan, int page,
                                   const TPageTextSubstitute& substitute = {}) const;

  // The guides of one page only (rows, then columns), in report units.
  void VisitGuideCommands(int page, const TPageCommandSink& sink) const;
  QList<TPageCommand> GuideCommands(int page) const;

  // A sheet layout places the cards (PAGE=layout).
  bool HasSheet() const { return setup_.Sheet != nullptr; }

private:
  TLayoutResult SetupSheet(TLayoutResult result);
  QRectF SheetCardRect(int slot) const;
  void SheetCardTurn(int slot, TPageCommand& c) const;
  // The cut lines of a sheet layout drawn beneath the cards (over == false)
  // or over them and in the margins (over == true).
  void AddSheetCuts(const TPageCommandSink& out, bool over) const;

  // One guide's geometry: `pos` and `middle` on the axis across the guide,
  // the rest along it. Half codes: the guide is dropped below `middle` with
  // keepAbove and above it with keepBelow; marks likewise with markAbove
  // and markBelow against alongMiddle.
  struct TGuideAxes {
    bool across = true;  // a horizontal guide (a row's): it runs along x
    int pos = 0;
    int keepAbove = 0, keepBelow = 0, middle = 0;
    double length = 0;
    int markAbove = 0, markBelow = 0, alongMiddle = 0;
    double gapOffset = 0;
    double leadWidth = 0, trailStart = 0, trailWidth = 0;  // the margin marks
    const QList<TGuidePos>* marks = nullptr;  // guides of the other direction
    double shift = 0;                         // added to their positions
    double gap = 0, borderOffset = 0;
    QChar leadLabel, gapLabel, trailLabel;
  };

  void PlaceGuides();
  void AddGuideAxis(bool columns, double start, int count, double card, double gap, double offset);
  void DrawGuide(const TPageCommandSink& out, const TGuideAxes& axes, const TObjGuide& guide) const;
  void DrawHorizontalGuide(const TPageCommandSink& out, const TGuidePos& row, int y, int shift, int page) const;
  void DrawVerticalGuide(const TPageCommandSink& out, const TGuidePos& col, int x, int shift, int page) const;
  int HorizontalMiddle(int page) const;
  int VerticalMiddle(int page) const;
  double GuideLinePos(int pos, double thickness, int j) const;
  double PageOffsetH(int page) const;
  double PageOffsetV(int page) const;
  void AddDecorations(const TPageCommandSink& out, const TPagePlan& plan, int page) const;
  void AddBandTexts(const TPageCommandSink& out, const TPageBand& band, const QRectF& rect, int page,
                    int pageCount, const TPageTextSubstitute& substitute) const;
  void AddPageEdges(const TPageCommandSink& out, int page, int pageCount) const;

  TPageSetup setup_;
  double paperW_ = 0, paperH_ = 0;
  double cardW_ = 0, cardH_ = 0, gapH_ = 0, gapV_ = 0;
  int columns_ = 1, rows_ = 1;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  double headerH_ = 0, footerH_ = 0;
  bool overrideOn_ = false;
  double overrideW_ = 0;
  double oddH_ = 0, oddV_ = 0, evenH_ = 0, evenV_ = 0;
  bool offsetsH_ = false, offsetsV_ = false;
  double borderOffH_ = 0, borderOffV_ = 0, gapOffH_ = 0, gapOffV_ = 0, thickness_ = 0;
  double edgeL_ = 0, edgeR_ = 0, edgeT_ = 0, edgeB_ = 0;
  QList<double> colPos_;
  QList<TGuidePos> rowGuides_, colGuides_;
  TObjGuide borderGuide_, gapGuide_;
};
