#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Sheet layouts: a sheet that places every card on its own (PAGE=layout).
// A layout gives the paper, the card size it was made for, and one slot per
// card with its place, turn and flips; cut lines may cross the sheet at
// given positions. Cards fill the slots in order and a new sheet starts
// when the slots run out.
//
// A layout comes from a YAML file written by hand or by the grid generator,
// or is one of the built-in layouts named in BuiltInSheetLayoutNames(). The
// file's form, keys in any a-z case:
//
//   paper: {width: 21cm, height: 29.7cm}
//   card: {width: 63.5mm, height: 88.9mm}
//   reference: top-left            # or centre: what x and y of a slot give
//   slots:
//     - {x: 1cm, y: 1cm}
//     - {x: 8cm, y: 1cm, turn: 90, flip: horizontal, reference: centre}
//   cuts:
//     vertical: [1cm, 7.35cm]
//     horizontal: [1cm]
//     style: dashed                 # solid, dotted or dashed
//     width: 0.2mm
//     color: "#808080"
//     place: margins                # beneath the cards, over them, or margins
//
// Lengths are centimetres, or carry a unit: mm, cm, in, pt. Units: every
// length of the structures below is in centimetres, y growing downwards from
// the paper's top left corner; turns are degrees counter-clockwise.

enum class TSheetFlip { None, Horizontal, Vertical, Both };
enum class TSheetCutPlace { Beneath, Over, Margins };
enum class TSheetCutStyle { Solid, Dotted, Dashed };

struct TSheetSlot {
  // The top left corner of the place the turned card takes, or its centre.
  double X = 0, Y = 0;
  bool Centre = false;
  double Turn = 0;
  TSheetFlip Flip = TSheetFlip::None;
};

struct TSheetCuts {
  QList<double> Vertical, Horizontal;  // x of the vertical lines, y of the horizontal ones
  TSheetCutStyle Style = TSheetCutStyle::Solid;
  double Width = 0.02;
  QString Color = QStringLiteral("#000000");
  TSheetCutPlace Place = TSheetCutPlace::Beneath;
};

struct TSheetLayout {
  QString Name;  // the built-in name or the file as the script gave it
  double PaperWidth = 0, PaperHeight = 0;
  double CardWidth = 0, CardHeight = 0;  // the size the layout was made for
  QList<TSheetSlot> Slots;
  TSheetCuts Cuts;
};

// The largest paper a layout describes, in centimetres (a plotter's roll).
inline constexpr double kMaxSheetPaperCm = 500;

// The layout in a YAML file; false with a message ("line 4: ...") when the
// file cannot be read or does not describe a layout.
bool LoadSheetLayout(const QString& fileName, TSheetLayout& layout, QString* error);
// The same from the file's bytes.
bool ParseSheetLayout(const QByteArray& bytes, TSheetLayout& layout, QString* error);

// The built-in layouts, "A4-poker", "letter-poker", ... in any a-z case;
// false when the name is none of them.
bool BuiltInSheetLayout(const QString& name, TSheetLayout& layout);
QStringList BuiltInSheetLayoutNames();

// A regular grid: as many cards as fit the paper within the margins, the
// block aligned as asked, cut lines along every card edge.
struct TSheetGrid {
  double PaperWidth = 21, PaperHeight = 29.7;
  double Margin = 1;  // the least margin on every side
  double CardWidth = 6.35, CardHeight = 8.89;
  double Gap = 0;
  bool Centre = true;  // false: the block sits at the top left margins
  bool Cuts = true;
  TSheetCutPlace CutPlace = TSheetCutPlace::Margins;
};
// False with a message when no card fits or the values are not usable.
bool MakeSheetGrid(const TSheetGrid& grid, TSheetLayout& layout, QString* error);
// The grid of a text "paper, card width, card height[, gap[, margin[,
// align[, cuts]]]]": paper "A4", "letter" or "21x29.7" (with a trailing
// "L" for landscape: "A4L"), align "centre" or "top-left", cuts "none",
// "beneath", "over" or "margins". Lengths as in a layout file.
bool ParseSheetGridValue(const QString& text, TSheetGrid& grid, QString* error);

// Where the cards go, in centimetres on the paper: slot `slot`'s card of
// w x h unturned, centred on its place (the layout's card turned), to be
// turned by the slot's Turn about its centre and flipped there. Empty for a
// slot the layout does not have.
QRectF SheetSlotCardRect(const TSheetLayout& layout, int slot, double w, double h);
// The layout's cut lines as segments in centimetres: whole lines across the
// paper, or with place Margins the parts outside the box round every slot's
// place (cards of w x h).
QList<QLineF> SheetCutSegments(const TSheetLayout& layout, double w, double h);
// The warning that cards of w x h centimetres are larger than the layout was
// made for, and so run into their neighbours or over the cut lines; empty
// when they fit.
QString SheetCardsTooLargeWarning(const TSheetLayout& layout, double w, double h);

// The layout written as a YAML file LoadSheetLayout reads back.
QByteArray SheetLayoutToYaml(const TSheetLayout& layout);
