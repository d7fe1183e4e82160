#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TStringListEx;

// The script language's fixed vocabulary: directives with their parameter
// schema, parameter definitions, flag help, functions, visual-editor tools,
// frame position codes and a few string arrays. The rows are edited in the
// tables of src/resources/vocabulary/; the build generates them from there
// with tools/gen_vocabulary.py, and nothing here writes them.
//
// Texts are UTF-8 literals (the script language's Windows-1252 characters,
// such as the ellipsis of the function syntaxes, stored as their Unicode
// equivalents). VocabText turns one into a QString.

inline constexpr int KEYWORD_COUNT = 195;
inline constexpr int KEYWORD_SLOT_COUNT = 18;
inline constexpr int PARA_DEFAULT_COUNT = 419;
inline constexpr int FUNCTION_COUNT = 81;
inline constexpr int VISUAL_TOOL_COUNT = 41;
inline constexpr int FRAME_INFO_COUNT = 46;

// One directive. Params are TParaDefault codes, one per parameter slot, used
// from the first slot without gaps; 0 ends the list. The first Mandatory
// slots are required.
struct TKeyword {
  const char* Name;
  int32_t Mandatory;
  uint16_t Params[KEYWORD_SLOT_COUNT];
};

// The parameter code of a card range in the vocabulary's parameter table
// (parameters.tsv, key "range").
inline constexpr uint16_t kRangeParamCode = 297;

// The flag help of a directive: FlagSlot is the 1-based slot (not the script
// parameter position) that holds the flag letters, FlagCode that slot's
// parameter code; both 0 and FlagHelp empty when the directive has no flags.
// FlagHelp items are "letter) meaning" separated by "|".
struct TKeyword_flags {
  const char* Name;
  int32_t FlagSlot;
  int32_t FlagCode;
  const char* FlagHelp;
};

// What a directive's syntax shows for one of its lettered slots (1-based):
// the slot's parameter description with the letters of that directive, from
// flags.tsv. A flags parameter several directives share lists every letter
// one of them shows; each directive's syntax shows the ones it accepts.
struct TSlotText {
  int32_t Row;
  int32_t Slot;
  const char* Description;
};

// What a parameter does with the file it names: the vocabulary's "file"
// column (functions: "file" and "written"). The writers' rules say which
// file a name stands for (src/engine/validate/u_FileRoles.cpp).
enum TFileUse : int32_t {
  FILE_USE_NONE = 0,
  FILE_USE_READ,                // the deck reads the file
  FILE_USE_READ_AFTER_OUTPUTS,  // once the build's outputs are written (a PDF merged after SAVEPDF)
  FILE_USE_CREATE,              // written only where there is no file yet
  FILE_USE_WRITE,               // written: the name from the deck's folder
  FILE_USE_WRITE_PDF,           // a PDF a later line may merge, named so
  FILE_USE_WRITE_SAVED_PDF,     // SAVEPDF's PDF
  FILE_USE_WRITE_PICTURE,       // SAVE's picture
  FILE_USE_WRITE_ARCHIVE,       // SAVE's zip archive
  FILE_USE_WRITE_ANIMATION,     // SAVEGIFA's animated GIF
  FILE_USE_WRITE_DECK_PICTURE,  // SAVEHAND's and SAVESHOWCASE's picture
  FILE_USE_WRITE_NUMBERED,      // files numbered as they are written (SAVEPAGES, DISPLAY)
  FILE_USE_WRITE_COPY_OUTPUT,   // what a copy of the program writes (PLYVANE)
};

// A parameter definition covering Count (0..4) consecutive script parameters.
struct TParaDefault {
  int32_t Id;
  int32_t Count;
  int32_t Numeric;
  const char* Defaults[4];
  const char* Description;
  int32_t File = FILE_USE_NONE;  // a TFileUse
};

// Syntax is the whole text shown for the function, "[label]=" included.
// FileParameter: the 1-based parameter naming the file it reads as File (a
// TFileUse) says, 0 with a File: every parameter names one.
// WrittenParameter: the 1-based parameter naming the file it writes by the
// rule Written (a TFileUse) gives, 0 when it writes none.
struct TFunction {
  const char* Name;
  const char* Syntax;
  int32_t FileParameter = 0;
  int32_t File = FILE_USE_NONE;
  int32_t WrittenParameter = 0;
  int32_t Written = FILE_USE_NONE;
};

// A visual-editor tool. ObjectKind: 0 sets state, 1 shape or image, 2 TEXT
// and TEXTFONT, 3 HTMLTEXT. Geometry: 0 none, 1 rectangle, 2 two end points,
// 3 two end points inside a rectangle. ImageIndex -1: no picture.
struct TVisualTools {
  const char* Caption;
  const char* Keyword;
  uint8_t ObjectKind;
  uint8_t HasData;
  uint8_t Geometry;
  uint8_t HasRange;
  int32_t ImageIndex;
  const char* DataCaption;
};

// A frame position code and its group (1..6).
struct TFrameInfo {
  const char* Code;
  int32_t Group;
};

// Output actions queued by the command line, in this order.
enum TCommandAction {
  ACTION_NONE,
  ACTION_PRINT,
  ACTION_EXEC,
  ACTION_CREATEBMP,
  ACTION_CREATEJPG,
  ACTION_CREATEPDF,
  ACTION_CREATEPDFA,
  ACTION_CREATEPNG,
  ACTION_CREATEGIF,
  ACTION_CREATETIF,
  ACTION_CREATETIFCMYK,
  ACTION_CREATEGIFA,
  ACTION_CANVAS
};

inline QString VocabText(const char* text) {
  return QString::fromUtf8(text);
}

// Rows by the tables' own numbering. A row number outside the table gives a
// blank row (empty texts, zero numbers, no slots) instead of reading past it.
const TKeyword& KeywordRow(int row);             // 1..KEYWORD_COUNT
const TKeyword_flags& KeywordFlagsRow(int row);  // 1..KEYWORD_COUNT
const TParaDefault& ParaDefaultRow(int code);    // 0..PARA_DEFAULT_COUNT-1
const TFunction& FunctionRow(int row);           // 1..FUNCTION_COUNT
const TVisualTools& VisualToolRow(int row);      // 0..VISUAL_TOOL_COUNT-1
const TFrameInfo& FrameInfoRow(int row);         // 0..FRAME_INFO_COUNT-1

// The 1-based row of the last directive (function) whose name equals the text
// exactly, case included; 0 when none does.
int IndexOfKeywordName(const QString& name);
int IndexOfFunctionName(const QString& name);

// Number of used parameter slots of a directive row.
int KeywordSlotCount(int row);
// The 1-based script parameter at which slot (1-based) of a directive row
// starts: 1 plus the parameter counts of the slots before it. 0 when the row
// or the slot does not exist.
int FirstParamOfSlot(int row, int slot);
// The values a parameter definition stands for on a script line. A few
// definitions of two or four values ("first card, last card", the four
// margins) are counted as one in the table; their descriptions name each
// value, and the line has each.
int ParaValueCount(const TParaDefault& p);
// The directive's default parameters, slot by slot, Count defaults each.
QStringList KeywordDefaultParams(int row);
// The description of a directive's slot (1-based) as the directive shows
// it: its parameter's description, with the directive's own flag letters for
// a lettered slot. Empty when the row or the slot does not exist.
QString SlotDescription(int row, int slot);
// The syntax text of a directive: its name, "=" and the descriptions of its
// slots (SlotDescription) joined by ", ", with "{" before the first optional
// slot and "}" at the end; the bare name when it has no slot. Empty outside
// 1..KEYWORD_COUNT.
QString KeywordSyntax(int row);
// A function's syntax without its leading "[label]=", as the wrong-function
// message shows it. Empty outside 1..FUNCTION_COUNT.
QString FunctionSyntaxLine(int row);

// Fills the directive index: a sorted TStringListEx of the KEYWORD_COUNT
// directive names, added in table order. Its comparison is ordinal and
// case-sensitive, so the positions are the same on every run; a directive's
// 0-based position selects its checker and build handler.
void BuildDirectiveIndex(TStringListEx& index);
// The 0-based position of a keyword in the directive index (exact,
// case-sensitive search); -1 when the keyword is no directive.
int DirectivePosition(const TStringListEx& index, const QString& keyword);

// String arrays.
inline constexpr int HTML_STYLE_TAG_COUNT = 12;       // open/close pairs: b, i, u, s, sup, sub
inline constexpr int LABEL_FUNCTION_NAME_COUNT = 60;  // each name with its "("
inline constexpr int COLOR_PAIR_COUNT = 28;           // colour, contrasting black or white
inline constexpr int STRUCTURE_KEYWORD_COUNT = 15;
inline constexpr int BLOCK_OPENER_COUNT = 10;
inline constexpr int BLOCK_MIDDLE_COUNT = 3;
inline constexpr int BLOCK_CLOSER_COUNT = 10;
inline constexpr int BUILD_HINT_COUNT = 20;  // "<b>" and "</b>" mark bold text

extern const char* const HtmlStyleTags[HTML_STYLE_TAG_COUNT];
extern const char* const LabelFunctionNames[LABEL_FUNCTION_NAME_COUNT];
extern const char* const ColorPairs[COLOR_PAIR_COUNT * 2];
extern const char* const StructureKeywords[STRUCTURE_KEYWORD_COUNT];
extern const char* const BlockOpeners[BLOCK_OPENER_COUNT];
extern const char* const BlockMiddles[BLOCK_MIDDLE_COUNT];
extern const char* const BlockClosers[BLOCK_CLOSER_COUNT];
extern const char* const BuildHints[BUILD_HINT_COUNT];

// The colour pair used the n-th time (n from 1; pairs are used in turn, the
// 29th use taking the first pair again). Out: the colour and its contrast.
void ColorPairOfUse(int n, QString& color, QString& contrast);
