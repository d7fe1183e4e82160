#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The script editor's tokenizer: a general keyword highlighter that cuts one
// line of text into tokens (comments, keywords, identifiers, numbers,
// strings, symbols, blanks) and says what is still open at the end of the
// line (a block comment or a string), so that the next line starts in that
// state. It knows nothing of widgets; TScriptHighlighter paints its tokens.

// Token kinds, numbered as the editor protocol reports them.
enum class TtkTokenKind {
  tkComment = 0,
  tkIdentifier = 1,
  tkKey = 2,
  tkNull = 3,  // the end of the line text
  tkNumber = 4,
  tkPreprocessor = 5,
  tkSpace = 6,
  tkString = 7,
  tkSymbol = 8,
  tkUnknown = 9,
};

// What is open at the end of a line.
enum TRangeState {
  rsAnsi = 1,     // inside "(*" ... "*)"
  rsPasStyle = 2, // inside "{" ... "}"
  rsCStyle = 3,   // inside "/*" ... "*/"
  rsString = 4,   // inside a string (only with StringMultiLine)
  rsUnKnown = 5,  // nothing open
};

// Block comments open with "(*", "{" or "/*"; csAsmStyle and csBasStyle let
// the apostrophe and semicolon switches open line comments; csCPPStyle is "//".
enum TCommentStyle {
  csAnsiStyle = 1 << 0,
  csPasStyle = 1 << 1,
  csCStyle = 1 << 2,
  csAsmStyle = 1 << 3,
  csBasStyle = 1 << 4,
  csCPPStyle = 1 << 5,
};
using TCommentStyles = int;

enum class TStringDelim { sdSingleQuote, sdDoubleQuote, sdSingleAndDoubleQuote };

struct TSynToken {
  int Start = 0;  // 0-based column
  int Length = 0;
  TtkTokenKind Kind = TtkTokenKind::tkUnknown;

  bool operator==(const TSynToken&) const = default;
};

class TSynGeneralSyn {
 public:
  static const QString DefaultIdentifierChars;

  TSynGeneralSyn();

  // The keywords, upper-cased, sorted and without duplicates. Words are
  // recognised whatever their a-z case.
  void SetKeyWords(const QStringList& words);
  void AddKeyWord(const QString& word);
  const QStringList& KeyWords() const { return keyWords_; }
  bool IsKeyword(const QString& text) const;

  TCommentStyles Comments = 0;
  bool DetectPreprocessor = false;
  bool StringMultiLine = false;
  TStringDelim StringDelim = TStringDelim::sdSingleQuote;
  void SetIdentifierChars(const QString& chars) { identifierChars_ = chars; }
  const QString& IdentifierChars() const { return identifierChars_; }
  bool IsIdentChar(QChar c) const { return identifierChars_.contains(c); }

  // An apostrophe or a semicolon that begins a token opens a comment that
  // runs to the end of the line (with csAsmStyle or csBasStyle in Comments).
  void SetApostropheComment(bool on) { apostropheComment_ = on; }
  void SetSemicolonComment(bool on) { semicolonComment_ = on; }
  bool ApostropheComment() const { return apostropheComment_; }
  bool SemicolonComment() const { return semicolonComment_; }

  // The tokens of one line, in order and without gaps; the end of the line
  // gives no token. `state` is the state at the end of the previous line
  // (InitialState() for the first line) and receives the state at the end
  // of this one.
  QList<TSynToken> TokenizeLine(const QString& line, int& state) const;

  // A line state packs the range (TRangeState) and, inside a string that
  // continues on the next line, the delimiter that will close it.
  static int InitialState() { return rsUnKnown; }
  static int RangeOf(int state) { return state & 0xFF; }
  static int MakeState(int range, QChar delimiter) { return range | (int(delimiter.unicode()) << 8); }

 private:
  QStringList keyWords_;
  QString identifierChars_;
  bool apostropheComment_ = false;
  bool semicolonComment_ = false;
};

// The configuration of the script editor's instance: line comments by the
// comment style of the settings (0 apostrophe, 1 semicolon, 2 custom, which
// the highlighter does not mark), double-quoted strings that end with their
// line, words that may hold "#", "%", ".", digits and "\", and as keywords
// the directive names, the function names and the parameter words.
void ConfigureScriptSyntax(TSynGeneralSyn& syntax, int commentStyle);
void ApplyCommentStyle(TSynGeneralSyn& syntax, int commentStyle);
// The parameter words that the script editor marks as keywords, in feeding order.
const QStringList& ScriptParameterWords();
