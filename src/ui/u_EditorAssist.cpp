/*
 * Works out, from script text and a caret position alone, what the deck editor shows, offers or
 * inserts: syntax hints, completions, previews, snippets, shortcuts and rewritten lines. A line is
 * first matched to a table row, counted from 1 with 0 for none, and SyntaxHintOfLine then finds
 * the parameter under the caret, which ValueEntries builds on. Completion entries are one string,
 * the text to insert, a tab and a description, and EntryInsertText takes the first part back out.
 * Caret columns count from 0 and are clamped to the line. TSnippets holds state between calls:
 * Load fills it before its queries mean anything, and Expand advances its counters.
 */
#include "ui/u_EditorAssist.h"

#include <QSet>
#include <algorithm>

#include "deck/u_SheetLayout.h"
#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontWeight.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_PivotPoints.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

namespace {

// Longest value the autocomplete menu shows before cutting it.
constexpr int kEntryValueWidth = 32;
// Longest syntax a name entry shows beside the name.
constexpr int kEntrySyntaxWidth = 48;
// Rows of the custom panel.
constexpr int kCustomRows = 22;

QString HtmlEscape(const QString& s) {
  return s.toHtmlEscaped();
}

// The comparison is case-sensitive, so callers pass a key that is already in upper case.
bool StartsWithAny(const QString& s, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (s.startsWith(QLatin1String(words[i]))) return true;
  return false;
}

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Case matters here, so "b" and "B" file two different snippets: "b" gives slot 1 and "B" gives 26
// + 1 = 27. The slots run from 0 to 51, and -1 says the character can't name a snippet.
int SnippetSlot(QChar letter) {
  const char16_t u = letter.unicode();
  if (u >= u'a' && u <= u'z') return u - u'a';
  if (u >= u'A' && u <= u'Z') return 26 + (u - u'A');
  return -1;
}

}  // namespace

// ---- Identifying a line ----

int FindDirectiveIndex(const QString& line, bool isCommentLine) {
  // Expects the line in upper case, because the key is compared with the table as it stands;
  // SyntaxHintOfLine converts it first. A line without "=" is taken whole as the key, so a keyword
  // still being typed is found once it is complete. The result is a table row from 1, with 0 for a
  // comment or an unknown key.
  if (isCommentLine) return 0;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  const QString key = Trim(eq < 0 ? line : line.left(eq));
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (key == VocabText(KeywordRow(row).Name)) return row;
  return 0;
}

// Takes the text between the first "=" and the first "(" as the function's name, or everything
// after "=" while no bracket has been typed. With "(" before "=" the name stays empty and the
// result is 0, as it is for a line without "=".
int FindFunctionIndex(const QString& line, bool isCommentLine) {
  if (isCommentLine) return 0;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return 0;
  const qsizetype paren = line.indexOf(QLatin1Char('('));
  QString name;
  if (paren < 0)
    name = line.mid(eq + 1);
  else if (paren > eq)
    name = line.mid(eq + 1, paren - eq - 1);
  name = UpperCase(Trim(name));
  if (name.isEmpty()) return 0;
  for (int row = 1; row <= FUNCTION_COUNT; ++row)
    if (name == VocabText(FunctionRow(row).Name)) return row;
  return 0;
}

// ---- Syntax hint ----

TSyntaxHint SyntaxHintOfLine(const QString& line, int column, bool isCommentLine) {
  TSyntaxHint hint;
  // The upper-case copy serves just the two table lookups. Counting commas and finding the frame
  // work on the line as typed.
  const QString upper = UpperCase(line);
  column = std::clamp(column, 0, int(line.size()));
  hint.Row = FindDirectiveIndex(upper, isCommentLine);
  if (hint.Row != 0) {
    // Commas before the caret, outside quotes and brackets; an unclosed
    // bracket before the caret hides the commas after it, as it should.
    int p = CountCharTopLevel(line.left(column), QLatin1Char(','));
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // -1 says that the caret is still on the keyword, up to and including the place just before
    // "="; directly after "=" the caret is in item 0. FormatDirectiveHint and ValueEntries both
    // depend on this difference.
    if (p == 0 && (eq < 0 || column <= eq)) p = -1;
    int e = 0;
    // A frame in angle brackets among items 2 to 4 stands for the four
    // position parameters.
    if (p >= 1) {
      // Shifts the comma count to the numbering of the written-out syntax. With the frame as item
      // 2, a caret on it marks items 2 to 5 (e = 3), and a caret in the next item, counted as 3,
      // becomes 6. A caret before the frame needs no shift.
      const int q = FindAngleBracketItem(line, 2, 4);
      if (q >= 0) {
        if (p == q)
          e = 3;
        else if (p > q)
          p += 3;
      }
    }
    hint.Text = KeywordSyntax(hint.Row);
    hint.First = p;
    hint.Last = p + e;
    return hint;
  }
  // Reached when the keyword is no directive. The function's syntax is given without working out a
  // parameter, and Row stays 0, which makes ValueEntries offer nothing for such a line.
  hint.Function = FindFunctionIndex(upper, isCommentLine);
  if (hint.Function != 0) hint.Text = VocabText(FunctionRow(hint.Function).Syntax);
  return hint;
}

// Builds rich text from a syntax line. The pieces are escaped one by one before the tags go round
// them, since escaping the finished string would turn the tags into visible text.
QString FormatDirectiveHint(const QString& text, int first, int last) {
  // With the caret on the keyword nothing is bold: the first pair of braces is dropped and the
  // text between them set in italics.
  if (first == -1 && last == -1) {
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
    if (open < 0 || close < 0) return HtmlEscape(text);
    return HtmlEscape(text.left(open)) + QStringLiteral("<i>") + HtmlEscape(text.mid(open + 1, close - open - 1)) +
           QStringLiteral("</i>") + HtmlEscape(text.mid(close + 1));
  }
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  if (eq < 0) return HtmlEscape(text);
  QString html = HtmlEscape(text.left(eq + 1));
  // The table's syntax separates items with a comma and a blank, and first and last count the
  // items after "=" from 0. A different separator in the table would shift which item becomes
  // bold.
  const QStringList items = text.mid(eq + 1).split(QLatin1String(", "));
  bool italic = false;
  for (int i = 0; i < items.size(); ++i) {
    QString item = items[i];
    if (i > 0) html += QStringLiteral(", ");
    // A brace opens the optional part. The italic state is not reset, so it covers this item and
    // the ones after it; the closing brace is just cut from the text.
    if (item.startsWith(QLatin1Char('{'))) {
      italic = true;
      item.remove(0, 1);
    }
    if (item.endsWith(QLatin1Char('}'))) item.chop(1);
    QString piece = HtmlEscape(item);
    if (i >= first && i <= last) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
    if (italic) piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
    html += piece;
  }
  return html;
}

// Gives as plain text the items that FormatDirectiveHint would set in bold, without their braces.
// A first of -1 (caret on the keyword) gives an empty string, and a last beyond the end of the
// list is cut short by the loop.
QString BoldHintItems(const QString& text, int first, int last) {
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  if (eq < 0 || first < 0) return QString();
  const QStringList items = text.mid(eq + 1).split(QLatin1String(", "));
  QStringList bold;
  for (int i = first; i <= last && i < items.size(); ++i) {
    QString item = items[i];
    if (item.startsWith(QLatin1Char('{'))) item.remove(0, 1);
    if (item.endsWith(QLatin1Char('}'))) item.chop(1);
    bold.append(item);
  }
  return bold.join(QStringLiteral(", "));
}

// ---- Data preview ----

QString PreviewToken(const QString& line, int column) {
  // Finds the value around the caret by scanning outwards both ways. Stop characters are left out,
  // while square brackets belong to the token: with the caret at column 9 of TEXT=1,[name],0 the
  // start is 7 and the end 13, which gives [name] with its brackets.
  const auto isStop = [](QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char('|');
  };
  column = std::clamp(column, 0, int(line.size()));
  int start = 0;
  for (int i = column - 1; i >= 0; --i) {
    if (isStop(line[i])) {
      start = i + 1;
      break;
    }
    if (line[i] == QLatin1Char('[')) {
      start = i;
      break;
    }
  }
  int end = int(line.size());
  // The character right after the caret always belongs to the token.
  for (int i = column + 1; i < line.size(); ++i) {
    if (isStop(line[i])) {
      end = i;
      break;
    }
    if (line[i] == QLatin1Char(']')) {
      end = i + 1;
      break;
    }
  }
  return Trim(line.mid(start, std::max(0, end - start)));
}

// ---- Line colours and brackets ----

QString LineKey(const QString& line) {
  // Takes out blanks and tabs everywhere, not just at the ends, so that "end if" and "ENDIF" give
  // the same key.
  QString key = UpperCase(line);
  key.remove(QLatin1Char(' '));
  key.remove(QLatin1Char('\t'));
  return key;
}

bool IsStructureLine(const QString& line) {
  return StartsWithAny(LineKey(line), StructureKeywords, STRUCTURE_KEYWORD_COUNT);
}

// Returns the position of the partner, or -1 when pos is outside the text, is not on a bracket or
// has no partner. Brackets of the other two kinds are not counted.
int MatchingBracket(const QString& text, int pos) {
  if (pos < 0 || pos >= text.size()) return -1;
  static const QString opens = QStringLiteral("([{");
  static const QString closes = QStringLiteral(")]}");
  const QChar c = text[pos];
  const qsizetype o = opens.indexOf(c);
  const qsizetype k = closes.indexOf(c);
  if (o < 0 && k < 0) return -1;
  const QChar open = o >= 0 ? c : opens[k];
  const QChar close = o >= 0 ? closes[o] : c;
  // The step is both the direction and the sign of the count, so the bracket at pos brings the
  // depth to 1 whichever way the scan goes. In "(a(b))" from 0 the depth runs 1, 2, 1, 0 and ends
  // at 5; from 5 it runs the same way back to 0.
  const int step = o >= 0 ? 1 : -1;
  int depth = 0;
  for (int i = pos; i >= 0 && i < text.size(); i += step) {
    if (text[i] == open)
      depth += step;
    else if (text[i] == close)
      depth -= step;
    if (depth == 0) return i;
  }
  return -1;
}

// ---- Completion ----

int FindCompletionLine(const QStringList& lines, int lineIndex) {
  // Looks upwards for the nearest line that begins with the whole of the current line, ignoring
  // case. An empty line would match every line above it, so it gives -1 like an index out of
  // range.
  if (lineIndex < 0 || lineIndex >= lines.size()) return -1;
  const QString prefix = UpperCase(lines[lineIndex]);
  if (prefix.isEmpty()) return -1;
  for (int i = lineIndex - 1; i >= 0; --i)
    if (UpperCase(lines[i].left(prefix.size())) == prefix) return i;
  return -1;
}

// Decides from the text left of the caret which list to offer and which part a chosen entry
// replaces. The nearest bracket decides: an opening one means a label or a frame is being typed, a
// closing one ends the search and leaves the name check below.
TAutoScan ScanAutocomplete(const QString& line, int column) {
  TAutoScan scan;
  column = std::clamp(column, 0, int(line.size()));
  int start = -1;
  for (int i = column - 1; i >= 0; --i) {
    const QChar c = line[i];
    if (c == QLatin1Char('[') || c == QLatin1Char('<')) {
      scan.Mode = c == QLatin1Char('[') ? TAutoMode::Label : TAutoMode::Frame;
      start = i;
      break;
    }
    if (c == QLatin1Char(']') || c == QLatin1Char('>')) {
      start = i + 1;
      break;
    }
  }
  if (scan.Mode != TAutoMode::None) {
    scan.Start = start;
    // Nothing typed after the bracket yet: nothing to replace.
    if (start < column - 1) scan.Prefix = UpperCase(line.mid(start, column - start));
    return scan;
  }
  // Walks back to the start of the word before the caret. When no name character stands there, w
  // stays at the caret and the mode stays None.
  int w = column;
  while (w > 0 && IsNameChar(line[w - 1])) --w;
  if (w < column) {
    // A directive name stands alone before "="; a function name right after it.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A word that starts before "=" counts as a directive if nothing but blanks precede it. A word
    // after "=" counts as a function if nothing but blanks lie between the two, so a word in a
    // later parameter opens no list.
    if (eq < 0 || w <= eq) {
      if (!Trim(line.left(w)).isEmpty()) return scan;
    } else {
      if (!Trim(line.mid(eq + 1, w - eq - 1)).isEmpty()) return scan;
      scan.Functions = true;
    }
    scan.Mode = TAutoMode::Name;
    scan.Start = w;
    scan.Prefix = UpperCase(line.mid(w, column - w));
  }
  return scan;
}

// Expects the prefix in upper case, as ScanAutocomplete delivers it. When the prefix is empty or
// fits no name, the full list is returned instead of an empty one. The values may be fewer than
// the names; a missing one shows as empty.
QStringList LabelEntries(const QStringList& names, const QStringList& values, const QString& prefix) {
  const auto entry = [&](int i) {
    QString v = i < values.size() ? values[i] : QString();
    if (v.size() > kEntryValueWidth) v = v.left(kEntryValueWidth) + QStringLiteral("...");
    return names[i] + QLatin1Char('\t') + v;
  };
  QStringList entries;
  if (!prefix.isEmpty())
    for (int i = 0; i < names.size(); ++i)
      if (UpperCase(names[i]).startsWith(prefix)) entries.append(entry(i));
  if (entries.isEmpty())
    for (int i = 0; i < names.size(); ++i) entries.append(entry(i));
  std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  return entries;
}

// Adds the labels defined in the script itself to the two parallel lists. Names already present
// keep their value, and of several definitions in the script the first counts, because each added
// name is checked against from then on.
void AddScriptLabels(const QStringList& lines, QStringList& names, QStringList& values) {
  while (values.size() < names.size()) values.append(QString());
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    // The closing bracket must come right before "=", and a position below 2 would mean there is
    // no name between the brackets.
    const qsizetype close = t.indexOf(QLatin1String("]="));
    if (!t.startsWith(QLatin1Char('[')) || close < 2) continue;
    const QString upper = UpperCase(t.left(close + 1));
    // Refuses a line whose first "]" is not the one before "=", such as [a]b]=x, where the
    // brackets do not enclose one plain name.
    if (upper.indexOf(QLatin1Char(']')) != close) continue;
    if (std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return UpperCase(n) == upper; })) continue;
    names.append(upper);
    values.append(t.mid(close + 2));
  }
}

// Names that begin with the word come first, then those that merely contain it, each group sorted
// by itself. An empty word is the beginning of every name, so it lists the whole table in the
// first group.
QStringList NameEntries(const QString& word, bool functions) {
  const QString w = UpperCase(word);
  QStringList starting, containing;
  const int count = functions ? FUNCTION_COUNT : KEYWORD_COUNT;
  for (int row = 1; row <= count; ++row) {
    const QString name = VocabText(functions ? FunctionRow(row).Name : KeywordRow(row).Name);
    if (!name.contains(w)) continue;
    QString syntax = functions ? FunctionSyntaxLine(row) : KeywordSyntax(row);
    if (syntax.size() > kEntrySyntaxWidth) syntax = syntax.left(kEntrySyntaxWidth) + QStringLiteral("...");
    (name.startsWith(w) ? starting : containing).append(name + QLatin1Char('\t') + syntax);
  }
  starting.sort();
  containing.sort();
  return starting + containing;
}

// An entry that begins with the tab inserts nothing, which is how ValueEntries offers an empty
// width and height.
QString EntryInsertText(const QString& entry) {
  const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
  return tab < 0 ? entry : entry.left(tab);
}

namespace {

// The turning points of an angle ("90@TL") and what each turns about.
constexpr const char* kPivotEntries[][2] = {{"C", "turn about the centre"},
                                            {"TL", "turn about the top-left corner"},
                                            {"T", "turn about the top middle"},
                                            {"TR", "turn about the top-right corner"},
                                            {"L", "turn about the left middle"},
                                            {"R", "turn about the right middle"},
                                            {"BL", "turn about the bottom-left corner"},
                                            {"B", "turn about the bottom middle"},
                                            {"BR", "turn about the bottom-right corner"}};

// Fallbacks a FONT family list ends with, by kind of face.
constexpr const char* kFamilyFallbacks[] = {"DejaVu Serif;serif", "DejaVu Sans;sans-serif",
                                            "DejaVu Sans Mono;monospace"};

// True for an empty string as well; ValueEntries relies on that to offer flags before a letter has
// been typed.
bool AllLetters(const QString& s) {
  for (QChar c : s)
    if (!c.isLetter()) return false;
  return true;
}

}  // namespace

// Offers ready-made values for the one parameter the caret is in. The blocks below are independent
// of each other and all add to the same list, so a new directive can be served by adding another
// block.
TValueEntries ValueEntries(const QString& line, int column) {
  TValueEntries result;
  column = std::clamp(column, 0, int(line.size()));
  const TSyntaxHint hint = SyntaxHintOfLine(line, column, false);
  // A frame stands for four parameters, so First and Last differ there and there is no single
  // parameter to offer values for.
  if (hint.Row == 0 || hint.First < 0 || hint.First != hint.Last) return result;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0 || column <= eq) return result;
  // The text to be replaced reaches from the last comma, or from "=" for the first parameter, up
  // to the caret. What stands right of the caret is not looked at.
  int start = column;
  while (start > eq + 1 && line[start - 1] != QLatin1Char(',')) --start;
  const QString typed = Trim(line.mid(start, column - start));
  const QString keyword = VocabText(KeywordRow(hint.Row).Name);
  const int item = hint.First + 1;  // 1-based, the range being item 1
  QStringList& entries = result.Entries;

  // A semicolon means the user is already writing a list of families, and another fallback would
  // only be put after it. Nothing typed yet falls back to an example family, so that the entries
  // are usable as they are.
  if (keyword == QLatin1String("FONT") && item == 1 && !typed.contains(QLatin1Char(';'))) {
    const QString family = typed.isEmpty() ? QStringLiteral("Cinzel") : typed;
    for (const char* fallback : kFamilyFallbacks)
      entries.append(family + QLatin1Char(';') + QLatin1String(fallback) +
                     QStringLiteral("\tthe first installed family of the list"));
  }
  // Offers three sizes that grow by 2: nothing typed gives 10|12|14 and "8" gives 8|10|12. Text
  // that is no number, or is outside 1 to 9999, gives no entry, and neither does a value that
  // already holds a sequence.
  if (keyword == QLatin1String("FONT") && item == 2 && !typed.contains(QLatin1Char('|'))) {
    bool ok = false;
    const int size = typed.isEmpty() ? 10 : typed.toInt(&ok);
    if (typed.isEmpty() || (ok && size > 0 && size < 10000))
      entries.append(QString::number(size) + QLatin1Char('|') + QString::number(size + 2) + QLatin1Char('|') +
                     QString::number(size + 4) + QStringLiteral("\ta size per card, in turn"));
  }

  // PAGE's first parameter may name a sheet layout instead of the paper's width.
  if (keyword == QLatin1String("PAGE") && item == 1 && (typed.isEmpty() || typed[0].isLetter())) {
    for (const QString& name : BuiltInSheetLayoutNames()) {
      TSheetLayout layout;
      if (!name.startsWith(typed, Qt::CaseInsensitive) || !BuiltInSheetLayout(name, layout)) continue;
      entries.append(name + QStringLiteral("\tsheet layout: %1 cards of %2 x %3 cm a page")
                                .arg(layout.Slots.size())
                                .arg(FloatToStrG(layout.CardWidth), FloatToStrG(layout.CardHeight)));
    }
  }

  // PivotItems fills both numbers for keywords that have a box and an angle. They are compared
  // with item and so count from 1.
  int boxItem = 0, angleItem = 0;
  if (PivotItems(keyword, boxItem, angleItem)) {
    if (item == angleItem) {
      // Takes the part before "@", so a line that already has a turning point can be given
      // another: "45@T" offers 45 with each of the nine points.
      QString angle = typed.section(QLatin1Char('@'), 0, 0).trimmed();
      bool number = false;
      angle.toDouble(&number);
      if (angle.isEmpty()) angle = QStringLiteral("90");
      // A braced expression or a sequence is the user's to finish.
      if (number || angle == QLatin1String("90"))
        for (const auto& pivot : kPivotEntries)
          entries.append(angle + QLatin1Char('@') + QLatin1String(pivot[0]) + QLatin1Char('\t') +
                         QLatin1String(pivot[1]));
    }
    // The third and fourth items of the box are its width and height.
    const bool picture = keyword == QLatin1String("IMAGE") || keyword == QLatin1String("VECTOR");
    if (picture && (item == boxItem + 2 || item == boxItem + 3))
      entries.append(QStringLiteral("\tempty width and height: the picture at its own size"));
  }

  const TKeyword_flags& flags = KeywordFlagsRow(hint.Row);
  // Flag letters are offered one at a time, each appended to those already typed. With "P" typed,
  // a help text "N) ..." becomes the entry "PN", while the one for P is skipped. Text with other
  // characters, such as an expression, is left alone.
  if (flags.FlagSlot > 0 && item == FirstParamOfSlot(hint.Row, flags.FlagSlot) && AllLetters(typed)) {
    const QString upper = UpperCase(typed);
    for (const QString& help : VocabText(flags.FlagHelp).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      if (help.size() < 2 || help[1] != QLatin1Char(')') || upper.contains(help[0])) continue;
      entries.append(typed + help[0] + QLatin1Char('\t') + help);
    }
  }
  // Start is set when there is something to insert, so a caller sees an untouched result when no
  // block applied.
  if (!entries.isEmpty()) result.Start = start;
  return result;
}

// Adds default values for the parameters still to come, either the next one or all of them. The
// first comma item holds the keyword together with the first parameter, so defaults[i] belongs to
// item i of the split line.
QString CompleteParameters(const QString& line, int row, bool all) {
  if (row <= 0) return line;
  const TStringList items = SplitTopLevelCommas(line);
  const QStringList defaults = DirectiveDefaults(row);
  const int have = items.Count();
  const bool hasEquals = items[0].contains(QLatin1Char('='));
  if (have >= defaults.size()) {
    // A bare keyword still gets its "=" even when the directive has no parameters.
    return (!all && !hasEquals && have == 1) ? line + QLatin1Char('=') : line;
  }
  QString out = line;
  // Repeated calls go one step at a time: "KEY" becomes "KEY=", then "KEY=," with the second
  // default, then a comma and the third. The first parameter is left empty for the user to fill.
  if (!all) {
    if (have == 1)
      out += hasEquals ? QStringLiteral(",") + defaults.value(1) : QStringLiteral("=");
    else
      out += QLatin1Char(',') + defaults.value(have);
    return out;
  }
  // Starts at the first item the line does not have yet. Item 0 is the line itself, and item 1
  // also supplies the "=" if the keyword is still bare: with three defaults "KEY" becomes "KEY=,"
  // followed by the second, a comma and the third.
  for (int i = have; i < defaults.size(); ++i) {
    if (i == 0) continue;
    if (i == 1)
      out += (hasEquals ? QStringLiteral(",") : QStringLiteral("=,")) + defaults[i];
    else
      out += QLatin1Char(',') + defaults[i];
  }
  return out;
}

// Parameter 0 is the keyword and the values count from 1. Moving on from the last value goes to
// the keyword of the next line, and moving back from a keyword goes to the last value of the line
// before. At either end of the script the result is false and the three outputs are left
// unchanged.
bool NeighbourParameter(const QStringList& lines, int line, int column, bool forward, int& selLine, int& selStart,
                        int& selLength) {
  if (line < 0 || line >= lines.size()) return false;
  const QString& text = lines[line];
  const auto countOf = [](const QString& t) { return CountCharTopLevel(t, QLatin1Char(',')) + 1; };
  const auto select = [&](int l, int n) {
    int start = 0, end = 0;
    ParameterSpan(lines[l], n, start, end);
    selLine = l;
    // ParameterSpan's positions count from 1 and include the end, whereas the selection wants a
    // start from 0 and a length. A span from 5 to 7 becomes start 4, length 3; the lower limit of
    // 0 covers an empty span.
    selStart = std::max(0, start - 1);
    selLength = std::max(0, end - start + 1);
    return true;
  };
  const int here = ParameterNumberAt(text, column + 1);
  // A line without "=" has just its keyword, so its last parameter is 0 and the next step leaves
  // the line. With "=", "KEY=a,b" has one comma and therefore 2 values.
  const int last = text.contains(QLatin1Char('=')) ? countOf(text) : 0;
  if (forward) {
    if (here < last) return select(line, here + 1);
    if (line + 1 < lines.size()) return select(line + 1, 0);
    return false;
  }
  if (here > 0) return select(line, here - 1);
  if (line > 0) {
    const QString& prev = lines[line - 1];
    return select(line - 1, prev.contains(QLatin1Char('=')) ? countOf(prev) : 0);
  }
  return false;
}

// Returns one mark per item in the same order, matched by the item's first character. The value is
// put in upper case but the items are not, so their letters must be capitals. An empty item is
// unchecked.
QList<bool> FlagsChecked(const QStringList& items, const QString& value) {
  // A font style's weight (":semibold") is no flag letter.
  const QString upper = UpperCase(FontStyleLetters(value));
  QList<bool> checked;
  for (const QString& item : items) checked.append(!item.isEmpty() && upper.contains(item[0]));
  return checked;
}

// Writes the chosen letters into the directive's flag parameter and fills in what is missing
// before it. The line comes back unchanged when the directive has no flags or when the parameter
// has no place of its own in it.
QString ApplyFlagsToLine(const QString& line, int row, const QString& letters) {
  const TKeyword_flags& flags = KeywordFlagsRow(row);
  if (flags.FlagSlot == 0) return line;
  TStringList items = SplitTopLevelCommas(line);
  const bool frame = FindAngleBracketItem(line, 2, 4) >= 0;
  // Turns the parameter's number, counted from 1, into an index in the split line. A frame takes
  // one item instead of four, so the rest stand 3 places earlier: parameter 10 is index 9 in a
  // plain line and 6 with a frame.
  const int d = ParamValueIndex(row, flags.FlagSlot) - 1 - (frame ? 3 : 0);
  if (d < 0) return line;
  const QStringList defaults = DirectiveDefaults(row);
  // The flags can be put at index d only when the items before it exist. The defaults are numbered
  // for the written-out position, so the 3 places saved by a frame are added back before looking
  // one up.
  while (items.Count() <= d) {
    const int k = items.Count() + (frame ? 3 : 0);
    items.Add(k < defaults.size() ? defaults[k] : QString());
  }
  if (d == 0) {
    // The first item also holds the keyword, which must survive; just the part after "=" is
    // replaced.
    const QString head = items[0];
    const qsizetype eq = head.indexOf(QLatin1Char('='));
    items.Put(0, (eq < 0 ? head : head.left(eq)) + QLatin1Char('=') + letters);
  } else {
    // The weight of a font style stays when its letters change.
    const QString old = items[d];
    const qsizetype colon = old.indexOf(QLatin1Char(':'));
    // With new letters "I", "B:semibold" becomes "I:semibold". A value with "|" is a sequence of
    // styles, where the text after the first colon is more than one weight, so it is replaced as a
    // whole.
    items.Put(d, colon >= 0 && !old.contains(QLatin1Char('|')) ? letters + old.mid(colon) : letters);
  }
  return ListToDirectiveLine(items);
}

// ---- Snippets ----

QString TSnippets::DefaultFileText() {
  // Written in the format Load reads: a letter, the caption up to the colon, then the snippet's
  // text. Lines without a colon continue the snippet above, so a continuation line with a colon
  // after its first character would start a new entry. The letters get the order numbers 1 to 6,
  // with "i" and "I" as separate entries.
  return QStringLiteral(
      "lLINK:LINK=data.xlsx\n"
      "tTEXT:FONT=Arial,12,,#000000\n"
      "TEXT=1-{(text)},[text],0,0,100%,100%\n"
      "hHTMLTEXT:HTMLFONT=font_#COUNTER1#_,Arial,12,,#000000\n"
      "HTMLTEXT=1-{(text)},[text],0,0,100%,100%,#FFFFFF,0,BE,100,font_#COUNTER1#_\n"
      "pIMAGE:IMAGE=1-{(img)},[img],0,0,100%,100%,0,PN\n"
      "iICON:ICON=,(_#COUNTERA#_),_#COUNTERA#_.png\n"
      "IICONS:ICONS=1-{(ico)},[ico],0,0,100%,100%,20%,20%,0,PN\n");
}

// Replaces all snippets filed before, but leaves Counters as they are, so names made by Expand go
// on counting after a reload.
void TSnippets::Load(const QString& text) {
  text_.fill(QString());
  caption_.fill(QString());
  order_.fill(0);
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList lines = normalized.split(QLatin1Char('\n'));
  // A final line break leaves an empty last piece, which would otherwise be added to the last
  // snippet as an extra line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int order = 0;
  int current = -1;
  for (const QString& line : lines) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // A colon in the first column has no letter before it, so such a line counts as a
    // continuation. Lines before the first filed entry are dropped, since current is still -1.
    if (colon > 0) {
      ++order;
      const int slot = SnippetSlot(line[0]);
      // An entry without a letter takes a number but files nothing; the
      // lines after it continue the last filed snippet.
      if (slot < 0) continue;
      // A letter used twice keeps its later entry, and with it the later order number; the earlier
      // number then belongs to no snippet.
      current = slot;
      caption_[slot] = line.mid(1, colon - 1);
      text_[slot] = line.mid(colon + 1);
      order_[slot] = order;
    } else if (current >= 0) {
      // Line breaks inside a snippet are written as CR LF, whichever kind the file had.
      text_[current] += QStringLiteral("\r\n") + line;
    }
  }
}

QString TSnippets::Snippet(QChar letter) const {
  const int slot = SnippetSlot(letter);
  return slot < 0 ? QString() : text_[slot];
}

QString TSnippets::Caption(QChar letter) const {
  const int slot = SnippetSlot(letter);
  return slot < 0 ? QString() : caption_[slot];
}

// 0 means no entry is filed under the letter; the first entry of the file has 1.
int TSnippets::Order(QChar letter) const {
  const int slot = SnippetSlot(letter);
  return slot < 0 ? 0 : order_[slot];
}

// Finds the snippet by the text Buttons gave its button, which is the letter when the entry has no
// caption. If several entries match, the last slot wins, and capitals come after small letters.
QString TSnippets::SnippetOfButton(const QString& caption) const {
  QString found;
  for (int slot = 0; slot < 52; ++slot) {
    if (order_[slot] == 0) continue;
    const QChar letter = slot < 26 ? QChar(u'a' + slot) : QChar(u'A' + slot - 26);
    if (caption_[slot] == caption || caption == QString(letter)) found = text_[slot];
  }
  return found;
}

QList<QPair<int, QString>> TSnippets::Buttons() const {
  QList<QPair<int, QString>> buttons;
  for (int slot = 0; slot < 52; ++slot) {
    // An order of 0 is an empty slot, and entries beyond the panel's rows get no button, though
    // Snippet still finds them by letter. Numbers can be missing from the result, so the row has
    // to be taken from the pair and not from the list index.
    if (order_[slot] < 1 || order_[slot] > kCustomRows) continue;
    const QChar letter = slot < 26 ? QChar(u'a' + slot) : QChar(u'A' + slot - 26);
    buttons.append({order_[slot], caption_[slot].isEmpty() ? QString(letter) : caption_[slot]});
  }
  std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return buttons;
}

// Not a pure text function: it raises Counters, so expanding the same snippet twice gives
// different names.
QString TSnippets::Expand(const QString& snippet) {
  static const char* const names[6] = {"_#COUNTER1#_", "_#COUNTER2#_", "_#COUNTER3#_",
                                       "_#COUNTERA#_", "_#COUNTERB#_", "_#COUNTERC#_"};
  QString text = snippet;
  for (int i = 0; i < 6; ++i) {
    const QString name = QString::fromLatin1(names[i]);
    if (!text.contains(name, Qt::CaseInsensitive)) continue;
    // A counter goes up once per call if its placeholder occurs, and every occurrence gets the
    // same value. That keeps the font name in an HTMLFONT line and in the HTMLTEXT line below it
    // equal.
    ++Counters[size_t(i)];
    const int n = Counters[size_t(i)];
    // The first three placeholders become numbers and the others letters, where 64 + 1 is "A".
    text.replace(name, i < 3 ? QString::number(n) : QString(QChar(64 + n)), Qt::CaseInsensitive);
  }
  return text;
}

// ---- Keys ----

QList<QPair<QString, QString>> ParseKeysFile(const QString& text) {
  // Reads lines of the form name,shortcut. Lines without a comma are skipped, and the first line
  // for a name counts, whatever its case.
  QList<QPair<QString, QString>> keys;
  QSet<QString> seen;
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  for (const QString& line : normalized.split(QLatin1Char('\n'))) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) continue;
    const QString name = UpperCase(line.left(comma));
    if (seen.contains(name)) continue;
    seen.insert(name);
    // Everything after the first comma belongs to the shortcut, so a shortcut that contains a
    // comma itself stays whole.
    keys.append({name, line.mid(comma + 1)});
  }
  return keys;
}

// Accepts two notations: Qt's portable text such as "Ctrl+S", tried first, and a decimal code with
// the key in the low byte and the modifiers in high bits. 16467 is 16384 + 83, which is Ctrl and
// "S". Anything else gives an empty sequence.
QKeySequence ShortcutFromText(const QString& text) {
  if (text.isEmpty()) return {};
  const QKeySequence parsed = QKeySequence::fromString(text, QKeySequence::PortableText);
  // Text that Qt can't read may still come back as a sequence holding Key_unknown, so a test for
  // emptiness alone would not let the decimal codes through.
  if (!parsed.isEmpty() && parsed[0].key() != Qt::Key_unknown) return parsed;
  bool ok = false;
  const int code = text.toInt(&ok);
  if (!ok || code <= 0 || code > 0xFFFF) return {};
  const int vk = code & 0xFF;
  int key = 0;
  // Qt's codes for digits and capital letters equal their character codes and can be taken over
  // directly. The function keys are a run of 24, so 0x70 gives F1 and 0x87 gives F24.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    key = vk;
  else if (vk >= 0x70 && vk <= 0x87)
    key = Qt::Key_F1 + (vk - 0x70);
  else {
    struct Pair {
      int vk;
      int key;
    };
    // These keys have Qt codes with no fixed distance from the numeric ones, so they are listed in
    // pairs. A code not listed leaves key at 0 and no shortcut is made, even if modifiers are set.
    static const Pair pairs[] = {{0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return},
                                 {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},  {0x21, Qt::Key_PageUp},
                                 {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},    {0x24, Qt::Key_Home},
                                 {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
                                 {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete}};
    for (const Pair& p : pairs)
      if (p.vk == vk) key = p.key;
  }
  if (key == 0) return {};
  int mods = 0;
  if (code & 8192) mods |= Qt::SHIFT;
  if (code & 16384) mods |= Qt::CTRL;
  if (code & 32768) mods |= Qt::ALT;
  return QKeySequence(key | mods);
}

// ---- Text tools ----

namespace {

QStringList SplitLines(const QString& text) {
  return text.split(QLatin1Char('\n'));
}

}  // namespace

// Existing indentation is removed first, so running it again on its own result changes nothing.
// With 2 spaces, an opener, a line, a middle, a line and a closer are indented by 0, 2, 0, 2 and
// 0.
QString IndentScript(const QString& text, int spaces) {
  QStringList lines = SplitLines(RemoveIndent(text));
  int level = 0;
  for (QString& line : lines) {
    QString key = UpperCase(line);
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('\t'));
    // Later groups win: "ENDIF" is a closer although it also starts with "END".
    int kind = 0;
    if (StartsWithAny(key, BlockOpeners, BLOCK_OPENER_COUNT)) kind = 1;
    if (StartsWithAny(key, BlockMiddles, BLOCK_MIDDLE_COUNT)) kind = 2;
    if (StartsWithAny(key, BlockClosers, BLOCK_CLOSER_COUNT)) kind = 3;
    // Closers and middles step back before their own indentation is written, to line up with their
    // opener. A middle then steps in again below for the lines that follow it.
    if (kind >= 2) --level;
    if (level > 0) line.prepend(QString(level * std::max(0, spaces), QLatin1Char(' ')));
    if (kind == 1 || kind == 2) ++level;
  }
  return lines.join(QLatin1Char('\n'));
}

QString RemoveIndent(const QString& text) {
  QStringList lines = SplitLines(text);
  for (QString& line : lines) line = Trim(line);
  return lines.join(QLatin1Char('\n'));
}

// Mixed case goes to capitals first: "Foo" becomes "FOO", then "foo", then "FOO" again.
QString ToggleCase(const QString& text) {
  return UpperCase(text) == text ? LowerCase(text) : UpperCase(text);
}

bool CommentByDirective(QStringList& lines, int caretLine, bool add, const QString& prefix,
                        const std::function<bool(const QString&)>& isCommentLine) {
  // Adds or removes comment marks on the lines that begin like the caret's line, compared without
  // regard to case or indentation. The result tells whether a line was changed; without "=" in the
  // caret's line there is no directive to go by.
  if (caretLine < 0 || caretLine >= lines.size()) return false;
  const QString caret = Trim(lines[caretLine]);
  const qsizetype eq = caret.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  // On a commented line the key includes the comment mark, so removing finds the lines commented
  // in the same way. When the caret is on a line that is no comment, removing changes nothing.
  const QString key = UpperCase(caret.left(eq));
  bool changed = false;
  for (QString& line : lines) {
    if (!UpperCase(Trim(line)).startsWith(key)) continue;
    if (add) {
      line.prepend(prefix);
      changed = true;
    } else if (isCommentLine(line)) {
      line.remove(0, 1);
      changed = true;
    }
  }
  return changed;
}

// Rewrites FONT and TEXT lines for HTML text and passes other lines through. In FONT the style
// letters also hold settings that HTMLTEXT takes as flags, and in TEXT the alignment stands where
// HTML text has it in the font and margins lines. The loop therefore carries the last FONT's name,
// flags and line numbers along to the TEXT lines below it.
QStringList ConvertTextToHtmlText(const QStringList& input) {
  QStringList lines = input;
  int counter = 0;
  QString fontName, styles, background;
  bool flagV = false, flagF = false, flagT = false;
  int fontLine = -1, marginsLine = -1;
  bool fontAligned = true, marginsAligned = true;
  QString hAlign, vAlign;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = UpperCase(Trim(line.left(eq)));
    const QStringList v = line.mid(eq + 1).split(QLatin1Char(','));
    // A FONT needs family, size, style and colour to be converted; a shorter one stays as it is
    // and takes no number.
    if (key == QLatin1String("FONT") && v.size() > 3) {
      ++counter;
      fontName = QStringLiteral("font") + QString::number(counter);
      const QString style = UpperCase(v[2]);
      styles.clear();
      // Going through the letters in a fixed order drops the others and any repeats: "VIB" leaves
      // "BI".
      for (QChar c : {u'B', u'I', u'U', u'S'})
        if (style.contains(c)) styles += c;
      flagV = style.contains(QLatin1Char('V'));
      flagF = style.contains(QLatin1Char('F'));
      flagT = style.contains(QLatin1Char('T'));
      lines[i] = QStringLiteral("HTMLFONT=") + fontName + QLatin1Char(',') + v[0] + QLatin1Char(',') + v[1] +
                 QLatin1Char(',') + styles + QLatin1Char(',') + v[3];
      // One line becomes two. The extra step of i below passes over the new line, and the
      // remembered line numbers stay right because later insertions happen further down.
      lines.insert(i + 1, QStringLiteral("HTMLMARGINS=") + fontName + QStringLiteral(",0,0,0,0"));
      fontLine = i;
      marginsLine = i + 1;
      // The alignment is known only once a TEXT uses the font, so both new lines stay open until
      // then.
      fontAligned = marginsAligned = false;
      if (v.size() > 4) background = v[4];
      ++i;
      continue;
    }
    if (key != QLatin1String("TEXT")) continue;
    int at = 0;  // first item after the position
    QString head;
    // A frame fills the position with one item, so three items make up the head; otherwise it
    // takes range, text and four position values. A TEXT with fewer items has no complete position
    // and is left unconverted.
    if (v.size() > 2 && IsAngleBracketed(Trim(v[2]))) {
      head = v[0] + QLatin1Char(',') + QuoteIfNeeded(v[1]) + QLatin1Char(',') + v[2];
      at = 3;
    } else if (v.size() > 5) {
      head = v[0] + QLatin1Char(',') + QuoteIfNeeded(v[1]) + QLatin1Char(',') + v[2] + QLatin1Char(',') + v[3] +
             QLatin1Char(',') + v[4] + QLatin1Char(',') + v[5];
      at = 6;
    } else {
      continue;
    }
    const auto item = [&](int k) { return k < v.size() ? UpperCase(Trim(v[k])) : QString(); };
    // A missing alignment counts as centred, here and for the vertical one below.
    if (v.size() <= at)
      hAlign = QStringLiteral("CENTER");
    else if (item(at) == QLatin1String("LEFT") || item(at) == QLatin1String("CENTER") ||
             item(at) == QLatin1String("RIGHT"))
      hAlign = item(at);
    // The variants with WW and WORDWRAP differ in wrapping, which the result does not express, so
    // they fall together with the plain top, centre and bottom.
    const QString va = item(at + 1);
    if (v.size() <= at + 1)
      vAlign = QStringLiteral("CENTER");
    else if (va == QLatin1String("TOP") || va == QLatin1String("WORDWRAP") || va == QLatin1String("WWTOP"))
      vAlign = QStringLiteral("TOP");
    else if (va == QLatin1String("CENTER") || va == QLatin1String("WWCENTER"))
      vAlign = QStringLiteral("CENTER");
    else if (va == QLatin1String("BOTTOM") || va == QLatin1String("WWBOTTOM"))
      vAlign = QStringLiteral("BOTTOM");
    const QString angle = v.size() > at + 2 ? v[at + 2] : QStringLiteral("0");
    const QString lastValue = v.size() > at + 3 ? v[at + 3] : QStringLiteral("100");
    // "E" is given to every converted text. The style letters V, F and T of the last FONT add R, F
    // and B: after FONT=Arial,12,BV,#000000 a TEXT that ends with its position gets the tail
    // ,#FFFFFF,0,ER,100,font1.
    QString flags = QStringLiteral("E");
    if (flagV) flags += QLatin1Char('R');
    if (flagF) flags += QLatin1Char('F');
    if (flagT) flags += QLatin1Char('B');
    QString out = QStringLiteral("HTMLTEXT=") + head + QLatin1Char(',') +
                  (background.isEmpty() ? QStringLiteral("#FFFFFF") : background) + QLatin1Char(',') + angle +
                  QLatin1Char(',') + flags + QLatin1Char(',') + lastValue;
    if (!fontName.isEmpty()) out += QLatin1Char(',') + fontName;
    lines[i] = out;
    // The first TEXT after a FONT settles the alignment for the font, and the flags stop later
    // ones from appending a second value to the same lines.
    if (fontLine >= 0 && !fontAligned) {
      lines[fontLine] += QLatin1Char(',') + hAlign;
      fontAligned = true;
    }
    if (marginsLine >= 0 && !marginsAligned) {
      lines[marginsLine] += QLatin1Char(',') + vAlign;
      marginsAligned = true;
    }
  }
  return lines;
}

// The quotation marks are part of the text, since without them its commas would split it into
// several parameters.
QString LoremIpsumText() {
  return QStringLiteral(
      "\"Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
      "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
      "ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat "
      "nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit "
      "anim id est laborum.\"");
}

QString MissingLabelsText(const QStringList& names) {
  QString text;
  for (QString name : names) {
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
    const QString lower = LowerCase(name);
    QStringList values;
    for (int i = 1; i <= 10; ++i) values.append(lower + QString::number(i));
    text += QLatin1Char('[') + lower + QStringLiteral("]=") + values.join(QLatin1Char('|')) + QLatin1Char('\n');
  }
  return text;
}

QString MissingFontsText(const QStringList& fonts) {
  QString text;
  for (const QString& font : fonts) text += QStringLiteral("FONTCHANGE=") + font + QStringLiteral(",Arial\n");
  return text;
}

// The files become one sequence joined with "|", on a line of its own between the quotes. An empty
// folder name would leave the label without a name, so "folder" is used.
QString FolderLabelText(const QString& folderName, const QStringList& files) {
  return QStringLiteral("{[") + (folderName.isEmpty() ? QStringLiteral("folder") : folderName) +
         QStringLiteral("]=\"\n") + files.join(QLatin1Char('|')) + QStringLiteral("\n\"}");
}

bool CycleFontInLine(QString& line, int column, const QStringList& fonts, bool forward) {
  if (fonts.isEmpty()) return false;
  column = std::clamp(column, 0, int(line.size()));
  int start = 1;  // column 2 when nothing stands before it
  for (int i = column - 1; i >= 0; --i)
    if (line[i] == QLatin1Char('=') || line[i] == QLatin1Char(',')) {
      start = i + 1;
      break;
    }
  // The search starts at the caret, so a caret just before a comma still belongs to the name on
  // its left.
  qsizetype end = line.indexOf(QLatin1Char(','), column);
  if (end < 0) end = line.size();
  // Happens on an empty line, where the start is assumed at 1 but the end is 0.
  if (end < start) return false;
  const QString name = line.mid(start, end - start);
  int index = -1;
  for (int i = 0; i < fonts.size() && index < 0; ++i)
    if (SameText(fonts[i], name)) index = i;
  if (index < 0) return false;
  const int n = int(fonts.size());
  // Going back adds n - 1 instead of subtracting 1, which keeps the remainder from going negative:
  // with 3 fonts, index 0 goes back to (0 + 2) % 3 = 2.
  line.replace(start, end - start, fonts[(index + (forward ? 1 : n - 1)) % n]);
  return true;
}

QString ImageEncodingText(const QString& fileName, const QStringList& base64Lines) {
  return (QStringList{QStringLiteral("IMAGEENC=") + fileName} + base64Lines +
          QStringList{QStringLiteral("ENDIMAGEENC")})
      .join(QLatin1Char('\n'));
}

// ---- Insert pickers ----

QString FontDefinitionText(bool html, int htmlCounter, const QString& family, int size, bool bold, bool italic,
                           bool underline, bool strikeOut, const QString& color) {
  // The family is quoted and the style letters come in the fixed order B, I, U, S. For HTML with
  // counter 2, bold and italic give HTMLFONT=font2,"Arial",12,BI,#000000; without HTML the counter
  // is not used.
  QString styles;
  if (bold) styles += QLatin1Char('B');
  if (italic) styles += QLatin1Char('I');
  if (underline) styles += QLatin1Char('U');
  if (strikeOut) styles += QLatin1Char('S');
  const QString tail = QLatin1Char('"') + family + QStringLiteral("\",") + QString::number(size) + QLatin1Char(',') +
                       styles + QLatin1Char(',') + color;
  return html ? QStringLiteral("HTMLFONT=font") + QString::number(htmlCounter) + QLatin1Char(',') + tail
              : QStringLiteral("FONT=") + tail;
}

QString IconLinesFromLabel(const QString& value, int width) {
  // A width of 0 would keep the loop below from moving on.
  width = std::max(width, 1);
  const TStringListD items = SplitSequence(value);
  QStringList pieces;
  QSet<QString> seen;
  for (int i = 0; i < items.Count(); ++i) {
    const QString item = items[i];
    // Cuts an item into keys of equal length, the last of which may be shorter: "ABC" with width 2
    // gives "AB" and "C". Each different key gets one ICON line, with a picture file of the same
    // name.
    for (qsizetype at = 0; at < item.size(); at += width) {
      const QString piece = Trim(item.mid(at, width));
      if (piece.isEmpty() || seen.contains(piece)) continue;
      seen.insert(piece);
      pieces.append(piece);
    }
  }
  std::sort(pieces.begin(), pieces.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  QString text;
  for (const QString& p : pieces)
    text += QStringLiteral("ICON=,") + p + QLatin1Char(',') + p + QStringLiteral(".png\r\n");
  return text;
}

// Collects the keys that stand between the two markers, in order of first appearance, and makes
// one HTMLIMAGE line for each. Without a marker there is nothing to search for, and the result is
// empty.
QString HtmlImageLinesFromLabel(const QString& value, const QString& start, const QString& end, const QString& width,
                                const QString& height, const QString& flags) {
  if (start.isEmpty() || end.isEmpty()) return QString();
  QString rest = value;
  QStringList keys;
  // Each pass removes every occurrence of the key it found, so the loop ends
  // after at most as many passes as the value has characters.
  for (;;) {
    const qsizetype a = rest.indexOf(start);
    if (a < 0) break;
    const qsizetype b = rest.indexOf(end, a + start.size());
    if (b < 0) break;
    const QString key = rest.mid(a + start.size(), b - a - start.size());
    keys.append(key);
    // Removing all occurrences regardless of case keeps a key from being listed twice: in "(a) x
    // (b) (A)" the first pass takes out both (a) and (A), leaving the keys a and b.
    rest.remove(start + key + end, Qt::CaseInsensitive);
  }
  QString text;
  for (const QString& k : keys)
    text += QStringLiteral("HTMLIMAGE=,") + start + k + end + QLatin1Char(',') + k + QStringLiteral(".png,") + width +
            QLatin1Char(',') + height + QLatin1Char(',') + flags + QStringLiteral("\r\n");
  return text;
}

// Shortens the path only for a file directly in the work folder: with "/d", "/d/a.png" becomes
// "a.png" but "/d/s/a.png" stays whole. The folders must match exactly and use "/" as separator.
QString FileNameForScript(const QString& file, const QString& workFolder) {
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  QString folder = workFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (slash >= 0 && file.left(slash + 1) == folder) return file.mid(slash + 1);
  return file;
}

// ---- Log ----

bool ParseLogLineTarget(const QString& logLine, int& line, QString& word) {
  // Reads a log line that begins with a line number and a colon, such as "12: unknown label
  // <name>", which gives 12 and "name". The word is empty when no angle brackets follow. The
  // outputs count only when the result is true, since line is written before the number has been
  // checked.
  const qsizetype colon = logLine.indexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  bool ok = false;
  line = Trim(logLine.left(colon)).toInt(&ok);
  if (!ok) return false;
  word.clear();
  const qsizetype open = logLine.indexOf(QLatin1Char('<'));
  const qsizetype close = logLine.indexOf(QLatin1Char('>'));
  if (open >= 0 && close > open) word = logLine.mid(open + 1, close - open - 1);
  return true;
}

// ---- Contextual hints ----

QString ContextHintText(int n) {
  // Hints are numbered from 1 although the table starts at 0; a number outside the range gives an
  // empty string.
  if (n < 1 || n > CONTEXT_HINT_COUNT) return QString();
  // The hints name the commands as the menus do.
  static const std::pair<const char*, const char*> kMenuNames[] = {
      {"the \"Save images\" button", "the command Output > Save Card Images..."},
      {"the \"PDF\" button", "the command Output > Create PDF..."},
      {"the \"GIFa\" button", "the command Output > Create Animated GIF..."},
      {"press the \"New\" button", "choose File > New Deck"},
      {"the path for the Chrome executable in the Config", "the Chromium program of Tools > Configuration..."},
      {"in Windows it is better", "it is better"},
      {"the Explorer engine is used", "the Chromium page engine is used"},
      {"with the Explorer engine", "with the Chromium page engine"},
  };
  QString text = VocabText(BuildHints[n - 1]);
  for (const auto& [from, to] : kMenuNames) text.replace(QLatin1String(from), QLatin1String(to));
  return QStringLiteral("<b>Hint:</b> ") + text;
}

// Character i stands for hint i + 1. A log shorter than the number of hints leaves the rest
// unseen, and surplus characters are ignored, so logs of another length can still be read.
std::array<bool, CONTEXT_HINT_COUNT> ParseHintsLog(const QString& text) {
  std::array<bool, CONTEXT_HINT_COUNT> seen{};
  for (int i = 0; i < CONTEXT_HINT_COUNT && i < text.size(); ++i) seen[size_t(i)] = text[i] == QLatin1Char('1');
  return seen;
}

// Writes one digit per hint, in the order ParseHintsLog reads them.
QString FormatHintsLog(const std::array<bool, CONTEXT_HINT_COUNT>& seen) {
  QString text;
  for (bool s : seen) text += s ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

// ---- Fuzz entries ----

int FuzzShortcutsFile(const uint8_t* data, size_t size) {
  // Takes the bytes through the whole path of a snippet: load, list the buttons, find each
  // button's text and expand it. The results are dropped, as the run itself is the test.
  TSnippets snippets;
  snippets.Load(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (const auto& button : snippets.Buttons()) snippets.Expand(snippets.SnippetOfButton(button.second));
  return 0;
}

// Parses the bytes as a keys file and converts each shortcut found, which also reaches the numeric
// notation.
int FuzzKeysFile(const uint8_t* data, size_t size) {
  for (const auto& key : ParseKeysFile(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))))
    ShortcutFromText(key.second);
  return 0;
}
