#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "deck/u_VisualBlock.h"
#include "foundation/u_Function_Picture.h"

class TDeck;
class TEngine;

// How the visual editor draws its objects: every directive of a VISUAL block
// runs through the engine's own handler for it, looked up in the card loop's
// dispatch table, into a bitmap of the card's pixel size. Nothing here is a
// widget; the editor window places the pictures on its card area.

// The colour a render bitmap starts with: pixels a handler leaves alone keep
// it and are keyed out when the object's layer is drawn.
constexpr QRgb kVisualKeyColor = 0xFFFEFEFE;

// The tool rows (of the visual tool table) whose directive takes coordinates.
bool VisualToolHasCoords(int type);
// 0 opaque, 1 key colour transparent, 2 TEXT/TEXTFONT, 3 HTMLTEXT, 4 frame marker.
int VisualToolDrawMode(int type);
// Data tools drawn as a black rectangle over their area while they have no data.
bool VisualToolIsPlaceholder(int type);
// The tool row of a directive name; -1 when no tool draws it.
int VisualToolOfKeyword(const QString& keyword);

// The tool palette: the tools by what they draw, in the order shown.
struct TVisualToolGroup {
  QString Caption;
  QStringList Keywords;
};
const QList<TVisualToolGroup>& VisualToolGroups();
// What a tool's directive draws or sets, for its tooltip.
QString VisualToolDescription(const QString& keyword);

// What a tool button gives a new object.
struct TVisualToolDefault {
  QString Rest;
  int Width = 0;  // size asked from the placement cursor, percent; 0: no coordinates
  int Height = 0;
  QString Data;
  bool HasData = false;          // the parameters carry a data field
  bool RenderAfterLast = false;  // first render applies the state objects above it
  uint8_t Direction = 0;
};
TVisualToolDefault VisualToolDefault(int type);

// Where new objects go: rows filled from the top left, in percent.
struct TPlacementCursor {
  int X = 0;
  int RowTop = 0;
  int NextRow = 0;
  int Start = 0;  // where the rows of the current round begin, across and down
  // "x%,y%,w%,h%" of the next free rectangle; the cursor moves on. A place
  // that overlaps one of `taken` (the objects on the card, in percent) is
  // passed over; when the rows hold no free place, the one overlapping
  // least is given.
  QString NextFreeRect(int w, int h, const QList<QRectF>& taken = {});

 private:
  // The rows' next place, without looking at what lies there.
  QRect NextPlace(int w, int h);
};

// What the editor shows in place of a picture tool's missing file: the
// tool's name, and the file's when one is named but not found in `folder`
// (the deck's working folder); empty when the file is there or the object
// is no picture of a file.
QString MissingPictureText(const TVisualObject& object, const QString& folder);
// A light box with a dashed frame, crossed, with `text` in its middle, w x h pixels.
QImage PlaceholderPicture(int w, int h, const QString& text);
// Where a browse for a picture starts: the deck's working folder when it
// has one, else the user's pictures folder, else the home folder (never the
// program's current folder, which means nothing to a deck not yet saved).
QString PictureBrowseFolder(const QString& workFolder);

// Whether a drawn text's ink reaches an edge of its box (`picture`, the
// box's pixels as drawn): the pixels of the outermost rows and columns are
// not all of one colour, so letters run into the edge and are cut there.
bool InkReachesEdge(const QImage& picture);
// The editor's sign of a text cut by its box, painted into its picture (the
// object's canvas pixels): a red triangle in the bottom right corner.
void MarkCutText(QImage& image);

// Range and label helpers of the editor's lines.
QString LabelRangeArgument(const QString& text);
QString ReplaceLabelRange(const QString& text, const QString& range);
QString AddLabelRangeValue(const QString& text, const QString& value);
bool IsLabelCountRange(const QString& text);
QString ReplaceLabelCountRange(const QString& line, const QString& range);
bool HasLeadingDataParameter(const QString& directive);
// Every "[name]" of the given labels (any case) as "{name?}": the label's
// item for the card being drawn.
QString LabelsToExpressions(const QString& text, const QStringList& labelNames);

// One drawn picture: the whole render bitmap and the part the handler drew.
struct TVisualPicture {
  QImage Bitmap;                 // card pixel size, RGB32
  QRect Drawn;                   // in card pixels; empty when nothing was recorded
  bool TransparentBack = false;  // the font drawn with has a transparent background
};

// Renders objects of a block through the engine on one deck. The deck must
// have been validated (labels, card size); the engine's drawing state is put
// back to its defaults before each object, so an object is drawn as the card
// loop draws it after the state objects above it in the block, whatever the
// engine last built.
class TVisualRenderer {
 public:
  TVisualRenderer(TEngine& engine, TDeck& deck, int cardPixelWidth, int cardPixelHeight);

  // The directive `type` with `params` drawn for `card`, after the state
  // objects of `block` at or before list position `preceding` that the
  // directive depends on (-1: none).
  TVisualPicture RenderDirectiveBitmap(int type, const QString& params, const TVisualBlock& block,
                                       const TVisualContext& context, int preceding, int card);
  // The line an object is drawn with: no keyword, ranges and data as values,
  // frames as coordinates, labels as per-card expressions.
  static QString RenderLine(const TVisualObject& object, const TVisualBlock& block, const TVisualContext& context);
  // The lines of the state objects that RenderDirectiveBitmap applies before
  // the directive; equal texts draw equal pictures.
  static QString StateSignature(int type, const TVisualBlock& block, const TVisualContext& context, int preceding);

  // Called while a handler runs (tests; the editor's guard against re-entry).
  std::function<void()> OnRender;

 private:
  void ApplyState(int type, const QString& params, class TDrawBitmap& target, int card);
  bool RunHandler(int type, const QString& params, class TDrawBitmap& target, int card);

  TEngine& engine_;
  TDeck& deck_;
  int width_;
  int height_;
};

// The reading context of a deck's block: card count and size, labels,
// comment mark, expressions through the deck's labels.
TVisualContext VisualContextFromDeck(TDeck& deck, double canvasWidth, double canvasHeight);
// The mask of a range over N cards ("1" in the range, "0" not); braced
// expressions are worked out with the deck's labels first.
QString RangeMask(TDeck* deck, const QString& range, int cardCount);
