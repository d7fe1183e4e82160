#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "deck/u_CardPlacement.h"
#include "deck/u_DeckRecords.h"
#include "deck/u_DeckStatus.h"
#include "deck/u_DeckTraces.h"
#include "deck/u_DeckViews.h"
#include "deck/u_EditorHighlight.h"
#include "deck/u_HtmlFontTable.h"
#include "deck/u_HtmlKeyTable.h"
#include "deck/u_ImageCache.h"
#include "deck/u_LineContext.h"
#include "deck/u_RangeReading.h"
#include "deck/u_ScriptValues.h"
#include "deck/u_TDeckState.h"
#include "deck/u_TListFrame.h"
#include "foundation/TRect.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_TColor.h"
#include "foundation/u_TStringListD.h"
#include "foundation/u_TarCounters.h"
#include "platform/Compositor.h"
#include "platform/DrawBitmap.h"
#include "platform/ImageCodecs.h"

class TCardRange;
class TDMData;
class TLog;
struct TLengthUnit;
struct TOutputRequests;
struct TDrawGradientState;
struct TDrawState;

// One entry of the regular-polygon table that HEXGRID, POLYGON and STAR draw with.
struct TPolygonEntry {
  int A = 0;
  int B = 0;
  int C = 0;
  int D = 0;
  double E = 0;
};
using TPolygonTable = std::array<TPolygonEntry, 52>;

// One open script: its file, its working lines, what validation finds in it
// (the labels, counters and colour registers, kept for every build to start
// from; the Script group; the output requests), and what the last build
// handed over for the deck's windows (the drawn bitmaps, the HTML tables, its
// trace entries, labels, counters and colour registers, the last card's
// element boxes and marks). The state of a build itself, with the drawing
// state that directives change card by card, is the engine's TBuildRun; its
// lines read and change the build's values, ranges, placement and traces
// through the run's line context (TBuildRun::Line), never the deck's. The
// deck's own (OwnLine) is what validation and the windows read, also while a
// build runs.
// The engine holds no deck; every operation receives the deck to work on.
//
// Settings are grouped by concern in plain structures (Geometry, Page, Script,
// Output, Link; see u_TDeckState.h) that directive handlers read directly;
// each field has a one-line setter named Set plus the field's name. Lengths
// of card, canvas, page, margins and gaps are centimetres; positions within a
// card become pixels of the drawing bitmap (at Dpi times Oversample) only
// when drawn.
class TDeck {
public:
  explicit TDeck(std::unique_ptr<TDMData> store = nullptr);
  ~TDeck();
  TDeck(const TDeck&) = delete;
  TDeck& operator=(const TDeck&) = delete;

  // A deck as the main window and the command line make one: created, with
  // the page defaults and the pixel sizes that follow from them.
  static std::unique_ptr<TDeck> CreateNew(std::unique_ptr<TDMData> store = nullptr);
  // Told of every deck that goes, so that what holds on to one (the virtual
  // table) lets go of it in time.
  static void SetGoneHandler(void (*handler)(const TDeck* deck));

  // Where the deck reads the program settings it takes defaults from. The
  // default reader reads the program's settings.
  using TSettingsReader = std::function<TDeckSettings()>;
  void SetSettingsReader(TSettingsReader reader);
  TDeckSettings ReadSettings() const;

  // ---- Settings groups (u_TDeckState.h) ----
#define PV_DECK_GROUP_MEMBER(Struct, member, FIELDS) Struct member;
  PV_DECK_FIELD_GROUPS(PV_DECK_GROUP_MEMBER)
#undef PV_DECK_GROUP_MEMBER

  // One setter per field, named Set plus the field: SetCardWidth stores
  // Geometry.CardWidth, SetPageWidth stores Page.PageWidth, and so on.
#define PV_DECK_GEOMETRY_SETTER(type, name, def, scopes) void Set##name(const type& v) { Geometry.name = v; }
#define PV_DECK_PAGE_SETTER(type, name, def, scopes) void Set##name(const type& v) { Page.name = v; }
#define PV_DECK_SCRIPT_SETTER(type, name, def, scopes) void Set##name(const type& v) { Script.name = v; }
#define PV_DECK_OUTPUT_SETTER(type, name, def, scopes) void Set##name(const type& v) { Output.name = v; }
#define PV_DECK_LINK_SETTER(type, name, def, scopes) void Set##name(const type& v) { Link.name = v; }
  PV_DECK_GEOMETRY_FIELDS(PV_DECK_GEOMETRY_SETTER)
  PV_DECK_PAGE_FIELDS(PV_DECK_PAGE_SETTER)
  PV_DECK_SCRIPT_FIELDS(PV_DECK_SCRIPT_SETTER)
  PV_DECK_OUTPUT_FIELDS(PV_DECK_OUTPUT_SETTER)
  PV_DECK_LINK_FIELDS(PV_DECK_LINK_SETTER)
#undef PV_DECK_GEOMETRY_SETTER
#undef PV_DECK_PAGE_SETTER
#undef PV_DECK_SCRIPT_SETTER
#undef PV_DECK_OUTPUT_SETTER
#undef PV_DECK_LINK_SETTER

  // ---- Script file and folders ----
  QString FileName;
  QString ThreadScriptFile;
  QString WorkFolder;
  QString ZipFolder;
  QString OutputFolder;
  QString InputAnswersFile;
  QString MemoryInfo;
  // Stores the name; Status() tells whoever shows it.
  void SetFileName(const QString& name);
  void SetThreadScriptFile(const QString& v) { ThreadScriptFile = v; }
  void SetWorkFolder(const QString& v) { WorkFolder = v; }
  // The folder the check of the FOLDER line at a working line index went to
  // ("" when it found none and stayed); the build does the same there.
  // Nothing for a line the check did not see.
  void SetLineFolder(int lineIndex, const QString& folder) { lineFolders_.insert(lineIndex, folder); }
  std::optional<QString> LineFolder(int lineIndex) const {
    const auto found = lineFolders_.constFind(lineIndex);
    return found == lineFolders_.cend() ? std::nullopt : std::optional<QString>(*found);
  }
  void SetZipFolder(const QString& v) { ZipFolder = v; }
  void SetOutputFolder(const QString& v) { OutputFolder = v; }
  void SetInputAnswersFile(const QString& v) { InputAnswersFile = v; }
  void SetMemoryInfo(const QString& text);
  // The folder the script names its files relative to: its own file's, or
  // the working folder while it has no file; empty for a deck never saved.
  QString ScriptFolder() const;
  // A file the user picked (a picture, a linked file, a folder) as the
  // script names it: relative to ScriptFolder() when it lies there, else
  // absolute. While the deck has no folder the absolute name is noted, and
  // when the deck is given a file name the noted names that lie in its
  // folder become relative in the script (SetFileName).
  QString PickedPath(const QString& file);
  // The file the input dialog's answers are kept in: the override set for a
  // preview, or the script's name with ".ini"; empty for a deck never saved.
  QString AnswersFile() const;

  // ---- Editor, tab and windows ----
  // The main window's side; null on the command line and in tests.
  IDeckHost* Host() const { return host_; }
  // What the deck's windows show of it, with a signal for every change.
  TDeckStatus& Status() const { return *status_; }
  void SetHost(IDeckHost* host) { host_ = host; }
  IDeckEditor* Editor() const { return editor_; }
  void SetEditor(IDeckEditor* editor) { editor_ = editor; }
  IDeckPreview* Preview() const { return preview_.get(); }
  IDeckCanvasView* CanvasView() const { return canvasView_.get(); }
  IDeckLogView* LogView() const { return logView_.get(); }
  // Hands the deck its windows; it owns them from now on.
  void AttachViews(std::unique_ptr<IDeckPreview> preview, std::unique_ptr<IDeckCanvasView> canvas,
                   std::unique_ptr<IDeckLogView> log);
  TDMData* Store() const { return store_.get(); }

  // ---- What the last build drew ----
  // The four drawing bitmaps of the deck's last build (card, canvas, card
  // layer, canvas layer), which its windows show: the build hands them over
  // when it ends, or once the canvas is drawn when the canvas view follows it
  // in real time; the next build takes their fonts. Null before the first
  // build and from the start of a build until it hands them over.
  // DrawnPicture reads them.
  std::shared_ptr<const TDrawBitmaps> Drawn;

  // Derived from the sources the main window gives Status(): never set.
  bool Modified() const { return status_->Modified(); }
  bool Built = false;
  bool Validated = false;
  // The script's text changed in its editor (the main window says so at
  // every change). Valid and built belong to the text validation read: they
  // end with the first change and come back as they were once the text is
  // that text again (a change undone, a wizard cancelled), unless something
  // else ended them in between (SetValidBuilt).
  void ScriptEdited();
  bool PreviewShown = false;
  bool CanvasShown = false;
  bool LogShown = false;
  void SetValidBuilt(bool validated, bool built);
  void ShowCardPreview(bool shown);
  void ShowCanvasView(bool shown);
  void ShowLog(bool shown);
  // The preview panel takes the card's proportions, but leaves 300 pixels of
  // the main window's height to the rest.
  void FitPreviewPanel();

  // ---- Working lines, labels, counters ----
  TStringList Lines;
  TStringList LineOrigins;  // parallel: the origin reference of each working line
  TStringList MissingLabels;
  TStringList MissingFonts;
  // The deck's own labels, counters and colour registers: what validation
  // works out and the windows read; the last build hands its own over when
  // it ends (TakeBuildValues). A build's lines change the build's
  // (TBuildRun::Line), never these.
  TScriptValues& Values() {
    return values_;
  }
  const TScriptValues& Values() const {
    return values_;
  }
  // What a build starts from: the values as the last validation left them
  // (the deck's own before any validation).
  const TScriptValues& ValidatedValues() const {
    return validated_ ? validated_->Values : values_;
  }
  // The deck size the last validation found (the current one before any
  // validation), which a build's DUPLEX and FOLD lines add their cards to.
  int ValidatedDeckSize() const {
    return validated_ ? validated_->DeckSize : Script.DeckSize;
  }
  // The deck's own become the values a build ended with.
  void TakeBuildValues(const TScriptValues& values) {
    values_ = values;
  }

  void ClearLabels();
  // Appends the command-line label overrides, in their order.
  void LoadLabelOverrides(const TStringList& names, const TStringList& values);
  void SetLabelValue(const QString& name, const QString& value);
  void AddMissingLabel(const QString& name);
  void AddMissingFont(const QString& name);
  // Adds every item of the comma list but the first.
  void AddMissingLabels(const QString& text);
  QString MissingLabelsText() const;
  void ClearMissingLabels() { MissingLabels.Clear(); }
  void ClearMissingFonts() { MissingFonts.Clear(); }
  // Copies the editor's text into the working lines (no-break spaces become
  // blanks), each line's origin its 1-based editor line number.
  void LoadLines(const QString& text);
  // The origin reference of a working line, its number alone; "0" outside the list.
  QString LineReference(int index) const;
  // The same with the place of a line that an INCLUDE file gave (OriginPlace,
  // foundation/u_TLog.h): what the passes that rebuild the lines carry over,
  // and what messages name.
  QString LineOrigin(int index) const;

  // ---- Frames, images, icons and other tables ----
  TListFrame Frames;
  // The HTMLKEY and HTMLIMAGE keys of the deck's last build, handed over
  // when it ends (TBuildRun::HtmlKeys): the visual editor draws with them
  // and edits them.
  std::shared_ptr<THtmlKeyTable> HtmlKeys = std::make_shared<THtmlKeyTable>();
  TStringList VisualBlocks;  // owns TObjIntDuo: first and last editor line
  TStringList UsedFiles;  // owns TObjStringInt
  TStringList MissingImages;  // full path of each placeholder made; owns TObjInt: its CRC-32
  QStringList PlaceholderFolders;  // the folders made for them, each before its parent
  // Sorted, owns TCacheImg entries. Keys hold file names, which differ by
  // letter case on this system, so the list compares exactly.
  TStringListEx ImageCache;
  TStringList TempFiles;   // duplicates ignored
  TStringList ErrorLines;   // sorted, duplicates ignored
  // The marks "Highlight all" gave the lines of the last card a build drew,
  // handed over when its card loop ends; the editor colours those lines.
  QList<TEditorHighlight> Highlights;
  TStringList BackupSources;
  TStringList BackupCopies;
  TStringList FontChangeNames;
  TStringList FontChangeTargets;
  TStringList ShapeEntries;  // owns TObjShape
  TStringList TextEntries;   // owns TObjText
  QList<TPageLabelEntry> HeaderLabels;  // HEADER lines in script order
  QList<TPageLabelEntry> FooterLabels;  // FOOTER lines in script order
  TStringList BatchCommands;
  TStringList BatchFlags;
  TStringList FileStamps;  // owns TObjDateTime
  TStringList DataVersions;
  TStringList DataVersionTimes;
  TStringList TodoList;
  TStringList CopyEntries;   // owns its entries
  TStringList PrecompCache;  // owns TObjFloatDuo
  TStringList TagValues;     // sorted, owns TObjFloat
  TStringList TagNames;
  TStringList TagRules;    // owns TObjStringDuo
  TStringList TagFilters;  // owns TObjIntFloat
  // The boxes of the elements of the last card a build drew (pixels of the
  // drawing bitmap), handed over when its card loop ends; the object frames
  // list them.
  QList<TRect> LastCardElements;
  QList<QPoint> MacroLines;  // first and last working line of each MACRO
  TStringList MacroNames, MacroBodies, MacroParams;
  std::array<TStringList, 4> LinkLists;  // LINKCOLOR kinds F, B, N, S
  TStringList LinkFields;
  TStringList LinkParts;
  TStringList LinkFilters;
  TStringList LinkMultiFields;
  TStringList LinkMulDisFields;
  TStringList LinkExecCommands;
  TStringList RenderList;
  std::array<TStringList, 6> LabelPassLists;
  // The HTMLFONT table of the deck's last build, handed over when it ends
  // (TBuildRun::HtmlFonts): the visual editor draws with it and edits it.
  std::shared_ptr<THtmlFontTable> HtmlFonts = std::make_shared<THtmlFontTable>();
  std::array<TStringList, 5> ImageLists;
  TPolygonTable PolygonTable{};
  // The trace entries of the last validation; a build's go to the build's
  // own (TBuildRun::Result.Traces) and the deck is handed them when the
  // build ends (BuildTraces). The log window shows both; the
  // next validation empties both.
  TDeckTraces Traces;
  std::shared_ptr<const TDeckTraces> BuildTraces;
  QHash<QString, QString> CreatedImages;
  // The LINKSTYLES tags: bold, italic, underline, strikeout, superscript and
  // subscript, each opening then closing.
  QStringList InlineTags;
  int FirstCard = 1;
  int LastCard = 1;

  // The main window's first and last card fields show the number.
  void SetFirstCard(int card);
  void SetLastCard(int card);

  // ---- Clearing groups ----
  void ClearLabelPass();
  void ClearMacroData();
  void ClearUsedFiles() { UsedFiles.Clear(); }
  void ClearFontChanges();
  void ClearTraces();
  void ClearBatch();
  void ClearShapes() { ShapeEntries.Clear(); }
  void ClearTexts() { TextEntries.Clear(); }
  void ClearFileStamps() { FileStamps.Clear(); }
  void ClearFrameSnaps() { Frames.ClearSnaps(); }
  void ClearImageCache() { ImageCache.Clear(); }

  // ---- Resets ----
  // The deck's part of the reset at the start of a validation, in order; the
  // validation driver then loads the lines and runs its passes.
  void ResetForValidation();
  // Every field whose reset scope is P.
  void ResetPageSettings();
  // After the passes: the validated state, the canvas view as it was before
  // validation, and the trace texts for the log window (no HTML keys: the
  // build defines them). Keeps the labels, counters and colour registers as
  // validation leaves them.
  void FinishValidation(bool valid, const QString& usedFilesText);
  // The trace texts, the keys of `htmlKeys` (a build's) and the files used
  // to the log window, at the end of a validation, which defines no keys,
  // and of a build, which reads the pictures.
  void ShowTraces(const QString& usedFilesText, const THtmlKeyTable& htmlKeys);
  bool CanvasShownBeforeValidation = false;
  // The start of every build: reads the settings that serve every card of
  // the build (BuildSettings).
  void StartBuild();
  const TDeckSettings& BuildSettings() const { return buildSettings_; }
  // The reset at the start of every card (after the card's tracks are
  // freed), with the counters of `values`, those the card's lines read.
  void ResetCard(TScriptValues& values);
  // The options the first link pass of a validation starts from.
  void ResetLinkOptions();
  // The FOLD ranges, copies and flags.
  void ResetFold();
  // Sets the fields of the given scopes to their defaults.
  void ResetFields(unsigned scopes);
  void ResetFields(unsigned scopes, const TDeckSettings& settings);
  void ResetCounters() {
    Values().Counters.ResetCounters();
  }

  // ---- Geometry and units (u_TDeck_Geometry.cpp) ----
  // The card and canvas size in pixels at Dpi, from centimetres.
  void ComputePixelSizes();
  void ApplyZoom();
  // A length in deck units to pixels (no ORIGIN offset).
  int SizeToPixelX(bool onCanvas, double length) const;
  int SizeToPixelY(bool onCanvas, double length) const;
  // A pixel length back to deck units, always with the card's pixels per centimetre.
  double PixelsToUnitsX(int pixels) const;
  double PixelsToUnitsY(int pixels) const;
  // The text with every length written with a unit of its own ("12px",
  // "0.25in", "6mm", "2cm", "10pt") as a number of the deck's unit, pixels
  // at the deck's DPI.
  QString UnitLengthsInDeckUnit(const QString& text) const;
  double DeckToScreenPixels(int pixels) const;
  int CardPixelWidth() const;
  int CardPixelHeight() const;
  int CanvasPixelWidth() const;
  int CanvasPixelHeight() const;
  // "CM", "MM", "INCH" or "PX" in any case; false leaves the unit alone.
  bool SetUnitByName(const QString& name);
  // "cm", "mm", "inch" or "px".
  QString UnitName() const;
  // The deck's unit with the DPI in force, for converting its lengths to
  // centimetres and back.
  TLengthUnit DeckUnit() const;

  // ---- Conditions (u_TDeck_Conditions.cpp) ----
  static bool IsLogicOnly(const QString& text);

  // ---- Settings accessors (u_TDeck_Accessors.cpp) ----
  int AddRenderEntry(const QString& name);
  QString RenderEntryName(int index) const;
  void RenderEntryCards(int index, int& first, int& last) const;
  QString RenderEntryRange(int index) const;
  QString RenderEntryText(int index) const;

  void AddLinkMultiField(const QString& name);
  int LinkMultiFieldCount() const { return LinkMultiFields.Count(); }
  QString LinkMultiField(int index) const;
  int LinkMultiFieldIndex(const QString& name) const;
  QString LinkMultiFieldsText() const { return LinkMultiFields.Text(); }
  // A VISUAL block ("VISUAL=" .. "ENDVISUAL") that shows every label of the
  // deck (the fields of its linked data) in a frame of its own; random
  // colours, white on black (inverse) or black on white, the labels in
  // random order when asked. Changes nothing in the deck (u_TDeck_AutoLayout.cpp).
  QStringList BuildAutoLayout(bool randomColors, bool inverse, bool randomOrder) const;

  void AddVisualBlock();
  void ClearVisualBlocks() { VisualBlocks.Clear(); }
  int VisualBlockCount() const { return VisualBlocks.Count(); }
  int VisualBlockStart(int n) const;
  int VisualBlockEnd(int n) const;
  void SetVisualBlockStart(int n, int line);
  void SetVisualBlockEnd(int n, int line);
  QString VisualBlockText(int n) const;
  void SetVisualBlockText(int n, const QString& text);
  QString VisualBlockLines(int n) const;
  void ReplaceVisualBlock(int n, const QStringList& lines);
  int CurrentVisualBlock() const;
  bool HasHeaderDirectives() const;

  // The bounding box of the pixels of exactly that colour within the card area.
  void FillBounds(const QImage& bitmap, TColor color, QPoint& topLeft, QPoint& bottomRight) const;

  void AddBatch(const QString& command, const QString& flags);
  // Runs the command with the card number, the card count and the script's
  // file as its arguments; its exit code, or -1 when it failed.
  int RunBatchCommand(const QString& command, int card);
  // Every BATCH command whose flags hold the letter, in order.
  void RunBatch(QChar flag, int card);

  void SetFileStamp(const QString& file);
  bool AnyFileChanged() const;

  void AddShape(const QString& flags, TColor color, double height, double width, double y, double x,
                const QString& range);
  void AddText(const QString& flags, TColor color, int style, int size, int angle, double top, double left,
               double height, double width, const QString& text, const QString& fontName);

  void SetEditorColors(const TEditorColors& colors);

  // ---- Ranges and sequences (u_TDeck_Ranges.cpp) ----
  // How the validation's lines read ranges (RANGE, BASERANGE, AUTORANGE),
  // which every build starts from; a build reads its own (TBuildRun::Ranges).
  TRangeReading& Ranges() {
    return ranges_;
  }
  const TRangeReading& Ranges() const {
    return ranges_;
  }
  // How many times a range has been read anew (ApplyRangeOffset), by
  // ReadLineRange or otherwise.
  int LineRangeReadings() const {
    return lineRangeReadings_;
  }
  bool LineUsesLabelRange(int lineIndex) const;
  bool InRenderRange(int card) const;

  // ---- Canvas tiles and parameter boxes (u_TDeck_Bounds.cpp) ----
  double CmToDpiPixels(double cm) const;
  // rows x columns cells, row by row; an occupied rectangle whose centre
  // falls outside the grid marks nothing.
  QList<bool> OccupancyMatrix(const QStringList& all, const QStringList& occupied, int columns, int rows) const;

  // ---- Card area copies, contours and object frames (engine/shapes/u_TDeck_Contours.cpp) ----
  // All in pixels of the drawing bitmap. A copy of the source rectangle
  // (mirrored when it runs right to left or bottom to top) kept for the
  // cards of the target range, pasted there by PasteCopies.
  void CaptureCopy(const QImage& source, const QString& targetRange, const TRect& target, const TRect& sourceRect);
  void PasteCopies(QImage& bitmap, int card);
  void ClearCopyEntries();
  // One frame line per box of LastCardElements, in percent of the card.
  QString ObjectFramesText() const;

  // ---- Traces, tags and queues (u_TDeck_Traces.cpp) ----
  // The trace entries the log window shows: the last validation's, then
  // those of the last build since.
  TDeckTraces ShownTraces() const;
  QString CounterLogText() const { return ShownTraces().CounterTrace.Text(); }
  QString IfLogText() const { return ShownTraces().IfTrace.Text(); }
  QString LabelRangeLogText() const { return ShownTraces().LabelRangeTrace.Text(); }
  QString ColorsLogText() const { return ShownTraces().ColorsTrace.Text(); }

  void SetCardTag(int card, const QString& name, double value);
  double GetCardTag(int card, const QString& name) const;
  int TagNameCount() const { return TagNames.Count(); }
  QString TagName(int index) const;
  void AddTagRule(const QString& tag, const QString& schema, const QString& schemaName);
  int TagRuleCount() const { return TagRules.Count(); }
  QString TagSchemaPart(int index, int part) const;
  void AddTagFilter(const QString& tag, const QString& valueText, const QString& cardText);
  void ClearTags();
  QString CardListText() const;

  void AddLinkListEntry(const QString& label, const QString& field, int kind);
  int FindLinkListEntry(const QString& field, int kind) const;
  QString LinkListLabel(int index, int kind) const;
  void ClearLinkLists();
  void AddLinkFilter(const QString& condition);
  void ClearLinkFilters() { LinkFilters.Clear(); }
  void AddLinkMulDisField(const QString& name) { LinkMulDisFields.Add(name); }
  void ClearLinkMulDisFields() { LinkMulDisFields.Clear(); }
  int LinkMulDisFieldCount() const { return LinkMulDisFields.Count(); }
  QString LinkMulDisField(int index) const;
  void AddLinkExecCommand(const QString& command) { LinkExecCommands.Add(command); }
  void ClearLinkExecCommands() { LinkExecCommands.Clear(); }
  int LinkExecCommandCount() const { return LinkExecCommands.Count(); }
  QString LinkExecCommand(int index) const;

  void SetFontChange(const QString& name, const QString& target);
  QString MapFontName(const QString& name) const;

  // What the last validation found the script asks to be written after the
  // build (u_OutputRequests.h); validation makes it afresh, and every build
  // works on a copy of its own (TBuildRun::Requests).
  TOutputRequests& OutputRequests() { return *outputRequests_; }
  const TOutputRequests& OutputRequests() const { return *outputRequests_; }

  // HEADER and FOOTER texts of the page output; one whose alignment is not
  // LEFT, CENTER or RIGHT adds nothing.
  void AddHeaderLabel(const TPageLabelEntry& label);
  void AddFooterLabel(const TPageLabelEntry& label);
  void ClearHeaderLabels() { HeaderLabels.clear(); }
  void ClearFooterLabels() { FooterLabels.clear(); }

  // ---- Brush picture and polygon table ----
  // The CUSTOM brush picture (u_TDeck_Brush.cpp): the file stretched to
  // width x height pixels (height 0 or proportional: the picture's
  // proportions), on the fill colour when that is not white; transparent
  // replaces the key colour of the picture (the pixel the CHROMAKEY mode
  // names; with mode 0, the first of keyColors) by the fill colour. Null
  // when the file does not load (loaded false) or the size is empty.
  QImage LoadBrushImage(const QString& file, int width, TColor fillColor, bool proportional, bool transparent,
                        int chromaKeyMode, const QList<TColor>& keyColors, int height,
                        bool* loaded = nullptr) const;
  void InitPolygonTable();

  // ---- Work files ----
  // Deletes the deck's work files: all of them, or only the ".html" ones
  // (which stay listed).
  void DeleteTempFiles(bool all);

  // ---- Script backups and side files (u_TDeck_SideFiles.cpp) ----
  // Linked data files are copied into the temporary folder before their
  // editors change them, so that leaving without saving can put them back.
  // Each backed-up file has a copy of its own, named after the file's name
  // with a hash of its full path ("cards.csv.1a2b3c4d.bak"). A file already
  // backed up keeps its first copy: it is the state at the last save. False
  // when the copy fails (nothing is recorded then).
  bool BackupFile(const QString& path);
  // BackupFile of every file of the open data editors not yet backed up; the
  // ADO editors' files only when LINKADO is on.
  void BackupEditorFiles(const QStringList& editorFiles, const QStringList& adoEditorFiles);
  // Puts every backed-up file whose copy still exists back (through a
  // temporary file, so a failed write keeps the file as it is), then
  // DeleteBackups.
  void RestoreBackups();
  // Deletes the copies and forgets them.
  void DeleteBackups();
  // The copy name BackupFile uses for a file.
  static QString BackupCopyName(const QString& path);

  // The HTMLTEXT fit cache: two numbers per key (keys compared ignoring a-z case).
  // An existing key keeps its values.
  void AddPrecomp(const QString& key, double first, double second);
  int PrecompIndex(const QString& key) const;
  // The second value when `which` is 2, else the first.
  double PrecompValue(int index, int which) const;
  void ClearPrecomp() { PrecompCache.Clear(); }
  // The ".precomp" file beside the script; empty without a script file.
  QString PrecompFileName() const;
  // Writes the cache (key, first, second per entry, LF, numbers with ".")
  // when there is a script file and an entry; an empty cache leaves an
  // existing file alone. Keys holding a line break are not written: they
  // would shift every entry after them. False when the write failed.
  bool SavePrecomp();
  // Replaces the cache by the file's entries when the file exists; a value
  // that does not read as a number gives 0, lines after the last complete
  // entry are ignored.
  void LoadPrecomp();

  // The working lines as a new text file (UTF-8, each line ended by LF);
  // false when the write failed.
  bool WriteLinesFile(const QString& path) const;
  // With the setting "save_intermediate": the working lines after a
  // validation pass, "004_deck.voz" beside the script for pass 4.
  void DumpPass(int pass);
  // After a valid validation: with one thread no file, else the working
  // lines go to a temporary file named after the script, for the copies of
  // the program that build parts of the deck.
  void WriteThreadScript();

  // The card store to a ".vur" file, plainly or zipped; the store writes a
  // temporary file beside the target and renames it over, so a failed write
  // keeps the old file. False with a reason when it could not be written.
  bool SaveStore(const QString& file, bool zipped, QString* error = nullptr);
  // Loads a store file (plain or zipped); a missing file changes nothing and
  // is no failure. The deck takes its cards from it: CardsCount, CardsGiven,
  // LinkedCount 0, LinkedSize, StoreLoaded. False with a reason when the
  // file cannot be read (the rows stay as they were).
  bool LoadStore(const QString& file, QString* error = nullptr);
  bool StoreIsEmpty() const;

  // Snapshots of the linked data: a text not yet kept (ignoring a-z case) is
  // appended with the time as "hh:mm:ss". The version's index; `added` tells
  // whether it is new (the main window then refreshes its list, else may
  // select the version).
  int AddDataVersion(const QString& text, bool* added = nullptr);
  QString DataVersionText(int index) const;
  QString DataVersionTime(int index) const;
  QString DataVersionTimesText() const { return DataVersionTimes.Text(); }

  // Script lines for the form fields of a PDF file: per field the prefix and
  // its name, a FONT line when the font changes, and a MODULEPDF line placing
  // the field in centimetres from the page's top left. Empty when the file
  // is missing or has no fields.
  QString PdfFieldsToScript(const QString& pdfFile, const QString& prefix, bool withNames) const;

  // ---- Image files, placeholders and the image cache (u_TDeck_ImageFiles.cpp) ----
  // Every "|" item of an image file parameter must exist (as written, in the
  // unpack folder or in the working folder). Items holding braces, web
  // addresses, empty items and a text with group markers pass unchecked.
  // A missing file becomes a placeholder picture with the setting
  // "use_placeholders" ("Create placeholder image for file <name>"), else
  // "Missing image file <name>" is logged and the result is false; every
  // item is looked at.
  bool CheckImageFiles(const QString& text, int lineIndex, TLog& log);
  // The same for vector files: no decoding or quotes, and placeholders for
  // SVG files only.
  bool CheckFilesExist(const QString& text, int lineIndex, TLog& log);
  // The file as found (working folder, then unpack folder), or empty.
  QString FindImageFile(const QString& name) const;

  // The Files page of the log window: the first use of each file wins.
  void AddUsedFile(const QString& file, const QString& directive, int line);
  void RemoveUsedFile(const QString& file);
  // One line per file, "name (DIRECTIVE - Line n)"; a name without a folder
  // is shown with the working folder.
  QString UsedFilesText() const;

  // Cached decoding: the same file in the same state decodes once. The
  // caller gets its own picture (changing it leaves the cache alone). A file
  // changed on disk misses the cache; the stale entry stays until
  // PurgeStaleImages. Files that cannot be read are not cached.
  QImage LoadCachedBitmap(const QString& file, bool alternativeJpeg = false,
                          TJpegColorSpace colorSpace = TJpegColorSpace::Auto);
  // The flags are set only when the file is decoded; a cache answer leaves
  // the caller's values.
  Bitmap32 LoadCachedBitmap32(const QString& file, bool& alphaUsed, bool& paletteImage);
  // Drops entries whose file changed or vanished.
  void PurgeStaleImages();
  int ImageCacheCount() const { return ImageCache.Count(); }
  // After PurgeStaleImages: "<n> MBytes" of cached pictures.
  QString ImageCacheSizeText();

  // Memory of all rendered cards at Dpi (the oversample factor does not
  // enter): the card's unrounded pixel area rounded once, times 4 bytes.
  qint64 CardByteSize() const;
  qint64 DeckByteSize() const;
  QString DeckSizeText() const;
  // Free bytes on the disk of the card store's folder.
  QString FreeDiskText() const;
  // The disk store holds the whole deck: DeckByteSize not above the free bytes.
  bool StoreFitsOnDisk() const;
  // The memory information a build starts with: DeckSizeText, and the
  // cache's size when images are cached.
  QString BuildMemoryText(bool cacheImages);

  // ---- Images made from other scripts ----
  // The picture made for a script, its stamp and its arguments (the key),
  // kept as long as the deck so that a script is run once per key.
  QString FindCreatedImage(const QString& key) const { return CreatedImages.value(key); }
  bool HasCreatedImage(const QString& key) const { return CreatedImages.contains(key); }
  void AddCreatedImage(const QString& key, const QString& file) { CreatedImages.insert(key, file); }

  // ---- Build helpers (u_TDeck_BuildHelpers.cpp) ----
  // The page card n (from 1) lands on, from 1, and the number of pages, with
  // the cards a page holds across and down (u_PageGrid.h).
  int PageOfCard(int card) const;
  int PageCount() const;
  // Deletes every placeholder picture still as it was written (same CRC-32);
  // one the user replaced or deleted stays. The list is emptied.
  void DeletePlaceholderFiles();
  int PlaceholderCount() const { return MissingImages.Count(); }
  QString PlaceholderFile(int index) const;
  void RemoveMissingImage(const QString& file);
  // The working line of the NEXT that closes the FOR at `index`; `index`
  // itself when there is none.
  int MatchingNext(int index) const;

  // ---- HTML font tags (engine/textimage/html/u_TDeck_HtmlCompose.cpp) ----

  // Composition of an HTML text.
  // fitFontSize is the size marked text keeps from one pass to the next (0
  // before the first marks are read).
  // The font tags of `fonts` (a build's HTMLFONT table) applied to a text.
  QString ApplyHtmlFonts(const THtmlFontTable& fonts, const QString& text, const QString& mainFont, bool& fontFloor,
                         double& ratio, double shrink, int layoutWidth, bool wrappers, double& fitFontSize);
  QString ApplyCellFonts(const THtmlFontTable& fonts, const QString& text, double& ratio, double shrink) const;
  QString TableTagStyles(const THtmlFontTable& fonts, double shrink) const;
  QString PageFontStyle(const TDrawBitmap& target, const QString& fontColor) const;

  // The labels as the substitution reads them.
  const ILabelStore& Labels() const { return labels_; }

  // The state a line of validation or of a window reads and changes: the
  // deck's own values, the validation's range reading, no ORIGIN (on the
  // card) and the deck's own traces.
  TLineContext& OwnLine() {
    return ownLine_;
  }
  const TLineContext& OwnLine() const {
    return ownLine_;
  }

private:
  void SetViewShown(TDeckView view, bool& flag, IDeckWindow* window, bool shown);
  // With "use_placeholders": a placeholder picture made under the missing
  // file's name and listed among the missing images; false when the setting
  // is off or no placeholder of that kind can be made.
  bool MakePlaceholder(const QString& name, const QString& origin, TLog& log);

  IDeckHost* host_ = nullptr;
  std::unique_ptr<TDeckStatus> status_ = std::make_unique<TDeckStatus>();
  IDeckEditor* editor_ = nullptr;
  std::unique_ptr<IDeckPreview> preview_;
  std::unique_ptr<IDeckCanvasView> canvasView_;
  std::unique_ptr<IDeckLogView> logView_;
  std::unique_ptr<TDMData> store_;
  std::unique_ptr<TOutputRequests> outputRequests_;
  TSettingsReader settingsReader_;
  TDeckSettings buildSettings_;
  TScriptValues values_;
  TDeckLabels labels_{values_.LabelNames, values_.LabelValues};
  struct TKeptRange {
    QString Given;  // the line's range item before labels are applied
    int Offset = 0;
    TLineContext::TLineRange Range;
  };
  QHash<std::pair<int, int>, TKeptRange> lineRanges_;  // by line index and part
  QHash<int, QString> lineFolders_;                     // by line index
  int lineRangeReadings_ = 0;
  TRangeReading ranges_;
  struct TValidated {
    TScriptValues Values;
    int DeckSize = 0;
  };
  std::unique_ptr<TValidated> validated_;
  const TCardPlacement noPlacement_{};
  TLineContext ownLine_{*this, values_, ranges_, noPlacement_, Traces};
  friend class TLineContext;
  // The hash of the text validation read last, and the valid and built
  // state the first edit since ended (ScriptEdited).
  std::optional<size_t> validatedText_;
  struct TValidState {
    bool Validated = false;
    bool Built = false;
  };
  std::optional<TValidState> beforeEdit_;
  void ApplyValidBuilt(bool validated, bool built);
  // Absolute names of picked files, noted while the deck had no folder.
  QStringList pickedAbsolute_;
};

// The text with blanks removed at both ends, except at a start that is the
// group-start marker and an end that is the group-end marker.
QString TrimOutsideMarkers(const QString& text);

// The dash array of a CUSTOM edge pattern (letters O dot, D dash, S space):
// marks and spaces alternate, starting with a mark; a dot is 1 pixel, a dash
// and a space 2 x width each, and runs of the same kind merge.
QVector<quint32> ParseEdgePattern(const QString& pattern, int width);

// The integer point turned by the angle (radians), halves rounded to even.
QPoint RotatePoint(QPoint p, double angle);

