// The build driver: range, card store, copy plan, the card loop, then
// everything that needs the whole deck (copies, sheets, stores, filter,
// timings, PDF and animated GIF outputs).
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_OutputFiles.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_PageGrid.h"
#include "deck/u_SheetLayout.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_CopyReports.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_ParallelBuild.h"
#include "engine/cardloop/u_SheetSlots.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "platform/BuildProgress.h"
#include "platform/Compositor.h"
#include "platform/EncodedPictures.h"
#include "platform/GdiFontSmoothing.h"
#include "platform/LargeBuffers.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QString MiBText(qint64 bytes) {
  return QLocale().toString(bytes / kMiB);
}

// PRINT=DUPLEX and PRINT=FOLD keep only the cards that those lines add:
// their range joins the store's filter range, or becomes it, once (the
// store keeps its filter from one build of a validation to the next).
void JoinStoreFilter(TDeck& deck, const QString& added) {
  TDMData* store = deck.Store();
  if (!store || added.isEmpty()) return;
  const QString range = store->FilterRange();
  if ((u',' + range + u',').contains(u',' + added + u',')) return;
  store->SetFilterRange(range.isEmpty() ? added : range + QLatin1Char(',') + added);
}

// A message of the copy plan, "N: text" about the working line N (from 1):
// said of that line, with its file and script line.
void LogPlanMessage(TEngine& engine, const TDeck& deck, int lineNumber, const QString& message) {
  if (message.isEmpty()) return;
  const QString number = QString::number(lineNumber) + QStringLiteral(": ");
  const QString text = message.startsWith(number) ? message.mid(number.size()) : message;
  if (TLog* log = engine.Log()) log->AddLineMessage(text, deck.LineOrigin(lineNumber - 1));
}

void PlanDuplexLine(TEngine& engine, TDeck& deck, TBuildRun& run, const QString& params, int lineNumber) {
  if (CallsLabelFunction(params, true)) {
    engine.BuildEvents().ShowMessage(QStringLiteral(
        "Inline functions in DUPLEX directive are not supported, define a label(s) with that function instead."));
    return;
  }
  QString text = params;
  text.replace(QStringLiteral("\"|\""), QStringLiteral("|"));
  const QStringList items = SplitDelimited(text);
  QString fronts = items.value(0);
  QString backs = items.value(1);
  int copies = 1;
  if (items.size() > 2 && !TryStrToInt(Trim(run.Line().ApplyLabels(items[2], run.Line().Values().Counters)), copies))
    copies = 1;
  if (fronts.contains(QLatin1Char('|')) || backs.contains(QLatin1Char('|'))) {
    QString f, b;
    run.Line().PairRanges(fronts, backs, QStringLiteral("1"), f, b);
    fronts = f;
    backs = b;
  } else {
    fronts = run.Line().ApplyRangeOffset(fronts);
    backs = run.Line().ApplyRangeOffset(backs);
  }
  run.DuplexBase = deck.Script.DeckSize;
  int position = deck.Script.DeckSize;
  QString added;
  const QString message = PlanDuplex(lineNumber, fronts, backs, run.DuplexSheet, added, run.Plan, position, copies,
                                     DeckPageColumns(deck), DeckPageRows(deck));
  deck.SetDeckSize(position);
  if (deck.Page.HasDuplex) JoinStoreFilter(deck, added);
  LogPlanMessage(engine, deck, lineNumber, message);
}

void PlanFoldLine(TEngine& engine, TDeck& deck, TBuildRun& run, const QString& params, int lineNumber) {
  if (CallsLabelFunction(params, true)) {
    engine.BuildEvents().ShowMessage(QStringLiteral(
        "Inline functions in FOLD directive are not supported, define a label(s) with that function instead."));
    return;
  }
  // Validation gathers every FOLD line's cards: the first line plans them all.
  if (run.FoldPlanned || deck.Page.FoldFront.isEmpty() || deck.Page.FoldBack.isEmpty()) return;
  run.FoldPlanned = true;
  QString fronts, backs;
  run.Line().PairRanges(deck.Page.FoldFront, deck.Page.FoldBack, deck.Page.FoldCopies, fronts, backs);
  const bool horizontal = deck.Page.FoldHorizontal;
  const int columns = DeckPageColumns(deck);
  const int rows = DeckPageRows(deck);
  int row = 1, column = 1;
  int position = deck.Script.DeckSize;
  QString added;
  const QString message =
      PlanFold(horizontal, lineNumber, fronts, backs, row, column, added, run.Plan, 1, position, columns, rows);
  deck.SetDeckSize(position);
  if (deck.Page.HasFold) JoinStoreFilter(deck, added);
  LogPlanMessage(engine, deck, lineNumber, message);
  if (horizontal && rows % 2 != 0)
    engine.BuildEvents().ShowMessage(
        QStringLiteral("Horizontal folding works only with an even number of rows of cards."));
  else if (!horizontal && columns % 2 != 0)
    engine.BuildEvents().ShowMessage(
        QStringLiteral("Vertical folding works only with an even number of columns of cards."));
}

}  // namespace

qint64 EstimatedDeckBytes(const TDeck& deck) {
  const double dpi = deck.Geometry.Dpi;
  const double wInch = deck.Geometry.CardWidth / 2.54;
  const double hInch = deck.Geometry.CardHeight / 2.54;
  // Huge sizes and resolutions saturate instead of overflowing: the estimate
  // only has to say that the deck does not fit.
  const qint64 pixels = SaturatingFromDouble(std::round(wInch * dpi * hInch * dpi));
  return SaturatingMul(SaturatingMul(deck.Script.CardsCount, pixels), 4);
}

QString ElapsedText(qint64 ms) {
  const qint64 h = ms / 3600000;
  const qint64 m = ms / 60000 % 60;
  const qint64 s = ms / 1000 % 60;
  const qint64 z = ms % 1000;
  return QStringLiteral("%1:%2:%3:%4")
      .arg(h, 2, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'))
      .arg(z, 3, 10, QLatin1Char('0'));
}

void PlanCopies(TEngine& engine, TDeck& deck, TBuildRun& run) {
  TBranchStacks branches;
  for (int m = 0; m < deck.Lines.Count(); ++m) {
    engine.BuildEvents().LetEventsIn();
    const QString line = deck.Lines[m];
    if (Trim(line).isEmpty() || DMBase().IsCommentLine(line)) continue;
    const int eq = int(line.indexOf(QLatin1Char('=')));
    const QString keyword = TrimOutsideMarkers(eq < 0 ? line : line.left(eq));
    const QString params = eq < 0 ? QString() : TrimOutsideMarkers(line.mid(eq + 1));
    if (TBranchStacks::IsBranchKeyword(keyword)) {
      branches.Run(keyword, params, run.Line(), GlobalCounters());
      continue;
    }
    if (!branches.Active()) continue;
    if (keyword == QLatin1String("COPYCARD")) {
      const QStringList items = SplitDelimited(params);
      const QString flags =
          ApplyDirectiveFlags(run, QStringLiteral("COPYCARD"), UpperCase(items.value(2)));
      const QString message =
          PlanCopyCard(m + 1, run.Line().ApplyRangeOffset(items.value(0)), run.Line().ApplyRangeOffset(items.value(1)),
                       flags.contains(QLatin1Char('F')), run.Plan);
      LogPlanMessage(engine, deck, m + 1, message);
    } else if (keyword == QLatin1String("DUPLEX")) {
      PlanDuplexLine(engine, deck, run, params, m + 1);
    } else if (keyword == QLatin1String("FOLD")) {
      PlanFoldLine(engine, deck, run, params, m + 1);
    }
  }
}

namespace {

// A card whose copies run in a circle keeps its own image: said of the
// first line of the circle, naming every line that makes it.
void LogCopyCircle(TEngine& engine, const TDeck& deck, const TCopyPlan& plan, int card) {
  QString message = QStringLiteral("COPYCARD: the copies of card ") + QString::number(card) +
                    QStringLiteral(" run in a circle, the card keeps its own image");
  const QVector<int> lines = plan.CircleLines(card);
  if (lines.isEmpty()) {
    engine.LogPlain(message);
    return;
  }
  QStringList places;
  for (int line : lines) {
    const QString origin = deck.LineOrigin(line - 1);
    const QString place = OriginPlace(origin);
    places << (place.isEmpty() ? OriginLine(origin) : QFileInfo(place).fileName());
  }
  message += (lines.size() > 1 ? QStringLiteral(" (lines ") : QStringLiteral(" (line ")) + places.join(", ") + u')';
  if (TLog* log = engine.Log()) log->AddLineMessage(message, deck.LineOrigin(lines.first() - 1));
}

// Cards whose copy source holds no picture (not stored: STORE OFF, a LAYER
// left open, a card the build range left out) keep their own image; each
// line says so once for each such source, naming the cards.
void LogBareCopySources(TEngine& engine, const TDeck& deck, const QMap<std::pair<int, int>, QStringList>& bare) {
  TLog* log = engine.Log();
  if (!log) return;
  for (auto it = bare.cbegin(); it != bare.cend(); ++it) {
    const auto [line, source] = it.key();
    const QString cards = CompactRange(it.value().join(u','));
    const bool one = it.value().size() == 1;
    const QString message = QStringLiteral("Warning: card ") + QString::number(source) +
                            QStringLiteral(" holds no picture to copy, it was not stored: ") +
                            (one ? QStringLiteral("card ") + cards + QStringLiteral(" keeps its own image")
                                 : QStringLiteral("cards ") + cards + QStringLiteral(" keep their own images"));
    if (line > 0) {
      log->AddLineMessage(message, deck.LineOrigin(line - 1));
    } else {
      log->Add(message);
    }
  }
}

}  // namespace

void WriteCopies(TEngine& engine, TDeck& deck, TBuildRun& run) {
  TDMData* store = deck.Store();
  if (!store) return;
  const int count = std::min(deck.Script.CardsCount, run.Plan.Count());
  // The cards whose source holds no picture, by planning line and source.
  QMap<std::pair<int, int>, QStringList> bare;
  // First the source images, each decoded once however many cards copy it.
  for (int k = 0; k < count; ++k) {
    if (run.Plan.Source[k] == 0) continue;
    if (!BuildGoesOn(deck)) return;
    const int source = run.Plan.FinalSource(k + 1);
    if (source == 0) {
      LogCopyCircle(engine, deck, run.Plan, k + 1);
      continue;
    }
    const QString key = CardKey(source);
    if (!run.CopyCache.contains(key))
      run.CopyCache.insert(key, store->LocateCard(source) ? store->CardImage() : QImage());
    if (run.CopyCache.value(key).isNull()) {
      bare[{run.Plan.Line[k], source}].append(QString::number(k + 1));
      continue;
    }
    run.Plan.Key[k] = key;
  }
  LogBareCopySources(engine, deck, bare);
  for (int k = 0; k < count; ++k) {
    const QString& key = run.Plan.Key[k];
    if (key.isEmpty() || !store->LocateCard(k + 1)) continue;
    QImage image = run.CopyCache.value(key);
    if (image.isNull()) continue;
    if (run.Plan.Turned[k]) RotateBitmap180(image);
    store->EditCard();
    store->SetCardImage(image);
    store->PostCard();
    ReportStepProgress(run, k + 1, count);
    engine.BuildEvents().LetEventsIn();
  }
  run.CopyCache.clear();
}

void CheckCounters(TEngine& engine, const TDeck& deck) {
  const TarCounters& c = engine.Line().Values().Counters;
  // Said of the line that read the counter first.
  auto warn = [&](const QString& name, const QString& text, const QString& origin) {
    if (TLog* log = engine.Log())
      log->AddLineMessage(
          QStringLiteral("Warning: counter ") + name + QStringLiteral(" used without initialization: ") + text, origin);
  };
  for (int i = 0; i < 10; ++i) {
    const TarCounter& counter = c.IntCounters[i];
    if (counter.Read && !counter.Defined) warn(QChar(u'A' + i), counter.FirstReadText, counter.FirstReadOrigin);
  }
  for (int i = 0; i < 10; ++i) {
    const TarCountfl& counter = c.FloatCounters[i];
    if (counter.Read && !counter.Defined)
      warn(QString(2, QChar(u'A' + i)), counter.FirstReadText, counter.FirstReadOrigin);
  }
}

namespace {

QString OverwriteQuestion(const QString& file) {
  return QStringLiteral("File <") + file + QStringLiteral("> already exists, do you want to overwrite it?");
}

// The DISPLAY requests whose file, named with a leading "?", exists and may
// not be replaced: asked before the first card is drawn, so that nobody has
// to wait for the cards to answer.
QSet<int> RefusedDisplayFiles(TEngine& engine, const TOutputRequests& requests) {
  QSet<int> refused;
  for (int d = 0; d < requests.DisplayItemCount(); ++d) {
    const QString name = requests.DisplayItemName(d);
    if (!requests.DisplayItem(d) || !name.startsWith(QLatin1Char('?')) || !QFileInfo::exists(name.mid(1))) continue;
    const TOutputOrigin line(engine.Log(),
                             requests.OutputOrigin(TOutputRequests::OutputKey("DISPLAY", QString::number(d))));
    if (!engine.BuildEvents().AskYesNo(OverwriteQuestion(name.mid(1)))) refused.insert(d);
  }
  return refused;
}

// DISPLAY: the stored cards laid out in a grid on the canvas bitmap and
// saved sheet by sheet; the requests of `refused` are skipped.
void ComposeDisplaySheets(TEngine& engine, TDeck& deck, TBuildRun& run, const QSet<int>& refused) {
  TDMData* store = deck.Store();
  if (!store) return;
  // The files the sheets of this build went to: a later sheet written to one
  // of them replaces the earlier sheet, which is said once per line and file.
  QSet<QString> written;
  const TOutputRequests& requests = *run.Requests;
  for (int d = 0; d < requests.DisplayItemCount(); ++d) {
    const TDisplayData* item = requests.DisplayItem(d);
    if (!item) continue;
    const QString origin = requests.OutputOrigin(TOutputRequests::OutputKey("DISPLAY", QString::number(d)));
    const TOutputOrigin line(engine.Log(), origin);
    QString name = requests.DisplayItemName(d);
    if (refused.contains(d)) continue;
    if (name.startsWith(QLatin1Char('?'))) name = name.mid(1);
    QChar turn;
    const struct {
      const char* prefix;
      char letter;
    } kTurns[] = {{"(R90)", 'R'}, {"(R180)", 'T'}, {"(R270)", 'L'}};
    for (const auto& t : kTurns) {
      if (name.startsWith(QLatin1String(t.prefix))) {
        name = name.mid(int(qstrlen(t.prefix)));
        turn = QLatin1Char(t.letter);
      }
    }
    const int last = item->LastCard > 0 ? item->LastCard : deck.Script.CardsCount;
    QList<int> cards;
    if (!item->RangeText.isEmpty()) {
      const TStringList expanded = ExpandRange(item->RangeText, false);
      for (int i = 0; i < expanded.Count(); ++i) {
        int n = 0;
        if (TryStrToInt(Trim(expanded[i]), n) && n >= item->FirstCard && n <= last) cards.append(n);
      }
    } else {
      for (int n = std::max(item->FirstCard, 1); n <= std::min(last, deck.Script.CardsCount); ++n) cards.append(n);
    }
    // The grid validation computed and sized the canvas for.
    const int columns = std::max(item->GridColumns, 1);
    const int rows = std::max(item->GridRows, 1);
    const double f = deck.Geometry.Oversample;
    const double sheetW = deck.CmToDpiPixels(item->SheetWidth);
    const double sheetH = deck.CmToDpiPixels(item->SheetHeight);
    TDrawBitmap& canvas = run.Bitmap(kTargetCanvas);
    TDrawOptions options;
    InitAlphaSpec(options.Alpha);
    InitTransformQuad(options.Quad);
    int placed = 0;
    int sheet = 0;
    // A sheet layout: each card at its slot, in centimetres of the paper.
    const TSheetLayout* layout = item->Sheet.get();
    const double trimCm = item->HasArea ? 0 : DeckExtras(deck).PageTrim;
    const double slotW = item->HasArea ? item->CardWidth : deck.Geometry.CardWidth - 2 * trimCm;
    const double slotH = item->HasArea ? item->CardHeight : deck.Geometry.CardHeight - 2 * trimCm;
    const double pxPerCm = item->SheetWidth > 0 ? sheetW * f / item->SheetWidth : 0;
    auto clearSheet = [&] {
      const TColor color = run.Line().ParseColor(deck.Page.PaperColor.section(QLatin1Char('|'), 0, 0));
      canvas.Image().fill(ColorToQRgb(color));
      if (layout) DrawSheetCuts(canvas.Image(), *layout, false, slotW, slotH, pxPerCm);
    };
    QSet<QString> warned;
    auto saveSheet = [&] {
      if (layout) DrawSheetCuts(canvas.Image(), *layout, true, slotW, slotH, pxPerCm);
      ++sheet;
      const QString file = DisplaySheetFileName(name, sheet, placed);
      const QString target = file.isEmpty() ? QString() : ResolveFileName(deck.WorkFolder, file);
      if (!target.isEmpty() && written.contains(target) && !warned.contains(target) && engine.Log()) {
        warned.insert(target);
        engine.Log()->AddLineMessage(QStringLiteral("Warning - DISPLAY sheet ") + QString::number(sheet) +
                                         QStringLiteral(" replaces an earlier sheet in <") + file +
                                         QStringLiteral(">: \u00A7 in the file name gives each sheet a file of its own"),
                                     origin);
      }
      if (!target.isEmpty()) written.insert(target);
      engine.BuildOutputs().SaveSheet(run.Line(), canvas, name, placed, sheet, *item, turn);
    };
    for (int n : cards) {
      if (!store->LocateCard(n)) continue;
      const QImage image = store->CardImage();
      if (image.isNull()) continue;
      if (placed == 0) clearSheet();
      TRect part = TRect::FromSize(image.width(), image.height());
      const double trim = DeckExtras(deck).PageTrim;
      if (trim > 0 && !item->HasArea) {
        // Cut bleed: the card's trim box only.
        const int tx = Round(trim / deck.Geometry.CardWidth * image.width());
        const int ty = Round(trim / deck.Geometry.CardHeight * image.height());
        part = TRect(tx, ty, image.width() - tx, image.height() - ty);
      }
      if (item->HasArea) {
        const TRect& a = item->AreaRect;
        part = f != 1 ? TRect(Round(a.Left / f), Round(a.Top / f), Round(a.Right / f), Round(a.Bottom / f)) : a;
      }
      if (layout) {
        DrawSheetSlot(canvas.Image(), *layout, placed, image.convertToFormat(QImage::Format_RGB32),
                      QRect(part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top), slotW, slotH,
                      pxPerCm);
      } else {
        const int c = placed % columns;
        const int r = placed / columns;
        const TRect cell(Round(sheetW * c / columns * f), Round(sheetH * r / rows * f),
                         Round(sheetW * (c + 1) / columns * f), Round(sheetH * (r + 1) / rows * f));
        DrawGraphic(canvas.Image(), image.convertToFormat(QImage::Format_RGB32), part, cell, options);
      }
      ++placed;
      if (placed == columns * rows || (item->CardsPerFile > 0 && placed >= item->CardsPerFile)) {
        saveSheet();
        placed = 0;
      }
      ReportStepProgress(run, n, deck.Script.CardsCount);
      engine.BuildEvents().LetEventsIn();
    }
    if (placed > 0) saveSheet();
  }
}

// Clears the images of the cards outside the store's filter range.
void ApplyStoreFilter(TDeck& deck) {
  TDMData* store = deck.Store();
  if (!store) return;
  const QString range = store->FilterRange();
  if (!range.isEmpty()) {
    for (int n = 1; n <= deck.Script.CardsCount; ++n) {
      if (IsCardInRange(range, n, deck.Script.DeckSize) || !store->LocateCard(n)) continue;
      store->EditCard();
      store->ClearCardImage();
      store->PostCard();
    }
  }
  store->ApplyFilter();
}

// The PDF a SAVEPDF line names, its labels substituted: an existing file
// named with a leading "?" is replaced only when the user agrees (`skipped`
// when not).
QString PdfFileName(TEngine& engine, TDeck& deck, const QString& written, bool& skipped) {
  skipped = false;
  bool ask = false;
  const QString name = PdfOutputFile(deck, engine.Line().ApplyLabels(written, engine.Line().Values().Counters), &ask);
  if (ask && QFileInfo::exists(name) && !engine.BuildEvents().AskYesNo(OverwriteQuestion(name))) skipped = true;
  return name;
}

void WritePdfOutputs(TEngine& engine, TDeck& deck, const TOutputRequests& requests) {
  for (int i = 0; i < requests.PdfOutputCount(); ++i) {
    const TPDFData* request = requests.PdfOutput(i);
    if (!request) continue;
    const TOutputOrigin line(engine.Log(),
                             requests.OutputOrigin(TOutputRequests::OutputKey("SAVEPDF", QString::number(i))));
    engine.LogPlain(QStringLiteral("Saving PDF..."));
    bool skipped = false;
    const QString file = PdfFileName(engine, deck, requests.PdfOutputName(i), skipped);
    const QFileInfo info(file);
    if (skipped || !QDir().mkpath(info.absolutePath()) ||
        !engine.BuildOutputs().SaveToPdf(engine.Line(), file, info.completeBaseName(), QString(), *request)) {
      // The user's "no" to overwriting is a choice, not a failed output.
      if (skipped)
        engine.LogPlain(QStringLiteral("...<") + file + QStringLiteral("> not saved."));
      else
        engine.LogPlain(OutputNotSaved(file));
      continue;
    }
    engine.LogPlain(OutputSaved(file));
    engine.BuildEvents().FileSaved(file);
  }
}

void WriteAnimatedGif(TEngine& engine, TDeck& deck, const TOutputRequests& requests) {
  if (deck.Output.GifFileName.isEmpty()) return;
  const TOutputOrigin line(engine.Log(), requests.OutputOrigin(TOutputRequests::OutputKey("SAVEGIFA", QString())));
  engine.LogPlain(QStringLiteral("Saving GIFa..."));
  const QString file = AnimatedGifFile(deck, deck.Output.GifFileName);
  deck.SetGifFileName(file);
  if (QDir().mkpath(QFileInfo(file).absolutePath()) && engine.BuildOutputs().CreateAnimatedGif(deck, file)) {
    engine.LogPlain(OutputSaved(file));
    engine.BuildEvents().FileSaved(file);
  } else
    engine.LogPlain(OutputNotSaved(file));
}

// "Deck built (" with the elapsed time, then the time of each keyword that
// took any.
void LogTimings(TEngine& engine, const TBuildRun& run, qint64 elapsedMs) {
  engine.LogPlain(QStringLiteral("Deck built (") + ElapsedText(elapsedMs) + QLatin1Char(')'));
  for (auto it = run.Timings.cbegin(); it != run.Timings.cend(); ++it) {
    const qint64 ms = it.value() / 1000000;
    if (ms == 0) continue;
    const int percent = elapsedMs > 0 ? Round(double(ms) * 100 / elapsedMs) : 0;
    engine.LogPlain(it.key() + QLatin1Char(' ') + ElapsedText(ms) + QStringLiteral(" (") + QString::number(percent) +
                    QStringLiteral("%)"));
  }
}

// The second meter shows over the first while the deck-wide steps run.
void ShowStepMeter(const TBuildRun& run, bool show, int count) {
  if (!run.Setup.Meter2) return;
  run.Setup.Meter2->SetProgressState(show ? TProgressState::Normal : TProgressState::None);
  if (show) run.Setup.Meter2->SetProgressValue(0, count);
}

}  // namespace

void CreateDrawBitmaps(TBuildRun& run, const TDeck& deck, const TDrawBitmaps* drawn) {
  static constexpr int kBitsOfDepth[] = {4, 8, 16, 24};
  const int canvasDepth =
      deck.Script.DeckDepth >= 0 && deck.Script.DeckDepth <= 3 ? kBitsOfDepth[deck.Script.DeckDepth] : 24;
  run.Bitmap(kTargetCard).Recreate(deck.CardPixelWidth(), deck.CardPixelHeight());
  // The canvas (card 0, CANVAS tiles, sheets) costs as much as a card: its
  // pixels are made when a line first draws on or reads them.
  run.Bitmap(kTargetCanvas).RecreateWhenUsed(deck.CanvasPixelWidth(), deck.CanvasPixelHeight(), canvasDepth);
  // A layer costs as much as its card or canvas: it is made by the first
  // LAYER line that draws on it (ExecLAYER), not for every deck.
  run.Bitmap(kTargetCardLayer).Recreate(0, 0);
  run.Bitmap(kTargetCanvasLayer).Recreate(0, 0);
  if (!drawn) return;
  for (int index = kTargetCard; index <= kTargetCanvasLayer; ++index) run.Bitmap(index).Font = (*drawn)[index].Font;
}

bool BuildGoesOn(TDeck& deck) {
  if (deck.Status().Building() && StopSignalReceived()) deck.Status().SetBuilding(false);
  return deck.Status().Building();
}

void ReportCardProgress(const TBuildRun& run, int n, int count) {
  if (run.Setup.Meter) run.Setup.Meter->SetProgressValue(n, count);
  if (run.Setup.Taskbar) TaskbarProgressValue(n, count);
}

void ReportStepProgress(const TBuildRun& run, int n, int count) {
  if (run.Setup.Meter2) run.Setup.Meter2->SetProgressValue(n, count);
}

namespace {

// A store marked for rebuilding is made anew, any other emptied.
void EmptyStoreForBuild(TDMData& store) {
  if (store.Rebuild()) {
    store.CloseStore();
    store.DeleteTableFile();
    store.OpenStore();
  } else {
    store.EmptyStore();
  }
}

// What a build's cards start from, kept to build them again: the build's
// own state is made afresh, and the deck's settings, its working folder,
// the random numbers and the program-wide counters come back as they were.
struct TCardsStart {
  TRangeReading Ranges;
  std::unique_ptr<TOutputRequests> Requests;
  TCopyPlan Plan;
  bool CopiesPending = false;
  int DuplexBase = 0;
  TDuplexSheet DuplexSheet;
  bool FoldPlanned = false;
  std::array<GdiFont, 4> Fonts;
  std::vector<TDeckFieldValue> Fields;
  QString WorkFolder;
  quint32 Seed = 0;
  TarCounters Global;
};

TCardsStart KeepCardsStart(const TBuildRun& run, TDeck& deck) {
  TCardsStart start;
  start.Ranges = run.Ranges;
  start.Requests = std::make_unique<TOutputRequests>(*run.Requests);
  start.Plan = run.Plan;
  start.CopiesPending = run.CopiesPending;
  start.DuplexBase = run.DuplexBase;
  start.DuplexSheet = run.DuplexSheet;
  start.FoldPlanned = run.FoldPlanned;
  for (int index = kTargetCard; index <= kTargetCanvasLayer; ++index)
    start.Fonts[size_t(index)] = run.Bitmap(index).Font;
  for (const TDeckField& field : DeckFields())
    start.Fields.push_back(std::visit([](auto* p) { return TDeckFieldValue(*p); }, field.Ref(deck)));
  start.WorkFolder = deck.WorkFolder;
  start.Seed = ProgramRandom().Seed();
  start.Global = GlobalCounters();
  return start;
}

// The run made afresh in its place (the deck lends its members to the
// build while it runs: they keep their addresses), with what the build
// set before its cards.
void StartCardsAgain(TEngine& engine, TBuildRun& run, TDeck& deck, const TCardsStart& start) {
  const TBuildRun::TSetup setup = run.Setup;
  run.~TBuildRun();
  new (&run) TBuildRun();
  run.Setup = setup;
  run.StartBuildLines(deck);
  run.Requests = std::make_unique<TOutputRequests>(*start.Requests);
  run.Result.Values = deck.ValidatedValues();
  run.Ranges = start.Ranges;
  run.Plan = start.Plan;
  run.CopiesPending = start.CopiesPending;
  run.DuplexBase = start.DuplexBase;
  run.DuplexSheet = start.DuplexSheet;
  run.FoldPlanned = start.FoldPlanned;
  const std::span<const TDeckField> fields = DeckFields();
  for (size_t i = 0; i < fields.size(); ++i)
    std::visit(
        [&](auto* p) {
          using T = std::remove_pointer_t<decltype(p)>;
          *p = std::get<T>(start.Fields[i]);
        },
        fields[i].Ref(deck));
  deck.SetWorkFolder(start.WorkFolder);
  ProgramRandom().SetSeed(start.Seed);
  GlobalCounters() = start.Global;
  deck.TagValues.Clear();
  // Nor do the rows of the cards so far (a card not stored has no picture).
  if (TDMData* store = deck.Store(); store && !setup.StoreFilled) EmptyStoreForBuild(*store);
  // The outputs begin again: nothing they took of the cards so far stays.
  engine.BuildOutputs().SetupLayout(run.Line());
  CreateDrawBitmaps(run, deck, nullptr);
  for (int index = kTargetCard; index <= kTargetCanvasLayer; ++index)
    run.Bitmap(index).Font = start.Fonts[size_t(index)];
  run.Style = TDrawState(deck.BuildSettings());
}

// The deck is handed what the build leaves for its windows: the labels,
// counters and colour registers and the trace entries always, what it drew
// and its HTML tables when it drew.
void HandBuildToDeck(const TBuildRun::TResult& result, TDeck& deck, bool drew) {
  if (drew) {
    deck.Drawn = result.Bitmaps;
    deck.HtmlFonts = result.HtmlFonts;
    deck.HtmlKeys = result.HtmlKeys;
  }
  deck.TakeBuildValues(result.Values);
  deck.BuildTraces = std::make_shared<const TDeckTraces>(result.Traces);
}

}  // namespace

void TEngine::BuildDeck(TDeck& deck) {
  buildRun_ = std::make_unique<TBuildRun>();
  TBuildRun& run = *buildRun_;
  run.Requests = std::make_unique<TOutputRequests>(deck.OutputRequests());
  run.Result.Values = deck.ValidatedValues();
  // DUPLEX and FOLD add their cards to the deck size validation found.
  deck.SetDeckSize(deck.ValidatedDeckSize());
  run.Ranges = deck.Ranges();
  run.StartBuildLines(deck);
  // Loops the evaluator stops are reported on the line being drawn.
  const TScriptLogScope scriptLog([this](const QString& line) { LogLine(line); });
  run.Setup.Clock.start();
  run.Setup.FontSmoothing = GetFontSmoothing();
  TDMBase& base = DMBase();
  IBuildEvents& events = BuildEvents();
  run.Setup.IsCopy = !CurrentInstanceId().isEmpty();
  const bool quiet = events.IsQuiet();
  if (showProgress_ && !quiet) {
    run.Setup.Meter = events.CardMeter();
    run.Setup.Meter2 = events.StepMeter();
  }
  run.Setup.Taskbar = !run.Setup.IsCopy && TaskbarProgressAvailable();
  deck.Status().SetBuilding(true);
  // What ended (killed) runs left beside the script and the outputs goes
  // before this build writes anything, whichever road it takes; what live
  // runs are making stays.
  if (!deck.FileName.isEmpty()) RemoveOrphanedWorkFiles(QFileInfo(deck.FileName).absolutePath());
  if (!deck.OutputFolder.isEmpty()) RemoveOrphanedWorkFiles(deck.OutputFolder);
  if (!run.Setup.IsCopy) RemoveEndedHandOverFolders();
  if (!quiet) events.SetBusy(true);
  // The canvas view follows the build only in real-time mode.
  const bool canvasShown = events.CanvasShown(deck);
  if (canvasShown && !events.CanvasRealTime(deck)) events.SetCanvasShown(deck, false);
  TDMData* store = deck.Store();

  // The working folder is the deck's own; the process's folder stays.

  // Build range, brought into 1 .. card count.
  const int count = deck.Script.CardsCount;
  auto clampCard = [count](int n) { return std::clamp(n, 1, std::max(count, 1)); };
  run.Setup.FirstCard = clampCard(deck.FirstCard);
  run.Setup.LastCard = clampCard(deck.LastCard);
  deck.SetFirstCard(run.Setup.FirstCard);
  deck.SetLastCard(run.Setup.LastCard);
  deck.Status().SetBuildCompleted(false);

  // Card store: emptied unless it was loaded with STORELOAD, or a single
  // card is rebuilt into the rows of the last build.
  const bool singleCard = events.BuildingSingleCard();
  // Box hints: asked on the command line or set in the window.
  DeckExtras(deck).BoxHintsOn = DeckExtras(deck).BoxHints || events.BoxHints();
  run.Setup.StoreFilled = singleCard ? store && store->IsOpen() : deck.Script.StoreLoaded;
  if (store && !run.Setup.StoreFilled) EmptyStoreForBuild(*store);
  if (store) store->SetFiltered(false);
  // The cards' tags are the ones this build gives them; a single card rebuilt
  // into the rows of the last build keeps the other cards'.
  if (!singleCard) deck.TagValues.Clear();
  if (Log()) Log()->AddSeparator();

  const qint64 estimate = EstimatedDeckBytes(deck);
  deck.SetMemoryInfo(QStringLiteral("Deck size: ") + MiBText(estimate) + QStringLiteral(" MBytes"));
  bool go = true;
  if (store && store->StorageKind() == TDMData::kDiskStore) {
    const qint64 free = store->FreeDiskSpace();
    if (free < 0)
      LogPlain(QStringLiteral("Free disk space: unknown, building without checking it"));
    else
      LogPlain(QStringLiteral("Free disk space: ") + MiBText(free) + QStringLiteral(" MBytes"));
    if (free >= 0 && free < estimate) {
      LogPlain(QStringLiteral("There is not enough free space on this disk, try moving the program to another disk..."));
      LogPlain(QStringLiteral("Building aborted."));
      go = false;
    }
  }

  if (go) {
    LogPlain(QStringLiteral("Building deck..."));
    // Whether DISPLAY may replace its files is asked before the cards; the
    // names of SAVEPDF take the labels the cards leave, so its question waits.
    const QSet<int> refusedDisplays = IsPartBuildCopy() ? QSet<int>() : RefusedDisplayFiles(*this, *run.Requests);
    // What validation asked to write is written now that the script is
    // valid; the process that starts the copies writes it once for all.
    if (!IsPartBuildCopy()) RunDeferredOutputs();
    // A copy encodes the pictures the other processes have not.
    if (IsPartBuildCopy()) {
      const std::optional<TThreadsGiven> given = ThreadsGivenToThisCopy();
      ShareEncodedPictures(SharedPicturesFolder(), given ? given->Mark : QByteArray());
    }
    if (run.Setup.Meter) {
      run.Setup.Meter->SetProgressState(TProgressState::Normal);
      run.Setup.Meter->SetProgressValue(0, std::max(count, 0));
    }
    if (run.Setup.Taskbar) {
      TaskbarProgressState(int(TProgressState::Normal));
      TaskbarProgressValue(0, count);
    }
    BuildOutputs().SetupLayout(Line());
    CreateDrawBitmaps(run, deck, deck.Drawn.get());
    // What the deck's last build drew goes before this build draws: the
    // deck is handed this build's bitmaps when it ends.
    deck.Drawn.reset();
    deck.StartBuild();
    run.Style = TDrawState(deck.BuildSettings());
    deck.RunBatch(QLatin1Char('S'), 0);

    // Copy plan: the linked-data copy map first, then the script's lines.
    run.Plan.Reset(deck.Script.CardsCount);
    TOutputRequests* requests = run.Requests.get();
    if (requests->CopySources.Count() == deck.Script.CardsCount) {
      for (int k = 0; k < requests->CopySources.Count(); ++k) {
        const int source = StrToIntDef(requests->CopySources[k], -1);
        if (source == -1) continue;
        run.Plan.Set(k, source + 1, false);
        run.CopiesPending = true;
      }
    } else {
      requests->CopySources.Clear();
    }
    PlanCopies(*this, deck, run);
    // Several copies of the program build the cards when the script asks
    // for them, unless only part of the deck is built.
    // Rows a later step reads or keeps (copies, STORELOAD backgrounds, a
    // card built again into the last build's rows, the window showing the
    // cards) hold their pictures.
    const bool copies = run.CopiesPending || std::any_of(run.Plan.Source.cbegin(), run.Plan.Source.cend(),
                                                         [](int source) { return source != 0; });
    run.Setup.RowsWithoutPictures = !copies && !run.Setup.StoreFilled && !deck.Script.StoreLoaded &&
                                    !events.ShowsBuiltCards() && !BuildOutputs().NeedsStoredPictures(deck, *requests);
    TParallelResult parallel = TParallelResult::NotRun;
    if (run.Setup.FirstCard == 1 && run.Setup.LastCard == count && deck.Script.RenderRange.isEmpty() && !singleCard) {
      const TCardsStart start = KeepCardsStart(run, deck);
      // A range that goes on from the one before runs its own positions:
      // the canvas is drawn with the first.
      parallel = RunThreads(*this, deck, run.Setup.RowsWithoutPictures, [&](const TCardSpan& span) {
        RunCardPositions(*this, deck, span.First == 1 ? 0 : span.First, span.Last, span, false);
      });
      // Nothing of the copies counts: the cards are built again as one
      // process builds them, from what the first card starts from.
      if (parallel == TParallelResult::Diverged) {
        StartCardsAgain(*this, run, deck, start);
        requests = run.Requests.get();
        BuildOutputs().BuildAlone(QThread::idealThreadCount());
        RunCardLoop(*this, deck, run);
        parallel = TParallelResult::Built;
      }
    }
    // A copy of the program building a range for the process that started
    // it, or one process.
    if (parallel == TParallelResult::NotRun && !RunCopyRange(*this, deck)) RunCardLoop(*this, deck, run);
    // What the window's object frames list: the last card this process drew.
    deck.LastCardElements = run.Card.ElementRects;
    deck.Highlights = run.Card.Highlights;
    run.CopiesFailed = parallel == TParallelResult::Failed;
    ShowStepMeter(run, true, count);
    if (run.CopiesPending && deck.Status().Building()) WriteCopies(*this, deck, run);

    // Sheets and stores, also after a cancel.
    if (!IsPartBuildCopy()) ComposeDisplaySheets(*this, deck, run, refusedDisplays);
    ShowStepMeter(run, false, count);
    if (store && !IsPartBuildCopy()) {
      for (int i = 0; i < requests->StoreSaveFileCount(); ++i) {
        // Relative names count from the deck's working folder.
        const QString file = requests->StoreSaveFile(i);
        const TOutputOrigin line(Log(),
                                 requests->OutputOrigin(TOutputRequests::OutputKey("STORESAVE", QString::number(i))));
        QString error = OutputRefusal(ResolveFileName(deck.WorkFolder, file));
        if (!error.isEmpty() || !deck.SaveStore(file, true, &error))
          LogPlain(OutputNotSaved(file) + u' ' + error);
        else
          LogPlain(OutputSaved(ResolveFileName(deck.WorkFolder, file)));
      }
    }
    deck.DeleteTempFiles(true);
    if (store) store->LocateCard(run.Setup.FirstCard);
    deck.SetValidBuilt(true, true);

    const qint64 elapsed = run.Setup.Clock.elapsed();
    if (deck.Status().Building() && run.CopiesFailed) {
      LogPlain(QStringLiteral("Deck not built (") + ElapsedText(elapsed) + QLatin1Char(')'));
    } else if (deck.Status().Building()) {
      // COMPARE keeps the cards that differ from the other version of the script.
      if (!run.Setup.IsCopy && store && deck.Page.PrintCompare && !deck.Page.CompareFile.isEmpty()) {
        QString range;
        {
          const TOutputOrigin line(
              Log(), requests->OutputOrigin(TOutputRequests::OutputKey("PRINT", QStringLiteral("COMPARE"))));
          range = BuildOutputs().CompareRenderedVersions(deck);
        }
        LogPlain(range.isEmpty() ? QStringLiteral("COMPARE: no difference, printing full deck")
                                 : QStringLiteral("COMPARE: printing range ") + range);
        store->SetFilterRange(range);
      }
      ApplyStoreFilter(deck);
      LogTimings(*this, run, elapsed);
      deck.Status().SetBuildCompleted(true);
      // A copy building part of a deck leaves the deck-wide outputs to the
      // process that started it.
      if (!IsPartBuildCopy()) {
        BuildOutputs().RunSavePages(deck, run);
        WritePdfOutputs(*this, deck, *requests);
        WriteAnimatedGif(*this, deck, *requests);
        if (!requests->MergeRequests.isEmpty()) BuildOutputs().RunMergePdf(deck, *requests);
        if (requests->ModulePdfCount() > 0) BuildOutputs().RunModulePdf(deck, *requests);
      }
    } else {
      LogPlain(QStringLiteral("Deck interrupted (") + ElapsedText(elapsed) + QLatin1Char(')'));
    }
    for (const std::function<void()>& step : std::exchange(run.AtBuildEnd, {})) step();
    CheckCounters(*this, deck);
    if (store && store->StorageKind() == TDMData::kDiskStore && store->FreeDiskSpace() >= 0)
      LogPlain(QStringLiteral("Free disk space: ") + MiBText(store->FreeDiskSpace()) + QStringLiteral(" MBytes"));
    deck.DeletePlaceholderFiles();
    run.NamedLayers.Clear();
  }
  HandBuildToDeck(run.Result, deck, go);

  if (GetFontSmoothing() != run.Setup.FontSmoothing) SetFontSmoothing(run.Setup.FontSmoothing);
  deck.RunBatch(QLatin1Char('E'), deck.Script.CardsCount);
  deck.Status().SetBuilding(false);
  if (run.Setup.Taskbar) TaskbarProgressState(int(TProgressState::None));
  if (!quiet) events.SetBusy(false);
  if (canvasShown) {
    events.SetCanvasShown(deck, true);
    events.ShowCanvas(deck);
  }
  run.DeleteTemporaryFiles();
  run.DecodedImages.Clear();
  // The card buffers the build's pictures handed back, the bytes of the
  // pictures it encoded and the copies' sources are not kept between builds.
  run.CopyCache.clear();
  ReleaseReusedBuffers();
  ReleaseEncodedPictures();
  // A card built again on its own draws the pictures of the whole build.
  if (!singleCard) RemoveRunTemporaries();
  if (base.StoreAdjust) deck.SavePrecomp();
}
