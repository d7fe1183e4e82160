#pragma once

#include <QString>
#include <optional>

#include "u_TColor.h"

// The colour forms a script may write besides "#RRGGBB":
//   a CSS colour name ("cornflowerblue", "transparent") or a name of the
//   named-colour table ("Blue (Alice)"), without regard to a-z case; a CSS
//   name wins over a table name of the same spelling; failing those, the
//   same names with blanks, "_", "-" and brackets ignored, a table name's
//   qualifier also in front ("deep sky blue", "burnt_orange" for
//   "Orange (Burnt)");
//   "#RGB", each digit doubled as CSS reads it ("#0F0" is "#00FF00");
//   "#RRGGBBAA", eight hexadecimal digits, the last pair the opacity as CSS
//   reads it ("#FF000080" is red at half opacity);
//   "rgb(r g b)" and "rgba(r g b / a)" with channels 0..255 and an opacity
//   0..1 or 0%..100% ("," may separate the numbers as well, in a quoted
//   parameter).
// Any other text of seven or more characters that starts with "#" is never
// such a form: it keeps its own reading, colour letters and all.

enum class TColorFormKind { Name, ShortHex, Functional, HexWithAlpha };

struct TColorForm {
  TColor color;
  int alpha = 255;  // 0 transparent .. 255 opaque
  TColorFormKind kind = TColorFormKind::Name;
};

// The colour of a text written in one of the forms above; none for any
// other text (the "#RRGGBB" texts included).
std::optional<TColorForm> ReadColorForm(const QString& text);

// The "#RRGGBB" text of a form; any other text unchanged.
QString ExpandColorForm(const QString& text);

// The texts that validation accepts for a colour parameter: "|" items that
// are forms become "#000000", so that the character tests of the colour
// parameters judge the rest. Forms that are not opaque count only with
// `withAlpha` (the fill colours, whose drawing blends).
QString ColorFormsAsHex(const QString& text, bool withAlpha);

// True when a "|" item of the text is "#RRGGBBAA" with an opacity below FF:
// a colour that only the parameters that blend (the fills) can draw.
bool HasTranslucentHexColor(const QString& text);
// The text with each "|" item written "#RRGGBBAA" replaced by its "#RRGGBB",
// the colour a parameter that draws no opacity takes of it.
QString OpaqueHexColors(const QString& text);
// True when a "|" item of the text is a gradient (a colour with a gradient's
// signs, or several colours) one of whose "#" groups has eight digits and an
// opacity below FF: the gradient painters draw every stop solid.
bool HasTranslucentGradientStop(const QString& text);
