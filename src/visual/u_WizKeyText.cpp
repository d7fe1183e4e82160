/*
 * Translates between a directive's parameter text and the edits of its wizard page, and converts
 * picked positions between the deck's unit and per cent of the card. WizardGroups builds a row's
 * groups; LoadParameterValues spreads a text over their edits, and ComposeParameters turns the
 * edited values back into text through CompleteParameters. Values are counted in one flat order
 * across the groups, and a frame reference at the start of a rectangle group takes up four of
 * these positions. No state is kept between calls.
 */
#include "u_WizKeyText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Math.h"
#include "foundation/u_TStringListD.h"

namespace {

struct TChoiceRow {
  std::initializer_list<int> codes;
  const char* words;
  int columns;
};

bool In(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

bool Between(int code, int a, int b) {
  return code >= a && code <= b;
}

bool IsOnOff(int code) {
  return In(code, {3, 4, 5, 8, 22, 23, 24, 25, 32, 130, 131, 148, 299}) || Between(code, 10, 20);
}

bool IsFlagCode(int code) {
  return Between(code, 76, 120) || In(code, {122, 123, 126});
}

const TChoiceRow kChoices[] = {
    {{1, 9, 30}, "LEFT/CENTER/RIGHT", 2},
    {{2, 6, 31}, "TOP/CENTER/BOTTOM", 2},
    {{7}, "LEFT/CENTER/RIGHT/JUSTIFY", 2},
    {{21}, "TOP/CENTER/BOTTOM/WORDWRAP/CHARWRAP/WWTOP/WWCENTER/WWBOTTOM", 4},
    {{33}, "RECTANGLE/DOTTED/DASHED/DOUBLE/GROOVE/RIDGE/INSET/OUTSET/NONE", 3},
    {{34}, "RECTANGLE/ROUNDED/MARK/NONE", 2},
    {{35}, "SOLID/DIAGLEFT/DIAGRIGHT/CROSS/SQUARE/HORIZONTAL/VERTICAL/CUSTOM", 4},
    {{53}, "TOPLEFT/TOPRIGHT/BOTTOMLEFT/BOTTOMRIGHT/CENTER/NULL", 2},
    {{56}, "ANSI/UTF7/UTF8/UTF16/UTF16BE", 3},
    {{57}, "AUTO/GRAY/RGB/CMYK/YCBCR/YCBCRK/YCCK", 3},
    {{67}, "SOLID/INSIDE/DOT/DASH/DASHDOT/DASHDOTDOT/NULL/CUSTOM", 4},
    {{68}, "ROUND/SQUARE/FLAT", 4},
    {{69}, "ROUND/BEVEL/MITER", 4},
    {{73}, "INLINE", 1},
    {{132}, "NONE/SOLID/DOTTED/DASHED/MARK/MARKDOT/MARKDASH/CROSS/CROSSDOT/CROSSDASH/LINE/LINEDOT/LINEDASH", 5},
    {{140},
     "SOLID/ADD/SUB/MOD/DIV/DARKEN/LIGHTEN/SCREEN/DODGE/BURN/DIFFERENCE/EXCLUSION/AVERAGE/SCALE/BLENDADD/BLENDMOD",
     8},
    {{141}, "NEAREST/DRAFT/LINEAR/COSINE/SPLINE/LANCZOS/MITCHELL", 4},
    {{272}, "BMP/JPG/PNG/GIF/GIFA/TIF/PDF", 4},
    {{274}, "LANDSCAPE/PORTRAIT", 1},
    {{280}, "TEXT/CHECKBOX", 1},
    {{281}, "NONE/SUB/UP/AVERAGE/PAETH", 2},
    {{384}, "CM/MM/INCH/PX", 2},
};

// Codes whose edit is captioned with the first word of the description.
bool FirstWordCaption(int code) {
  return IsFlagCode(code) || In(code, {33, 34, 35, 56, 57, 67, 68, 69, 132, 147, 274, 280, 281, 384});
}

// A code can have both an extra and radio words: 53 gets the colour button here and its words from
// kChoices. Rect also steers parsing, because only in such groups does a frame reference stand for
// four values.
TWizExtra ExtraOf(int code) {
  if (In(code, {40, 41, 42, 43, 44, 45, 50, 53})) return TWizExtra::Color;
  if (code == 46) return TWizExtra::ColorGradientEmpty;
  if (In(code, {47, 48})) return TWizExtra::ColorGradient;
  if (Between(code, 283, 286)) return TWizExtra::Point;
  if (Between(code, 287, 289)) return TWizExtra::Rect;
  if (In(code, {72, 75, 408})) return TWizExtra::BrowseScript;
  if (In(code, {74, 276})) return TWizExtra::BrowseFolder;
  if (code == 136) return TWizExtra::BrowseHtml;
  if (In(code, {142, 143})) return TWizExtra::BrowsePictureOpen;
  if (code == 144) return TWizExtra::BrowsePictureSave;
  if (Between(code, 277, 279) || code == 409) return TWizExtra::BrowsePdfSave;
  if (code == 298) return TWizExtra::BrowseRtf;
  if (code == 125) return TWizExtra::Font;
  if (Between(code, 291, 297)) return TWizExtra::SetRange;
  if (IsFlagCode(code)) return TWizExtra::Flags;
  if (code == 382) return TWizExtra::HtmlFonts;
  return TWizExtra::None;
}

int WidthOf(int code) {
  if (In(code, {71, 128, 307, 147, 72, 75, 74, 276, 136, 142, 143, 144, 408, 409}) || Between(code, 277, 279) ||
      Between(code, 291, 297))
    return 3;
  return code == 298 ? 2 : 1;
}

bool IsFrameReference(const QString& s) {
  return s.size() >= 2 && s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>'));
}

// The default of value i of a definition. A definition that names several
// values in its description but states one default (the four margins of 1,
// the four offsets of 0) gives it to each of them: an empty value is no
// number.
QString ValueDefault(const TParaDefault& p, int i) {
  // The index is held to the four places of Defaults. With Count 1, a third value (i = 2) whose
  // own default is empty takes Defaults[0].
  const QString own = VocabText(p.Defaults[std::clamp(i, 0, 3)]);
  return own.isEmpty() && i > 0 && p.Count == 1 ? VocabText(p.Defaults[0]) : own;
}

// Per value of the line: its default, numeric flag and whether a rectangle group starts there.
struct TValueSlots {
  QStringList defaults;
  QList<bool> numeric;
  QList<bool> rectStart;
  QList<int> groupEnd;  // per value: one past the last value of its group
  int required = 0;
};

// Lays a row's slots out as flat lists indexed by value position. A one-value slot followed by a
// rectangle gives groupEnd 1, 5, 5, 5, 5 and rectStart true only at position 1; with Mandatory 1,
// required is 1. The row is not range-checked here.
TValueSlots ValueSlots(int row) {
  TValueSlots v;
  const TKeyword& k = KeywordRow(row);
  for (int s = 0; s < KEYWORD_SLOT_COUNT && k.Params[s] != 0; ++s) {
    const TParaDefault& p = ParaDefaultRow(k.Params[s]);
    const int count = ParaValueCount(p);
    const int end = int(v.defaults.size()) + count;
    for (int i = 0; i < count; ++i) {
      v.defaults << ValueDefault(p, i);
      v.numeric << (p.Numeric != 0);
      v.rectStart << (i == 0 && count == 4 && Between(k.Params[s], 287, 289));
      v.groupEnd << end;
    }
    if (s < k.Mandatory) v.required += count;
  }
  return v;
}

}  // namespace

// A slot that cannot be shown is skipped with a message and the later ones are still built, so
// code must identify a group by its Slot and not by its index in the list.
QList<TWizGroup> WizardGroups(int row, QStringList* problems) {
  QList<TWizGroup> groups;
  if (row < 1 || row > KEYWORD_COUNT) return groups;
  const TKeyword& k = KeywordRow(row);
  for (int s = 0; s < KEYWORD_SLOT_COUNT; ++s) {
    const int code = k.Params[s];
    if (code == 0) continue;
    if (code >= PARA_DEFAULT_COUNT) {
      if (problems) problems->append(QStringLiteral("Unexpected parameter template, please contact the author."));
      continue;
    }
    const TParaDefault& p = ParaDefaultRow(code);
    TWizGroup g;
    g.Slot = s + 1;
    g.Code = code;
    g.Optional = s + 1 > k.Mandatory;
    g.Numeric = p.Numeric != 0;
    g.Extra = ExtraOf(code);
    g.EditWidthUnits = WidthOf(code);
    if (g.Extra == TWizExtra::Flags) {
      const QString help = FlagHelpText(row, code);
      if (help.isEmpty()) {
        if (problems) problems->append(QStringLiteral("Flag template not found, please contact the author."));
        continue;
      }
      for (const QString& piece : help.split(QLatin1Char('|'))) g.FlagCaptions << piece.trimmed();
    }
    for (const TChoiceRow& c : kChoices) {
      if (In(code, c.codes)) {
        g.Choices = QString::fromLatin1(c.words).split(QLatin1Char('/'));
        g.ChoiceColumns = c.columns;
      }
    }
    if (IsOnOff(code)) {
      g.Choices = {QStringLiteral("ON"), QStringLiteral("OFF")};
      g.ChoiceColumns = 2;
    }
    const QString desc = SlotDescription(row, s + 1).trimmed();
    const int count = ParaValueCount(p);
    if (count >= 2) {
      // A missing piece yields an empty caption, so Captions has `count` entries whatever the
      // description holds. ComposeParameters and LoadParameterValues count the edits by Captions;
      // a shorter list would shift the values behind it.
      const QStringList items = desc.split(QLatin1Char(','));
      for (int i = 0; i < count; ++i) g.Captions << items.value(i).trimmed();
    } else if (count == 1) {
      // The caption is the whole description unless the code asks for the keyword's name, the
      // first word, or the text without "ON/OFF". In the last case "Grid ON/OFF" becomes "Grid";
      // without those words the replacement starts at the end and changes nothing.
      QString caption = desc;
      if (In(code, {140, 141}))
        caption = QString::fromLatin1(k.Name).toLower();
      else if (FirstWordCaption(code))
        caption = desc.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
      else if (IsOnOff(code))
        caption = QString(desc)
                      .replace(desc.indexOf(QLatin1String("ON/OFF")) >= 0 ? desc.indexOf(QLatin1String("ON/OFF"))
                                                                          : desc.size(),
                               6, QString())
                      .trimmed();
      g.Captions << caption;
    }
    for (int i = 0; i < count; ++i) g.Defaults << ValueDefault(p, i);
    groups.append(g);
  }
  return groups;
}

// Here pos counts values, not fields. For a one-value slot and a rectangle, both mandatory,
// required is 5: "5,<BOX>" moves pos from 0 to 1 to 5 and adds nothing, while "5" stops at 1 and
// gets the four rectangle defaults appended. Fields past the known values are kept.
QString CompleteParameters(int row, const QString& text) {
  const TValueSlots slots = ValueSlots(row);
  QStringList fields = text.isEmpty() ? QStringList() : ReadDirectiveParameters(text);
  const QChar localPoint = QLocale().decimalPoint().at(0);
  QStringList out;
  int pos = 0;
  for (const QString& f : fields) {
    QString v = f.isEmpty() ? slots.defaults.value(pos) : f;
    // Done before quoting, because a number whose decimal comma has become a point no longer holds
    // a separator. Values that are not numeric keep their commas.
    if (slots.numeric.value(pos) && localPoint != QLatin1Char('.')) v.replace(localPoint, QLatin1Char('.'));
    out << QuoteParameter(v);
    // A frame reference stands for the four values of its rectangle group.
    pos += slots.rectStart.value(pos) && IsFrameReference(f) ? 4 : 1;
  }
  for (; pos < slots.required; ++pos) out << QuoteParameter(slots.defaults.value(pos));
  return out.join(QLatin1Char(','));
}

QString DirectiveLine(int row, const QString& name, const QString& params) {
  return params.isEmpty() && KeywordSlotCount(row) == 0 ? name : name + QLatin1Char('=') + params;
}

QString ParameterDefault(int row, int position) {
  if (row < 1 || row > KEYWORD_COUNT) return QString();
  return ValueSlots(row).defaults.value(position);
}

int RequiredParameterCount(int row) {
  if (row < 1 || row > KEYWORD_COUNT) return 0;
  return ValueSlots(row).required;
}

int ParameterGroupEnd(int row, int position) {
  if (row < 1 || row > KEYWORD_COUNT) return position + 1;
  return ValueSlots(row).groupEnd.value(position, position + 1);
}

// Only appends; existing fields are neither cut nor changed. With a one-value slot, then a point,
// and one mandatory value, two fields end inside the point: groupEnd at index 1 is 3, so one
// default is added.
QStringList WithMissingValues(int row, QStringList fields, int end) {
  if (row < 1 || row > KEYWORD_COUNT) return fields;
  const TValueSlots slots = ValueSlots(row);
  int wanted = std::max(end, slots.required);
  if (!fields.isEmpty()) wanted = std::max(wanted, int(slots.groupEnd.value(int(fields.size()) - 1, 0)));
  wanted = std::min(wanted, int(slots.defaults.size()));
  while (fields.size() < wanted) fields.append(QuoteParameter(slots.defaults.value(int(fields.size()))));
  return fields;
}

// The values must be in the order of the groups' captions, as LoadParameterValues returns them.
// Empty ones are trimmed only from the end; one in the middle keeps its place and takes its
// default in CompleteParameters.
QString ComposeParameters(int row, const QList<TWizGroup>& groups, const QStringList& values) {
  // Which values may be left out at the end: optional groups' and every point or rectangle group's.
  QList<bool> droppable;
  QList<bool> rectStart;
  for (const TWizGroup& g : groups) {
    for (int i = 0; i < g.Captions.size(); ++i) {
      // A mandatory point or rectangle may be dropped too, because CompleteParameters puts its
      // defaults back.
      droppable << (g.Optional || g.IsPoint() || g.IsRect());
      rectStart << (g.IsRect() && i == 0);
    }
  }
  int last = int(values.size()) - 1;
  while (last >= 0 && values[last].isEmpty() && droppable.value(last, true)) --last;
  QStringList parts;
  for (int i = 0; i <= last; ++i) {
    const QString& v = values[i];
    // A value typed with its quotes is passed on as it is, so it is not quoted twice. Quoting the
    // others keeps a value such as 2,5 one field when CompleteParameters splits the joined text.
    const bool quoted = v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'));
    parts << (quoted ? v : QuoteParameter(v));
    // The three edits after a frame reference stay empty and are no fields of the line.
    if (rectStart.value(i) && IsFrameReference(v)) {
      // Written out, the three empty edits would be read as the values that follow the rectangle,
      // since CompleteParameters already moves four positions for the reference.
      bool restEmpty = true;
      for (int k = 1; k <= 3; ++k) restEmpty = restEmpty && values.value(i + k).isEmpty();
      if (restEmpty) i += 3;
    }
  }
  return CompleteParameters(row, parts.join(QLatin1Char(',')));
}

// The result has one entry per edit even for an empty text; surplus fields are dropped. With a
// one-value group and a rectangle, "5,<BOX>" gives 5, <BOX> and three empty entries.
QStringList LoadParameterValues(const QList<TWizGroup>& groups, const QString& text) {
  QList<bool> rectStart;
  for (const TWizGroup& g : groups)
    for (int i = 0; i < g.Captions.size(); ++i) rectStart << (g.IsRect() && i == 0);
  QStringList values(rectStart.size());
  if (text.isEmpty()) return values;
  int edit = 0;
  for (const QString& f : ReadDirectiveParameters(text)) {
    if (edit >= values.size()) break;
    values[edit] = f;
    edit += rectStart[edit] && IsFrameReference(f) ? 4 : 1;
  }
  return values;
}

QString AppendInlineComment(const QString& line, int trailingBlanks, const QString& marker,
                            const QString& inlineComment) {
  if (inlineComment.isEmpty()) return line;
  return line + QString(std::max(0, trailingBlanks), QLatin1Char(' ')) + marker + inlineComment;
}

namespace {

// The percent flag comes from the sign alone, even when the number before it is unreadable, so
// callers must check the return value or the stored number as well.
bool ReadPickValue(const QString& text, double& value, bool& percent) {
  QString s = text.trimmed();
  percent = s.endsWith(QLatin1Char('%'));
  if (percent) s.chop(1);
  return TryStrToFloat(s, value);
}

// x and width (even positions) are measured on the card width.
double CardExtent(int k, double cardWidthCm, double cardHeightCm) {
  return k % 2 == 0 ? cardWidthCm : cardHeightCm;
}

// Rounds through an integer: 0.125 with 2 decimals is scaled to 12.5, goes to the even 12 and
// comes back as 0.12.
double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 10));
  // The negated comparison also catches NaN. NaN and scaled magnitudes from 1e15 up skip the
  // rounding, which keeps the integer conversion within 64 bits.
  if (!(std::abs(value * scale) < 1e15)) return value;
  return double(Round64(value * scale)) / scale;
}

}  // namespace

// Needs two passes: whether the group is in per cent is known only after the texts are read, since
// a sign on the last one also converts the first.
TPickValues ReadPickValues(const QStringList& texts, TLengthUnit unit, double cardWidthCm, double cardHeightCm) {
  TPickValues p;
  bool percent[4] = {false, false, false, false};
  for (int k = 0; k < 4 && k < texts.size(); ++k) {
    double v = 0;
    if (ReadPickValue(texts[k], v, percent[k])) p.Values[k] = v;
    if (percent[k] && p.Values[k] != kNotGiven) p.Percent = true;
  }
  if (!p.Percent) return p;
  for (int k = 0; k < 4; ++k) {
    if (p.Values[k] == kNotGiven || percent[k]) continue;
    const double extent = CardExtent(k, cardWidthCm, cardHeightCm);
    // On a card 6 cm wide, an x of 3 cm becomes 3 * 100 / 6 = 50. A card without extent gives 0
    // instead of a division by zero.
    p.Values[k] = extent > 0 ? ToCentimeters(unit, p.Values[k]) * 100 / extent : 0;
  }
  return p;
}

QString PickedValueText(double value, int decimals, bool percent) {
  return FloatToStrG(RoundTo(value, decimals)) + (percent ? QStringLiteral("%") : QString());
}

// Unlike in ReadPickValues, each text is switched by its own sign, so a mixed group stays mixed
// with the two kinds exchanged. On a width of 6 cm in centimetres, "50%" becomes "3" and "3"
// becomes "50%". A plain value stays as typed when the extent is not above zero.
QStringList SwitchPercent(const QStringList& texts, TLengthUnit unit, double cardWidthCm, double cardHeightCm) {
  QStringList out = texts;
  for (int k = 0; k < 4 && k < texts.size(); ++k) {
    double v = 0;
    bool percent = false;
    if (!ReadPickValue(texts[k], v, percent)) continue;
    const double extent = CardExtent(k, cardWidthCm, cardHeightCm);
    if (percent)
      out[k] = FloatToStrG(RoundTo(FromCentimeters(unit, extent * v / 100), 2));
    else
      out[k] = extent > 0 ? FloatToStrG(RoundTo(ToCentimeters(unit, v) * 100 / extent, 2)) + QLatin1Char('%') : out[k];
  }
  return out;
}

int FuzzWizardParameters(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* name : {"RECTANGLE", "TEXT", "FONT", "IMAGE", "LINE"}) {
    const int row = IndexOfKeywordName(QString::fromLatin1(name));
    const QList<TWizGroup> groups = WizardGroups(row);
    const QStringList values = LoadParameterValues(groups, text);
    // The edits are bounded by four per slot; aborting shows the fuzzer a breach of that bound as
    // a crash.
    if (values.size() > 4 * KEYWORD_SLOT_COUNT) std::abort();
    ComposeParameters(row, groups, values);
    CompleteParameters(row, text);
  }
  SwitchPercent(text.split(QLatin1Char(',')), {kUnitPx, 300}, 6, 9);
  return 0;
}
