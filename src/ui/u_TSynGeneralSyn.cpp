/*
 * Turns text into typed tokens one line at a time and carries what is still open over to the next
 * line. TokenizeLine unpacks the caller's state into a TScanner, calls Next until the line is used
 * up, and packs the closing state back into the same variable. Lines therefore have to be fed in
 * order, each with the state its predecessor left. In the scanner range_ decides which routine
 * runs next, and the routines share run_, range_ and delim_. Keywords sit in a sorted upper-case
 * list, and ConfigureScriptSyntax sets an instance up for the script language.
 */
#include "ui/u_TSynGeneralSyn.h"

#include <algorithm>

#include "foundation/u_Const.h"
#include "foundation/u_StrCase.h"

const QString TSynGeneralSyn::DefaultIdentifierChars =
    QStringLiteral("_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

TSynGeneralSyn::TSynGeneralSyn() : identifierChars_(DefaultIdentifierChars) {}

// Sorting has to come before unique, which drops only neighbouring equals, and IsKeyword's binary
// search depends on it. Earlier words, also those from AddKeyWord, are lost.
void TSynGeneralSyn::SetKeyWords(const QStringList& words) {
  keyWords_.clear();
  for (const QString& w : words) keyWords_.append(UpperCase(w));
  std::sort(keyWords_.begin(), keyWords_.end());
  keyWords_.erase(std::unique(keyWords_.begin(), keyWords_.end()), keyWords_.end());
}

// lower_bound gives the place where the word is or belongs, so one search finds both a duplicate
// and the insertion point that keeps the list sorted.
void TSynGeneralSyn::AddKeyWord(const QString& word) {
  const QString w = UpperCase(word);
  const auto at = std::lower_bound(keyWords_.begin(), keyWords_.end(), w);
  if (at != keyWords_.end() && *at == w) return;
  keyWords_.insert(at, w);
}

bool TSynGeneralSyn::IsKeyword(const QString& text) const {
  return std::binary_search(keyWords_.cbegin(), keyWords_.cend(), UpperCase(text));
}

namespace {

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool IsDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}

// One pass over one line: each Next() takes one token from the run position.
class TScanner {
 public:
  // Unpacks a state made by MakeState. An open double-quoted string is 4 | (34 << 8) = 8708: the
  // low byte gives 4, rsString, and the shift gives 34, the quote. A low byte outside 1 to 5 is
  // read as nothing open.
  TScanner(const TSynGeneralSyn& syn, const QString& line, int state) : syn_(syn), line_(line) {
    range_ = TSynGeneralSyn::RangeOf(state);
    if (range_ < rsAnsi || range_ > rsUnKnown) range_ = rsUnKnown;
    if (range_ == rsString) delim_ = QChar(char16_t(uint(state) >> 8));
  }

  // True one step past the end, not at it: with 3 characters Next also runs at position 3, where
  // it reads the closing zero. TokenizeLine drops that token.
  bool Eol() const { return run_ > line_.size(); }
  int TokenPos() const { return tokenPos_; }
  int Run() const { return run_; }
  TtkTokenKind Kind() const { return kind_; }
  int State() const { return TSynGeneralSyn::MakeState(range_, range_ == rsString ? delim_ : QChar()); }

  void Next() {
    tokenPos_ = run_;
    switch (range_) {
      case rsAnsi:
        ContinueComment(QStringLiteral("*)"));
        break;
      case rsPasStyle:
        ContinueComment(QStringLiteral("}"));
        break;
      case rsCStyle:
        ContinueComment(QStringLiteral("*/"));
        break;
      case rsString:
        ContinueString();
        break;
      default:
        NextOutside();
        break;
    }
    // Every token takes at least one character, whatever the settings.
    if (run_ == tokenPos_) ++run_;
  }

 private:
  // The line text ends with a zero character, as the editor hands it over.
  QChar At(int i) const { return i >= 0 && i < line_.size() ? line_[i] : QChar(); }
  // A line break within the text also stops block comment and string scans; LineBreakOrNull then
  // makes it a token of its own.
  bool IsLineEnd(int i) const {
    const char16_t u = At(i).unicode();
    return u == 0 || u == 10 || u == 13;
  }
  bool IsStringDelim(QChar c) const {
    switch (syn_.StringDelim) {
      case TStringDelim::sdSingleQuote:
        return c == QLatin1Char('\'');
      case TStringDelim::sdDoubleQuote:
        return c == QLatin1Char('"');
      case TStringDelim::sdSingleAndDoubleQuote:
        break;
    }
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
  }
  bool Has(int style) const { return (syn_.Comments & style) != 0; }

  // Zero, line feed and carriage return tokens, shared by every state.
  bool LineBreakOrNull() {
    // When this returns false, run_ and kind_ are untouched and the caller goes on with its own
    // token. A carriage return and the line feed after it form one token.
    switch (At(run_).unicode()) {
      case 0:
        kind_ = TtkTokenKind::tkNull;
        ++run_;
        return true;
      case 10:
        kind_ = TtkTokenKind::tkSpace;
        ++run_;
        return true;
      case 13:
        kind_ = TtkTokenKind::tkSpace;
        ++run_;
        if (At(run_).unicode() == 10) ++run_;
        return true;
      default:
        return false;
    }
  }

  // Scans a block comment up to and including its closer, or to the end of
  // the line, where the comment stays open.
  void ScanBlockComment(const QString& closer) {
    // If the line ends first, range_ stays as it is, which is how an open comment reaches State()
    // and the next line.
    while (!IsLineEnd(run_)) {
      if (QStringView(line_).mid(run_).startsWith(closer)) {
        run_ += closer.size();
        range_ = rsUnKnown;
        return;
      }
      ++run_;
    }
  }

  void ContinueComment(const QString& closer) {
    if (LineBreakOrNull()) return;
    kind_ = TtkTokenKind::tkComment;
    ScanBlockComment(closer);
  }

  // The opener is skipped before the closer is looked for, so "(*)" does not close itself with its
  // own star. range_ is set before the scan because ScanBlockComment resets it on finding the
  // closer.
  void OpenBlockComment(int range, int openerLength, const QString& closer) {
    kind_ = TtkTokenKind::tkComment;
    range_ = range;
    run_ += openerLength;
    ScanBlockComment(closer);
  }

  // From the run position to the closing delimiter (a doubled delimiter is
  // part of the string) or to the end of the line.
  void ScanString() {
    for (;;) {
      if (IsLineEnd(run_)) {
        // Without StringMultiLine the string ends with the line even if no delimiter came; with
        // it, range_ and delim_ stay set for the next line.
        if (!syn_.StringMultiLine) {
          range_ = rsUnKnown;
          delim_ = QChar();
        }
        return;
      }
      if (At(run_) == delim_) {
        // In "a""b" the pair at positions 2 and 3 is stepped over, and the quote at 5, with no
        // quote after it, closes a single token of 6 characters.
        if (At(run_ + 1) == delim_) {
          run_ += 2;
          continue;
        }
        ++run_;
        range_ = rsUnKnown;
        delim_ = QChar();
        return;
      }
      ++run_;
    }
  }

  // delim_ is null on entry because ScanString clears it when a string ends. The opening quote
  // thus decides the closing one: with both delimiters allowed, the apostrophe in "it's" is plain
  // text.
  void StringProc() {
    kind_ = TtkTokenKind::tkString;
    range_ = rsString;
    // Two more delimiters after the first belong to the opener, and the third becomes delim_:
    // """a" is one token of 5 characters.
    if (IsStringDelim(At(run_ + 1)) && IsStringDelim(At(run_ + 2))) run_ += 2;
    if (delim_.isNull()) delim_ = At(run_);
    ++run_;
    ScanString();
  }

  void ContinueString() {
    if (LineBreakOrNull()) return;
    kind_ = TtkTokenKind::tkString;
    // A string state with no delimiter packed into it, a plain 4, falls back on the setting;
    // sdSingleAndDoubleQuote then means the double quote.
    if (delim_.isNull()) delim_ = syn_.StringDelim == TStringDelim::sdSingleQuote ? QLatin1Char('\'') : QLatin1Char('"');
    ScanString();
  }

  void LineComment() {
    // Either style flag is enough for both characters; the switches tested in NextOutside choose
    // which one gets here. With neither flag the character is a symbol by itself.
    if (Has(csAsmStyle) || Has(csBasStyle)) {
      kind_ = TtkTokenKind::tkComment;
      while (!At(run_).isNull()) ++run_;
      range_ = rsUnKnown;
    } else {
      kind_ = TtkTokenKind::tkSymbol;
      ++run_;
    }
  }

  void HexDigits() {
    while (IsHexDigit(At(run_))) ++run_;
  }

  void NumberProc() {
    kind_ = TtkTokenKind::tkNumber;
    ++run_;
    // Digits, dots, e and E are taken in any order, so "1.5e3" is one token, while "1e-5" breaks
    // before the minus. Two dots in a row end the number: "1..5" starts with the token "1". A
    // lower-case x takes the hex digits after it and ends the token, as in "0x1F".
    for (;;) {
      const QChar c = At(run_);
      if (c == QLatin1Char('.')) {
        if (At(run_ + 1) == QLatin1Char('.')) break;
      } else if (c == QLatin1Char('x')) {
        ++run_;
        HexDigits();
        break;
      } else if (!IsDigit(c) && c != QLatin1Char('e') && c != QLatin1Char('E')) {
        break;
      }
      ++run_;
    }
  }

  void IdentProc() {
    // The first character always belongs to the word, so that an identifier
    // set without letters cannot stall the scan.
    ++run_;
    while (!At(run_).isNull() && syn_.IsIdentChar(At(run_))) ++run_;
    // The whole word is looked up, so with "." among the identifier characters "END.x" is an
    // identifier and not the keyword END.
    kind_ = syn_.IsKeyword(line_.mid(tokenPos_, run_ - tokenPos_)) ? TtkTokenKind::tkKey : TtkTokenKind::tkIdentifier;
  }

  void Single(TtkTokenKind kind, int length = 1) {
    kind_ = kind;
    run_ += length;
  }

  void NextOutside() {
    const QChar c = At(run_);
    // Tested before the switch, so an apostrophe that is a string delimiter cannot open a comment.
    if (IsStringDelim(c)) {
      StringProc();
      return;
    }
    // Has to come before the blank test, because zero, line feed and carriage return are below 32
    // too.
    if (LineBreakOrNull()) return;
    const char16_t u = c.unicode();
    if (u <= 32) {
      kind_ = TtkTokenKind::tkSpace;
      ++run_;
      while (At(run_).unicode() <= 32 && !IsLineEnd(run_)) ++run_;
      return;
    }
    switch (u) {
      // Wins over words even when "#" is an identifier character, since a word must start with a
      // letter or an underscore. "#FF00" is one number token.
      case '#':
        kind_ = TtkTokenKind::tkNumber;
        ++run_;
        HexDigits();
        return;
      case '$':
        ++run_;
        if (syn_.DetectPreprocessor) {
          kind_ = TtkTokenKind::tkPreprocessor;
          while (!IsLineEnd(run_)) ++run_;
        } else {
          kind_ = TtkTokenKind::tkString;
          while (IsDigit(At(run_))) ++run_;
        }
        return;
      case '\'':
        if (syn_.ApostropheComment()) {
          LineComment();
        } else {
          Single(TtkTokenKind::tkUnknown);
        }
        return;
      case ';':
        if (syn_.SemicolonComment()) {
          LineComment();
        } else {
          Single(TtkTokenKind::tkUnknown);
        }
        return;
      case '(':
        if (Has(csAnsiStyle) && At(run_ + 1) == QLatin1Char('*')) {
          OpenBlockComment(rsAnsi, 2, QStringLiteral("*)"));
        } else if (Has(csAnsiStyle) && At(run_ + 1) == QLatin1Char('.')) {
          Single(TtkTokenKind::tkSymbol, 2);
        } else {
          Single(TtkTokenKind::tkSymbol);
        }
        return;
      case '/':
        if (Has(csCStyle) && At(run_ + 1) == QLatin1Char('*')) {
          OpenBlockComment(rsCStyle, 2, QStringLiteral("*/"));
        } else if (Has(csCPPStyle) && At(run_ + 1) == QLatin1Char('/')) {
          kind_ = TtkTokenKind::tkComment;
          while (!IsLineEnd(run_)) ++run_;
        } else {
          Single(TtkTokenKind::tkSymbol);
        }
        return;
      case '{':
        if (Has(csPasStyle)) {
          OpenBlockComment(rsPasStyle, 1, QStringLiteral("}"));
        } else {
          Single(TtkTokenKind::tkSymbol);
        }
        return;
      default:
        break;
    }
    if (IsDigit(c)) {
      NumberProc();
    } else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_') {
      IdentProc();
    } else {
      // Signs without a case above, such as ")" and "=", come out one at a time as tkUnknown.
      Single(TtkTokenKind::tkUnknown);
    }
  }

  const TSynGeneralSyn& syn_;
  const QString& line_;
  int run_ = 0;
  int tokenPos_ = 0;
  TtkTokenKind kind_ = TtkTokenKind::tkNull;
  int range_ = rsUnKnown;
  QChar delim_;
};

}  // namespace

QList<TSynToken> TSynGeneralSyn::TokenizeLine(const QString& line, int& state) const {
  TScanner scanner(*this, line, state);
  QList<TSynToken> tokens;
  const int size = int(line.size());
  while (!scanner.Eol()) {
    scanner.Next();
    const int start = scanner.TokenPos();
    // The zero that ends the line text is no character of the line.
    if (start >= size) continue;
    tokens.append({start, std::min(scanner.Run(), size) - start, scanner.Kind()});
  }
  // An empty line still makes one step, on the closing zero, and an open comment passes through it
  // unchanged.
  state = scanner.State();
  return tokens;
}

// The list is built on the first call and shared after that. It is not sorted; SetKeyWords orders
// its own copy.
const QStringList& ScriptParameterWords() {
  static const QStringList words = {
      "MACRO",      "END",       "RECTANGLE",  "ROUNDED",     "MARK",      "NONE",       "SOLID",     "DOTTED",
      "DASHED",     "MARKDOT",   "MARKDASH",   "CROSS",       "CROSSDOT",  "CROSSDASH",  "LINE",      "LINEDOT",
      "LINEDASH",   "LANDSCAPE", "PORTRAIT",   "LEFT",        "CENTER",    "RIGHT",      "TOP",       "BOTTOM",
      "WORDWRAP",   "CHARWRAP",  "WWTOP",      "WWCENTER",    "WWBOTTOM",  "JUSTIFY",    "TOPLEFT",   "TOPRIGHT",
      "BOTTOMLEFT", "BOTTOMRIGHT", "CM",       "MM",          "INCH",      "INLINE",     "EMPTY",     "CLEAR",
      "NEAREST",    "DRAFT",     "LINEAR",     "COSINE",      "SPLINE",    "LANCZOS",    "MITCHELL",  "ADD",
      "SUB",        "MOD",       "DIV",        "DARKEN",      "LIGHTEN",   "SCREEN",     "DODGE",     "BURN",
      "DIFFERENCE", "EXCLUSION", "AVERAGE",    "SCALE",       "BLENDADD",  "BLENDMOD",   "_TRUE_",    "_FALSE_",
      "_NOT_",      "_AND_",     "_OR_",       "INSIDE",      "DOT",       "DASH",       "DASHDOT",   "DASHDOTDOT",
      "NULL",       "CUSTOM",    "ROUND",      "SQUARE",      "FLAT",      "BEVEL",      "MITER",     "DIAGLEFT",
      "DIAGRIGHT",  "HORIZONTAL", "VERTICAL",  "ON",          "OFF",       "COUNT",      "UP",        "DOWN",
      "DOUBLE",     "GROOVE",    "RIDGE",      "INSET",       "OUTSET",    "PAETH",      "AUTO",      "GRAY",
      "RGB",        "CMYK",      "YCBCR",      "YCBCRK",      "YCCK",      "MULTI",      "TRIMVALUE", "SEPARATOR",
      "TEXT",       "CHECKBOX",  "PX",
  };
  return words;
}

// Values other than 0 and 1 turn both switches off. It leaves the keywords alone, so it can be
// called by itself when only this setting changes.
void ApplyCommentStyle(TSynGeneralSyn& syntax, int commentStyle) {
  syntax.SetApostropheComment(commentStyle == 0);
  syntax.SetSemicolonComment(commentStyle == 1);
}

void ConfigureScriptSyntax(TSynGeneralSyn& syntax, int commentStyle) {
  syntax.Comments = csBasStyle;
  syntax.DetectPreprocessor = false;
  syntax.StringDelim = TStringDelim::sdDoubleQuote;
  syntax.StringMultiLine = false;
  syntax.SetIdentifierChars(
      QStringLiteral("#%.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_abcdefghijklmnopqrstuvwxyz"));
  QStringList words;
  // Rows are numbered from 1, and the count itself is the last row.
  for (int row = 1; row <= KEYWORD_COUNT; ++row) words.append(VocabText(KeywordRow(row).Name));
  for (int row = 1; row <= FUNCTION_COUNT; ++row) words.append(VocabText(FunctionRow(row).Name));
  words.append(ScriptParameterWords());
  syntax.SetKeyWords(words);
  ApplyCommentStyle(syntax, commentStyle);
}
