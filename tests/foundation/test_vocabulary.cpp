/*
 * Checks the fixed tables of the script language (directives, their flags, parameter definitions,
 * functions, visual tools, frame codes) and the functions that read them. The tables refer to each
 * other by row number: a directive lists codes of parameter definitions, and its flags row names
 * one of those slots. Many tests therefore walk whole tables to prove that the references agree,
 * while others pin single rows and generated syntax lines. The last test covers the reader that
 * splits the parameters of a directive. Row numbers are written out in several places, so
 * inserting a row means adjusting them.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "TestSupport.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_TStringListD.h"

namespace {

QString Name(const TKeyword& k) {
  return VocabText(k.Name);
}

// Letters of a flag help text: "E) Euclidean|M) Manhattan" gives E, M.
QStringList FlagLetters(const QString& help) {
  // Takes what stands before the first ")" of each item. Splitting empty text still yields one
  // empty item, so the callers skip directives without flags before they get here.
  QStringList letters;
  for (const QString& item : help.split(QLatin1Char('|'))) letters << item.section(QLatin1Char(')'), 0, 0);
  return letters;
}

}  // namespace

// Two ways of counting meet here. Directives and functions run from 1 to their count, so the last
// row is the count itself. Parameter definitions, visual tools and frame codes run from 0, so
// their last row is the count less 1.
TEST(Vocabulary, TablesHoldTheirRowsAndNothingBeyond) {
  EXPECT_EQ(Name(KeywordRow(1)), QStringLiteral("BACKGROUND"));
  EXPECT_EQ(Name(KeywordRow(KEYWORD_COUNT)), QStringLiteral("ZOOM"));
  EXPECT_EQ(VocabText(KeywordFlagsRow(KEYWORD_COUNT).Name), QStringLiteral("ZOOM"));
  // Definition 0 is a real row named "null" that covers no parameters. It is the code found in the
  // unused slots of a directive.
  EXPECT_EQ(VocabText(ParaDefaultRow(0).Description), QStringLiteral("null"));
  EXPECT_EQ(ParaDefaultRow(0).Count, 0);
  EXPECT_EQ(VocabText(ParaDefaultRow(387).Description), QStringLiteral("zoom"));
  EXPECT_FALSE(VocabText(ParaDefaultRow(PARA_DEFAULT_COUNT - 1).Description).isEmpty());
  EXPECT_EQ(VocabText(FunctionRow(1).Name), QStringLiteral("AUTOLABEL"));
  EXPECT_EQ(VocabText(FunctionRow(FUNCTION_COUNT).Name), QStringLiteral("TRIMSTRING"));
  EXPECT_EQ(VocabText(VisualToolRow(VISUAL_TOOL_COUNT - 1).Caption), QStringLiteral("Vector"));
  EXPECT_EQ(VocabText(FrameInfoRow(FRAME_INFO_COUNT - 1).Code), QStringLiteral("EG"));
  EXPECT_EQ(ACTION_CANVAS, 12);

  // Rows outside a table read as blank rows, never past its end.
  for (int row : {-1, 0, KEYWORD_COUNT + 1}) {
    EXPECT_STREQ(KeywordRow(row).Name, "");
    // The other readers that take a row number must agree with the blank row: no slots, no syntax
    // and no defaults.
    EXPECT_EQ(KeywordSlotCount(row), 0);
    EXPECT_STREQ(KeywordFlagsRow(row).Name, "");
    EXPECT_TRUE(KeywordSyntax(row).isEmpty());
    EXPECT_TRUE(KeywordDefaultParams(row).isEmpty());
  }
  EXPECT_STREQ(ParaDefaultRow(-1).Description, "");
  EXPECT_STREQ(ParaDefaultRow(PARA_DEFAULT_COUNT).Description, "");
  // Row 0 is blank for functions, unlike row 0 of the parameter definitions, because their first
  // row is 1.
  EXPECT_STREQ(FunctionRow(0).Name, "");
  EXPECT_STREQ(FunctionRow(FUNCTION_COUNT + 1).Name, "");
  EXPECT_TRUE(FunctionSyntaxLine(0).isEmpty());
  EXPECT_STREQ(VisualToolRow(VISUAL_TOOL_COUNT).Keyword, "");
  EXPECT_EQ(FrameInfoRow(-1).Group, 0);
}

TEST(Vocabulary, DirectiveRowsAreAlphabeticalWithThreeKnownExceptions) {
  // The table stands in alphabetical order except that RANGE precedes QRCODE
  // and PLYVANE sits between MOSAIC and NEXT.
  EXPECT_EQ(Name(KeywordRow(134)), QStringLiteral("MOSAIC"));
  EXPECT_EQ(Name(KeywordRow(135)), QStringLiteral("PLYVANE"));
  EXPECT_EQ(Name(KeywordRow(136)), QStringLiteral("NEXT"));
  EXPECT_EQ(Name(KeywordRow(151)), QStringLiteral("RANGE"));
  EXPECT_EQ(Name(KeywordRow(152)), QStringLiteral("QRCODE"));
  // Collects the names without the two that stand out of order, PLYVANE at 135 and RANGE at 151.
  // What remains must rise strictly from one name to the next.
  QStringList others;
  QSet<QString> seen;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString name = Name(KeywordRow(row));
    // Looks at all names, including the two left out of the order check, so a duplicate of one of
    // those is found as well.
    EXPECT_FALSE(seen.contains(name)) << name.toStdString();
    seen.insert(name);
    if (row != 135 && row != 151) others << name;
  }
  for (int i = 1; i < others.size(); ++i) EXPECT_LT(others[i - 1], others[i]);
  // Functions have no exceptions: each name must be greater than the one before it, which also
  // rules out duplicates.
  for (int row = 2; row <= FUNCTION_COUNT; ++row)
    EXPECT_LT(VocabText(FunctionRow(row - 1).Name), VocabText(FunctionRow(row).Name));
}

// Follows the codes from the directives to the parameter definitions, then checks the definitions
// themselves.
TEST(Vocabulary, EveryParameterCodeADirectiveUsesIsDefined) {
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const TKeyword& k = KeywordRow(row);
    SCOPED_TRACE(k.Name);
    const int slots = KeywordSlotCount(row);
    for (int s = 0; s < KEYWORD_SLOT_COUNT; ++s) {
      if (s < slots) {
        ASSERT_LT(k.Params[s], PARA_DEFAULT_COUNT);
        // A used slot covers at least one script parameter: only row 0 is null.
        EXPECT_GT(ParaDefaultRow(k.Params[s]).Count, 0) << "code " << k.Params[s];
      } else {
        // The slots behind the last used one must all be 0, so that the slot count and the list of
        // codes tell the same story.
        EXPECT_EQ(k.Params[s], 0) << "a code after the end of the slot list";
      }
    }
  }
  for (int code = 0; code < PARA_DEFAULT_COUNT; ++code) {
    const TParaDefault& p = ParaDefaultRow(code);
    // A directive stores the position of a definition, so the Id must equal the row. A definition
    // inserted in the middle would shift the ones after it and break the codes that point to them.
    EXPECT_EQ(p.Id, code);
    EXPECT_TRUE(p.Count >= 0 && p.Count <= 4);
    EXPECT_TRUE(p.Numeric == 0 || p.Numeric == 1);
  }
}

// The flags table runs parallel to the directive table: the same row number must mean the same
// directive in both. FlagSlot counts from 1, with 0 for a directive without flags, and FlagCode
// repeats the code found in that slot.
TEST(Vocabulary, FlagRowsMatchTheirDirectives) {
  int withFlags = 0;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const TKeyword& k = KeywordRow(row);
    const TKeyword_flags& f = KeywordFlagsRow(row);
    SCOPED_TRACE(k.Name);
    EXPECT_STREQ(f.Name, k.Name);
    const QString help = VocabText(f.FlagHelp);
    // The start-up self test of the main window: slot 0 exactly when no help.
    EXPECT_EQ(f.FlagSlot == 0, help.isEmpty());
    // Leaving the loop here also keeps the index FlagSlot - 1 below from becoming -1.
    if (f.FlagSlot == 0) {
      EXPECT_EQ(f.FlagCode, 0);
      continue;
    }
    ++withFlags;
    // ASSERT, because the slot is used as an index into Params on the next line.
    ASSERT_LE(f.FlagSlot, KeywordSlotCount(row));
    EXPECT_EQ(k.Params[f.FlagSlot - 1], f.FlagCode);
    // Every letter the help explains is one of the letters the slot's
    // definition lists ("flag EMSINO", "style B/I/U/...").
    const QString description = VocabText(ParaDefaultRow(f.FlagCode).Description);
    // Drops the first word and keeps the rest, so "flag EMSINO" leaves "EMSINO" to search for the
    // letters.
    const QString listed = description.section(QLatin1Char(' '), 1);
    for (const QString& letter : FlagLetters(help))
      EXPECT_TRUE(letter.size() == 1 && listed.contains(letter)) << letter.toStdString();
  }
  // The fixed total catches a directive that loses both its slot and its help, which the checks in
  // the loop would accept. It has to be raised when a directive with flags is added.
  EXPECT_EQ(withFlags, 56);
}

// The help's letters of a directive are the letters the checker lists when it
// refuses that parameter's flags, in the same order, and every one passes;
// the directive's syntax shows each of them and none that the checker refuses
// (a parameter several directives share lists the letters of them all).
TEST(Vocabulary, FlagHelpAgreesWithTheCheckerAndTheSyntax) {
  // Compares three descriptions of the same flags: the help text, the letters the checker knows
  // and the syntax line. A letter added to one of them has to be added to the others too.
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const TKeyword& k = KeywordRow(row);
    const TKeyword_flags& f = KeywordFlagsRow(row);
    if (f.FlagSlot == 0) continue;
    SCOPED_TRACE(k.Name);
    const QString name = Name(k);
    // The help's parameter is the checker's first or, after a line pattern, second.
    const TFlagLetters* letters = FindFlagLetters(name, 1);
    // Where the first flags parameter is the line pattern, the help explains the second one, as
    // with LINERECT. If there is no second one the pointer becomes null and the ASSERT below
    // fails, so such a directive must not have a flag slot.
    if (letters && QString::fromUtf8(letters->letters) == QLatin1String("ODS")) letters = FindFlagLetters(name, 2);
    ASSERT_NE(letters, nullptr);
    const QStringList help = FlagLetters(VocabText(f.FlagHelp));
    EXPECT_EQ(QString::fromUtf8(letters->listed), help.join(QString()));
    // Uses the number stored in the record that was found, so the choice between the first and
    // second parameter made above carries over to the checker.
    for (const QString& letter : help) EXPECT_TRUE(AreDirectiveFlagsAllowed(name, letters->which, letter));
    // "flag EMSINO", "style B/I/U/...:weight": the second word up to a ":".
    const QString shown = SlotDescription(row, f.FlagSlot).section(u' ', 1, 1).section(u':', 0, 0).remove(u'/');
    EXPECT_TRUE(KeywordSyntax(row).contains(SlotDescription(row, f.FlagSlot)));
    // In a description such as "style B/I/U/...:weight" only the part between the blank and the
    // colon is searched, with the slashes removed, so letters of "style" or "weight" cannot count
    // as flags.
    for (const QString& letter : help) EXPECT_TRUE(shown.contains(letter)) << letter.toStdString();
    // The opposite direction: the syntax may show a letter that the help leaves out, but the
    // checker must accept it.
    for (const QChar letter : shown)
      EXPECT_TRUE(AreDirectiveFlagsAllowed(name, letters->which, letter)) << QString(letter).toStdString();
  }
}

// A syntax line is the name, "=" and the descriptions of the slots, with the optional ones in
// braces. CASEELSE has no slots and so no "=". FRAME has no required slot, so its brace follows
// the "=" directly.
TEST(Vocabulary, SyntaxLinesOfDirectives) {
  struct Case {
    const char* keyword;
    const char* syntax;
  } cases[] = {
      {"CARDSIZE", "CARDSIZE=width, height"},
      {"CASEELSE", "CASEELSE"},
      {"BACKGROUND",
       "BACKGROUND=\"range\", pos x, pos y, width, height, frames, {flag EMSINO, distance, red, green, blue}"},
      {"COMMENT", "COMMENT=char, {INLINE}"},
      {"FRAME", "FRAME={list split frames}"},
      {"DISPLAY",
       "DISPLAY={\"image file\", first card, last card, width x height or sheet layout, \"range\", transparent color, "
       "\"mask file\", bitplanes, pos x, pos y, width, height, resize wid., resize hei.}"},
      {"CIRCLE",
       "CIRCLE=\"range\", pos x, pos y, width, height, html color | html gradient, {html color | EMPTY, thickness}"},
      {"PRINT", "PRINT=\"range\" | DUPLEX | FOLD | COMPARE"},
      {"DICE",
       "DICE=\"range\", counter name, \"dice range\", {dice number, flag +*-#\u00A3^, default1, default2, reroll}"},
      {"SPECIAL", "SPECIAL=char cardnum, {char framenum, char framename, char newline}"},
      // More required slots than slots: every slot required, no brace.
      {"HTMLFONTSTEP", "HTMLFONTSTEP=\"range\", font size step, width min, adjust multi"},
      {"TABLE", "TABLE=num draw, flag RLUBOPNACISTFMH"},
      // The angle, the flags, the fill of a curve and the dash lengths.
      {"RECTANGLE",
       "RECTANGLE=\"range\", pos x, pos y, width, height, html color | html gradient, "
       "{html color | EMPTY, thickness, angle, flag U}"},
      {"ROUNDRECT",
       "ROUNDRECT=\"range\", pos x, pos y, width, height, html color | html gradient, "
       "{html color | EMPTY, thickness, round width, round height, flag FRU, angle}"},
      {"PIE",
       "PIE=\"range\", pos x, pos y, width, height, start angle, end angle, html color | html gradient, "
       "{html color | EMPTY, thickness, flag CU}"},
      {"BEZIER",
       "BEZIER=\"range\", pos x1, pos y1, handle x1, handle y1, handle x2, handle y2, pos x2, pos y2, "
       "html color | html gradient, {thickness, end arrow, start arrow, end angle, start angle, "
       "html color | EMPTY, flag U}"},
      {"EDGE",
       "EDGE=\"range\", type SOLID/INSIDE/DOT/DASH/DASHDOT/DASHDOTDOT/NULL/CUSTOM, "
       "{pattern O/D/S | dash lengths, tip ROUND/SQUARE/FLAT, join ROUND/BEVEL/MITER}"},
  };
  for (const Case& c : cases) {
    const int row = IndexOfKeywordName(QString::fromLatin1(c.keyword));
    // An unknown name gives row 0, whose syntax is empty. Stopping here names the keyword instead
    // of reporting a puzzling text difference.
    ASSERT_GT(row, 0) << c.keyword;
    EXPECT_EQ(KeywordSyntax(row), QString::fromUtf8(c.syntax));
  }
  // Rules that hold for all directives, including those without a row above: the line begins with
  // the name, and as many braces are closed as opened.
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString syntax = KeywordSyntax(row);
    EXPECT_TRUE(syntax.startsWith(Name(KeywordRow(row))));
    EXPECT_EQ(syntax.count(QLatin1Char('{')), syntax.count(QLatin1Char('}')));
  }
}

// A slot can cover several script parameters, so slot numbers and parameter numbers drift apart.
// CARDSIZE has a single slot for width and height, which is why its slot 2 does not exist although
// it has two parameters. A missing slot gives 0.
TEST(Vocabulary, ParameterPositionsAndDefaultsOfSlots) {
  struct Case {
    const char* keyword;
    int slot;
    int firstParam;
  } cases[] = {
      {"BACKGROUND", 1, 1}, {"BACKGROUND", 4, 7},  // after the range, four geometry values and the frames
      {"TEXTFONT", 10, 13}, {"TOKEN", 13, 14},    {"SAVE", 10, 13},
      {"VISUAL", 1, 1},     {"CARDSIZE", 2, 0},  // no such slot
      {"CASEELSE", 1, 0},
  };
  for (const Case& c : cases) {
    const int row = IndexOfKeywordName(QString::fromLatin1(c.keyword));
    EXPECT_EQ(FirstParamOfSlot(row, c.slot), c.firstParam) << c.keyword << " slot " << c.slot;
  }
  // The flags parameter of every directive with flags lies within its defaults.
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const int slot = KeywordFlagsRow(row).FlagSlot;
    if (slot != 0) {
      // Parameters count from 1, so the first flags parameter may equal the number of defaults but
      // not exceed it. Otherwise there would be no default to read for the flags.
      EXPECT_LE(FirstParamOfSlot(row, slot), KeywordDefaultParams(row).size()) << KeywordRow(row).Name;
    }
  }

  // Looks the defaults up by name, which keeps row numbers out of the checks below.
  auto defaults = [](const char* keyword) {
    return KeywordDefaultParams(IndexOfKeywordName(QString::fromLatin1(keyword)));
  };
  EXPECT_EQ(defaults("CARDSIZE"), QStringList({"1", "1"}));
  // One entry for each script parameter, not for each slot: range, two positions, two sizes,
  // frames, flags, distance and three colour parts make 11. The flags are the seventh, matching
  // the 7 expected for slot 4 above.
  EXPECT_EQ(defaults("BACKGROUND"), QStringList({"", "0", "0", "100%", "100%", "", "", "0", "0", "0", "0"}));
  // Definitions 149 and 150 cover one parameter each: only their first default counts.
  EXPECT_EQ(defaults("MARGINS"), QStringList({"1", "0"}));
  EXPECT_EQ(defaults("LINKSEP"), QStringList({";"}));
  EXPECT_TRUE(defaults("CASEELSE").isEmpty());
}

// Directives and functions are numbered separately, and 0 means not found in both. The text is
// neither trimmed nor folded, so a caller has to upper-case it first: "rectangle" and "RECTANGLE "
// with its final blank both miss.
TEST(Vocabulary, NameLookupsAreExactAndCaseSensitive) {
  struct Case {
    const char* name;
    int keywordRow;
    int functionRow;
  } cases[] = {
      {"RECTANGLE", 153, 0}, {"rectangle", 0, 0},        {"", 0, 0},          {"RANGE", 151, 0},     {"QRCODE", 152, 0},
      {"PLYVANE", 135, 0},   {"ZOOM", KEYWORD_COUNT, 0}, {"FRAMEBOX", 0, 19}, {"TRIMSTRING", 0, 81}, {"framebox", 0, 0},
      {"AUTOLABEL", 0, 1},   {"RECTANGLE ", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexOfKeywordName(QString::fromLatin1(c.name)), c.keywordRow) << '"' << c.name << '"';
    EXPECT_EQ(IndexOfFunctionName(QString::fromLatin1(c.name)), c.functionRow) << '"' << c.name << '"';
  }
}

TEST(Vocabulary, DirectiveIndexIsSortedByBytesAndStable) {
  TStringListEx index;
  // The old entry must be gone after the build, which the count below proves: the index is
  // rebuilt, not extended.
  index.Add(QStringLiteral("leftover"));
  BuildDirectiveIndex(index);
  ASSERT_EQ(index.Count(), KEYWORD_COUNT);
  // Compares the UTF-8 bytes, so the expected order does not depend on a locale. Being strictly
  // less also excludes equal names.
  for (int i = 1; i < index.Count(); ++i) EXPECT_LT(index[i - 1].toUtf8(), index[i].toUtf8());

  // Unlike the table, the index puts QRCODE before RANGE.
  EXPECT_LT(DirectivePosition(index, QStringLiteral("QRCODE")), DirectivePosition(index, QStringLiteral("RANGE")));
  // Positions in the index start at 0 and a miss gives -1, while table rows start at 1 and a miss
  // gives 0. The two kinds of number must not be mixed.
  EXPECT_EQ(DirectivePosition(index, QStringLiteral("BACKGROUND")), 0);
  EXPECT_EQ(DirectivePosition(index, QStringLiteral("ZOOM")), KEYWORD_COUNT - 1);
  EXPECT_EQ(DirectivePosition(index, QStringLiteral("rectangle")), -1);
  EXPECT_EQ(DirectivePosition(index, QStringLiteral("COOFRAME")), -1);  // a function, no directive
  EXPECT_EQ(DirectivePosition(index, QString()), -1);

  // A second build must put each name at the same position as the first.
  TStringListEx again;
  BuildDirectiveIndex(again);
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString name = Name(KeywordRow(row));
    const int position = DirectivePosition(index, name);
    // ASSERT, because -1 would be used as an index on the next line.
    ASSERT_GE(position, 0) << name.toStdString();
    EXPECT_EQ(index[position], name);
    EXPECT_EQ(DirectivePosition(again, name), position);
  }
}

TEST(Vocabulary, FunctionSyntaxLinesAndErrorTexts) {
  // The brace of the optional part opens before the comma, so the text up to it reads as a
  // complete list of the required parameters.
  EXPECT_EQ(FunctionSyntaxLine(19), QStringLiteral("FRAMEBOX(pos x, pos y, width, height, frame width, frame height{, "
                                                   "flags LNPCER.-_WB, zoom x, zoom y})"));
  // The ellipsis of the variadic syntaxes is one character.
  EXPECT_EQ(FunctionSyntaxLine(IndexOfFunctionName(QStringLiteral("CONCAT"))),
            QStringLiteral("CONCAT(param1, repeat1, param2, repeat2, \u2026paramN, repeatN)"));
  for (int row = 1; row <= FUNCTION_COUNT; ++row) {
    const TFunction& f = FunctionRow(row);
    // The table keeps the syntax with "[label]=" in front, and FunctionSyntaxLine returns it
    // without that prefix.
    EXPECT_EQ(VocabText(f.Syntax), QStringLiteral("[label]=") + FunctionSyntaxLine(row));
    EXPECT_TRUE(FunctionSyntaxLine(row).startsWith(VocabText(f.Name) + QLatin1Char('('))) << f.Name;
  }

  const int cardsize = IndexOfKeywordName(QStringLiteral("CARDSIZE"));
  // The message ends with "> : ", so the caller only has to append the offending text. With an
  // empty syntax the angle brackets stay, as the last check shows.
  EXPECT_EQ(WrongDirectiveMessage(KeywordSyntax(cardsize)) + QStringLiteral("CARDSIZE=6"),
            QStringLiteral("Wrong directive <CARDSIZE=width, height> : CARDSIZE=6"));
  EXPECT_EQ(WrongFunctionMessage(FunctionSyntaxLine(81)) + QStringLiteral("a,b,c"),
            QStringLiteral("Wrong function <TRIMSTRING(string{, flags RL})> : a,b,c"));
  EXPECT_EQ(WrongDirectiveMessage(QString()), QStringLiteral("Wrong directive <> : "));
}

TEST(Vocabulary, LabelAndRangeFunctionDetection) {
  // The flag of CallsLabelFunction decides whether LABELRANGE( counts: it is found with true and
  // not with false, while CallsRangeFunction finds it in either case. Function names match in
  // lower case too, as "rangeadd(" shows, and a label reference such as "[A]" is not a call.
  struct Case {
    const char* text;
    bool withLabelRange;
    bool withoutLabelRange;
    bool range;
  } cases[] = {
      {"TEXT=1,\"[A]\",0,0,6,1", false, false, false},
      {"TEXT=1,rangeadd(\"1-3\",\"5\"),0,0,6,1", true, true, true},
      {"LABELRANGE(x)", true, false, true},
      {"[L]=INFOFILE(S,deck.csv)", true, true, false},  // INFO( does not match inside INFOFILE(
      {"[L]=INFO(S)", true, true, true},
      {"TEXT=1,\"JOIN(\",0,0", true, true, false},  // a name inside quotes still counts
      {"[L]=JOIN (a)", false, false, false},        // the parenthesis must follow the name
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(CallsLabelFunction(text, true), c.withLabelRange);
    EXPECT_EQ(CallsLabelFunction(text, false), c.withoutLabelRange);
    EXPECT_EQ(CallsRangeFunction(text), c.range);
  }
}

TEST(Vocabulary, StringArrays) {
  // The label functions are a subset of the functions, in the same order.
  int previous = 0;
  // An unknown name gives row 0 and the comparison starts from 0, so the single check for a
  // greater row catches a name that is no function, a repeated one and one out of order.
  for (const char* call : LabelFunctionNames) {
    const QString text = VocabText(call);
    ASSERT_TRUE(text.endsWith(QLatin1Char('('))) << call;
    const int row = IndexOfFunctionName(text.chopped(1));
    EXPECT_GT(row, previous) << call;
    previous = row;
  }
  // The first or last entries are pinned together with the counts, so a count that no longer fits
  // its array shows up here.
  EXPECT_STREQ(HtmlStyleTags[0], "<b>");
  EXPECT_STREQ(HtmlStyleTags[HTML_STYLE_TAG_COUNT - 1], "</sub>");
  EXPECT_STREQ(BlockOpeners[0], "IF=");
  EXPECT_STREQ(BlockClosers[BLOCK_CLOSER_COUNT - 1], "ENDIMAGEENC");
  EXPECT_STREQ(StructureKeywords[STRUCTURE_KEYWORD_COUNT - 1], "IMAGEENC");
  // Inner quotation marks of a hint stay.
  EXPECT_TRUE(VocabText(BuildHints[11]).contains(QStringLiteral("the \"Save images\" button")));
  // A hint with an unclosed bold tag would differ in the two numbers.
  for (const char* hint : BuildHints)
    EXPECT_EQ(VocabText(hint).count(QStringLiteral("<b>")), VocabText(hint).count(QStringLiteral("</b>")));

  struct Use {
    int n;
    const char* color;
    const char* contrast;
  } uses[] = {
      {1, "#000000", "#FFFFFF"},  {7, "#FFFF00", "#000000"}, {28, "#FF00CC", "#FFFFFF"},
      {29, "#000000", "#FFFFFF"}, {0, "#FF00CC", "#FFFFFF"},
  };
  // Use 29 gets the same pair as use 1, and use 0 the same as use 28.
  for (const Use& u : uses) {
    QString color, contrast;
    ColorPairOfUse(u.n, color, contrast);
    EXPECT_EQ(color, QLatin1String(u.color)) << u.n;
    EXPECT_EQ(contrast, QLatin1String(u.contrast)) << u.n;
  }
}

TEST(Vocabulary, VisualToolsAndFrameCodes) {
  for (int row = 0; row < VISUAL_TOOL_COUNT; ++row) {
    const TVisualTools& t = VisualToolRow(row);
    SCOPED_TRACE(t.Keyword);
    // A tool refers to its directive by name, so renaming a directive without its tool fails here.
    EXPECT_GT(IndexOfKeywordName(VocabText(t.Keyword)), 0);
    EXPECT_EQ(t.ImageIndex == -1, row < 2);  // rows 0 and 1 are the COMMENT placeholders
    EXPECT_LE(t.ObjectKind, 3);
    EXPECT_LE(t.Geometry, 3);
  }
  EXPECT_STREQ(VisualToolRow(13).DataCaption, "File");
  EXPECT_STREQ(VisualToolRow(2).DataCaption, "");

  // The samples include the first row and come from all six groups. Groups do not rise with the
  // row: row 9 is in group 3 and row 14 in group 2.
  struct Code {
    int row;
    const char* code;
    int group;
  } codes[] = {{0, "TL", 1}, {8, "BR", 1}, {9, "TW", 3}, {14, "HL", 2}, {19, "PTL", 4}, {28, "HTL", 5}, {40, "ET", 6}};
  for (const Code& c : codes) {
    EXPECT_STREQ(FrameInfoRow(c.row).Code, c.code);
    EXPECT_EQ(FrameInfoRow(c.row).Group, c.group);
  }
  // A set drops duplicates, so its size equals the row count only if all codes differ.
  QSet<QString> seen;
  for (int row = 0; row < FRAME_INFO_COUNT; ++row) seen.insert(VocabText(FrameInfoRow(row).Code));
  EXPECT_EQ(seen.size(), FRAME_INFO_COUNT);
}

// Parameters are read as the engine has them once calls are expanded: a call
// or a braced expression is one item, whatever commas it holds; everything
// else is read as the plain comma reader reads it.
TEST(Vocabulary, DirectiveParametersKeepCallsAndExpressionsWhole) {
  // Each text is read into two lists of equal length: the items have their quotation marks
  // removed, the written forms keep them. In the second row the last item is a, b while its
  // written form is still quoted. Blanks before an item are dropped and those after it are kept.
  const struct {
    const char* text;
    const char* items;    // joined with "|"
    const char* written;  // joined with "|"
  } cases[] = {
      {"LABELRANGE(kind,a),20%,40%", "LABELRANGE(kind,a)|20%|40%", "LABELRANGE(kind,a)|20%|40%"},
      {"1, {IF([A]=1,x,y)}% ,\"a, b\"", "1|{IF([A]=1,x,y)}% |a, b", "1|{IF([A]=1,x,y)}% |\"a, b\""},
      {"calc(1,concat(2,\")\",3)),x", "calc(1,concat(2,\")\",3))|x", "calc(1,concat(2,\")\",3))|x"},
      {"Hello (big, small),x", "Hello (big|small)|x", "Hello (big|small)|x"},
      {"LABELRANGE(open,1,2", "LABELRANGE(open|1|2", "LABELRANGE(open|1|2"},
      {"{a,b", "{a|b", "{a|b"},
      {"a,,", "a||", "a||"},
      {"", "", ""},
  };
  // The rows also pin what is no call. A blank before the parenthesis, as in "Hello (big, small)",
  // lets the comma split the text, and so does a parenthesis or brace that is never closed. A ")"
  // inside quotation marks does not end a call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QStringList written;
    const QStringList items = ReadDirectiveParameters(QString::fromUtf8(c.text), &written);
    EXPECT_EQ(items.join(u'|'), QString::fromUtf8(c.items));
    EXPECT_EQ(written.join(u'|'), QString::fromUtf8(c.written));
    // Without calls or braces the items are the plain reader's.
    if (!QString::fromUtf8(c.text).contains(u'(') && !QString::fromUtf8(c.text).contains(u'{')) {
      EXPECT_EQ(items, SplitDelimited(QString::fromUtf8(c.text)));
    }
  }
  // Quotation marks are added only where the reader would split the text. A complete call stays
  // whole without them, but "(a, b)" has no function name in front and needs them.
  EXPECT_EQ(QuoteParameter(QStringLiteral("LABELRANGE(kind, a)")), QStringLiteral("LABELRANGE(kind, a)"));
  EXPECT_EQ(QuoteParameter(QStringLiteral("a, b")), QStringLiteral("\"a, b\""));
  EXPECT_EQ(QuoteParameter(QStringLiteral("(a, b)")), QStringLiteral("\"(a, b)\""));
}
