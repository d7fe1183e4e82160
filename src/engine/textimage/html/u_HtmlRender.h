#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "foundation/u_TColor.h"
#include "platform/Compositor.h"
#include "foundation/TRect.h"

class TLog;

// The four engines that turn a document into pixels on a card: 0 the rich
// text document (QTextDocument), 1 the internal HTML engine (litehtml), 2 the
// browser and 3 headless Chrome (both Chromium in headless mode). Each lays
// the page out off screen with the screen taken as 96 dots per inch, so the
// page draws as at 300 dots per inch (RTF: at the deck's resolution), and
// composites it onto the target through DrawGraphic with the caller's
// options. The HTML engines report the laid-out content size in CSS pixels.
//
// Every run of an outside program has a time limit; a run that fails, times
// out or leaves no picture draws nothing and says so in the log.

enum THtmlEngineNo : int { heRichText = 0, heInternal = 1, heBrowser = 2, heChrome = 3 };

struct THtmlRender {
  QImage* Target = nullptr;
  // A file name (engines 0 and 3; engine 2 with LoadMode 0), or the document
  // text (engine 1; engine 2 with LoadMode 1 to 3).
  QString Source;
  QString BaseFolder;  // relative picture names of a document text
  TRect DestRect;      // target pixels, right and bottom exclusive
  TColor BackColor = clWhite;
  double Angle = 0;
  double StretchH = 100;
  double StretchV = 100;
  int PageWidth = 0;
  int PageHeight = 0;
  int Dpi = 300;
  int RenderScale = 0;  // 0 none, else 2, 4, 8
  bool Capture = true;
  bool WantSize = false;  // engine 2: measure also when capturing (a second run)
  int WaitMs = 0;
  int LoadMode = 0;
  QString CommandFile;  // engine 3: the command line is written here
  // Mirror, alpha, key transparency, key colours, filter, blend, mask and the
  // colour texts of the directive.
  TDrawOptions Options;
  int TimeoutMs = 60000;
  TLog* Log = nullptr;
  // The script line the messages name, and the file the document came from
  // (empty: the line's own text).
  QString Where;
  QString DocumentName;
};

// The page size after rotation (near-vertical angles exchange width and
// height) and stretch.
QSize HtmlLayoutSize(const THtmlRender& r);

void RenderRichText(const THtmlRender& r);
// The content size in card pixels, as laid out (unrounded).
QSizeF RenderHtmlInternal(const THtmlRender& r);
// A page of the internal engine larger than this many bytes, put on the card
// pixel for pixel, is painted and composited a band of rows at a time, so
// that a card-sized page costs a band instead of two or three copies of the
// card; the pixels are those of the page painted whole. Set by the tests,
// which compare the two.
void SetHtmlPageBandBytes(qint64 bytes);
// The bytes of the largest bitmap a page was painted into since the last
// call (which starts the count again): a band, or the page whole.
qint64 TakeLargestHtmlPageBitmapBytes();
// The most pixels a page is painted into whole (past it, a page is painted
// at a lower resolution and stretched, or in bands); 0 puts the program's
// own back. Set by the tests.
void SetHtmlPageBudgetPixels(double pixels);
QSize RenderHtmlExplorer(const THtmlRender& r);
void RenderHtmlChrome(const THtmlRender& r);

// The Chromium (or Chrome) program the settings name, or the one installed.
QString HtmlBrowserProgram();

// RTF into a rich-text document; false when the file is no RTF this reader
// understands (the document is then left empty).
class QTextDocument;
bool LoadRtfDocument(const QString& file, QTextDocument& document);

// Fuzzing: a document of any bytes laid out and painted by the internal
// engine, and composed with a small font table first.
int FuzzHtmlDocument(const uint8_t* data, size_t size);
// Fuzzing: a box of any size and place on a small card, with a document of
// any bytes, drawn by the internal engine and by the rich-text engine.
int FuzzHtmlBox(const uint8_t* data, size_t size);
int FuzzRtfBox(const uint8_t* data, size_t size);
