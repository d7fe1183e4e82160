#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/u_TColor.h"

class TDeck;

// The virtual table of play-testing, without its window: the DECK, TOKEN and
// DRAW records validation hands over, the settings TABLE gives the window's
// controls, and the decks, cards and tokens lying on the table with every
// operation the user or the program performs on them. The window is a view
// over this model; everything here runs and is tested without one.
//
// Positions are pixels of the table view (x right, y down). Random choices
// come from the program's generator, which validation seeds, so a seeded
// script replays the same game.

// A position or size not given in the script.
inline constexpr int kTableNotGiven = -999999;

// Which colour of an object's picture is drawn transparent.
enum TChromaMode : quint8 {
  kChromaColor = 0,  // the record's chroma colour
  kChromaTopLeft = 1,
  kChromaTopRight = 2,
  kChromaBottomLeft = 3,
  kChromaBottomRight = 4,
  kChromaCenter = 5,
  kChromaNone = 6,  // opaque
};

// One deck item of a DECK line. Every member has an initialiser, so that a
// designated initialiser names only what it sets (here and in TTokenInfo).
struct TDeckInfo {
  QString Range{};  // empty: every card of the deck
  QString Name{};
  QString BackRange{};
  QString StartFrames{};
  QString Frames{};  // allowed frames, frame expressions separated by "|"
  QString Rules{};   // upper case, "!"-separated
  int Height = 0;    // pixels, or percent of the view height
  int BackCard = -1;
  int PosX = kTableNotGiven;  // centre
  int PosY = kTableNotGiven;
  bool HeightPct = false, PosXPct = false, PosYPct = false;
  TColor Color = clBlack;
  TColor ChromaColor = clWhite;
  bool Shuffle = true;
  bool FaceUp = false;
  bool Eliminate = false;
  quint8 ChromaMode = kChromaNone;
};

// The sizes and positions of a DECK or TOKEN line as written: a number of
// pixels, an expression, a percentage ("50%") or empty (not given).
struct TTablePlaceTexts {
  QString Width{}, Height{}, PosX{}, PosY{};
};

// One TOKEN line.
struct TTokenInfo {
  QString Formula{};
  QString Sequence{};  // picture files, "|"-separated; the value picks the item
  QString StartFrames{};
  QString Frames{};
  QString Rules{};
  QString Map{};       // fixed-width numbers, one per frame of Frames
  QString Rotation{};  // one digit per map entry: quarter turns
  int Width = 0, Height = 0;
  int Number = 1;
  int PosX = kTableNotGiven, PosY = kTableNotGiven;
  bool WidthPct = false, HeightPct = false, PosXPct = false, PosYPct = false;
  bool Front = false, Behind = false, NoWheel = false, Steps60 = false;
  TColor FontColor = clBlack;
  TColor BackColor = clWhite;
  TColor ChromaColor = clWhite;
  quint8 ChromaMode = kChromaNone;
};

// One DRAW line, or one drawn card of a DRAW line with the flag K.
struct TDrawInfo {
  QString DeckName;
  QString NewName;  // empty: the drawn cards lie on the table one by one
  QString StartFrames;
  int Number = 0;
  int PosX = kTableNotGiven, PosY = kTableNotGiven;
  bool FaceUp = false;
  bool PosXPct = false, PosYPct = false;
};

// Where drawn cards go beside their deck.
enum class TTablePosition { Right = 0, Bottom = 1, Left = 2, Up = 3 };

// The state of the window's controls that the model's operations read; the
// TABLE directive sets most of them, the window binds its controls to them.
struct TTableOptions {
  int DrawCount = 1;  // "Draw": cards a double click draws, 1 to 1000
  TTablePosition Position = TTablePosition::Right;
  bool Rotate = false;       // the position moves on after each drawn card
  bool PositionRnd = false;  // "Position+-"
  int JitterTrack = 0;       // 0 to 100
  bool RotateRnd = false;
  bool AlignGrid = false;
  bool ShowCanvas = false;
  bool CanvasProp = false;  // "Proportional"
  bool AutoSelect = false;
  bool ShowTags = false;
  bool BringFront = true;
  bool MoveStacks = false;
  bool HideHandles = false;
};

enum class TTableKind : quint8 { Deck = 0, Card = 1, Token = 2 };

// One object on the table: a deck, a card or a token. Its picture is what
// the view shows, stretched over its location.
class TTableObject {
 public:
  QImage Picture;         // the layer's bitmap (ARGB32; transparent where keyed out)
  QRectF Location;        // where the picture lies on the table
  int PictureSerial = 0;  // grows with every change of the picture
  quint64 Uid = 0;        // unique for the table's life: views key their items by it

  QStringList Cards;  // card keys (8-digit); the first is the top card
  TTableKind Kind = TTableKind::Deck;
  TColor FillColorValue = clWhite;          // the colour the picture was last filled with
  int Id = 0;                               // decks: 1, 2, ...; cards and tokens: 0
  int OriginDeck = 0;                       // cards: Id of their deck
  int X = 0, Y = 0, Width = 0, Height = 0;  // as given at creation
  QString Text;                             // decks: card range; tokens: formula
  QString Name;                             // decks: name; cards: their deck's name
  TColor Color = clBlack;                   // decks: colour; tokens: font colour; cards: back fill
  TColor BackColor = clWhite;
  TColor ChromaColor = clWhite;
  bool Shuffle = false;
  bool FaceUp = false;
  int BackCard = -1;
  int CardNumber = 0;
  bool CardFaceUp = false;
  int Rotation = 0;  // quarter turns, or sixth turns for Steps60 tokens
  QString BackRange;
  QString Sequence;
  QString Frames;
  QString StartFrames;
  QString Rules;
  bool Front = false, Behind = false, NoWheel = false, Steps60 = false;
  quint8 ChromaMode = kChromaNone;
  int Value = 1;
  bool Discard = false;
  bool Eliminate = false;

  int Left() const;
  int Top() const;
  int Right() const;
  int Bottom() const;
  int BitmapWidth() const { return Picture.width(); }
  int BitmapHeight() const { return Picture.height(); }
  int CardCount() const { return int(Cards.size()); }
  QPointF Centre() const { return Location.center(); }
  // Remembers the colour and fills the whole picture with it.
  void FillColor(TColor color);
  // The same with a picture of `size` (each side at least 1 pixel).
  void FillColor(TColor color, QSize size);
  // Rotation plus one, back to 0 at 6 (Steps60 tokens) or 4.
  void NextRotation();
  QString CardListText() const { return Cards.join(QLatin1Char(',')); }
  void SetPicture(const QImage& picture);
};

// The back of one card within one deck.
struct TBackObject {
  TColor Color = RGBColor(255, 0, 0);
  int BackCard = -1;
};

// Rectangles with their layer depth, to find the stack of cards lying on a card.
struct TRectObj {
  QRect Rect;
  int Depth = 0;
  int Id = -1;
};
class TRectList {
 public:
  void Add(const QRect& rect, int depth, int id) { items_.append({rect, depth, id}); }
  int IndexOfId(int id) const;
  // Whether the rectangle intersects or touches an entry lying lower than `depth`.
  bool Overlaps(const QRect& rect, int depth) const;
  int Count() const { return int(items_.size()); }
  const TRectObj& At(int i) const { return items_[i]; }

 private:
  QList<TRectObj> items_;
};

// Modifier keys of a mouse or wheel event.
struct TTableKeys {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

// The model of the one virtual table.
class TTableModel {
 public:
  TTableModel();
  ~TTableModel();
  TTableModel(const TTableModel&) = delete;
  TTableModel& operator=(const TTableModel&) = delete;

  // ---- Records (filled by validation) ----
  void SetDeck(TDeck* deck) { deck_ = deck; }
  TDeck* Deck() const { return deck_; }
  // Runs the COUNTER parameters of a counter rule on the deck (the engine's
  // COUNTER directive); without a runner counter rules do nothing.
  using TCounterRunner = std::function<void(TDeck& deck, const QString& params)>;
  void SetCounterRunner(TCounterRunner run) { runCounter_ = std::move(run); }
  void ClearDeckInfos() { DeckInfos.clear(); }
  void ClearTokenInfos() { TokenInfos.clear(); }
  void ClearDrawInfos() { DrawInfos.clear(); }
  // A DECK or TOKEN line: its record, whose sizes and positions the texts
  // of `place` give (a DECK has no width).
  void AddDeckInfo(TDeckInfo deck, const TTablePlaceTexts& place);
  void AddTokenInfo(TTokenInfo token, const TTablePlaceTexts& place);
  void AddDrawInfo(const QString& deckName, const QString& newName, const QString& posX, const QString& posY,
                   int number, bool faceUp, bool keep, const QString& startFrames);
  // TABLE's flag letters on the options: each check box on when its letter
  // is present, off when absent; the last of R, B, L, U present wins.
  void ApplyTableFlags(const QString& flags);

  QList<TDeckInfo> DeckInfos;
  QList<TTokenInfo> TokenInfos;
  QList<TDrawInfo> DrawInfos;
  TTableOptions Options;
  // Whether the window is shown: validation registers nothing then.
  bool Shown = false;

  // Texts over the deck records for the exports, joined with "|".
  QString GetDeckNames() const;
  QString GetDeckRanges() const;
  QString GetDeckBacks() const;
  QString GetFrontOffsets() const;
  QString GetBackOffsets() const;

  // ---- View ----
  // The view control's size (V, H); the table area is this minus the scroll bars.
  void SetViewSize(int width, int height);
  int ViewWidth() const { return viewWidth_; }
  int ViewHeight() const { return viewHeight_; }
  static constexpr int kScrollBarSize = 17;
  // The rectangle the canvas fills with "Proportional", set by PrepareTable.
  QRect CanvasRect;
  // The picture of a card from the deck's store, or null.
  QImage CardPicture(int card) const;
  bool CardInStore(int card) const;

  // ---- Objects ----
  // In creation order.
  const std::vector<std::unique_ptr<TTableObject>>& Objects() const { return objects_; }
  // Back to front.
  const QList<TTableObject*>& Layers() const { return layers_; }
  int LayerIndex(const TTableObject* o) const { return int(layers_.indexOf(const_cast<TTableObject*>(o))); }
  int ObjectIndex(const TTableObject* o) const;
  TTableObject* Selected() const { return selected_; }
  const QList<int>& StackMembers() const { return stack_; }
  QString Status;  // the status line
  // Grows with every change the view must pick up (objects added, removed, reordered).
  int Serial = 0;
  // The cards the last double click drew from a deck (object Uids), which the
  // view marks: a card that its frame rules left on its deck would otherwise
  // show only as the deck's count going down. Cleared by the next press.
  QList<quint64> LastDrawn;

  // ---- Set-up ----
  void PrepareTable();
  // The rectangle the canvas fills with "Proportional": the largest of its proportions centred in the table area.
  void ComputeCanvasRect();
  void ResetTable();
  void ResetDeckObject(TTableObject* deck);
  void ResetAllDecks();
  TTableObject* CreateDeckObject(int id, int x, int y, int width, int height, TColor color, TColor chromaColor,
                                 const QString& name, const QString& range, bool shuffle, bool faceUp, bool eliminate,
                                 bool discard, int backCard, const QString& backRange, const QString& startFrames,
                                 const QString& frames, const QString& rules, quint8 chromaMode);
  TTableObject* CreateCardObject(int originDeck, int x, int y, int width, int height, int cardNumber, int backCard,
                                 int rotation, const QString& name, TColor color, TColor chromaColor, bool faceUp,
                                 bool eliminate, bool randomFrame, const QString& startFrames, const QString& frames,
                                 const QString& rules, const QString& drawFrames, quint8 chromaMode);
  TTableObject* CreateTokenObject(int x, int y, int width, int height, int value, int rotation, const QString& formula,
                                  TColor fontColor, TColor backColor, TColor chromaColor, const QString& sequence,
                                  const QString& startFrames, const QString& frames, const QString& rules,
                                  quint8 chromaMode, bool front, bool behind, bool noWheel, bool steps60);
  void RenderToken(TTableObject& token, std::optional<int> step, bool creation);
  void LoadCardImage(TTableObject& o);
  void LoadTokenImage(TTableObject& o, const QString& file);
  void RefreshDeckImage(TTableObject& deck);
  static int BackCardFor(const QString& backRange, const QString& cardKey, int backCard);
  void ApplyDrawActions();
  void RefreshCardImages();
  void ReorderTokens();
  // "Save token map" (add false) and "Add token map" (add true): the message listing the files.
  QString SaveTokenMaps(bool add);
  const QStringList& TokenFrameList() const { return tokenFrames_; }

  // ---- Interactions ----
  int PositionJitter();
  void SelectObject(TTableObject* o);
  void ClearSelection();
  // A press on an object (or on empty table with null).
  void Press(TTableObject* o, bool left, bool right, TTableKeys keys);
  // The selection dragged so that its top-left lies at (left, top); the stack follows.
  void DragSelectionTo(double left, double top, bool shift);
  // Sizing with a handle: the new rectangle; with Ctrl the centre stays.
  void SizeSelection(const QRectF& rect, int handleX, int handleY, bool ctrl);
  // The button is released at the table point.
  void Release(QPointF at, TTableKeys keys);
  void DoubleClick();
  void Wheel(int notches, TTableKeys keys);  // notches > 0: wheel up
  void MouseMove(QPointF at);
  void DiscardCards(QPointF at, int mode);  // mode 0 Ctrl (shuffled), 1 Shift, 2 Alt
  // Takes the card out of the selected deck and lays it beside the deck.
  bool PickCard(const QString& key);
  // Messages of "Select a card" before the list is shown; empty when a deck with cards is selected.
  QString PickCardRefusal() const;
  void DisplayDeck(const std::function<void()>& processMessages = nullptr);
  // "Delete": with ask, the user confirms through the program's host.
  void DeleteObject(bool ask);
  void DuplicateToken();
  void ActResetDeck();
  // The tag totals of the four quarters (top-left, top-right, bottom-right, bottom-left).
  std::array<QStringList, 4> TagTotals() const;
  void ShowDeckHint(const TTableObject& o);
  double ViewScale = 1.0;  // the zoom of the view, changed by the wheel on empty table
  int ZoomMin = 2, ZoomMax = 100;

  // ---- Placement on frames ----
  QPointF FrameCenter(const QString& frameText, int cardNumber);
  QPointF PickRandomFrame(QStringList& frames, bool remove);
  int CountObjectsAt(const TTableObject& o, QPointF p) const;
  QPointF PlaceOnFrame(TTableObject& a, QPointF p);
  bool SnapToFrame(TTableObject& o, int& x, int& y, int height, int width);
  void SnapSelected(TTableObject& o);
  void PlaceInFrames(TTableObject& o, const QString& expression, bool random);
  void FramePosition(const QString& expression, int k, int height, int width, int& x, int& y);
  QStringList FindFrames(const QString& expression);
  static bool IsNoPoint(QPointF p) { return p.x() == -1 && p.y() == -1; }
  void MoveCentreTo(TTableObject& o, QPointF centre);

  // Frees every object (closing the window).
  void ClearObjects();
  void DeleteTableObject(TTableObject* o);

 private:
  int Percent(const QString& text, bool& pct) const;
  int HighestId() const;
  TTableObject* AddObject(std::unique_ptr<TTableObject> o);
  // A card's picture stretched, keyed and turned for an object: many objects
  // of one card, size, turn and key share one (QImage is implicitly shared).
  // Keyed by the card's stored bytes, so a rebuilt card never meets a stale
  // picture; kept only while the table's objects live.
  struct TCardPictureMemo {
    QByteArray Bytes;
    QSize Size;
    int Turns = 0;
    quint8 ChromaMode = kChromaNone;
    TColor ChromaColor = clWhite;
    QImage Picture;
  };
  void ApplyChromaKey(TTableObject& o, QImage& picture) const;
  void TurnQuarter(QImage& picture, int turns) const;
  void Turn60(TTableObject& o);
  void ShowBack(TTableObject& o, int backCard, TColor color);
  void RotateSelected();
  void AdvancePosition();
  QPoint BesideDeck(const TTableObject& deck, int w, int h, bool centred);
  // A card taken from the deck, laid beside it as "Position" says: on the
  // nearest free frame when it has frames, on a frame of the draw frames
  // when given, never on a frame the deck covers.
  TTableObject* LayDrawnCard(TTableObject& deck, const QString& key, bool centred, const QString& drawFrames,
                             bool randomFrame);
  bool UnderDrawnDeck(QPointF centre) const { return !drawnFrom_.isEmpty() && drawnFrom_.contains(centre); }
  bool RunCounterRule(const QString& rules, const QString& prefix);
  void RenderAllTokens();
  void FindStack();
  void RemoveCardFromDeckRange(int originDeck, int card);
  QList<TTableObject*> OccupantsAt(const TTableObject& a, QPointF p) const;
  void PushObjects(TTableObject& a, const QStringList& candidates, int step, QPointF point, int i, int depth);
  void RedirectObjects(TTableObject& a, QPointF point, bool random, const QString& expression);
  bool TagFrameEqual(TTableObject& a, const QStringList& candidates, const QString& text, QPointF point, int i);
  void AddTokenFrames(const QString& frames);

  TDeck* deck_ = nullptr;
  TCounterRunner runCounter_;
  int viewWidth_ = 1000;
  int viewHeight_ = 800;
  std::vector<std::unique_ptr<TTableObject>> objects_;
  QList<TTableObject*> layers_;
  TTableObject* selected_ = nullptr;
  QList<int> stack_;
  QMap<QString, TBackObject> backs_;
  QStringList tokenFrames_;
  bool leftHeld_ = false, rightHeld_ = false, shiftAtPress_ = false;
  QPointF dragStart_;
  int pushMoves_ = 0;  // moves left to the push chain of one placement
  // While a card drawn or picked from a deck is placed: the deck's
  // rectangle. The frames whose centre it covers are not the card's to take,
  // or the card would lie hidden under its deck.
  QRectF drawnFrom_;
  quint64 lastUid_ = 0;
  std::vector<TCardPictureMemo> cardPictures_;  // the most recent first
};

// The program's one table.
TTableModel& ProgramTable();
