#pragma once

#include <QString>
#include <QStringList>

#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_FunctionTables.h"
#include "foundation/u_Function_Picture.h"

class TDeck;

// The frame functions and what they share. FrameFunctions finds a call and
// splits its parameters; the handler of the function computes coordinates
// and hands every frame to TFrameWork, which names, groups and defines it.

// No call makes more frames than this: a grid of tiny cells on a large area
// is a slip of the pen that would otherwise fill the memory.
inline constexpr int kMaxFramesPerCall = 100000;

// How a grid function names its frames: the naming letter, the separator and
// the padding widths fixed before the frames are made.
struct TFrameNaming {
  QChar Letter;  // null: no naming letter
  QString Separator;
  int PadCR = 0;           // C (and 2): width of column and row numbers
  int PadK = 0;            // P: width of the frame number
  int PadC = 0, PadR = 0;  // FRAMEPATTERN: column and row padded apart

  // The first of `letters` present in the flags, and the first of ".", "-",
  // "_" present.
  static TFrameNaming FromFlags(const QString& flags, const QString& letters);
  bool HasLetter() const { return !Letter.isNull(); }
  // The suffix of frame k at column c, row r; rowFromBottom for R, row2 the
  // interlaced row value for 2.
  QString Suffix(int k, int c, int r, int rowFromBottom, int row2 = 0) const;
};

// A "|" sequence of zoom percentages; item (k - 1) mod the count for frame k.
class TFrameZoom {
 public:
  TFrameZoom(TDeck& deck, const QString& text);
  double Item(int index) const;  // 0-based, wrapping
  // The rectangle resized about its centre by item `index` (both axes by
  // the item of `zoomX`, height by that of `zoomY`).
  static TFloatRect Apply(const TFloatRect& r, double zoomXPercent, double zoomYPercent);

 private:
  QList<double> items_;
};

// One call of a frame function: its parameters, the label's names and the
// services every function uses.
class TFrameWork {
 public:
  TFrameWork(TEngine& engine, TDeck& deck, const TFrameCall& call, int row);

  TEngine& Engine() { return engine_; }
  TDeck& Deck() { return deck_; }
  const TFrameCall& Call() const { return call_; }
  int Count() const { return call_.Params.Count(); }
  // Parameter i (from 1) as written; empty when absent.
  QString Param(int i) const;
  QString Trimmed(int i) const { return Param(i).trimmed(); }
  // The parameters run together: the result after an error and of most
  // functions.
  QString Joined() const;
  // The base name: as written, or upper-cased for the numbered functions.
  const QString& Base() const { return base_; }
  void SetBaseUpper();

  // Parameter text with labels substituted when braced (or always).
  QString Braced(const QString& text);
  QString Substituted(const QString& text);
  double PosX(const QString& text);
  double PosY(const QString& text);
  // An integer after substitution; false when it is none.
  bool IntOf(const QString& text, int& value);
  double NumberOf(const QString& text, double def);

  // The frame set of a parameter without its enclosing "<" ">".
  QStringList FindSet(const QString& param);
  // The group of the first frame of the name in the parameter.
  QString GroupOf(const QString& param) const;

  // The flags check of the function's table row; false after the message.
  bool FlagsOk(const QString& flags);
  // Logs the message, clears the valid flag and gives the error result.
  QString Fail(const QString& message);
  // The wrong-function message (left out in values with "*" or "?").
  QString WrongFunction();
  // False after a message when the call would make more frames than the
  // bound allows.
  bool CountOk(double frames);

  // Defines "<" + base + suffix + ">" with the group; the coordinate text
  // is noted for the result.
  void Define(const QString& suffix, const QString& coords, bool add, const QString& group);
  void Define(const QString& suffix, const QString& coords, bool add = true) { Define(suffix, coords, add, base_); }
  // A frame of a whole reference text (FRAMEPER with N, FRAMETRANS roots).
  void DefineNamed(const QString& name, const QString& coords, const QString& group);
  const QStringList& Made() const { return made_; }
  QString MadeJoined() const { return made_.join(u'|'); }

  // A label whose name holds "/" replaces the frames of the name without it.
  void ApplySlashRule();

 private:
  TEngine& engine_;
  TDeck& deck_;
  const TFrameCall& call_;
  int row_;
  QString base_;
  QStringList made_;
};

// Coordinate texts the numbered and grid functions write ("0" for
// magnitudes below 1e-9), and those the list functions write.
QString RectTextZero(const TFloatRect& r);
QString RectTextG(const TFloatRect& r);
// A rectangle of size w x h centred on (cx, cy).
TFloatRect CentredRect(double cx, double cy, double w, double h);

// The handlers, one per table row.
QString FrameBoxFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameHexFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FramePatternFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameClockFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameBarFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameBezierFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameListFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameCountFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameSubFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameMeldFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameNetFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameTransFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FramePerFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameMazeFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameImageFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameMosaicFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameLineFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameDiskFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameRectFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FrameTriFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);
QString FramePathFunction(TEngine& engine, TDeck& deck, const TFrameCall& call);

// Table rows, in the order FrameFunctions runs them.
enum TFrameRow {
  kRowFrameBox = 1,
  kRowFrameHex,
  kRowFrameList,
  kRowFrameImage,
  kRowFrameLine,
  kRowFrameDisk,
  kRowFrameRect,
  kRowFrameTri,
  kRowFrameMeld,
  kRowFramePer,
  kRowFrameMaze,
  kRowFrameSub,
  kRowFrameClock,
  kRowFrameBar,
  kRowFrameBezier,
  kRowFrameMosaic,
  kRowFrameCount,
  kRowFrameNet,
  kRowFrameTrans,
  kRowFramePath,
  kRowFramePattern,
};
