#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "deck/u_VisualBlock.h"

// The mouse and button editing of the visual editor as arithmetic over the
// object model: selection hit-testing, dragging and sizing with the grid,
// nudging, alignment to the card, groups and their alignment, frame bindings.
// The editor window keeps the pictures; everything here works on the layer
// rectangles of the objects (card-area pixels as floats) and on the frames.

// A layer rectangle in card-area pixels.
struct TEdges {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool operator==(const TEdges&) const = default;
};
TEdges EdgesOf(const TVisualObject& object);
void SetEdges(TVisualObject& object, const TEdges& edges);

// The card area of the editor and its grid: Wc x Hc pixels from (CardLeft,
// CardTop), split into StepsX columns and StepsY rows.
struct TVisualGrid {
  double CardLeft = 0, CardTop = 0;
  double Wc = 100, Hc = 100;
  double StepsX = 10, StepsY = 10;
  double Gx() const { return StepsX > 0 ? Wc / StepsX : 0; }
  double Gy() const { return StepsY > 0 ? Hc / StepsY : 0; }
};
int PixelToPercentX(const TVisualGrid& grid, double px);
int PixelToPercentY(const TVisualGrid& grid, double px);
int PercentToPixelX(const TVisualGrid& grid, double percent);
int PercentToPixelY(const TVisualGrid& grid, double percent);

// The four snap check boxes of the editor.
struct TSnapChecks {
  bool SnapGrid = false;    // "Snap grid"
  bool SizeGrid = false;    // "Size grid"
  bool AlwaysSnap = false;  // "Always snap grid"
  bool AlwaysSize = false;  // "Always size grid"
};

// What an edit of one object can carry along: the command objects that have
// a layer (list order), the frame markers and the block's frames.
struct TVisualScene {
  QList<TVisualObject*> Commands;
  QList<TVisualObject*> Markers;
  QList<TVisualFrame>* Frames = nullptr;
  TVisualGrid Grid;
};

// The topmost object whose rectangle holds the point (commands are stacked in
// list order, markers above them); locked objects and hidden ones (isShown
// false) take no clicks. Null when none does.
TVisualObject* HitTest(const TVisualScene& scene, double x, double y,
                       const std::function<bool(const TVisualObject&)>& isShown = {});

// One step of dragging the selected object (a move of the whole object or a
// handle) from its start rectangle towards n; n may change (size grid,
// square with Shift). Group mates follow a move, frame mates and the frame
// record follow the object; the caller then gives the object n.
void SnapObjectSize(TVisualScene& scene, TVisualObject& object, const TEdges& start, TEdges& n, bool move, bool shift,
                    const TSnapChecks& checks);
// SnapObjectSize and the object taking the resulting rectangle.
void DragStep(TVisualScene& scene, TVisualObject& object, const TEdges& start, TEdges n, bool move, bool shift,
              const TSnapChecks& checks);
// A drag step that changed the object's rectangle: the object takes
// "Size grid" as its snap size flag ("(size)"), and so do its group mates on
// a move and the commands bound to its frame.
void MarkDragSnapSize(TVisualScene& scene, TVisualObject& object, bool move, bool sizeGrid);
// The object's position snapped to the grid with its size kept; group mates
// move by the same offset, frame mates take its rectangle. The object and
// those mates take `snapGrid` as their snap position flag ("(snap)").
void SnapObjectPosition(TVisualScene& scene, TVisualObject& object, bool snapGrid);
// The end of a move, with the boxes showing the object's own flags: the
// position snaps when "Snap grid" or "Always snap grid" is checked, else the
// snap position flags of the object and its mates are cleared.
void FinishMove(TVisualScene& scene, TVisualObject& object, const TSnapChecks& checks);
// Direction 1 up, 2 right, 3 down, 4 left, one pixel; mates follow.
void NudgeObject(TVisualScene& scene, TVisualObject& object, int direction);

// The selected object to a place on the card ("TL" .. "BR", "Cx", "xC"), or
// its edges stretched to the card's (the align bar's "Stretch" menu). False
// for an unknown caption.
bool AlignObject(const TVisualGrid& grid, TVisualObject& object, const QString& caption);
bool ExtendObject(const TVisualGrid& grid, TVisualObject& object, const QString& caption);
// "Sn" (position) and "Si" (size): the group of the selected object, every
// object without a group when it has none, every object when none is selected.
void SnapGroupToGrid(TVisualScene& scene, const TVisualObject* selected, bool position);

// Groups.
void ToggleGroup(TVisualObject& object, const QString& name);
void SetGroupForAll(const QList<TVisualObject*>& commands, const QString& name);
QStringList GroupNames(const QList<TVisualObject*>& commands);
QStringList GroupNames(const QList<TVisualObject>& objects);
// "G": the next group name in sorted order, none after the last.
void NextGroup(TVisualObject& object, const QStringList& names);

enum class TGroupAlign { Top, Right, Bottom, Left, CenterHor, CenterVer, DistributeHor, DistributeVer };
// The commands of the group pop-up in menu order ("-" a separator).
QStringList GroupAlignCaptions();
bool GroupAlignOfCaption(const QString& caption, TGroupAlign& command);
void AlignGroup(TVisualScene& scene, const TVisualObject& selected, TGroupAlign command);
// The same commands on any set of objects (a selection).
void AlignObjects(const QList<TVisualObject*>& members, TGroupAlign command);

// ---- Selections ----

// The first of "One", "Two" and "Three" that no object outside the selection
// uses; empty when all three are taken.
QString FreeGroupName(const QList<TVisualObject*>& commands, const QList<TVisualObject*>& selection);

// Smart guides while dragging (card-area pixels): the card's edges and
// centre and the other objects' edges and centres are lines that the
// rectangle's chosen edges (xs, ys: 1 first edge, 2 centre, 4 last edge)
// snap to when they come within `reach`. Per axis the offset to the nearest
// line and the line itself.
struct TGuideSnap {
  bool FoundX = false, FoundY = false;
  double Dx = 0, Dy = 0;
  double LineX = 0, LineY = 0;
};
TGuideSnap SmartGuides(const TVisualGrid& grid, const QList<TEdges>& others, const TEdges& r, int xs, int ys,
                       double reach);

// ---- Bindings, frames and properties ----

// The tool's caption (its default comment), its data kind caption (empty for
// tools without data), range flag and whether it has coordinates.
QString ToolCaption(int type);
QString ToolDataCaption(int type);
bool ToolHasRange(int type);
bool ToolHasCoords(int type);

// The data label: data and label set, a default comment renamed after the
// label. The number of cards to add for a sequence longer than cardCount.
int BindDataLabel(TVisualObject& object, const QString& name, const QString& value, int cardCount);
void ClearDataLabel(TVisualObject& object);
void BindRangeLabel(TVisualObject& object, const QString& name, const QString& value);
void ClearRangeLabel(TVisualObject& object);

// Shown on the card: by the range label and its LABELRANGE value, else by the
// card mask. condition evaluates "item + value" texts with comparisons.
bool IsShownOnCard(const TVisualObject& object, int card, int cardCount,
                   const std::function<bool(const QString&)>& condition);
// A check mark clicked on the command list: the refusal message (and nothing
// changed), or empty when the mask at the card now says on.
QString CheckCommand(TVisualObject& object, int card, bool on);

// Frames of the block. Index of the last frame of that name (not deleted), -1 none.
int FrameIndexOf(const QList<TVisualFrame>& frames, const QString& name);
QString NewFrameName(const QList<TVisualFrame>& frames);
// The text before "/" of every frame name that has one, distinct, sorted.
QStringList FrameGroups(const QList<TVisualFrame>& frames);
QString FrameBaseName(const QString& name);
// The object placed on the frame (percent of a card of wp x hp pixels).
void PlaceObjectInFrame(const TVisualGrid& grid, int wp, int hp, TVisualObject& object, const TFrameCoo& frame);
// Binds the object to the named frame; false when the block has no such frame.
bool BindFrame(const TVisualGrid& grid, int wp, int hp, QList<TVisualFrame>& frames, TVisualObject& object,
               const QString& name);
// Every command bound to a frame with the base name of a frame of the group
// moves to that frame; the objects moved.
QList<TVisualObject*> ChangeFramesToGroup(TVisualScene& scene, int wp, int hp, const QString& group);
// Renames every frame of the old name; false when nothing changes.
bool RenameFrame(QList<TVisualFrame>& frames, const QString& oldName, const QString& newName);

// Lock and unlock apply to objects with coordinates that are not verbatim.
bool CanLock(const TVisualObject& object);

// "Object properties": what the dialog shows and what it gives back.
struct TObjectProperties {
  QString KeptComment;  // the comment lines before the last, joined with code 1
  QString Comment;      // the line shown
  QString Inline;
  QString Group;
  bool Locked = false;
  bool LockEnabled = true;
  bool SnapPosition = false;
  bool SnapSize = false;
};
TObjectProperties ReadProperties(const TVisualObject& object);
void ApplyProperties(TVisualObject& object, const TObjectProperties& properties);
