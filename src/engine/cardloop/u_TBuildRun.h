#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>

#include "deck/u_BranchStacks.h"
#include "deck/u_CardOutputOptions.h"
#include "deck/u_CardPlacement.h"
#include "deck/u_DeckTraces.h"
#include "deck/u_DrawState.h"
#include "deck/u_EditorHighlight.h"
#include "deck/u_HtmlFontTable.h"
#include "deck/u_HtmlKeyTable.h"
#include "deck/u_IconAreas.h"
#include "deck/u_IconKeys.h"
#include "deck/u_ImageCache.h"
#include "deck/u_LineContext.h"
#include "deck/u_RangeReading.h"
#include "deck/u_ScriptValues.h"
#include "engine/cardloop/u_CopyPlan.h"
#include "foundation/TRect.h"
#include "foundation/u_TColor.h"
#include "platform/Compositor.h"
#include "platform/DrawBitmap.h"

class IBuildProgress;
class TObjLayer;
struct TOutputRequests;

// What a LOG line writes into its file: the line (a working line's index),
// the card, the file (folder included) and the text appended, or the file
// deleted.
struct TLogWrite {
  int LineIndex = -1;
  int Card = 0;
  QString File;
  bool Delete = false;
  QString Text;
};

// Whether a LOG text stands for the build log's whole message list.
bool IsBuildLogText(const QString& text);

// Makes a group of state what it is when made, every member of it: the
// groups below are reset so, each in one place, so that none of their
// members is forgotten (the members that own objects cannot be assigned).
template <class TGroup>
void MakeAfresh(TGroup& group) {
  std::destroy_at(&group);
  std::construct_at(&group);
}

// The state of one build, which the engine owns and the deck does not:
// TEngine::BuildDeck makes a fresh one when it starts and the engine keeps
// it (TEngine::BuildRun) until the next build starts, so that what the
// build's steps and directive handlers share is not state of the deck the
// window shows, and what reads a build's results after it finds them.
//
// Its members are grouped by how long they last: Setup (how the build runs,
// set before its cards and kept when they begin again), Card (made afresh
// for every card drawn, ResetCard), Position (made afresh at every position
// of the card loop), Result (what the deck is handed when the build ends,
// HandBuildToDeck) and the rest, which last the build (a new build makes a
// new run). A few members of the last kind are partly set again for every
// card: ResetCard says which.
struct TBuildRun {
  TBuildRun();
  // A run that goes deletes the temporary files it still lists.
  ~TBuildRun();
  TBuildRun(const TBuildRun&) = delete;
  TBuildRun& operator=(const TBuildRun&) = delete;

  // ---- How the build runs: set before its cards, kept when the cards
  // begin again (THREADS) ----
  struct TSetup {
    QElapsedTimer Clock;
    // The store keeps its rows: cards are located, appended only when missing.
    bool StoreFilled = false;
    // Nothing reads the stored pictures after the loop: the rows are made
    // but the pictures go only to the outputs that take them as drawn.
    bool RowsWithoutPictures = false;
    // This process is a copy started for a part of a deck ("/ID=").
    bool IsCopy = false;
    int FirstCard = 1;
    int LastCard = 0;
    // The renderer's font smoothing when the build started; a FONTALIAS of one
    // card is undone before the next.
    bool FontSmoothing = true;
    // The engine's card meters while progress is shown (else null), and
    // whether the task bar entry follows the cards (never in a copy).
    IBuildProgress* Meter = nullptr;
    IBuildProgress* Meter2 = nullptr;
    bool Taskbar = false;
  };
  TSetup Setup;

  // ---- What the card being drawn holds: made afresh at the start of
  // every card (ResetCard) ----
  struct TCard {
    // The points POLY lines gathered on the card (pixels of the drawing
    // bitmap) for the next POLY line that draws; emptied when it does.
    QList<QPoint> PolyPoints;
    // The FOR loops open on the card, innermost last, each
    // "letter|end|step|line" with the FOR's working line.
    TStringList ForStack;
    // The jumps back the NEXT of the innermost FOR loop made since a FOR line
    // opened a loop on the card: FOR sets it to 0 and NEXT counts it up
    // (NEXT asks whether to go on after many).
    int LoopCount = 0;
    // The boxes of the elements drawn on the card so far, in the order drawn
    // (pixels of the drawing bitmap): CONTOUR outlines them, the card loop
    // tints the last one and outlines the text and picture boxes. The build
    // hands the last card's to the deck when its card loop ends.
    QList<TRect> ElementRects;
    // The marks "Highlight all" gives the lines that drew an element on the
    // card, in the order drawn, at most one per colour. The build hands the
    // last card's to the deck, whose editor colours those lines, when its
    // card loop ends.
    QList<TEditorHighlight> Highlights;
    // The depth DEPTH gives the card, which the store keeps it at: 0 to 3
    // for 4, 8, 16 and 24 bits.
    int CardDepth = 3;
    // What CMYK and PNGCOMP set for the card.
    TCardOutputOptions CardOutput;
    // The FLAGS table of the card: directive name (upper case) to the
    // letters FLAGS adds to its lines; the copy plan, read before the first
    // card, sees it empty.
    QHash<QString, QString> DirectiveFlags;
    // The keys ICON gave the card, which ICONS draws.
    TIconKeys IconKeys;
  };
  TCard Card;

  // ---- What one position of the card loop holds (a card, and the canvas
  // CANVASWORK draws after it): made afresh at every position ----
  struct TPosition {
    TPosition() { Tracks.SetOwnsObjects(true); }
    // The joints TRACK sections link to, by name; owns them.
    TStringList Tracks;
    // The areas ICONS lays its icons out in.
    TIconAreas IconAreas;
  };
  TPosition Position;

  // ---- What the deck is handed when the build ends (HandBuildToDeck) ----
  struct TResult {
    // The labels, counters and colour registers the build's lines read and
    // change (SET, COUNTER, DICE, COLORS and the label functions): as the
    // last validation left them when the build starts, carried from card to
    // card. The build's lines read them through Line(); the deck takes them
    // when the build ends (TDeck::TakeBuildValues).
    TScriptValues Values;
    // The trace entries of the build's lines (counters, conditions, label
    // ranges, COLORS), written through Line(); the deck is handed them when
    // the build ends (TDeck::BuildTraces) for the log window.
    TDeckTraces Traces;
    // The four bitmaps the directives draw into (card, canvas, card layer,
    // canvas layer, as TDrawTargetIndex numbers them), made for the deck's
    // sizes before its cards are drawn (CreateDrawBitmaps); the handlers
    // draw into the one of the placement's target index (Placement.Target).
    // The deck is handed them as what it drew (TDeck::Drawn), or once the
    // canvas is drawn when its canvas view follows the build in real time.
    std::shared_ptr<TDrawBitmaps> Bitmaps = std::make_shared<TDrawBitmaps>();
    // The HTMLFONT table the build's HTMLFONT, HTMLBORDER and HTMLMARGINS
    // lines fill and its HTML texts read, empty when the build starts (the
    // deck's TDeck::HtmlFonts when it ends).
    std::shared_ptr<THtmlFontTable> HtmlFonts = std::make_shared<THtmlFontTable>();
    // The HTMLKEY and HTMLIMAGE keys the build's lines define and its HTML
    // texts replace, empty when the build starts and, with the setting
    // ResetHtmlX, at the start of every card (ResetCard); the deck's
    // TDeck::HtmlKeys when it ends.
    std::shared_ptr<THtmlKeyTable> HtmlKeys = std::make_shared<THtmlKeyTable>();
  };
  TResult Result;

  // The state the lines of the run read and change (u_LineContext.h): for a
  // build, its own values, ranges, placement and traces (StartBuildLines);
  // for the visual editor, the deck's own values and traces with the run's
  // ranges and placement (StartObjectLines); or the state given (StartLines,
  // for a caller that runs single lines on a deck's own state). Made when
  // the lines start to run and kept with the run; a run whose lines have not
  // started has none.
  TLineContext& Line() const;
  void StartBuildLines(TDeck& deck);
  void StartObjectLines(TDeck& deck);
  void StartLines(const TLineContext& line);

  TDrawBitmap& Bitmap(int index) { return (*Result.Bitmaps)[index]; }
  const TDrawBitmap& Bitmap(int index) const { return (*Result.Bitmaps)[index]; }

  // Starts a card: makes the card's group afresh and returns what else the
  // lines of a card start from to it (under the build's settings): the
  // drawing state of scope C, no ORIGIN, the ranges read from the start,
  // and with ResetHtmlX no HTML keys. Runs beside the deck's ResetCard.
  void ResetCard(const TDeckSettings& settings) {
    MakeAfresh(Card);
    Style.Reset(kResetC, settings);
    Placement.ResetOrigin();
    Ranges = TRangeReading::Start(settings.BaseRangeOn);
    if (settings.ResetHtmlX) Result.HtmlKeys->Clear();
  }

  // ---- What lasts the build ----
  // Time spent in each keyword's lines, nanoseconds, in keyword order.
  QMap<QString, qint64> Timings;
  TCopyPlan Plan;
  // Source images of copies, decoded once, by the source card written with 8 digits.
  QMap<QString, QImage> CopyCache;
  bool CopiesPending = false;
  // The deck size before DUPLEX appended cards; 0 without DUPLEX.
  int DuplexBase = 0;
  TDuplexSheet DuplexSheet;
  // The FOLD cards are planned (once, at the first FOLD line).
  bool FoldPlanned = false;
  // The loop positions a call of the card loop runs (0 is the canvas, n
  // card n and the canvas CANVASWORK draws after it): a build in pieces
  // runs each position once.
  int FirstPosition = 0;
  int LastPosition = std::numeric_limits<int>::max();
  // The cards are drawn silently: not stored, handed to no output, with no
  // BATCH step and no line that writes a file or starts a program (SAVE,
  // LOG, PLYVANE). THREADS draws so what the cards before a range leave.
  bool Silent = false;
  // THREADS: the files LOG lines write while the cards they belong to may
  // still be built again (in a copy of the program, and beside copies) go
  // here, in the order of the lines, instead of into the files; null: into
  // the files.
  std::function<void(const TLogWrite&)> LogJournal;
  // THREADS: in a copy of the program, told of each card it stores with
  // the picture stored; null: nothing.
  std::function<void(int card, const QImage& picture)> CardReported;
  // The copies of the program that built the cards did not deliver them all.
  bool CopiesFailed = false;

  // What the image directives decoded since the build started, so that a
  // picture drawn on every card is decoded once; emptied when it ends.
  TDecodedImages DecodedImages;
  // The IF and SELECT blocks open at the line the card loop runs. They carry
  // from card to card as the lines leave them; every build starts with none.
  TBranchStacks Branches;
  // Where the lines of the card being drawn measure from and draw into:
  // ORIGIN's area, none again at the start of every card (ResetCard), and
  // the target the card loop, LAYER and ENDLAYER choose. The build's lines
  // measure with it through Line().
  TCardPlacement Placement;
  // How the lines' ranges are read (RANGE, BASERANGE, AUTORANGE): as the
  // validation left them when the build starts, from the start again at
  // every card (ResetCard). The build's lines read them through Line().
  TRangeReading Ranges;
  // The layers ENDLAYER keeps by name for LAYERDRAW, by the upper-case name;
  // sorted, owns TObjLayer. Emptied when the build ends.
  TStringList NamedLayers;
  // Keeps the layer drawing (pixels of the drawing bitmap) under its name
  // with the build's layer settings and alpha; a name kept before
  // keeps its bitmap's size and takes the new drawing and settings.
  void StoreNamedLayer(const QString& name, const QImage& layer, const TRect& source, const TRect& target,
                       const TDrawLayerState& settings, const TAlphaSpec& alpha);
  // The layer kept under the name (any case), or null.
  TObjLayer* NamedLayer(const QString& name) const;

  // A file SAVE wrote for an archive: the archive as the line names it, and
  // that line's origin, which the archive's messages name.
  struct TZipEntry {
    QString File;
    QString Archive;
    QString Origin;
  };
  // SAVE's files for archives in the order written; the outputs put them in
  // their archives after the card loop.
  QList<TZipEntry> ZipEntries;
  // SAVE's files with flag F, deleted when the build ends (last first).
  QStringList TemporaryFiles;
  void DeleteTemporaryFiles();
  // Steps a line leaves for the end of the build, run in order once its
  // outputs are written, whether it completed or was interrupted: a copy of
  // the program started without waiting (PLYVANE "*") says then what it did.
  QList<std::function<void()>> AtBuildEnd;

  // Whether the cards drawn are kept in the deck's store: STORE switches it,
  // and it carries from card to card; every build starts with it on.
  bool StoreCards = true;

  // The key colours CHROMAKEY gave (white until it does) and their
  // tolerances, which keyed pictures leave out; they last from one card to
  // the next, not from one build to the next.
  QList<TColor> ChromaColors{clWhite};
  QList<int> ChromaLevels{0};

  // The picture of the current BRUSH, or null: BRUSH sets it, the filled
  // shapes and texts paint with it; the card loop empties it when a card is
  // done.
  QImage BrushImage;

  // The build's own copy of the output requests of the deck's validation
  // (TDeck::OutputRequests), made when the build starts: the label functions
  // of its card loop add theirs to it, and the outputs after the loop read
  // it. Null before a build starts.
  std::unique_ptr<TOutputRequests> Requests;

  // The alpha of the last LAYER line, which ENDLAYER composites the layer
  // with and keeps with a named layer; it lasts from card to card.
  TAlphaSpec LayerAlpha;

  // The font, pen, brush, layer and gradient settings the directives change
  // and the drawing directives read: at their defaults when the build
  // starts (TEngine::BuildDeck gives them the build's settings), those of
  // scope C again at the start of every card (ResetCard).
  TDrawState Style;

  // The bounds of the last element drawn (TEngine::RecordElementBounds sets
  // them and ElementBoundsSet), which LIMIT reads, and of the last text,
  // which TEXTLIMIT reads: on the card being drawn or an earlier one of the
  // build, empty before the first (pixels of the drawing bitmap). The visual
  // editor clears ElementBoundsSet to learn whether a line drew an element.
  TRect ElementBounds;
  bool ElementBoundsSet = false;
  TRect TextBounds;

  // The decrement HTMLTEXT's flag S keeps for the next cards of its line, by
  // working line: the cards of one build shrink together, and every build
  // starts from none.
  QHash<int, double> KeptShrinks;

 private:
  std::unique_ptr<TLineContext> line_;
};
