#pragma once

#include <QImage>
#include <QString>

#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_TColor.h"
#include "platform/Compositor.h"

class TDeck;
class TLineContext;
class TEngine;

// Card n of the deck's count done: the first meter and the task bar entry.
// The build goes on until Cancel clears the deck status's Building, or a stop
// signal arrives in a run without a window.
bool BuildGoesOn(TDeck& deck);
void ReportCardProgress(const TBuildRun& run, int n, int count);
// The second meter during the copy and sheet steps: n of count.
void ReportStepProgress(const TBuildRun& run, int n, int count);

// NEXT: the counter of the innermost loop of the run's ForStack (FOR's
// entries) takes its step and the run's LoopCount goes up; while the counter
// has not passed the loop's end the result is the FOR's working line, else
// the loop leaves the stack and the result is `defaultLine`. No loop, or an
// entry that does not read as one: `defaultLine`, the stack as it was.
int NextLoop(TDeck& deck, TBuildRun& run, int defaultLine);

// The pre-pass over the working lines that plans COPYCARD, DUPLEX and FOLD
// copies.
void PlanCopies(TEngine& engine, TDeck& deck, TBuildRun& run);
// Every card position of the build, card 0 (the canvas) included.
void RunCardLoop(TEngine& engine, TDeck& deck, TBuildRun& run);
// The script lines for one card drawn into the deck's current target;
// `counterCard` is the card number expressions see.
void RunCardLines(TEngine& engine, TDeck& deck, TBuildRun& run, int card, int counterCard);
// Writes the planned copies into their rows.
void WriteCopies(TEngine& engine, TDeck& deck, TBuildRun& run);

// Makes the run's four drawing bitmaps for the deck in the order 0 to 3:
// card and canvas pixels times the oversample factor, rounded; the canvas
// stands for the pixel format of the deck's DEPTH. Each keeps the font of the
// deck's bitmap of its last build (`drawn`, null: none): a text drawn before
// any FONT line of the next build goes on in it.
void CreateDrawBitmaps(TBuildRun& run, const TDeck& deck, const TDrawBitmaps* drawn);
// The deck's BORDER on the finished card, drawn into `target` (not the
// canvas, not a layer).
void DrawCardBorder(TLineContext& ctx, const TDrawState& style, TDrawBitmap& target, int card);
// The finished card (the run's card bitmap) reduced by the OVERSAMPLE factor
// into the DEPTH format and, unless `rowOnly`, posted into its row of the
// store (the current row). Returns that picture; null when the card is not
// stored at all.
QImage StoreCard(TDeck& deck, const TBuildRun& run, int card, bool rowOnly = false);
// The image with its colours reduced to DEPTH code 0 (4 bits: the 16 basic
// colours), 1 (8 bits, indexed), 2 (16 bits, 5-6-5) or 3 (unchanged).
QImage ReduceToDepth(const QImage& image, int depthCode);
// Turns the bitmap by 180 degrees in place, whatever its pixel format.
void RotateBitmap180(QImage& bitmap);
// Rows y .. y + rows - 1 and columns x .. x + columns - 1 (the parts inside
// the bitmap) mixed with the colour, keeping `keep` percent of the old one.
void TintRect(QImage& bitmap, int x, int y, int keep, TColor color, int rows, int columns);
// Warns about counters read by expressions but never set.
void CheckCounters(TEngine& engine, const TDeck& deck);
// The bytes the disk store may need for the deck: 4 per pixel of every
// card at the deck's resolution (64 bits: large decks pass 4 GiB).
qint64 EstimatedDeckBytes(const TDeck& deck);
// HH:MM:SS:mmm of a duration in milliseconds.
QString ElapsedText(qint64 ms);

// How a whole bitmap is composited onto a card by the build: no tiling, key
// or alpha of its own, with the build's IMAGEFILTER filter, blend mode and mask.
TDrawOptions PlainDrawOptions(const TDrawState& style);
