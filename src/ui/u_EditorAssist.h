#pragma once

#include <QKeySequence>
#include <cstddef>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The text side of the script editor's assistance: what the caret line is
// (its directive or function and the parameter under the caret), line and
// name completion, snippets and key files, and the text tools. Everything
// here works on plain text with 0-based columns and lines, so the rules hold
// whatever widget shows the script; the main window moves the results in and
// out of its editors.

// ---- Identifying a line ----

// The directive row (1..KEYWORD_COUNT) named by the text before the first
// "=" (the whole line without one), trimmed and compared exactly, case
// included; 0 for a comment line or no directive.
int FindDirectiveIndex(const QString& line, bool isCommentLine);
// The function row (1..FUNCTION_COUNT) named between the first "=" and the
// first "(" (upper-cased); 0 for a comment line, a line without "=" or no
// function.
int FindFunctionIndex(const QString& line, bool isCommentLine);

// ---- Syntax hint ----

struct TSyntaxHint {
  int Row = 0;       // directive row, 0 when the line is no directive
  int Function = 0;  // function row when the line holds a function instead
  int First = -1;    // bold parameters First..Last (0-based items after "=")
  int Last = -1;
  QString Text;  // the syntax text, empty when there is nothing to show
  bool Visible() const { return !Text.isEmpty(); }
};

// The hint of the caret line (the caller upper-cases nothing: the line is
// upper-cased here, as the hint bar wants it). `column` is the caret's
// 0-based column.
TSyntaxHint SyntaxHintOfLine(const QString& line, int column, bool isCommentLine);
// The hint as rich text: the part up to "=" plain, the items after it joined
// by ", ", items First..Last bold, the optional part (from "{") italic. With
// first = -1 a function syntax: the braced part italic, without braces.
QString FormatDirectiveHint(const QString& text, int first, int last);
// The plain text of the bold items of a formatted hint's source: what the
// caret stands on ("" when nothing is bold).
QString BoldHintItems(const QString& text, int first, int last);

// ---- Data preview ----

// The token around the caret that the preview looks at: from after the
// nearest '"', ',', '=' or '|' (or from a '[' included) on the left, to
// before the next such character (or through a ']') on the right; trimmed.
QString PreviewToken(const QString& line, int column);

// ---- Line colours and brackets ----

// The line with its leading blanks removed, then every blank, upper-cased:
// what highlighted-line records and block words are compared with.
QString LineKey(const QString& line);
// True when the line key starts with one of the block words (IF, ELSE, FOR, ...).
bool IsStructureLine(const QString& line);
// The position (0-based) of the bracket of the pairs (), [], {} that
// matches the one at `pos`; -1 when there is no bracket there or no partner.
int MatchingBracket(const QString& text, int pos);

// ---- Completion ----

// Line completion: the nearest line above `lineIndex` that starts with the
// whole caret line (a-z case ignored). -1 when the line is empty or none does.
int FindCompletionLine(const QStringList& lines, int lineIndex);

enum class TAutoMode { None, Label, Frame, Name };
struct TAutoScan {
  TAutoMode Mode = TAutoMode::None;
  int Start = -1;          // 0-based column where the replaced prefix starts
  QString Prefix;          // upper-cased, with its "[" or "<"
  bool Functions = false;  // Name mode: a function name after "=", else a directive
};
// Scans left from the caret for "[" (labels) or "<" (frames); without one,
// the word of letters, digits and "_" before the caret names a directive
// (before the line's "=") or a function (after it).
TAutoScan ScanAutocomplete(const QString& line, int column);
// Entries "name<TAB>value" for labels or frames whose upper-cased name starts
// with the prefix, sorted; every label when none matched. Values longer
// than 32 characters end in "...".
QStringList LabelEntries(const QStringList& names, const QStringList& values, const QString& prefix);
// Adds the labels that the script's lines define ("[name]=value", the name
// upper-cased in its brackets as the deck keeps it, the value as written)
// and that `names` lacks
// (compared ignoring case).
void AddScriptLabels(const QStringList& lines, QStringList& names, QStringList& values);
// Directive names (keyword part) or function names containing the word:
// those starting with it first, then the others, each group sorted; each as
// "NAME<TAB>syntax".
QStringList NameEntries(const QString& word, bool functions);
// The text an entry inserts: up to its first tab.
QString EntryInsertText(const QString& entry);
// Values for the parameter under the caret, each "value<TAB>meaning", that
// replace the parameter's text from Start (0-based column) to the caret: a
// FONT size per card ("10|12|14") and a family list with fallbacks, a turn
// about a named point of the box for an angle ("90@TL"), the flag letters
// the flags parameter lacks, and the empty width and height of IMAGE and
// VECTOR (the picture at its own size). No entries for other parameters.
struct TValueEntries {
  int Start = -1;
  QStringList Entries;
};
TValueEntries ValueEntries(const QString& line, int column);

// Parameter completion: the line with one more (or every missing) parameter
// of the directive's defaults appended; unchanged when none is missing.
QString CompleteParameters(const QString& line, int row, bool all);

// Ctrl+Tab / Ctrl+Shift+Tab: the selection (0-based start and length in the
// whole text) of the neighbouring parameter; false when there is none.
bool NeighbourParameter(const QStringList& lines, int line, int column, bool forward, int& selLine, int& selStart,
                        int& selLength);

// ---- Flags ----

// The flag letters of a value checked among the "L) help" items; a font
// style's ":" weight is not read as letters.
QList<bool> FlagsChecked(const QStringList& items, const QString& value);
// The directive line with its flags parameter set to the letters; a short
// line is padded with the directive's defaults first. A frame in angle
// brackets among items 2 to 4 stands for the four position values. A font
// style's ":" weight is kept.
QString ApplyFlagsToLine(const QString& line, int row, const QString& letters);

// ---- Snippets ("shortcuts.txt") ----

class TSnippets {
 public:
  static QString DefaultFileText();
  void Load(const QString& text);
  // The snippet of a letter: lower case a..z or upper case A..Z; "" when none.
  QString Snippet(QChar letter) const;
  QString Caption(QChar letter) const;
  int Order(QChar letter) const;  // 0 when the letter has no entry
  // The snippet a custom button with this caption inserts (lower first, the last match wins).
  QString SnippetOfButton(const QString& caption) const;
  // The snippets with an order number 1..22 as (order, caption) for the custom panel.
  QList<QPair<int, QString>> Buttons() const;
  // Replaces the numbering placeholders, raising each used counter once.
  QString Expand(const QString& snippet);
  std::array<int, 6> Counters{};

 private:
  std::array<QString, 52> text_;
  std::array<QString, 52> caption_;
  std::array<int, 52> order_{};
};

// ---- Keys ("keys.txt") ----

// Name (upper-cased) to shortcut text, first occurrence of each; lines without "," skipped.
QList<QPair<QString, QString>> ParseKeysFile(const QString& text);
// A shortcut text in portable notation, else an integer shortcut code
// (key code + 8192 Shift + 16384 Ctrl + 32768 Alt); empty when neither.
QKeySequence ShortcutFromText(const QString& text);

// ---- Text tools ----

// Re-indents every line by its block level, `spaces` blanks per level.
QString IndentScript(const QString& text, int spaces);
// Every line trimmed on both sides.
QString RemoveIndent(const QString& text);
// Upper case unless it already is, then lower case (a-z only).
QString ToggleCase(const QString& text);
// Comments ("add") or uncomments every line whose trimmed text starts with
// the caret line's keyword and "="; false when nothing changed.
bool CommentByDirective(QStringList& lines, int caretLine, bool add, const QString& prefix,
                        const std::function<bool(const QString&)>& isCommentLine);
// FONT/TEXT lines rewritten as HTMLFONT, HTMLMARGINS and HTMLTEXT lines.
QStringList ConvertTextToHtmlText(const QStringList& lines);
QString LoremIpsumText();
QString MissingLabelsText(const QStringList& names);  // names with or without brackets
QString MissingFontsText(const QStringList& fonts);
// "{[name]=" + quote, the files joined by "|", quote "}".
QString FolderLabelText(const QString& folderName, const QStringList& files);

// The font name around the caret replaced by the next (or previous) of the
// installed fonts, wrapping; false when the name is no installed font. The
// name runs from after the nearest "=" or "," left of the caret to before
// the nearest "," at or right of it.
bool CycleFontInLine(QString& line, int column, const QStringList& fonts, bool forward);
// "IMAGEENC=" + name, the Base64 lines and "ENDIMAGEENC", one per line.
QString ImageEncodingText(const QString& fileName, const QStringList& base64Lines);

// ---- Insert pickers ----

// 'FONT="name",size,styles,#RRGGBB' (html: 'HTMLFONT=fontN,"name",...');
// style letters B, I, U, S in this order.
QString FontDefinitionText(bool html, int htmlCounter, const QString& family, int size, bool bold, bool italic,
                           bool underline, bool strikeOut, const QString& color);
// ICON lines for the label value's "|" items cut into pieces of `width`
// characters (1 when below 1): one line per distinct piece, sorted.
QString IconLinesFromLabel(const QString& value, int width);
// HTMLIMAGE lines for the keys between the start and end delimiters found
// in the value, in order of first appearance, each once.
QString HtmlImageLinesFromLabel(const QString& value, const QString& start, const QString& end, const QString& width,
                                const QString& height, const QString& flags);
// A chosen file as a script writes it: its bare name when it lies in the
// deck's folder, else the whole path.
QString FileNameForScript(const QString& file, const QString& workFolder);

// ---- Log ----

// The line and word a log line points at: "n: ... <word> ...". False when
// the line does not start with a number and ":".
bool ParseLogLineTarget(const QString& logLine, int& line, QString& word);

// ---- Contextual hints ----

inline constexpr int CONTEXT_HINT_COUNT = 20;
// "<b>Hint:</b> " and the text of hint n (1..20); empty outside.
QString ContextHintText(int n);
// Seen flags from the "hints_log" text and back.
std::array<bool, CONTEXT_HINT_COUNT> ParseHintsLog(const QString& text);
QString FormatHintsLog(const std::array<bool, CONTEXT_HINT_COUNT>& seen);

// Fuzz entries for the two editor files read from the data folder.
int FuzzShortcutsFile(const uint8_t* data, size_t size);
int FuzzKeysFile(const uint8_t* data, size_t size);
