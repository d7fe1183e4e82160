#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "foundation/u_LengthUnits.h"

// The VISUAL block of a script as the visual editor sees it: frames and
// objects read from the block body and written back as lines. Reading and
// writing are pure functions of the text and a context that stands for the
// deck and the editor (card count, card area in pixels, labels); the editor's
// windows keep the pictures of the objects apart from this model.
//
// Round trips are exact: every body line the editor does not change is written
// back as it was read, comments, blank lines and quoting included. A line is
// composed anew only when the object's or frame's state no longer composes to
// what it composed to when it was read, and even then its keyword, its range
// and each coordinate the edit left alone stand as written. A coordinate the
// edit changed is a plain number in the unit its field was written in.

// A frame of the block, in percent of the card (x and width of the card width,
// y and height of the card height).
struct TFrameCoo {
  double Height = 0;
  double X = 0;
  double Y = 0;
  double Width = 0;
  bool operator==(const TFrameCoo&) const = default;
};

struct TVisualFrame {
  QString Name;  // upper case, without the angle brackets
  TFrameCoo Coo{};
  bool Deleted = false;  // a deleted frame is never written back
  QString SourceLine{};  // the line it was read from; empty for a new frame
  QString ReadName{};
  TFrameCoo ReadCoo{};
};

// A body line that belongs to no object: blank lines, comments detached from
// the directive below, COMMENT and unknown lines, and frame lines (FrameIndex
// set; written from the frame so that edits and deletions apply).
struct TVisualLeadLine {
  QString Text;
  int FrameIndex = -1;
};

struct TVisualObject {
  uint8_t Type = 0;   // row of the visual tool table
  QString Data;       // the data field; a bound label's value
  QString DataLabel;  // "[name]" of the label bound to the data, or empty
  QString RangeLabelValue;
  QString RangeLabel;
  QString Rest;  // the fields after the coordinates, as script text
  int32_t CommandIndex = -1;
  uint32_t Colour = 0;
  QString RangeMask;  // one character per card: "1" shown, "0" not
  QString Comment;    // comment lines joined with character code 1
  QString InlineComment;
  uint8_t Direction = 0;  // 1..4 for two-point and signed rectangles
  bool Locked = false;
  QString Group;
  QString LabelRangeValue;
  int32_t FrameIndex = -1;
  bool IsFrame = false;
  QString VerbatimRange;
  QString VerbatimCoords;
  bool SnapPosition = false;
  bool SnapSize = false;
  bool Hidden = false;  // hidden in the editor alone (the objects list's eye), "(hidden)"
  bool Resized = false;
  bool Moved = false;
  // The layer rectangle in pixels of the editor's card area.
  float Left = 0, Top = 0, Right = 0, Bottom = 0;

  // Where the object came from: the lines before its comment, its own comment
  // lines and its directive line as written, and what its comment and line
  // composed to when read. Empty for an object made in the editor.
  QList<TVisualLeadLine> Lead;
  QStringList SourceComment;
  QString SourceLine;
  QString ReadCommentText;
  QString ReadLine;
  // The parts of the line as written: the keyword (the text before "="), the
  // range field with what it composed to when read, and the four coordinate
  // fields with the rectangle they placed the object at (card-area pixels).
  QString WrittenKeyword;
  bool RangeWritten = false;
  QString WrittenRange;
  QString ReadRange;
  QStringList WrittenCoords;
  float ReadLeft = 0, ReadTop = 0, ReadRight = 0, ReadBottom = 0;

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  void SetWidth(float w) { Right = Left + w; }
  void SetHeight(float h) { Bottom = Top + h; }

  void AppendCard(bool visible) { RangeMask += visible ? QLatin1Char('1') : QLatin1Char('0'); }
  void DropLastCard() { RangeMask.chop(1); }
  bool IsCardVisible(int card) const;  // card 1..N
  void SetCardVisible(int card, bool on);
  bool NeedsCardRender() const;
  bool HasDataField() const;
};

// The values an undo step swaps with its object.
struct TObjVisUndo {
  explicit TObjVisUndo(TVisualObject* object = nullptr) : Object(object) {}
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  TVisualObject* Object = nullptr;
  QString LabelRangeValue, RangeLabelValue, RangeLabel, DataLabel, VerbatimRange, Data, Rest;
  bool Rerender = false;
};

// What reading and writing need from the deck and the editor.
struct TVisualContext {
  int CardCount = 1;  // N
  // The editor's card area in pixels (Wc, Hc) and the card in centimetres.
  double CardWidthPx = 100;
  double CardHeightPx = 100;
  double CardWidthCm = 10;
  double CardHeightCm = 10;
  // The unit of frame lengths written without "%" (FrameLengthUnit).
  TLengthUnit FrameUnit;
  // The deck's unit (coordinates written without a unit of their own) and
  // its resolution, which bounds the decimals a written length needs.
  TLengthUnit DeckUnit;
  double Dpi = 300;
  double ScaleX = 100;  // the ORIGIN scales in percent
  double ScaleY = 100;
  double GridStepsX = 10;
  double GridStepsY = 10;
  QString CommentPrefix = QStringLiteral("'");
  // The card count is fixed by CARDS, a card store or linked data: a range
  // covering every card is written empty.
  bool EmptyRangeWhenAll = false;
  // The deck's labels, names with their square brackets, values alike.
  QStringList LabelNames;
  QStringList LabelValues;
  // Braced expressions in ranges and frame coordinates; unset: left as written.
  std::function<QString(const QString&)> SubstituteLabels;
  // The rectangle, in card-area pixels, in which the engine draws a directive
  // whose coordinates are not all percentages; unset: an empty rectangle.
  std::function<void(int type, const QString& params, float& l, float& t, float& r, float& b)> DrawnRect;
};

struct TVisualBlock {
  QList<TVisualFrame> Frames;
  QList<TVisualObject> Objects;
  QString TrailingComment;
  QList<TVisualLeadLine> TrailingLines;  // the lines after the last object
  QString ReadTrailingComment;

  // Deletes the frame; objects placed on it keep its place as coordinates.
  void DeleteFrame(int index);
  // Removes the object; the lines that stood above its comment stay in place.
  void DeleteObject(int index);
};

// Options of ComposeObjectLine; the script text uses the defaults.
struct TComposeOptions {
  bool WithKeyword = true;
  bool RenderMode = false;
  bool WithLabelRangeValue = true;
  bool EmptyRangeWhenAll = false;
  bool IgnoreFrame = false;
  bool WithInlineComment = true;
};

TVisualBlock LoadVisualLines(const QStringList& body, const TVisualContext& context);
QStringList GetVisualLines(const TVisualBlock& block, const TVisualContext& context);

QString ComposeObjectLine(const TVisualObject& object, const TVisualBlock& block, const TVisualContext& context,
                          const TComposeOptions& options);
// The range field `written` becomes the object's range as written: the line
// keeps it while the object's range state composes as it does now.
void KeepWrittenRange(TVisualObject& object, const QString& written, const TVisualContext& context);
// "[group]", the comment (whole, or its last line), then the missing
// "(locked)", "(snap)", "(size)" and "(hidden)" markers.
QString CommandText(const TVisualObject& object, bool whole);
QString DescribeUndo(const TObjVisUndo& undo);

// One coordinate in pixels of the card area as script text: a percentage to
// two decimals (snapped to the grid first when `snap`).
QString FormatCoordX(const TVisualContext& context, bool snap, bool isSize, double pixels);
QString FormatCoordY(const TVisualContext& context, bool snap, bool isSize, double pixels);
// One coordinate in pixels of the card area as script text in the unit of
// `like`, the field it replaces: a percentage to two decimals when `like`
// ends in "%" (or is empty), a length with the unit it names ("12mm"), or a
// plain number in the deck's unit; lengths get the decimals the deck's
// resolution can show (whole pixels, 3 decimals of a centimetre at 300 DPI).
QString FormatCoordLike(const TVisualContext& context, const QString& like, bool horizontal, bool snap, bool isSize,
                        double pixels);
// A coordinate typed into a field that shows `shown`: a plain number is taken
// in the unit the field shows ("5" in a field showing "0%" is "5%", in one
// showing "12mm" is "5mm", in one showing a plain number the deck's unit); a
// number with a unit, a label or an expression stands as typed. A field
// showing a bare "0" shows the unit of `lineUnit`, the line's other fields.
QString TypedCoordinate(const QString& typed, const QString& shown, const QString& lineUnit, double dpi);
// 1 rightward and downward, 2 rightward only, 3 downward only, 4 neither.
int LineDirection(const QStringList& fields, int first, bool twoPoints);
// The layer rectangle in card-area pixels when every coordinate of the line
// is a percentage (or exactly "0").
bool PercentRectOfLine(const TVisualContext& context, int type, const QString& params, float& left, float& top,
                       float& right, float& bottom);
// A rectangle drawn by the engine in card pixels (of a card wp x hp pixels)
// placed on the editor's card area.
void DrawnRectToCanvas(double canvasLeft, double canvasTop, double canvasWidth, double canvasHeight, int wp, int hp,
                       float& left, float& top, float& right, float& bottom);
// A coordinate field the editor keeps as written: a label in square
// brackets, a braced expression or a call of a label function.
bool IsVerbatimCoordinate(const QString& field);
// The grid step count typed in the editor ("." as decimal point); 10 when it is no number.
double GridStepFromText(const QString& text);
TFrameCoo ParseFrameCoords(const QStringList& fields, const TVisualContext& context);
// The unit in which the editor reads frame lengths written without "%": a
// pixel deck's pixels; centimetres in the other decks, whatever their unit.
TLengthUnit FrameLengthUnit(TLengthUnit deckUnit);
QString FormatFrameCoords(const TFrameCoo& frame);

// Fuzz entry: reads a block body and writes it back, which must give the same lines.
int FuzzVisualBlock(const uint8_t* data, size_t size);
