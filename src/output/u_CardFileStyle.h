#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

struct TCardFileStyle;
class TDeck;
class TLineContext;
class TLog;
struct TOutputRequests;

// The style of CARDFILESTYLE in pixels of one picture: corners rounded with
// Radius (transparent outside it) and, when Shadow, a soft shadow under the
// card moved by Dx, Dy and faded out over Blur pixels.
struct TCardPictureStyle {
  double Radius = 0;
  bool Shadow = false;
  int Dx = 0, Dy = 0, Blur = 0;
  QRgb ShadowColor = qRgba(0, 0, 0, 128);  // the opacity in its alpha
  bool IsPlain() const { return Radius <= 0 && !Shadow; }
};

// The deck's CARDFILESTYLE at `pixelsPerCm`; offsets and blur are bounded by
// MaxShadowPixels.
TCardPictureStyle CardPictureStyle(TLineContext& ctx, const TCardFileStyle& style, double pixelsPerCm);

// The picture with `pixels` cut off each side (rounded); unchanged when
// nothing is cut or the cut would leave no picture.
QImage TrimmedCardPicture(const QImage& card, double pixels);

// The card's picture cut to its rounded corners, over its shadow: a picture
// with alpha, larger than the card by the room the shadow takes on each
// side. A plain style gives the card unchanged.
QImage StyledCardPicture(const QImage& card, const TCardPictureStyle& style);

// A hand of cards fanned out as a player holds them: each card turned by
// `angle` degrees more than the one before, about a point below the middle
// of the hand, the first card at the back. The cards are styled first.
// A null picture when there is no card or the picture would be too large.
QImage HandPicture(const QList<QImage>& cards, double angle, const TCardPictureStyle& style);
// The same with the first card turned by `firstTurn` degrees and each next
// one by `step` more (a fan over a range of angles).
QImage HandPicture(const QList<QImage>& cards, double firstTurn, double step, const TCardPictureStyle& style);
// The picture over a background of `fill`.
QImage FilledPicture(const QImage& picture, QRgb fill);

// The cards in a row, each turned about its upright middle line by `angle`
// degrees in perspective (the cards left of the middle face right, those
// right of it face left, a middle card faces the viewer), each above its
// reflection, whose top shows at `reflection` per cent opacity. The cards are
// styled first. A null picture when there is no card or the picture would be
// too large.
QImage ShowcasePicture(const QList<QImage>& cards, double angle, int reflection, const TCardPictureStyle& style);

// Writes the SAVEHAND and SAVESHOWCASE pictures of the build's output
// requests from the deck's stored cards, after the build; each file written
// or failed is logged.
void RunDeckPictures(TLineContext& ctx, const TOutputRequests& requests, TLog* log);
