#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/u_TarCounters.h"

class ILabelStore;

// A frame that a tiled pattern keeps: its coordinates, the tile column and
// row and the tile number (all from 1).
struct TPatternTile {
  QString coords;
  int column = 0;
  int row = 0;
  int tile = 0;
};
struct TPatternTiles {
  QList<TPatternTile> frames;
  int columns = 0;  // the largest column, row and tile numbers
  int rows = 0;
  int tiles = 0;
};

// The deck's frames: named rectangles that directives write as <NAME> in place
// of coordinates. Frames keep their coordinates as the texts that were written
// ("1.5", "40%", "{A*2}", "(1+(4-(2))/2)"): nothing here evaluates a
// coordinate; the directive that draws into a frame does.
//
// Frame expressions select frames by name and derive rectangles, points,
// segments and triangles from them:
//   pattern[%][, anchor[, w[, h]]]
// where the pattern is a file-name mask ("CARD*", "cell?"), optionally after
// a count: "n~" picks n frames at random, "n!" the first n (and resolving
// them uses them up); a "|" sequence picks the pattern of the current card;
// "%" after the pattern writes every value as a percentage; an inline frame
// is written "<x, y, width, height>". Braced blocks in a pattern are label
// substitutions, and a block that depends on the card ("§", "?}") matches
// any name.

class TFrame {
 public:
  // The name is kept upper-cased; the other texts as given.
  TFrame(const QString& name, const QString& x, const QString& y, const QString& width, const QString& height,
         const QString& group);

  const QString& Name() const { return name_; }
  const QString& X() const { return x_; }
  const QString& Y() const { return y_; }
  const QString& Width() const { return width_; }
  const QString& Height() const { return height_; }
  // The name (without square brackets) of the label whose frame function
  // made the frame; empty for frames of frame lines.
  const QString& Group() const { return group_; }

  void SetName(const QString& name) { name_ = name; }
  void SetX(const QString& x) { x_ = x; }
  void SetY(const QString& y) { y_ = y; }
  void SetWidth(const QString& width) { width_ = width; }
  void SetHeight(const QString& height) { height_ = height; }
  void SetGroup(const QString& group) { group_ = group; }

  // "x,y,width,height" as written, with no blanks added.
  QString CoordText() const;

 private:
  QString name_, x_, y_, width_, height_, group_;
};

// How far bands stacked inside a frame reach from each side, as expression
// texts ("((1)+(2))"); "0" while nothing is stacked on a side.
struct TSnapData {
  QString Top = QStringLiteral("0");
  QString Left = QStringLiteral("0");
  QString Right = QStringLiteral("0");
  QString Bottom = QStringLiteral("0");
};

enum class TSnapSide { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// One extra copy of a script line that a reference to several frames asks
// for. The line holds Marker (the first frame's coordinates with padded
// commas, unique per reference); the build repeats the line once per variant
// with Marker replaced by Coords and the frame-name marker by Name. With a
// Condition (the upper-cased reference, which holds a card-dependent block)
// the variant is kept for a card only when the condition names this frame.
struct TFrameVariant {
  QString Marker;
  QString Coords;
  QString Condition;
  QString Name;
  QString Item;  // the reference's first result: coordinates "¦" name
};

// The separator between the coordinates and the frame's name in the results
// of ResolveFrames (the broken bar).
inline constexpr QChar FrameNameSeparator = QChar(0xA6);

// The deck's frames in definition order, several of which may share a name,
// with what goes with them: the bands stacked in each frame, the tag text of
// each frame name and the line variants that references to several frames
// registered. Lookups by name ignore a-z case and find the first frame.
class TListFrame {
 public:
  TListFrame() = default;
  TListFrame(const TListFrame&) = delete;
  TListFrame& operator=(const TListFrame&) = delete;

  // ---- The list ----
  int Count() const { return int(frames_.size()); }
  const TFrame& GetFrame(int index) const { return frames_[index]; }
  TFrame& GetFrame(int index) {
    index_.stale = true;  // the caller may change the frame's name or place
    return frames_[index];
  }
  int AddFrame(const TFrame& frame);
  void DeleteFrame(int index);
  // Index of the first frame of that name (any case); -1 when none.
  int IndexOfName(const QString& name) const;
  // The frames a user picks from, in list order: every frame but the one a
  // FRAME block's filler dots make (`<.>`), which marks no place of its own.
  // "<NAME>" of each, and its CoordText.
  QStringList NameList() const;
  QStringList CoordList() const;
  static bool IsFillerFrame(const QString& name);

  // Forgets the frames with their stacked bands, tags and line variants, and
  // starts the variant markers afresh: what a label pass starts from.
  void Clear();
  // Forgets the stacked bands only (every card starts without them).
  void ClearSnaps() { snaps_.clear(); }

  // ---- Definitions ----
  // No frame of that name: a new one. Otherwise with keepBoth a second frame
  // of that name unless the first one already has exactly these texts and
  // group; without keepBoth the first frame of that name takes them.
  void AddOrUpdateFrame(const QString& name, const QString& x, const QString& y, const QString& width,
                        const QString& height, bool keepBoth, const QString& group);
  // While the second label step defines again the frames the first one
  // left, a frame that is already there with exactly these texts and group
  // is not added a second time, whichever of its name it is.
  void SetRedefining(bool on) {
    redefining_ = on;
    // The frames' definitions are indexed only while they are looked up.
    index_.stale = true;
  }
  void DeleteFramesByName(const QString& name);
  void RenameFrames(const QString& oldName, const QString& newName);
  // The group of the first frame of that name; empty when there is none.
  QString FrameGroup(const QString& name) const;

  // ---- Tags: one free text per frame name (any case) ----
  void SetFrameTag(const QString& name, const QString& tag);
  QString FrameTag(const QString& name) const;
  // The tags of the "|" sequence given in turn to the matching frames.
  void TagFrames(const QString& pattern, const QString& tags, TarCounters& counters, const ILabelStore* labels);
  // The tags of the matching frames joined by "|".
  QString FrameTagsText(const QString& pattern, TarCounters& counters, const ILabelStore* labels);

  // ---- Stacked bands (the TW, BW, TS, BS, HL, HR, SL and SR anchors) ----
  // Where a new band of `size` starts (top, left) or how far it reaches
  // (right, bottom), recording it.
  QString StackOffset(const QString& name, const QString& size, TSnapSide side);
  // The part of `full` that the bands stacked on the side's axis leave.
  QString RemainingSize(const QString& name, const QString& full, TSnapSide side) const;

  // ---- Frame expressions ----
  // Indices (decimal texts) of the frames the pattern selects, in selection
  // order. Random picks draw from the program's generator.
  QStringList MatchFrames(const QString& pattern, TarCounters& counters, const ILabelStore* labels);
  // One coordinates text per selected frame, followed by FrameNameSeparator
  // and the frame's name when withNames is set. An "n!" pattern deletes the
  // frames it resolves.
  QStringList ResolveFrames(const QString& expression, bool withNames, TarCounters& counters,
                            const ILabelStore* labels);

  // ---- Lookups ----
  // The text that replaces a frame reference in a script line: the frame's
  // coordinates, or for several frames a marker (the first frame's
  // coordinates with padded commas) whose line variants are registered; empty
  // when nothing matches. A reference with a card-dependent block (the frame
  // expression, SetFrameExpr) registers every frame under that condition and
  // its marker carries " 000 " as width and height.
  QString FrameLookup(const QString& reference, TarCounters& counters, const ILabelStore* labels);
  void SetFrameExpr(const QString& expression) { frameExpr_ = expression; }
  const QString& FrameExpr() const { return frameExpr_; }
  // Every "," padded with PadCounter blanks on both sides; the counter then
  // grows, so no two markers of a pass are equal.
  QString PadCommas(const QString& text);
  int PadCounter() const { return padCounter_; }
  const QList<TFrameVariant>& Variants() const { return variants_; }
  // The indices in Variants() of the variants whose marker the line holds,
  // ascending. The line is searched once for each reference's marker, not
  // once for each of its frames, so a script line costs the same however
  // many frames one name has.
  QList<int> VariantsInLine(const QString& line) const;
  // The frame-name marker of a line replaced by the name of the first frame
  // of the reference whose marker the line holds.
  QString SubstituteFrameName(const QString& line, QChar frameNameMark) const;

  QStringList FindFrames(const QString& expression, TarCounters& counters, const ILabelStore* labels);
  int CountResolvedFrames(const QString& expression, TarCounters& counters, const ILabelStore* labels);
  int CountFrames(const QString& pattern, TarCounters& counters, const ILabelStore* labels);
  // The coordinates of the n-th (from 1) resolved frame, n wrapping round
  // with `wrap`; out of range a far-away stand-in of the expression's shape.
  QString FrameCoords(int n, const QString& expression, bool wrap, TarCounters& counters, const ILabelStore* labels);
  // The last frame whose CoordText occurs in the text (blanks removed).
  QString FrameNameOfCoords(const QString& text) const;
  // The first frame whose four texts equal the four items of the comma text.
  QString FrameNameByCoords(const QString& text) const;

  // ---- Group geometry (u_TListFrame_Geometry.cpp) ----
  // Frames by index, their texts read as plain numbers: a size that does
  // not read is 0, and a frame with any text that does not read is centred
  // on (0, 0).
  QPointF FrameCentre(int i) const;
  double WidthValue(int i) const;
  double HeightValue(int i) const;
  double LargerSide(int i) const;
  double CentreDistance(int i, int j) const;
  double CentreDistanceManhattan(int i, int j) const;
  double DistanceToPoint(int i, QPointF p) const;
  // Steps between the hexagons of the size that hold the two centres; with
  // straightOnly a frame off the six rays through frame i is out of reach.
  int HexDistance(int i, int j, bool pointyTop, bool straightOnly, double size) const;
  // The centres of a and b strictly on opposite sides of that of c.
  bool OppositeSidesX(int c, int a, int b) const;
  bool OppositeSidesY(int c, int a, int b) const;
  // The first frame of the group next to frame i in the direction (1 up,
  // 2 right, 3 down, 4 left); -1 when none.
  int Neighbour(int i, int direction, const QString& group) const;

  // Frames of the start frame's group picked by shape, as coordinate texts,
  // each once; empty when a named frame does not exist.
  QStringList FrameLineFrames(const QString& start, const QString& end) const;
  QStringList FrameDiskFrames(const QString& centre, const QString& radius, bool pointyTop, bool raysOnly,
                              bool ringOnly, bool hexagons) const;
  QStringList FrameRectFrames(const QString& start, const QString& end) const;
  QStringList FrameTriangleFrames(const QString& a, const QString& b, const QString& c) const;
  // A walk over neighbours from start to end, each step to the neighbour
  // nearest the end, stepping back out of dead ends; empty when no path
  // exists, and then nothing is removed.
  QStringList FramePathFrames(const QString& start, const QString& end, bool keepStart, bool keepEnd, bool removePath,
                              bool removeStart, bool removeEnd, bool straight, const QString& exclusions,
                              TarCounters& counters, const ILabelStore* labels);
  // The frames of the grid that a base pattern, tiled over it, keeps where
  // its frames' centres fall in the mask's frames.
  TPatternTiles FramePatternFrames(const QString& grid, const QString& pattern, const QString& mask,
                                   TarCounters& counters, const ILabelStore* labels);

  // Orders of coordinate texts, sorted in place by their x and y.
  static void SortFramesSnakeRows(QStringList& list);
  static void SortFramesRowsRightToLeft(QStringList& list);
  static void SortFramesColumns(QStringList& list);
  static void SortFramesSnakeColumns(QStringList& list);
  static void SortFramesColumnsUpward(QStringList& list);

 private:
  struct TSnapEntry {
    QString name;
    TSnapData data;
  };
  struct TTagEntry {
    QString name;
    QString tag;
  };
  int IndexOfSnap(const QString& key) const;
  int IndexOfTag(const QString& name) const;
  void RegisterVariant(const QString& marker, const QString& item, const QString& condition, const QString& firstItem);

  // The frames by upper-cased name (their indices, ascending) and by
  // coordinate text without blanks (the highest index), so that looking a
  // frame up by name or by place does not walk the list. AddFrame keeps it
  // up to date; any other change marks it stale, and it is rebuilt when next
  // read.
  struct TFrameIndex {
    QHash<QString, QList<int>> byName;
    QHash<QString, int> byCoords;
    QList<int> coordCommas;  // the comma counts that coordinate keys have
    // Every frame's name (upper case), texts and group, as DefinitionKey
    // writes them; only while redefining.
    QSet<QString> byDefinition;
    bool stale = true;
  };
  const TFrameIndex& Index() const;
  void IndexFrame(int i) const;
  static QString DefinitionKey(const QString& upperName, const QString& x, const QString& y, const QString& width,
                               const QString& height, const QString& group);

  QList<TFrame> frames_;
  mutable TFrameIndex index_;
  QList<TSnapEntry> snaps_;
  QList<TTagEntry> tags_;
  QList<TFrameVariant> variants_;
  // Marker, coordinates and name of every variant, so that a reference
  // resolving to many frames registers each in constant time.
  QSet<QString> variantKeys_;
  // Each marker once, in the order of its first variant, with the indices of
  // its variants; markerGroup_ finds a marker's entry.
  struct TMarkerVariants {
    QString marker;
    QList<int> variants;
  };
  QList<TMarkerVariants> markerVariants_;
  QHash<QString, int> markerGroup_;
  QString frameExpr_;
  int padCounter_ = 2;
  bool redefining_ = false;
};

// The coordinates part of a ResolveFrames item (before the broken bar) and
// its name part (after it; empty without one).
QString FrameItemCoords(const QString& item);
QString FrameItemName(const QString& item);
