/*
 * Reads the vocabulary tables through range checks and derives slot counts, parameter positions,
 * default texts, syntax lines and a name index from them. A row number out of range yields a blank
 * row, and the slot helpers read through those row functions, so an unknown directive behaves like
 * one without slots. Keyword and function rows count from 1, which leaves 0 free for "not found";
 * the parameter, tool and frame tables count from 0. The caller owns the index that
 * BuildDirectiveIndex fills and DirectivePosition searches.
 */
#include "foundation/u_Const.h"

#include <iterator>

#include "foundation/u_TStringListD.h"
#include "resources/vocabulary_tables.inc"

// The row functions check against these counts, not the array sizes, so a count larger than its
// table would let them read past its end.
static_assert(std::size(Keywords) == KEYWORD_COUNT);
static_assert(std::size(KeywordFlags) == KEYWORD_COUNT);
static_assert(std::size(ParaDefaults) == PARA_DEFAULT_COUNT);
static_assert(std::size(Functions) == FUNCTION_COUNT);
static_assert(std::size(VisualTools) == VISUAL_TOOL_COUNT);
static_assert(std::size(FrameInfos) == FRAME_INFO_COUNT);
static_assert(std::size(HtmlStyleTags) == HTML_STYLE_TAG_COUNT);
static_assert(std::size(LabelFunctionNames) == LABEL_FUNCTION_NAME_COUNT);
static_assert(std::size(ColorPairs) == COLOR_PAIR_COUNT * 2);
static_assert(std::size(StructureKeywords) == STRUCTURE_KEYWORD_COUNT);
static_assert(std::size(BlockOpeners) == BLOCK_OPENER_COUNT);
static_assert(std::size(BlockMiddles) == BLOCK_MIDDLE_COUNT);
static_assert(std::size(BlockClosers) == BLOCK_CLOSER_COUNT);
static_assert(std::size(BuildHints) == BUILD_HINT_COUNT);

namespace {

// The row functions return references, so the blanks must outlive every call. The zeroed Params
// make KeywordSlotCount return 0.
const TKeyword kBlankKeyword{"", 0, {}};
const TKeyword_flags kBlankFlags{"", 0, 0, ""};
const TParaDefault kBlankPara{0, 0, 0, {"", "", "", ""}, ""};
const TFunction kBlankFunction{"", ""};
const TVisualTools kBlankTool{"", "", 0, 0, 0, 0, -1, ""};
const TFrameInfo kBlankFrame{"", 0};

bool InRange(int i, int first, int last) {
  return i >= first && i <= last;
}

}  // namespace

const TKeyword& KeywordRow(int row) {
  return InRange(row, 1, KEYWORD_COUNT) ? Keywords[row - 1] : kBlankKeyword;
}

const TKeyword_flags& KeywordFlagsRow(int row) {
  return InRange(row, 1, KEYWORD_COUNT) ? KeywordFlags[row - 1] : kBlankFlags;
}

const TParaDefault& ParaDefaultRow(int code) {
  return InRange(code, 0, PARA_DEFAULT_COUNT - 1) ? ParaDefaults[code] : kBlankPara;
}

const TFunction& FunctionRow(int row) {
  return InRange(row, 1, FUNCTION_COUNT) ? Functions[row - 1] : kBlankFunction;
}

const TVisualTools& VisualToolRow(int row) {
  return InRange(row, 0, VISUAL_TOOL_COUNT - 1) ? VisualTools[row] : kBlankTool;
}

const TFrameInfo& FrameInfoRow(int row) {
  return InRange(row, 0, FRAME_INFO_COUNT - 1) ? FrameInfos[row] : kBlankFrame;
}

// Case matters here. The loop runs to the end, so the highest row wins when a name occurs twice.
int IndexOfKeywordName(const QString& name) {
  if (name.isEmpty()) return 0;
  int found = 0;
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (name == QLatin1StringView(Keywords[row - 1].Name))  // directive names are ASCII
      found = row;
  return found;
}

int IndexOfFunctionName(const QString& name) {
  if (name.isEmpty()) return 0;
  int found = 0;
  for (int row = 1; row <= FUNCTION_COUNT; ++row)
    if (name == QLatin1StringView(Functions[row - 1].Name)) found = row;
  return found;
}

// The first 0 code ends the slots; a row that uses them all has no 0, hence the bound.
int KeywordSlotCount(int row) {
  const TKeyword& k = KeywordRow(row);
  int n = 0;
  while (n < KEYWORD_SLOT_COUNT && k.Params[n] != 0) ++n;
  return n;
}

// Slots and the result count from 1. If the first two slots take 2 and 1 parameters, slot 3 starts
// at 1 + 2 + 1 = 4.
int FirstParamOfSlot(int row, int slot) {
  if (slot < 1 || slot > KeywordSlotCount(row)) return 0;
  const TKeyword& k = KeywordRow(row);
  int param = 1;
  for (int s = 0; s < slot - 1; ++s) param += ParaDefaultRow(k.Params[s]).Count;
  return param;
}

QStringList KeywordDefaultParams(int row) {
  const TKeyword& k = KeywordRow(row);
  QStringList result;
  for (int s = 0; s < KeywordSlotCount(row); ++s) {
    const TParaDefault& p = ParaDefaultRow(k.Params[s]);
    // The limit of 4 keeps the read within the default texts, whatever Count says.
    for (int i = 0; i < p.Count && i < 4; ++i) result << VocabText(p.Defaults[i]);
  }
  return result;
}

// Slots beyond Mandatory go in one brace: with 1 required of three slots A, B, C the list reads
// "A, {B, C}".
QString KeywordSyntax(int row) {
  if (!InRange(row, 1, KEYWORD_COUNT)) return QString();
  const TKeyword& k = KeywordRow(row);
  QString list;
  bool braceOpen = false;
  for (int s = 0; s < KeywordSlotCount(row); ++s) {
    if (!list.isEmpty()) list += QLatin1String(", ");
    // A directive that declares more required slots than it has (HTMLFONTSTEP,
    // TABLE) never opens the brace: all of its slots are required.
    if (!braceOpen && s + 1 > k.Mandatory) {
      list += QLatin1Char('{');
      braceOpen = true;
    }
    list += VocabText(ParaDefaultRow(k.Params[s]).Description);
  }
  if (braceOpen) list += QLatin1Char('}');
  const QString name = VocabText(k.Name);
  return list.isEmpty() ? name : name + QLatin1Char('=') + list;
}

QString FunctionSyntaxLine(int row) {
  if (!InRange(row, 1, FUNCTION_COUNT)) return QString();
  QString syntax = VocabText(Functions[row - 1].Syntax);
  const QLatin1String head("[label]=");
  if (syntax.startsWith(head)) syntax.remove(0, head.size());
  return syntax;
}

void BuildDirectiveIndex(TStringListEx& index) {
  index.Clear();
  index.SetSorted(true);
  for (int row = 1; row <= KEYWORD_COUNT; ++row) index.Add(VocabText(Keywords[row - 1].Name));
}

// The result is a place in the sorted index, not a row for KeywordRow.
int DirectivePosition(const TStringListEx& index, const QString& keyword) {
  int position = -1;
  return index.Find(keyword, position) ? position : -1;
}

void ColorPairOfUse(int n, QString& color, QString& contrast) {
  // Uses count from 1 and wrap round. Adding the count before the second % keeps the pair
  // non-negative: with 5 pairs, n = 6 gives pair 0 and n = 0 gives pair 4.
  const int pair = ((n - 1) % COLOR_PAIR_COUNT + COLOR_PAIR_COUNT) % COLOR_PAIR_COUNT;
  color = VocabText(ColorPairs[pair * 2]);
  contrast = VocabText(ColorPairs[pair * 2 + 1]);
}
