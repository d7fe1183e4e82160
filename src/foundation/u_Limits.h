#pragma once

#include <QtGlobal>

#include "u_Function_Range.h"

// The largest values a script may ask for, decided once from what a real deck
// needs and from memory. Validation reports a value past them as too large on
// its line, so that a build never starts an allocation that cannot succeed.

// Cards in a deck: the same as the cards one range may list.
inline constexpr int MaxCardCount = MaxRangeCards;
// One side of a drawing bitmap (card or canvas, oversampling included), in
// pixels, and the pixels of the whole bitmap: 100 million, an A3 poster at
// 600 DPI with room to spare. A card's bitmap is 4 bytes a pixel, but its
// build keeps layers and working copies of it, several times that.
inline constexpr qint64 MaxBitmapSide = 32767;
inline constexpr qint64 MaxBitmapPixels = qint64(100) * 1000 * 1000;
// A bitmap of w x h pixels is one memory can hold.
inline constexpr bool BitmapFitsLimits(double w, double h) {
  return w <= MaxBitmapSide && h <= MaxBitmapSide && w * h <= double(MaxBitmapPixels);
}
// The frame references one line's value may hold ("<A>|<B>|..."): each is
// looked up in turn, and a value of tens of thousands would cost seconds.
inline constexpr int MaxLineFrameReferences = 1000;
// The cards RANGESUB's blocks of one range (start 0) hand out together, a
// negative number counting back: no more than one range may list, as
// AUTORANGE's. Past them every block would be empty.
inline constexpr qint64 MaxRangeSubCards = MaxCardCount;
// Lines on each side of a page guide (BORDER's number of guides): a script
// asking for a billion would keep the page painting for hours.
inline constexpr int MaxGuideCount = 20;
// The oversampling factor.
inline constexpr double MaxOversample = 16;
// The passes of one FOR loop whose bounds are plain numbers.
inline constexpr qint64 MaxLoopCount = 1000000;
// An arithmetic expression, in characters: the evaluator rewrites its text
// step by step, so its work grows with the square of the length.
inline constexpr int MaxExpressionLength = 10000;

// The text one TEXT or TEXTFONT line lays out: the characters and lines of a
// card's text (a linked value may hold a whole file).
inline constexpr int MaxTextChars = 20000;
inline constexpr int MaxTextLines = 2000;
// One row (record) of linked data, its values together, in characters: a
// megabyte of text is far more than the cards of a row show, and a row of
// 16 MB would cost seconds on every line that names its values.
inline constexpr int MaxLinkedRowChars = 1024 * 1024;
// The lines of a linked text file (CSV, tab-separated): ten for each card a
// deck may hold, room for cells that run over several lines; a 16 MB file of
// millions of short lines is refused before each line becomes a string.
inline constexpr qint64 MaxLinkedTextLines = qint64(10) * MaxCardCount;

// The pictures a build keeps decoded so that a file drawn on many cards is
// decoded once (pixel bytes of all of them together).
inline constexpr qint64 MaxDecodedImageBytes = qint64(256) * 1024 * 1024;

// The copies of the program that one run started by a person may start in
// all (IMAGECREATE, PLYVANE and THREADS, the copies' own copies included),
// and how long one copy started by a script may take.
inline constexpr int MaxProgramCopies = 16;
inline constexpr int MaxProgramCopyMs = 2 * 60 * 1000;

// Files read from outside the program, in bytes (u_FileRead.h): script,
// included and linked text files; FILEREAD's text; workbooks (their parts
// have a budget of their own once unpacked); PDF files given form fields.
inline constexpr qint64 MaxTextFileBytes = qint64(64) * 1024 * 1024;
inline constexpr qint64 MaxFileReadBytes = qint64(16) * 1024 * 1024;
inline constexpr qint64 MaxWorkbookFileBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 MaxPdfFileBytes = qint64(1024) * 1024 * 1024;
// The built-in layouts file ("layouts.txt"): its size, its layouts and the
// frames of one layout.
inline constexpr qint64 MaxLayoutFileBytes = qint64(1024) * 1024;
inline constexpr int MaxLayouts = 256;
inline constexpr int MaxLayoutFrames = 256;
// YAML and JSON files of linked records: their parsers keep a node per value,
// several times the text's size.
inline constexpr qint64 MaxRecordFileBytes = qint64(16) * 1024 * 1024;
// Sheet layouts (PAGE=layout file): the file's size, its slots, its cut
// lines across and down, and the values its reader keeps: a sheet of
// thousands of stamps is already more than a printer takes.
inline constexpr qint64 MaxSheetLayoutFileBytes = qint64(1024) * 1024;
inline constexpr int MaxSheetSlots = 1000;
inline constexpr int MaxSheetCuts = 1000;
inline constexpr int MaxSheetLayoutValues = 50000;
// A workbook's cells once repeated rows and columns are counted out, and the
// characters of their texts once shared strings are: a few kilobytes can
// describe more than any deck links, and a workbook past either is refused.
inline constexpr qint64 MaxWorkbookCells = 2000000;
inline constexpr qint64 MaxWorkbookTextChars = MaxTextFileBytes;

// CARDFILESTYLE: the shadow's blur and offsets reach this many pixels at
// most, so a card's file grows by a bounded margin.
inline constexpr int MaxShadowPixels = 1000;
// FONT and FONTRANGE: the copies a thickened text draws across and down at
// most (each is a whole text drawn again); more copies than this add nothing
// a card can show.
inline constexpr int MaxFontSteps = 64;
// SAVEHAND and SAVESHOWCASE: the cards one picture shows at most, a full
// deck of playing cards with its jokers (each card is held twice in memory
// while the picture is made).
inline constexpr int MaxDeckPictureCards = 54;

// The virtual table: one side of an object lying on it (a deck's or card's
// height, a token's width or height), in pixels or in percent of the table
// view. A card, token or deck on the table is a picture of that size (4
// bytes a pixel; cards of one picture, size and turn share theirs), so 4096
// pixels, about twice the height of a 4K screen, keeps one at 64 MB;
// 400% of a full-HD view is about as much, and the table scales an object
// whose size it only learns from the view or from the card's proportions
// down to the same side.
inline constexpr int MaxTableObjectSide = 4096;
inline constexpr int MaxTableObjectPercent = 400;

// A pixel coordinate or length clamped to -MaxPixelReach .. MaxPixelReach:
// nothing beyond shows on any bitmap, and sums of a few clamped values stay
// far inside an int, so that a size of 1e9 centimetres cannot overflow the
// arithmetic of a drawing.
inline constexpr int MaxPixelReach = int(4 * MaxBitmapSide);
int ClampPixels(qint64 pixels);

// a * b, or the largest qint64 when the product would not fit; factors below
// 0 count as 0.
qint64 SaturatingMul(qint64 a, qint64 b);
// A count of pixels or bytes held in a double, as a qint64 clamped to
// 0 .. the largest qint64 (not a number gives 0).
qint64 SaturatingFromDouble(double x);
