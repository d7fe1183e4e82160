/*
 * Creates and destroys decks, resets their state for a page, a validation, a build or a card, and
 * tracks whether the script is still the text that was validated. Most defaults live in one field
 * table whose rows carry scope bits: a reset names its scopes and ResetFields picks the rows,
 * while state outside the table is cleared by hand beside it. A validation runs
 * ResetForValidation, then LoadLines and its passes, then FinishValidation, which keeps a copy of
 * the values for builds to start from. A build calls StartBuild before the first ResetCard,
 * because the cards reuse the settings read there. Some further state sits in a global table keyed
 * by the deck's address, which the destructor must clear.
 */
#include "deck/u_TDeck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <type_traits>
#include <utility>

#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_OutputRequests.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

// ---------------------------------------------------------------------------
// The reset table

#define PV_ROW_Geometry(type, name, def, scopes) PV_STATE_FIELD_ROW(TDeck, Geometry, type, name, def, scopes)
#define PV_ROW_Page(type, name, def, scopes) PV_STATE_FIELD_ROW(TDeck, Page, type, name, def, scopes)
#define PV_ROW_Script(type, name, def, scopes) PV_STATE_FIELD_ROW(TDeck, Script, type, name, def, scopes)
#define PV_ROW_Output(type, name, def, scopes) PV_STATE_FIELD_ROW(TDeck, Output, type, name, def, scopes)
#define PV_ROW_Link(type, name, def, scopes) PV_STATE_FIELD_ROW(TDeck, Link, type, name, def, scopes)
// The member name is pasted onto PV_ROW_, so a new settings group needs a PV_ROW_ macro of exactly
// its member's name or the table below does not compile.
#define PV_DECK_GROUP_ROWS(Struct, member, FIELDS) FIELDS(PV_ROW_##member)

namespace {

const TDeckField kDeckFields[] = {PV_DECK_FIELD_GROUPS(PV_DECK_GROUP_ROWS)};

}  // namespace

#undef PV_DECK_GROUP_ROWS

std::span<const TDeckField> DeckFields() {
  return kDeckFields;
}

// Compares names exactly, including case, and returns null for an unknown name, so callers must
// test the result.
const TDeckField* FindDeckField(const char* name) {
  for (const TDeckField& f : kDeckFields)
    if (qstrcmp(f.Name, name) == 0) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Creation and destruction

namespace {

const QStringList kDefaultInlineTags = {QStringLiteral("<b>"),   QStringLiteral("</b>"),  QStringLiteral("<i>"),
                                        QStringLiteral("</i>"),  QStringLiteral("<u>"),   QStringLiteral("</u>"),
                                        QStringLiteral("<s>"),   QStringLiteral("</s>"),  QStringLiteral("<sup>"),
                                        QStringLiteral("</sup>"), QStringLiteral("<sub>"), QStringLiteral("</sub>")};

}  // namespace

TDeck::TDeck(std::unique_ptr<TDMData> store)
    : store_(std::move(store)), outputRequests_(std::make_unique<TOutputRequests>()) {
  using TLists = std::initializer_list<TStringList*>;
  // These lists carry an object with their entries and free it themselves; a list left out here
  // would leak its objects when cleared.
  for (TStringList* owning : TLists{&VisualBlocks, &UsedFiles, &ImageCache,
                                    &ShapeEntries,
                                    &TextEntries, &FileStamps, &CopyEntries, &PrecompCache, &TagValues, &TagRules,
                                    &TagFilters,
                                    &MissingImages})
    owning->SetOwnsObjects(true);
  ImageCache.SetSorted(true);
  ImageCache.SetDuplicates(TDuplicates::Error);
  ErrorLines.SetSorted(true);
  ErrorLines.SetDuplicates(TDuplicates::Ignore);
  TagValues.SetSorted(true);

  // Everything but the page settings starts at its default; those stay empty
  // until the creator calls ResetPageSettings.
  const TDeckSettings settings = ReadSettings();
  // The test is on a scope bit, so a field that has P among several scopes is skipped here too.
  for (const TDeckField& f : DeckFields())
    if (!(f.Scopes & kResetP)) ResetStateField(*this, f, settings);
  ranges_ = TRangeReading::Start(settings.BaseRangeOn);
  // No label pass has given AUTORANGE's braced counts a start yet.
  ranges_.AutoRangeExpr.clear();

  InlineTags = kDefaultInlineTags;
  InitPolygonTable();
  ResetFold();
}

namespace {

// A plain function: it outlives every deck, also those that go at exit.
void (*g_goneHandler)(const TDeck*) = nullptr;

}  // namespace

// One handler serves the whole program: a second call replaces the first, and null turns the
// notice off.
void TDeck::SetGoneHandler(void (*handler)(const TDeck* deck)) { g_goneHandler = handler; }

TDeck::~TDeck() {
  // The virtual table must not go on playing with a deck that is gone.
  if (g_goneHandler) g_goneHandler(this);
  // A later deck may be allocated at this same address and would otherwise find this deck's extras
  // as its own.
  ForgetDeckExtras(*this);
  // Work files a build had not deleted yet (a preview abandoned, the window
  // closed) go with the deck.
  DeleteTempFiles(true);
  // Placeholder pictures nobody replaced go with the deck; the fit cache is
  // freed without being written.
  DeletePlaceholderFiles();
  ClearImageCache();
  ClearPrecomp();
  // The windows go before the store they show.
  preview_.reset();
  canvasView_.reset();
  logView_.reset();
  store_.reset();
}

std::unique_ptr<TDeck> TDeck::CreateNew(std::unique_ptr<TDMData> store) {
  auto deck = std::make_unique<TDeck>(std::move(store));
  deck->ResetPageSettings();
  deck->ComputePixelSizes();
  return deck;
}

// The constructor and CreateNew have read their defaults before a reader can be set, so a new
// reader counts only from the next reset or build on.
void TDeck::SetSettingsReader(TSettingsReader reader) {
  settingsReader_ = std::move(reader);
}

TDeckSettings TDeck::ReadSettings() const {
  return settingsReader_ ? settingsReader_() : ProgramDeckSettings();
}

void TDeck::AttachViews(std::unique_ptr<IDeckPreview> preview, std::unique_ptr<IDeckCanvasView> canvas,
                        std::unique_ptr<IDeckLogView> log) {
  // Windows attached earlier are destroyed here, so pointers got from Preview(), CanvasView() or
  // LogView() before this call no longer hold.
  preview_ = std::move(preview);
  canvasView_ = std::move(canvas);
  logView_ = std::move(log);
}

// ---------------------------------------------------------------------------
// State shown by the main window

void TDeck::SetFileName(const QString& name) {
  FileName = name;
  // The files picked while the script had no folder are named relative to
  // the folder it is saved into, as they would have been had it been there.
  const QString folder = name.isEmpty() ? QString() : QFileInfo(name).absolutePath();
  if (!folder.isEmpty() && !pickedAbsolute_.isEmpty()) {
    // The list is emptied before the script is touched, so each noted name is handled for one file
    // name only, and those outside the folder stay absolute.
    const QStringList picked = std::exchange(pickedAbsolute_, QStringList());
    for (const QString& absolute : picked) {
      const QString relative = ScriptFileName(folder, absolute);
      if (relative == absolute || !editor_) continue;
      // The search runs on this copy, which the replacements do not change. A match at 0 has to
      // end the loop explicitly: lastIndexOf takes a start of -1 as the end of the text, so it
      // would find the last match again and never stop.
      const QString text = editor_->Text();
      // From the end, so that the places found before stay where they are.
      for (qsizetype at = text.lastIndexOf(absolute); at >= 0; at = at > 0 ? text.lastIndexOf(absolute, at - 1) : -1)
        editor_->ReplaceText(int(at), int(absolute.size()), relative);
    }
  }
  Q_EMIT status_->FileNameChanged(name);
}

QString TDeck::ScriptFolder() const {
  return FileName.isEmpty() ? WorkFolder : QFileInfo(FileName).absolutePath();
}

QString TDeck::PickedPath(const QString& file) {
  if (file.isEmpty()) return file;
  const QString absolute = QFileInfo(file).absoluteFilePath();
  const QString folder = ScriptFolder();
  if (folder.isEmpty()) {
    // One entry per name is enough, since SetFileName replaces every occurrence of it in the
    // script.
    if (!pickedAbsolute_.contains(absolute)) pickedAbsolute_.append(absolute);
    return absolute;
  }
  return ScriptFileName(folder, absolute);
}

QString TDeck::AnswersFile() const {
  if (!InputAnswersFile.isEmpty()) return InputAnswersFile;
  return FileName.isEmpty() ? QString() : ChangeFileExt(FileName, QStringLiteral(".ini"));
}

void TDeck::SetMemoryInfo(const QString& text) {
  MemoryInfo = text;
  Q_EMIT status_->MemoryInfoChanged(text);
}

void TDeck::SetValidBuilt(bool validated, bool built) {
  // Set from outside (a validation, a build, a changed linked file), the
  // state no longer waits for the validated text to come back.
  beforeEdit_.reset();
  ApplyValidBuilt(validated, built);
}

// Leaves beforeEdit_ alone, which is why ScriptEdited uses this and not SetValidBuilt: the latter
// would forget the state to be brought back.
void TDeck::ApplyValidBuilt(bool validated, bool built) {
  Validated = validated;
  Built = built;
  Q_EMIT status_->ValidityChanged();
}

void TDeck::ScriptEdited() {
  // Nothing validated: nothing to end or to bring back (and no text to hash).
  if (!editor_ || !validatedText_ || (!beforeEdit_ && !Validated && !Built)) return;
  // Only a hash of the validated text is kept, set by LoadLines. With valid and built both true,
  // typing a letter stores {true, true} and shows false for both; undoing it makes the hashes
  // equal again and the stored pair is put back.
  const bool validatedText = qHash(editor_->Text()) == *validatedText_;
  if (!beforeEdit_) {
    if (validatedText) return;
    beforeEdit_ = TValidState{Validated, Built};
    ApplyValidBuilt(false, false);
  } else if (validatedText) {
    const TValidState before = *std::exchange(beforeEdit_, std::nullopt);
    ApplyValidBuilt(before.Validated, before.Built);
  }
}

// The flag and the signal do not depend on a window, so a deck without views still remembers what
// was asked for.
void TDeck::SetViewShown(TDeckView view, bool& flag, IDeckWindow* window, bool shown) {
  flag = shown;
  Q_EMIT status_->ViewShownChanged(view, shown);
  if (window) window->SetShown(shown);
}

void TDeck::ShowCardPreview(bool shown) {
  SetViewShown(TDeckView::CardPreview, PreviewShown, preview_.get(), shown);
}

void TDeck::ShowCanvasView(bool shown) {
  SetViewShown(TDeckView::CanvasView, CanvasShown, canvasView_.get(), shown);
}

void TDeck::ShowLog(bool shown) {
  SetViewShown(TDeckView::Log, LogShown, logView_.get(), shown);
}

void TDeck::FitPreviewPanel() {
  if (!host_ || Geometry.CardWidth == 0) return;
  // A panel 254 pixels wide with a card of 6.35 x 8.89 gives 355.6, rounded to 356; in a main
  // window 600 pixels high the limit of 300 wins. The test above keeps a card width of 0 out of
  // the division.
  const int height = Round(host_->PreviewPanelWidth() * Geometry.CardHeight / Geometry.CardWidth);
  host_->SetPreviewPanelHeight(std::min(height, host_->MainWindowHeight() - 300));
}

void TDeck::SetFirstCard(int card) {
  FirstCard = card;
  Q_EMIT status_->CardRangeChanged(FirstCard, LastCard);
}

void TDeck::SetLastCard(int card) {
  LastCard = card;
  Q_EMIT status_->CardRangeChanged(FirstCard, LastCard);
}

// ---------------------------------------------------------------------------
// Labels, missing names and working lines

void TDeck::ClearLabels() {
  Values().LabelNames.Clear();
  Values().LabelValues.Clear();
}

// Names and values are matched by index, so a name without a value gets an empty one to keep both
// lists equally long: names A, B with the single value 1 give A=1 and B empty.
void TDeck::LoadLabelOverrides(const TStringList& names, const TStringList& values) {
  for (int i = 0; i < names.Count(); ++i) {
    Values().LabelNames.Add(names[i]);
    Values().LabelValues.Add(i < values.Count() ? values[i] : QString());
  }
}

void TDeck::SetLabelValue(const QString& name, const QString& value) {
  OwnLine().SetLabelValue(name, value);
}

void TDeck::AddMissingLabel(const QString& name) {
  if (MissingLabels.IndexOf(name) < 0) MissingLabels.Add(name);
}

void TDeck::AddMissingFont(const QString& name) {
  if (MissingFonts.IndexOf(name) < 0) MissingFonts.Add(name);
}

void TDeck::AddMissingLabels(const QString& text) {
  const QStringList items = SplitDelimited(text, QLatin1Char(','));
  for (int i = 1; i < items.size(); ++i) AddMissingLabel(items[i]);
}

QString TDeck::MissingLabelsText() const {
  // With nothing missing the result is still a usable list of names, never an empty text.
  if (MissingLabels.IsEmpty()) return QStringLiteral("Field1,Field2,Field3");
  return MissingLabels.ToQStringList().join(QLatin1Char(','));
}

void TDeck::LoadLines(const QString& text) {
  // The hash is taken before no-break spaces are replaced, because ScriptEdited hashes the
  // editor's text as it stands; hashing the changed copy would make a script with such spaces
  // never match.
  validatedText_ = qHash(text);
  QString plain = text;
  plain.replace(QChar(0xA0), QLatin1Char(' '));
  Lines.SetText(plain);
  LineOrigins.Clear();
  for (int i = 0; i < Lines.Count(); ++i) LineOrigins.Add(QString::number(i + 1));
}

QString TDeck::LineReference(int index) const {
  return OriginLine(LineOrigin(index));
}

QString TDeck::LineOrigin(int index) const {
  // LoadLines numbers from 1, so "0" cannot be mistaken for a line of the editor.
  if (index < 0 || index >= LineOrigins.Count()) return QStringLiteral("0");
  return LineOrigins[index];
}

// ---------------------------------------------------------------------------
// Clearing groups

void TDeck::ClearLabelPass() {
  Frames.Clear();
  for (TStringList& list : LabelPassLists) list.Clear();
}

void TDeck::ClearMacroData() {
  MacroNames.Clear();
  MacroBodies.Clear();
  MacroParams.Clear();
  MacroLines.clear();
}

void TDeck::ClearFontChanges() {
  FontChangeNames.Clear();
  FontChangeTargets.Clear();
}

void TDeck::ClearTraces() {
  Traces.Clear();
  // Drops only the deck's share: whoever else holds the build's traces keeps them.
  BuildTraces.reset();
}

void TDeck::ClearBatch() {
  BatchCommands.Clear();
  BatchFlags.Clear();
}

// ---------------------------------------------------------------------------
// Resets

void TDeck::ResetFields(unsigned scopes) {
  ResetFields(scopes, ReadSettings());
}

// Takes settings already read, so that several resets in a row work from one snapshot even if the
// program's settings change in between.
void TDeck::ResetFields(unsigned scopes, const TDeckSettings& settings) {
  ResetStateFields(*this, DeckFields(), scopes, settings);
}

void TDeck::ResetPageSettings() {
  ResetFields(kResetP);
  // The trim and the sheet are kept in the extras, outside the field table, so ResetFields does
  // not reach them.
  DeckExtras(*this).PageTrim = 0;
  DeckExtras(*this).Sheet.reset();
}

void TDeck::ResetFold() {
  ResetFields(kResetFold);
}

void TDeck::ResetLinkOptions() {
  ResetFields(kResetLink);
  LinkMultiFields.Clear();
  LinkMulDisFields.Clear();
}

void TDeck::ResetForValidation() {
  const TDeckSettings settings = ReadSettings();
  // Until the next StartBuild, a ResetCard works with the settings this validation read.
  buildSettings_ = settings;
  // Also drops the state ScriptEdited had put aside, so undoing an edit can no longer bring back
  // the result of an earlier validation.
  SetValidBuilt(false, false);
  if (host_) host_->ValidationStarting(*this);

  Script.CardsCount = 0;
  Script.BorderLimit = 0;
  // Copies kept for later cards belong to the script as it was.
  ClearCopyEntries();
  ClearLabels();
  // The lists were emptied just before, so the overrides come first in them, ahead of labels the
  // script adds.
  LoadLabelOverrides(ProgramRunState().LabelOverrideNames, ProgramRunState().LabelOverrideValues);
  ClearMissingLabels();
  ClearMissingFonts();

  if (store_) store_->SetFilterRange(QString());
  Page.HasDuplex = false;
  Page.HasFold = false;
  Script.CanvasRange.clear();
  Script.CanvasWorkRange.clear();
  Script.CanvasCenterH = false;
  Script.CanvasCenterV = false;
  if (preview_) preview_->ClearHeaderFooter();
  ClearHeaderLabels();
  ClearFooterLabels();

  ResetFields(kResetP, settings);
  // Comes after the page reset, which could otherwise overwrite the lowered value.
  if (settings.DpiLow && host_ && host_->BuildingSingleCard()) Geometry.Dpi = 75;

  ResetCounters();

  ClearUsedFiles();
  LinkParts.Clear();
  // Ranges and folders are kept by working line index, and the lines are about to be loaded anew,
  // so old entries could answer for a different line.
  lineRanges_.clear();
  lineFolders_.clear();
  ClearFrameSnaps();
  // The object is replaced, not emptied: a reference taken from OutputRequests() before this point
  // dangles.
  outputRequests_ = std::make_unique<TOutputRequests>();
  DeckExtras(*this).FileStyle = TCardFileStyle();
  DeckExtras(*this).NamedFileStyles.clear();
  ClearTraces();

  // Must be read before the view is hidden; FinishValidation hands it to ShowCanvasView. The
  // hiding goes straight to the window, so CanvasShown keeps its value and no signal is sent.
  CanvasShownBeforeValidation = CanvasShown;
  if (canvasView_) canvasView_->SetShown(false);
  ClearFontChanges();
  // Has to follow ClearFontChanges, which would remove the entry again.
  if (host_ && !host_->IconFontName().isEmpty()) SetFontChange(QStringLiteral("icon-font"), host_->IconFontName());

  ResetFields(kResetV, settings);
  ranges_ = TRangeReading::Start(settings.BaseRangeOn);
  InlineTags = kDefaultInlineTags;
  ClearTags();
  ClearShapes();
  ClearTexts();
  ClearBatch();
  Values().Counters.ManualCounters = !settings.AutoCounters;
  // The remaining tables of a validation start empty as well.
  Frames.Clear();
  // A validation leaves the deck no HTML keys or pictures: a build defines them.
  HtmlKeys = std::make_shared<THtmlKeyTable>();
  ClearVisualBlocks();
  AddVisualBlock();
  ErrorLines.Clear();
  CopyEntries.Clear();
  ClearLinkLists();
  ClearLinkFilters();
  ClearLinkExecCommands();
  for (TStringList& list : ImageLists) list.Clear();

  if (!FileName.isEmpty()) {
    const QString folder = QFileInfo(FileName).absolutePath();
    // When the script's folder no longer exists, the former working folder stays in force.
    if (QDir(folder).exists()) WorkFolder = folder;
  }
  TodoList.Clear();
}

void TDeck::FinishValidation(bool valid, const QString& usedFilesText) {
  // A copy, because values_ is later overwritten by TakeBuildValues; without it a second build
  // would start from the counters and labels the first one ended with. It is made before
  // SetValidBuilt signals, so listeners already find it.
  validated_ = std::make_unique<TValidated>(TValidated{values_, Script.DeckSize});
  SetValidBuilt(valid, false);
  ShowCanvasView(CanvasShownBeforeValidation);
  ShowTraces(usedFilesText, THtmlKeyTable());
}

void TDeck::ShowTraces(const QString& usedFilesText, const THtmlKeyTable& htmlKeys) {
  if (logView_) {
    const TDeckTraces shown = ShownTraces();
    TDeckTraceTexts traces;
    traces.Counters = shown.CounterTrace.Text();
    traces.Conditions = shown.IfTrace.Text();
    traces.LabelRanges = shown.LabelRangeTrace.Text();
    traces.Colors = shown.ColorsTrace.Text();
    traces.HtmlKeys = htmlKeys.LogText();
    traces.UsedFiles = usedFilesText;
    logView_->ShowTraces(traces);
  }
}

void TDeck::StartBuild() {
  buildSettings_ = ReadSettings();
}

void TDeck::ResetCard(TScriptValues& values) {
  // Uses the settings of StartBuild and does not read them again, so a setting changed during a
  // build cannot make its later cards differ from the earlier ones.
  const TDeckSettings& settings = buildSettings_;
  ClearFrameSnaps();
  ResetFields(kResetC, settings);
  // Set in the values passed in, which during a build are the build's own; the deck's counters
  // stay as they were.
  values.Counters.ManualCounters = !settings.AutoCounters;
}

// ---------------------------------------------------------------------------
// Tables

void TDeck::InitPolygonTable() {
  // Rows 1 to 13 and 14 to 26 both run from 5 to 65 in steps of 5 and differ in C (1, then 2).
  // Rows 27 to 52 run from 1/26 to 1, and the divisor 26.0 keeps that division from being a
  // whole-number one. Row n is stored at index n - 1.
  for (int n = 1; n <= 52; ++n) {
    TPolygonEntry& e = PolygonTable[n - 1];
    if (n <= 13)
      e = {1, 4, 1, 0, 5.0 * n};
    else if (n <= 26)
      e = {1, 4, 2, 0, 5.0 * (n - 13)};
    else
      e = {0, 4, 0, 0, (n - 26) / 26.0};
  }
}

// ---------------------------------------------------------------------------
// Copies, temporary files

void TDeck::DeleteTempFiles(bool all) {
  for (int i = 0; i < TempFiles.Count(); ++i) {
    const QString& file = TempFiles[i];
    if (!QFile::exists(file)) continue;
    // The ending is compared with its case, so a file ending in ".HTML" goes only when all are
    // deleted.
    if (all || QFileInfo(file).fileName().endsWith(QLatin1String(".html"))) QFile::remove(file);
  }
  if (all) TempFiles.Clear();
}

namespace {

// The extras of every living deck, by address; decks are made and dropped
// on the window's thread, but builds of other threads may ask.
QMutex g_extrasLock;
// Holds pointers, so that growing the table does not move the extras and references handed out by
// DeckExtras stay good.
QHash<const TDeck*, TDeckExtras*> g_extras;

}  // namespace

// Creates the extras at the first request. The lock covers the table only, not the fields of the
// extras returned, and the reference holds until ForgetDeckExtras; calling this for a deck already
// forgotten would make an entry that nothing removes.
TDeckExtras& DeckExtras(const TDeck& deck) {
  QMutexLocker lock(&g_extrasLock);
  TDeckExtras*& extras = g_extras[&deck];
  if (!extras) extras = new TDeckExtras;
  return *extras;
}

void ForgetDeckExtras(const TDeck& deck) {
  QMutexLocker lock(&g_extrasLock);
  // take gives null for a deck whose extras were never asked for, and deleting null does nothing.
  delete g_extras.take(&deck);
}

const TCardFileStyle* NamedCardFileStyle(const TDeck& deck, const QString& name) {
  static const TCardFileStyle plain;
  // The lookup key is trimmed and in lower case, so styles must be stored under lower-case names
  // to be found: " Plain " becomes "plain".
  const QString key = LowerCase(name.trimmed());
  // Tested before the deck's own styles, so a style stored under this name is never returned.
  if (key == QLatin1String("plain")) return &plain;
  const TDeckExtras& extras = DeckExtras(deck);
  const auto it = extras.NamedFileStyles.constFind(key);
  // The pointer leads into the deck's table and must not be kept across a change to it, such as
  // the clearing in ResetForValidation; null means there is no such style.
  return it == extras.NamedFileStyles.constEnd() ? nullptr : &*it;
}
