#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "foundation/u_LengthUnits.h"

// The directive wizard's model, without widgets: which controls each
// parameter group of a directive gets, how the typed values become the
// parameter text of the line, and how a line's parameters fill the values.

// The extra control beside a group's edits.
enum class TWizExtra {
  None,
  Color,               // "Pick a color"
  ColorGradient,       // "Pick a color", "Pick a gradient"
  ColorGradientEmpty,  // the same and "EMPTY"
  Point,               // "Pick point"
  Rect,                // "Pick rect." and "Switch %"
  BrowseScript,
  BrowseFolder,
  BrowseHtml,
  BrowsePictureOpen,
  BrowsePictureSave,
  BrowsePdfSave,
  BrowseRtf,
  Font,      // "Choose font"
  SetRange,  // "Set range"
  Flags,     // one check box per flag letter
  HtmlFonts  // the deck's HTML font names
};

struct TWizGroup {
  int Slot = 0;  // 1-based slot of the directive row
  int Code = 0;  // parameter definition
  bool Optional = false;
  bool Numeric = false;
  QStringList Captions;  // one per value edit
  QStringList Defaults;  // one per value edit
  QStringList Choices;   // the words of the radio group, if any
  int ChoiceColumns = 0;
  int EditWidthUnits = 1;
  TWizExtra Extra = TWizExtra::None;
  QStringList FlagCaptions;  // for TWizExtra::Flags
  bool IsRect() const { return Extra == TWizExtra::Rect; }
  bool IsPoint() const { return Extra == TWizExtra::Point; }
};

// The groups of a directive row (1..190). Codes without a panel are left out;
// a message for each code that cannot get one goes to `problems`.
QList<TWizGroup> WizardGroups(int keywordRow, QStringList* problems = nullptr);

// Every empty field takes its default, missing mandatory fields are added,
// numbers get "." as decimal point and fields holding a blank, "," or ";"
// are quoted. A frame reference ("<NAME>") at the start of a rectangle group
// stands for the whole group.
QString CompleteParameters(int keywordRow, const QString& text);

// A directive's line: its name, "=" and the parameter text; a directive that
// takes no parameter is its bare name, the closing line the block readers
// look for ("ENDSEQUENCE", "ENDLINK").
QString DirectiveLine(int keywordRow, const QString& name, const QString& params);

// The default of a directive's value at `position` (0-based, in line order,
// a rectangle group counting four); empty past its last value.
QString ParameterDefault(int keywordRow, int position);
// How many values a line of the directive must have (its mandatory groups').
int RequiredParameterCount(int keywordRow);
// One past the last value of the group that holds the value at `position`
// (the two of a point, the four of a box come together); position + 1 past
// the directive's values.
int ParameterGroupEnd(int keywordRow, int position);
// The fields of a line with what it lacks added: up to `end` (at least the
// values the directive must have), and to the end of the group the last
// field belongs to, each added field its default.
QStringList WithMissingValues(int keywordRow, QStringList fields, int end = 0);

// The parameter text of the values typed in the edits (one per value, in
// line order): trailing empty optional values left out, the rest quoted
// where needed and completed.
QString ComposeParameters(int keywordRow, const QList<TWizGroup>& groups, const QStringList& values);

// The edits' values from a parameter text; a frame reference in the first
// edit of a rectangle group leaves the other three empty.
QStringList LoadParameterValues(const QList<TWizGroup>& groups, const QString& text);

// The line's text with the inline comment behind it.
QString AppendInlineComment(const QString& line, int trailingBlanks, const QString& marker,
                            const QString& inlineComment);

// The values of a point or rectangle group as the pickers take them: a value
// ending in "%" is a percentage, "." is the decimal point, an unreadable value
// is kNotGiven. When any value is a percentage every other one is turned into
// one (from the deck's unit to centimetres, then percent of the card width for
// x and width, of the card height for y and height).
inline constexpr double kNotGiven = -9999;
struct TPickValues {
  double Values[4] = {kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  bool Percent = false;
};
TPickValues ReadPickValues(const QStringList& texts, TLengthUnit unit, double cardWidthCm, double cardHeightCm);
// A picked value for its edit: rounded to `decimals` (halves to even), with "." and "%" in percent mode.
QString PickedValueText(double value, int decimals, bool percent);
// "Switch %": each readable value of the group turned from a percentage into
// the deck's unit or back, rounded to 2 decimals; unreadable texts stay.
QStringList SwitchPercent(const QStringList& texts, TLengthUnit unit, double cardWidthCm, double cardHeightCm);

// Fuzz entry: a parameter text loaded into the edits of a few directives and composed again.
int FuzzWizardParameters(const uint8_t* data, size_t size);
