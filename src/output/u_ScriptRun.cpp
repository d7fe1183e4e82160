/*
 * Carries one script from its text to a built deck without a window. OpenScriptRun reads the file
 * and fills the run with deck, outputs, engine and events; the engine then validates the text, and
 * BuildValidatedRun checks the command line's values, applies them over the script's and builds.
 * ValidateAndBuild chains these steps, and a caller that uses them singly must keep that order.
 * The run owns the objects, while the engine is given plain pointers to the outputs and events, so
 * they have to stay together.
 */
#include "output/u_ScriptRun.h"

#include <malloc.h>

#include <QFileInfo>

#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Limits.h"
#include "foundation/u_TLog.h"

namespace {

// The card store as the settings ask for it ("dbtype", "dbpath").
std::unique_ptr<TDMData> CreateStore(const QString& instanceId) {
  TDMDataSettings settings;
  settings.storageKind = ReadSetting(QStringLiteral("main"), QStringLiteral("dbtype"), 1);
  settings.storeFolder = ReadSettingString(QStringLiteral("main"), QStringLiteral("dbpath"), AppDataFolder());
  return std::make_unique<TDMData>(1, instanceId, settings);
}

// Why the command line's values do not suit the validated deck; empty when
// they do. The resolution and factor are checked as validation checks the
// script's own: the card and canvas bitmaps must be ones memory can hold.
QString SwitchProblem(const TDeck& deck, const TScriptRunOptions& options) {
  // The name is given without brackets and looked up with them. This has to wait for validation,
  // as do the deck's sizes used below.
  if (!options.NameLabel.isEmpty() && !deck.OwnLine().HasLabel(AddSquareBrackets(options.NameLabel)))
    return QStringLiteral("plyvane: bad value in switch '/NAME=") + options.NameLabel +
           QStringLiteral("': the script has no label ") + AddSquareBrackets(options.NameLabel);
  // 0 and 1.0 stand for switches not given; with neither set there is no bitmap size to check
  // here.
  if (options.Dpi == 0 && options.Oversample == 1.0) return QString();
  const TDeckGeometry& g = deck.Geometry;
  const double dpi = options.Dpi != 0 ? options.Dpi : g.Dpi;
  // Pixels per centimetre, with a factor below 1 taken as 1. At 300 DPI and a factor of 2 the
  // scale is about 236.2, so a card 6.35 cm wide needs 1500 pixels.
  const double scale = dpi / 2.54 * std::max(options.Oversample != 1.0 ? options.Oversample : g.Oversample, 1.0);
  if (BitmapFitsLimits(g.CardWidth * scale, g.CardHeight * scale) &&
      BitmapFitsLimits(g.CanvasWidth * scale, g.CanvasHeight * scale))
    return QString();
  // When both switches are given, the message names the resolution alone.
  const QString argument = options.Dpi != 0 ? QStringLiteral("/DPI=") + QString::number(options.Dpi)
                                            : QStringLiteral("/OVERSAMPLE=") + FloatToStrG(options.Oversample);
  return QStringLiteral("plyvane: bad value in switch '") + argument +
         QStringLiteral("': the card bitmap would be too large at this resolution, at most ") +
         QString::number(MaxBitmapSide) + QStringLiteral(" pixels a side and ") +
         QString::number(MaxBitmapPixels / 1000000) + QStringLiteral(" million pixels");
}

}  // namespace

TScriptRunResult ValidateAndBuild(const QString& script, const TScriptRunOptions& options, TLog& log, TScriptRun& run) {
  QString text;
  if (!OpenScriptRun(script, options, log, run, text)) return TScriptRunResult::Unreadable;
  // The outcome is not taken here: BuildValidatedRun reads it from the deck's Validated flag.
  run.Engine->ValidateDeck(*run.Deck, text);
  return BuildValidatedRun(script, options, log, run);
}

bool OpenScriptRun(const QString& script, const TScriptRunOptions& options, TLog& log, TScriptRun& run,
                   QString& text) {
  QString error;
  // Read before anything is created, so an unreadable script leaves the run as it was.
  if (!ReadTextFile(script, text, nullptr, &error)) {
    log.Add(QStringLiteral("Unable to read <") + script + QStringLiteral("> ") + error);
    return false;
  }
  run.Deck = TDeck::CreateNew(CreateStore(options.InstanceId));
  run.Outputs = std::make_unique<TBuildOutputs>(&log);
  run.Outputs->SetAllowOpen(false);
  run.Outputs->SetCardFiles(options.CardFiles);
  run.Outputs->SetPdfPages(options.PdfPages);
  run.Engine = std::make_unique<TEngine>(&log);
  run.Engine->SetBuildOutputs(run.Outputs.get());
  run.Host = std::make_unique<THeadlessUiHost>();
  run.Host->SetLog(&log);
  run.Events = std::make_unique<TUiHostBuildEvents>(*run.Host);
  run.Engine->SetBuildEvents(run.Events.get());
  run.Engine->SetShowProgress(false);
  TDeck& deck = *run.Deck;
  // The script's path is made absolute, and its own folder becomes the work folder whatever the
  // current folder is.
  deck.SetFileName(QFileInfo(script).absoluteFilePath());
  deck.SetWorkFolder(QFileInfo(script).absolutePath());
  deck.SetOutputFolder(options.OutputFolder);
  // What HTMLTEXT fitted in earlier runs of the script.
  deck.LoadPrecomp();
  return true;
}

TScriptRunResult BuildValidatedRun(const QString& script, const TScriptRunOptions& options, TLog& log,
                                   TScriptRun& run) {
  TDeck& deck = *run.Deck;
  if (!deck.Validated) {
    log.Add(QStringLiteral("<") + script + QStringLiteral("> is not valid: nothing was written."));
    return TScriptRunResult::NotValid;
  }
  // Checked before the first value is applied, so a refused switch leaves the deck as validation
  // made it.
  if (const QString problem = SwitchProblem(deck, options); !problem.isEmpty()) {
    log.Add(problem);
    return TScriptRunResult::BadSwitch;
  }
  // The command line's values win over what validation took from the script.
  TDMData* store = deck.Store();
  // The range goes to both the deck and its store, when there is one; an empty range keeps the
  // script's.
  if (!options.Range.isEmpty()) {
    deck.SetRenderRange(options.Range);
    if (store) store->SetFilterRange(options.Range);
  }
  if (options.Dpi != 0) deck.SetDpi(options.Dpi);
  if (options.Oversample != 1.0) deck.SetOversample(options.Oversample);
  // THREADS copies are given the same values.
  run.Engine->SetOutsideResolution(options.Dpi, options.Oversample);
  DeckExtras(deck).BoxHints = options.BoxHints;
  // The build range a RENDER line set limits the build, as in the window.
  const int count = qMax(deck.Script.CardsCount, 1);
  if (deck.Script.RangeFromScript) {
    const int first = deck.FirstCard, last = deck.LastCard;
    // Each end is checked by itself and falls back to its end of the deck, not to the nearest
    // card. With 10 cards, 3 to 25 becomes 3 to 10, and a first card of 12 becomes 1.
    deck.SetFirstCard(first >= 1 && first <= count ? first : 1);
    deck.SetLastCard(last >= 1 && last <= count ? last : count);
  } else {
    deck.SetFirstCard(1);
    deck.SetLastCard(count);
  }
  // A store that is already open is left alone, as a run may be built more than once.
  if (store && !store->IsOpen()) store->OpenStore();

  // Cleared first, so that a completed earlier build of the same deck cannot pass for this one.
  deck.Status().SetBuildCompleted(false);
  run.Engine->BuildDeck(deck);
  if (!deck.Built || !deck.Status().BuildCompleted()) {
    log.Add(QStringLiteral("<") + script + QStringLiteral("> was not built: nothing was written."));
    return TScriptRunResult::NotBuilt;
  }
  return TScriptRunResult::Built;
}

void KeepFreedMemoryForBatchRuns() {
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  // Free memory at the top of the heap goes back to the system only past 256 MiB. Setting this
  // also stops glibc from adjusting its thresholds by itself.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}
