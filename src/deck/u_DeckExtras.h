#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "foundation/TRect.h"

class TDeck;
struct TSheetLayout;

// A text or picture box a card line drew, outlined on the card when the
// build shows box hints.
struct TBoxHint {
  TRect Box;
  bool Picture = false;
};

// CARDFILESTYLE: how the PNG files of single cards are cut and shadowed
// (SAVE lines of cards, the command line's and the window's card pictures,
// and each card of a hand or showcase picture). Lengths in centimetres.
struct TCardFileStyle {
  double Radius = 0;                // corners rounded with this radius; 0: square
  double ShadowX = 0, ShadowY = 0;  // the shadow's offset to the right and down
  double ShadowBlur = 0;            // how far the shadow's edge fades out
  QString ShadowColor = QStringLiteral("#000000");
  int ShadowOpacity = 50;  // per cent
  double Trim = 0;  // a named style: the bleed cut off each side of the card first
  bool HasShadow() const { return ShadowX != 0 || ShadowY != 0 || ShadowBlur > 0; }
  bool IsPlain() const { return Radius <= 0 && !HasShadow() && Trim <= 0; }
};

// Settings of a deck beyond the script language's own: the cut bleed of the
// pages (PAGE flag C) and the box hints of a build (/HINTS, or the window's
// setting). Each deck has one, made when first asked for and dropped with
// the deck.
struct TDeckExtras {
  double PageTrim = 0;        // cm cut off each side of a card on the pages; reset by validation
  // PAGE=layout: the sheet layout that places each card on the pages; none
  // lays the cards out in rows and columns. Reset by validation.
  std::shared_ptr<const TSheetLayout> Sheet;
  TCardFileStyle FileStyle;   // reset by validation
  // CARDFILESTYLE lines that name their style (lower-case name to style),
  // for the SAVE lines that name one; reset by validation.
  QHash<QString, TCardFileStyle> NamedFileStyles;
  bool BoxHints = false;      // the command line asked for box hints
  bool BoxHintsOn = false;    // the current build outlines the boxes
  QList<TBoxHint> HintBoxes;  // the boxes of the card being drawn
};

// The style a SAVE line names: "plain" (square corners, no shadow) or a
// style a CARDFILESTYLE line named; null when there is none of that name.
const TCardFileStyle* NamedCardFileStyle(const TDeck& deck, const QString& name);

// The bleed PAGE flag C cuts off each side of a card: the printers' usual 3 mm.
inline constexpr double kPageTrimCm = 0.3;

TDeckExtras& DeckExtras(const TDeck& deck);
void ForgetDeckExtras(const TDeck& deck);
