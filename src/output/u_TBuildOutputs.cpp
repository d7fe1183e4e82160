/*
 * Turns a built deck into its output files: PDF, DISPLAY sheets, SAVEPAGES images and animated
 * GIF. SetupLayout comes first: it lays the pages out and starts the two optional pipelines, which
 * then receive each picture through CardDrawn while the cards are drawn. Outputs made from whole
 * pages go another way: LayDeckOut makes a layout, DeckPages puts the rows of the card store on
 * it, and the painter fetches pictures from the store as it needs them. NeedsStoredPictures
 * decides whether the rows must keep their pictures for that. The copy methods share the work of
 * the pipelines with other runs of the program.
 */
#include "output/u_TBuildOutputs.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "deck/u_CardImageCodec.h"
#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_DeckRecords.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_TLog.h"
#include "output/PageOutput.h"
#include "output/PagePainter.h"
#include "output/u_CardFilePipeline.h"
#include "output/u_CardFileStyle.h"
#include "output/u_ImageFiles.h"
#include "output/u_PdfJobs.h"
#include "output/u_PdfPagePipeline.h"
#include "output/u_SaveDirective.h"
#include "output/u_SavePages.h"

namespace {

// A mark size text of GAP or BORDER in centimetres; empty means none. A
// size ending in "%" is that share of the card's width, as the corner marks
// of BORDER=MARK read it.
double MarkSizeCm(TLineContext& ctx, const QString& text) {
  TDeck& deck = ctx.Deck();
  const QString size = text.trimmed();
  if (size.isEmpty()) return 0;
  // The evaluation gets a copy of the counters, so the line's own values stay as they are.
  TarCounters counters = ctx.Values().Counters;
  // On a card 6 cm wide "10%" gives 6 * 10 / 100 = 0.6 cm. The percentage is taken of a width
  // already in centimetres, so this way needs no unit conversion.
  if (size.endsWith(QLatin1Char('%')))
    return deck.Geometry.CardWidth * EvalBracedExpression(size.chopped(1), counters) / 100;
  return ToCentimeters(deck.DeckUnit(), EvalBracedExpression(deck.UnitLengthsInDeckUnit(size), counters));
}

}  // namespace

// Collects the settings in a plain value, so the layout needs to know nothing of the deck.
// LayDeckOut and PageFitWarnings both start from it, which keeps the warnings in step with the
// pages really laid.
TPageSetup PageSetupFromDeck(TLineContext& ctx) {
  TDeck& deck = ctx.Deck();
  const TDeckGeometry& g = deck.Geometry;
  const TDeckPage& p = deck.Page;
  TPageSetup s;
  s.CardWidth = g.CardWidth;
  s.CardHeight = g.CardHeight;
  s.PageWidth = p.PageWidth;
  s.PageHeight = p.PageHeight;
  s.PagePortrait = p.PagePortrait;
  s.MarginLeft = p.MarginLeft;
  s.MarginRight = p.MarginRight;
  s.MarginTop = p.MarginTop;
  s.MarginBottom = p.MarginBottom;
  s.MarginOddH = p.MarginOddH;
  s.MarginOddV = p.MarginOddV;
  s.MarginEvenH = p.MarginEvenH;
  s.MarginEvenV = p.MarginEvenV;
  s.GapH = p.GapH;
  s.GapV = p.GapV;
  s.GapLine = p.GapLine;
  s.GapFill = p.GapFill;
  s.GapGuideStyle = p.GapGuideStyle;
  s.GapGuideColor = p.GapGuideColor;
  s.GapMarkSize = MarkSizeCm(ctx, p.GapMarkSize);
  s.BorderGuideStyle = p.BorderGuideStyle;
  s.BorderGuideColor = p.BorderGuideColor;
  s.BorderMarkSize = MarkSizeCm(ctx, p.BorderMarkSize);
  s.BorderGuideOffsetX = p.BorderGuideOffsetX;
  s.BorderGuideOffsetY = p.BorderGuideOffsetY;
  s.BorderGuideCount = p.BorderGuideCount;
  s.BorderGapOffsetX = p.BorderGapOffsetX;
  s.BorderGapOffsetY = p.BorderGapOffsetY;
  s.BorderGuideThickness = p.BorderGuideThickness;
  s.PageCenterH = p.PageCenterH;
  s.PageCenterV = p.PageCenterV;
  s.PageCenterWithinEdges = p.PageCenterIgnoreEdges;
  s.PageNoGuidesEven = p.PageNoGuidesEven;
  s.PageNoGuidesOdd = p.PageNoGuidesOdd;
  s.PageMirrorMargins = p.PageMirrorMargins;
  s.PageEdgesOverGuides = p.PageEdgesOverGuides;
  s.PageGuideHalf = p.PageGuideHalf;
  s.PaperColor = p.PaperColor;
  s.PageEdgeEnabled = p.PageEdgeEnabled;
  s.PageEdgeColor = p.PageEdgeColor;
  s.PageEdgeLeft = p.PageEdgeLeft;
  s.PageEdgeRight = p.PageEdgeRight;
  s.PageEdgeTop = p.PageEdgeTop;
  s.PageEdgeBottom = p.PageEdgeBottom;
  s.PageBreakValues = p.PageBreakValues;
  // Cut bleed: the cards are laid at their trim size, with crop marks at
  // the trim line unless BORDER asks for other guides.
  s.Trim = DeckExtras(deck).PageTrim;
  s.Sheet = DeckExtras(deck).Sheet;
  if (s.Trim > 0 && s.BorderGuideStyle == gtNone) s.BorderGuideStyle = gtMark;
  // PAGESHAPE and PAGETEXT lines: their flags are the list's keys.
  for (int i = 0; i < deck.ShapeEntries.Count(); ++i) {
    // The list stores untyped objects, so the cast relies on ShapeEntries holding nothing but
    // TObjShape; entries without an object are skipped.
    const auto* e = static_cast<const TObjShape*>(deck.ShapeEntries.Objects(i));
    if (!e) continue;
    TPageShape shape;
    shape.Flags = deck.ShapeEntries[i];
    shape.Top = e->Top;
    shape.Left = e->Left;
    shape.Height = e->Height;
    shape.Width = e->Width;
    shape.Color = e->Color;
    shape.Range = e->Range;
    s.PageShapes.append(shape);
  }
  for (int i = 0; i < deck.TextEntries.Count(); ++i) {
    const auto* e = static_cast<const TObjText*>(deck.TextEntries.Objects(i));
    if (!e) continue;
    TPageText text;
    text.Flags = deck.TextEntries[i];
    text.Top = e->Top;
    text.Left = e->Left;
    text.Height = e->Height;
    text.Width = e->Width;
    text.FontColor = e->FontColor;
    text.Text = e->Text;
    // A size of 0 or an empty font name means the script gave none, and the default of TPageText
    // stays.
    if (e->FontSize > 0) text.FontSize = e->FontSize;
    if (!e->FontName.isEmpty()) text.FontName = e->FontName;
    text.FontStyle = e->FontStyle;
    text.Angle = e->Angle;
    s.PageTexts.append(text);
  }
  // Header and footer differ in their source list and target band alone, so one loop serves both
  // through pairs of pointers.
  for (const auto& [labels, band] :
       {std::pair{&deck.HeaderLabels, &s.Header}, std::pair{&deck.FooterLabels, &s.Footer}}) {
    for (const TPageLabelEntry& e : *labels) {
      TPageLabel label;
      label.Text = e.Text;
      label.Range = e.Range;
      label.FontName = e.FontName;
      label.FontSize = e.FontSize;
      label.FontStyle = e.FontStyle;
      label.FontColor = e.FontColor;
      // The comparison is exact, and whatever is neither LEFT nor RIGHT lands in the centre list.
      QList<TPageLabel>& list = e.Alignment == QLatin1String("LEFT")    ? band->Left
                                : e.Alignment == QLatin1String("RIGHT") ? band->Right
                                                                        : band->Center;
      list.append(label);
    }
  }
  // The watermark named as the script wrote it, found from the deck's folder.
  if (!p.PageImageFile.trimmed().isEmpty()) {
    s.PageImageFile = ResolveFileName(deck.WorkFolder, StripQuotes(p.PageImageFile).trimmed());
  }
  s.PageImageProportional = p.PageImageProportional;
  s.PageImageSkipEven = p.PageImageSkipEven;
  s.PageImageSkipOdd = p.PageImageSkipOdd;
  return s;
}

// Fills the caller's `layout` in place. Warnings are logged before a refusal, and without a log
// the result is the same but silent.
bool LayDeckOut(TLineContext& ctx, TPageLayout& layout, TLog* log) {
  const TLayoutResult r = layout.SetupLayout(PageSetupFromDeck(ctx));
  if (log) {
    for (const QString& w : r.Warnings) log->Add(w);
    if (!r.Ok) log->Add(r.Error);
  }
  return r.Ok;
}

// Walks the store with its own cursor, so the caller's current row is lost: the store stands on
// its first row afterwards. A missing or closed store gives an empty list.
QList<int> StoreRowCards(TDeck& deck) {
  QList<int> cards;
  if (TDMData* store = deck.Store(); store && store->IsOpen()) {
    store->First();
    while (!store->IsEof()) {
      cards.append(store->CurrentCardNumber());
      store->Next();
    }
    store->First();
  }
  return cards;
}

// The card list is taken from the store now, while pictures and labels are fetched later through
// pointers to the deck and the line context. Both must therefore outlive the returned painter.
PagePainter DeckPages(TLineContext& ctx, const TPageLayout& layout) {
  TDeck& deck = ctx.Deck();
  TDeck* d = &deck;
  const TLineContext* line = &ctx;
  PagePainter pages(
      layout, layout.Paginate(StoreRowCards(deck)), [d](int card) { return StoredCardImage(*d, card); },
      [line](const QString& text, int page) {
        TarCounters counters = line->Values().Counters;
        // The page number takes the place of the card number, so a card number label in a header
        // or footer prints the page. Each call works on a fresh copy of the counters.
        counters.CardNumber = page;
        return line->ApplyLabels(text, counters);
      });
  // The store is read on this thread; the card's picture is expanded from
  // its stored bytes wherever the page is painted.
  pages.SetCardFetch([d](int card) -> std::function<QImage()> {
    TDMData* store = d->Store();
    if (!store || !store->LocateCard(card)) return [] { return QImage(); };
    return [bytes = store->CardImageBytes()] { return DecodeCardImage(bytes); };
  });
  return pages;
}

TPdfOptions PdfOptions(const TPdfRequest& request, int deckDpi) {
  TPdfOptions options;
  options.Title = request.Title;
  options.Author = request.Author;
  options.PdfA = request.PdfA;
  options.JpegImages = request.JpegImages;
  options.ScaledImages = request.ScaledImages;
  options.CompressionLevel = request.CompressionLevel;
  // A deck without a usable DPI, 0 or less, is written at 300.
  options.Dpi = deckDpi > 0 ? deckDpi : 300;
  options.OpenAfter = request.OpenAfter;
  return options;
}

bool SaveDeckToPdf(TLineContext& ctx, const QString& file, const TPdfRequest& request, TLog* log) {
  TDeck& deck = ctx.Deck();
  TPageLayout layout;
  // LayDeckOut has already logged why the layout was refused, so no second message is added here.
  if (!LayDeckOut(ctx, layout, log)) return false;
  PagePainter pages = DeckPages(ctx, layout);
  const TOutputResult r = ::SaveToPdf(pages, file, PdfOptions(request, deck.Geometry.Dpi));
  if (!r.Ok && log) log->Add(r.Message);
  return r.Ok;
}

// The pipelines begin after the layout because the PDF pages take it, along with the flag that
// tells whether it succeeded. They are started even when it was refused.
void TBuildOutputs::SetupLayout(TLineContext& ctx) {
  TDeck& deck = ctx.Deck();
  deck.ComputePixelSizes();
  layoutOk_ = LayDeckOut(ctx, layout_, log_);
  if (cardFiles_) cardFiles_->Begin(ctx);
  if (pdfPages_) pdfPages_->Begin(ctx, layout_, layoutOk_);
}

// Works on a layout of its own, so layout_ keeps the state of the last SetupLayout. A refused
// layout gives no warnings here and nothing is logged.
QStringList TBuildOutputs::PageFitWarnings(TLineContext& ctx) {
  TPageLayout layout;
  const TLayoutResult r = layout.SetupLayout(PageSetupFromDeck(ctx));
  return r.Ok ? r.FitWarnings : QStringList();
}

bool TBuildOutputs::NeedsStoredPictures(const TDeck& deck, const TOutputRequests& requests) {
  // The pictures may be dropped only if at least one pipeline is set and each one set takes every
  // read. With neither set the store is the one source of pictures, so the answer is true.
  if ((!cardFiles_ && !pdfPages_) || (cardFiles_ && !cardFiles_->TakesEveryRead()) ||
      (pdfPages_ && !pdfPages_->TakesEveryRead()))
    return true;
  // The deck's sheets, store files, PDF files, pages, animated GIF and
  // COMPARE read the rows.
  return requests.DisplayItemCount() > 0 || requests.StoreSaveFileCount() > 0 || requests.PdfOutputCount() > 0 ||
         !requests.SavePagesRequests.isEmpty() || !requests.DeckPictures.isEmpty() ||
         !deck.Output.GifFileName.isEmpty() || (deck.Page.PrintCompare && !deck.Page.CompareFile.isEmpty());
}

void TBuildOutputs::CardDrawn(TDeck& deck, int card, const QImage& picture, bool stored) {
  if (cardFiles_) cardFiles_->Take(deck, card, picture, stored);
  if (pdfPages_) pdfPages_->Take(card, picture, stored);
}

bool TBuildOutputs::CopiesWriteOutputs(const TDeck&) {
  return !pdfPages_ || pdfPages_->CopiesMayPaint();
}

// An empty list means that copies cannot take over the outputs. The tests that merely ask come
// first, since PrepareCopyParts should run only once the other conditions hold.
QStringList TBuildOutputs::CopyOutputSwitches(const TDeck& deck, const TOutputRequests& requests) {
  if ((!cardFiles_ && !pdfPages_) || !CopiesWriteOutputs(deck) || NeedsStoredPictures(deck, requests)) return {};
  QStringList switches;
  if (pdfPages_) {
    // The parts must be prepared before CopyPartsFolder is used for the /OUTPUT switch below.
    if (!pdfPages_->PrepareCopyParts()) return {};
    switches << QStringLiteral("/CREATEPDF");
  }
  if (cardFiles_) {
    const QStringList files = cardFiles_->CopySwitches();
    // Card files that offer no switches rule the copies out altogether, even when the PDF parts
    // are ready.
    if (files.isEmpty()) return {};
    switches = files + switches;
  } else {
    // The copies write nothing beside the script.
    switches << QStringLiteral("/OUTPUT=") + pdfPages_->CopyPartsFolder() + u'/';
  }
  return switches;
}

TCopyPdfParts TBuildOutputs::CopyPdfParts(const TDeck&) {
  // An empty folder name means that no parts were prepared, and the caller gets an empty record.
  if (!pdfPages_ || pdfPages_->CopyPartsFolder().isEmpty()) return {};
  return {pdfPages_->CopyPartsFolder(), pdfPages_->PartLastCards()};
}

// The counterpart of BuildAlone: beside copies the card files are staged, alone they are written
// in place. The PDF pages need just the number of workers in both cases.
void TBuildOutputs::BuildBesideCopies(int workers) {
  if (cardFiles_) {
    cardFiles_->SetWorkers(workers);
    cardFiles_->StageBesideCopies();
  }
  if (pdfPages_) pdfPages_->SetWorkers(workers);
}

void TBuildOutputs::BuildAlone(int workers) {
  if (cardFiles_) {
    cardFiles_->SetWorkers(workers);
    cardFiles_->WriteInPlace();
  }
  if (pdfPages_) pdfPages_->SetWorkers(workers);
}

// The copy's lines concern the card files alone; the PDF pages need no more than the range of
// cards the copy drew.
void TBuildOutputs::CopyWroteCards(TDeck& deck, int first, int last, const QStringList& lines) {
  if (cardFiles_) cardFiles_->TakeCopyLines(first, last, lines);
  if (pdfPages_) pdfPages_->TakeCopyParts(first, last);
}

QString SheetSaveLine(const TDeck& deck, const QString& file, const TDisplayData& request, QString flags) {
  const TDeckGeometry& g = deck.Geometry;
  // Sheet and canvas sizes come from the same centimetre values when the
  // sheet made the canvas grow, so a plain comparison finds the equal case.
  const bool plain = request.SheetWidth == g.CanvasWidth && request.SheetHeight == g.CanvasHeight &&
                     request.TransparentColor.isEmpty() && request.MaskFile.isEmpty() && request.Bitplanes == 3 &&
                     flags.isEmpty() && request.ResizeWidth == 0 && request.ResizeHeight == 0;
  QString line = QStringLiteral("0,") + file;
  if (plain) return line;
  // A sheet smaller than the canvas is saved at its own size, in the deck's
  // unit, undoing ZOOM, which SAVE applies again.
  const double w = FromCentimeters(deck.DeckUnit(), request.SheetWidth) * 100 / (g.ZoomX != 0 ? g.ZoomX : 100);
  const double h = FromCentimeters(deck.DeckUnit(), request.SheetHeight) * 100 / (g.ZoomY != 0 ? g.ZoomY : 100);
  line += QStringLiteral(",0,0,") + FloatToStrG(w) + u',' + FloatToStrG(h);
  // k commas bring the line to SAVE's bitplanes parameter.
  int k = 6;
  const bool hasColor = !request.TransparentColor.isEmpty();
  const bool hasMask = !request.MaskFile.isEmpty();
  if (hasColor && hasMask) {
    line += u',' + request.TransparentColor + QStringLiteral(",,") + request.MaskFile;
    k = 3;
  } else if (hasColor) {
    line += u',' + request.TransparentColor;
    k = 5;
  } else if (hasMask) {
    line += QStringLiteral(",,,") + request.MaskFile;
    k = 3;
  }
  static const char* const kBits[] = {"4", "8", "16"};
  // The values 0, 1 and 2 pick 4, 8 and 16; anything else, negative values included, gives 24.
  const QString bits = request.Bitplanes >= 0 && request.Bitplanes < 3 ? QString::fromLatin1(kBits[request.Bitplanes])
                                                                       : QStringLiteral("24");
  if (request.ResizeWidth != 0) {
    double resizeH = request.ResizeHeight;
    int heightMode = request.HeightMode;
    if (resizeH == 0 && request.SheetWidth > 0) {
      // A resize width of 300 for a sheet of 6 by 9 cm gives a height of 300 * 9 / 6 = 450. The
      // test for a positive sheet width guards the division.
      resizeH = Round(request.ResizeWidth * request.SheetHeight / request.SheetWidth);
      // A height that follows the width in proportion follows its condition
      // too: where "<=" or ">=" leaves the width as it is, the height stays,
      // and the sheet is not squeezed.
      heightMode = request.WidthMode;
    }
    // The conditions are added after the turn letter already in `flags`: W or E for the width, B
    // or N for the height. A WidthMode of -1 with a height worked out above adds "WB"; a mode
    // other than -1 and 1 adds nothing.
    if (request.WidthMode == -1) flags += u'W';
    if (request.WidthMode == 1) flags += u'E';
    if (heightMode == -1) flags += u'B';
    if (heightMode == 1) flags += u'N';
    // The resize width and height are parameters ten and eleven, just before the depth, so two
    // commas fewer are needed to reach them.
    line += QString(k - 2, u',') + FloatToStrG(request.ResizeWidth) + u',' + FloatToStrG(resizeH) + u',' + bits + u',' +
            flags;
  } else {
    line += QString(k, u',') + bits + u',' + flags;
  }
  return line;
}

void TBuildOutputs::SaveSheet(TLineContext& ctx, TDrawBitmap& canvas, const QString& file, int cards, int sheet,
                              const TDisplayData& request, QChar turn) {
  // A run that carries an instance id writes no sheets, and neither does a request without a file
  // name.
  if (file.isEmpty() || !CurrentInstanceId().isEmpty()) return;
  TDeck& deck = ctx.Deck();
  const QString name = DisplaySheetFileName(file, sheet, cards);
  // A null turn must become an empty text, as any flag would keep SheetSaveLine from giving the
  // short line.
  const QString params = SheetSaveLine(deck, name, request, turn.isNull() ? QString() : QString(turn));
  // The sheet's SAVE line runs in the state of the build's lines.
  TEngine engine(log_);
  engine.BuildRun().StartLines(ctx);
  engine.ExecSAVE(canvas, deck, params, 0, true, -1);
}

// The leading "::" is needed to reach the free function of the same name, which this member hides.
void TBuildOutputs::RunSavePages(TDeck& deck, TBuildRun& run) {
  ZipQueuedFiles(deck, run, log_);
  ::RunSavePages(run.Line(), *run.Requests, run.Card.CardOutput, log_);
  RunDeckPictures(run.Line(), *run.Requests, log_);
}

void TBuildOutputs::RunMergePdf(TDeck& deck, const TOutputRequests& requests) {
  RunMergePdfJobs(deck, requests, log_);
}

void TBuildOutputs::RunModulePdf(TDeck& deck, const TOutputRequests& requests) {
  RunModulePdfJobs(deck, requests, log_);
}

bool TBuildOutputs::SaveToPdf(TLineContext& ctx, const QString& file, const QString& title, const QString& author,
                              const TPDFData& request) {
  TDeck& deck = ctx.Deck();
  TPdfRequest r;
  r.Title = title;
  r.Author = author;
  r.PdfA = request.PdfA;
  r.JpegImages = request.JpegCompression;
  r.ScaledImages = request.ScaledImages;
  r.CompressionLevel = request.Compression;
  // The viewer opens only if the request asks for it and SetAllowOpen has not switched it off.
  r.OpenAfter = request.OpenPdf && allowOpen_;
  // The CMYK copy is made from the finished file, so a failed save ends here, already logged.
  if (!SaveDeckToPdf(ctx, file, r, log_)) return false;
  // The CMYK copy is an extra file: the PDF itself stands when it fails.
  if (request.Cmyk) {
    // A blank profile is passed on as an empty name instead of being resolved; any other name is
    // looked up from the deck's work folder.
    const QString profile = request.IccProfile.trimmed().isEmpty()
                                ? QString()
                                : ResolveFileName(deck.WorkFolder, request.IccProfile.trimmed());
    MakeCmykPdfCopy(file, profile, log_);
  }
  return true;
}

bool TBuildOutputs::CreateAnimatedGif(TDeck& deck, const QString& file) {
  TAnimatedGifRequest r;
  r.File = file;
  r.DelayMs = deck.Output.GifDelay;
  r.OnePalette = deck.Output.GifOnePalette;
  r.PackPalette = deck.Output.GifPacked;
  r.Transparent = deck.Output.GifTransparent;
  r.TransparentColor = deck.Output.GifTransparentColor;
  QString error;
  const bool ok = ::CreateAnimatedGif(deck, r, &error);
  // The encoder's own message goes first, and the general text is used when it gave none. The
  // result is returned either way, so a missing log does not hide a failure.
  if (!ok && log_) log_->Add(error.isEmpty() ? QStringLiteral("Unable to create <") + file + u'>' : error);
  return ok;
}
