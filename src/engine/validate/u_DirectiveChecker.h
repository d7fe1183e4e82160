#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>

#include "engine/cardloop/u_CopyPlan.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Const.h"
#include "foundation/u_TColor.h"
#include "foundation/u_TStringListD.h"

class TDirectiveChecker;

// The check of one directive: called with the checker positioned on a line
// of that directive (keyword, parameters split at commas). It reports what
// it finds through the checker and stores the deck-wide settings it owns.
using TDirectiveCheck = void (*)(TDirectiveChecker& c);

// The dispatch table of the directive checker, indexed by the dispatch
// number: a directive's position in the sorted directive index plus 1 (0 is
// "no such directive"). Each family of checks registers its directives in a
// Register...Checks function that the table calls when it is built; a
// directive that no family registers gets GenericDirectiveCheck.
class TDirectiveChecks {
 public:
  // The program's table, built on first use.
  static const TDirectiveChecks& Table();

  TDirectiveCheck Check(int dispatch) const;
  // The dispatch number of a directive name (exact, case-sensitive); 0 for
  // a keyword that is no directive.
  static int DispatchNumber(const QString& keyword);

  // Used by the Register functions while the table is built.
  void Register(const char* directive, TDirectiveCheck check);
  // Names registered that are no directive (a slip in a Register function).
  const QStringList& UnknownNames() const { return unknown_; }

 private:
  TDirectiveChecks();
  std::array<TDirectiveCheck, KEYWORD_COUNT + 1> checks_{};
  QStringList unknown_;
};

// Families of directive checks (u_TEngine_Validate<Family>.cpp).
void RegisterCheckerChecks(TDirectiveChecks& checks);   // flow, blocks, FOR, NEXT, VISUAL, LINK
void RegisterSettingsChecks(TDirectiveChecks& checks);  // card and deck settings

// The check of a directive whose own check is not built yet: the parameter
// count must lie within the directive's row of the vocabulary (required
// slots .. all slots), and a first parameter that the row calls a card range
// raises the running highest card.
void GenericDirectiveCheck(TDirectiveChecker& c);
// The smallest and largest parameter count a directive's row allows.
void VocabularyParamCounts(int row, int& minimum, int& maximum);

// The font that PAGEFONT sets for the HEADER, FOOTER and PAGETEXT lines after it.
struct TPageFont {
  QString Name = QStringLiteral("Arial");
  int Size = 10;
  int Style = 0;  // bold 1, italic 2, underline 4, strikeout 8
  TColor Color = clBlack;
};

// The directive checker's walk over the working lines: the line being
// checked and the values that run from line to line. Checks read the line
// from it and report through it; every message goes to the current line.
class TDirectiveChecker {
 public:
  explicit TDirectiveChecker(TValidation& run);

  TValidation& Run;
  TDeck& Deck;

  // The line being checked.
  int Line = -1;
  QString Text;
  QString Origin;
  QString Keyword;     // the text before the first "=", trimmed
  QString Parameters;  // the text after it, trimmed
  int EqualsPos = 0;   // 1-based position of the first "=", 0 when none
  int Dispatch = 0;
  TStringListD Params;  // Parameters split at commas

  // Values carried from line to line.
  int HighestCard = 0;       // the highest card any checked range names
  int HighestCardLine = -1;  // the line whose range named it first
  int RangeOffset = 0;       // set by RANGE, added to every later range
  QVector<TDuplexLineCards> DuplexLines;  // the DUPLEX lines' fronts, in the order written
  int FoldFronts = 0;
  int FoldBacks = 0;
  int LastFoldLine = -1;  // -1: no FOLD line
  bool RenderGiven = false;
  bool FoldDirectionGiven = false;
  TPageFont PageFont;
  bool BorderSeen = false;
  int BorderLine = -1;  // the last BORDER line, whose guides the pages draw
  // The last line that set the card or canvas size, the resolution or the
  // oversampling: a bitmap too large is reported there.
  int BitmapSizeLine = -1;
  // The first SAVEPAGES line: page pictures too large are reported there.
  int SavePagesLine = -1;
  // The last PAGE line: cards larger than the sheet layout it named, or wider
  // or higher than its paper, are warned of there.
  int PageLine = -1;
  // The LAYER line whose layer no ENDLAYER has closed yet; -1: none open.
  int OpenLayerLine = -1;
  // A COLORS line came before: the colour registers are set from it on.
  bool ColorsSeen = false;

  // Positions the checker on working line `index`: text, origin, keyword,
  // parameters and the split list.
  void SetLine(int index);
  // Splits the parameters again (after they were replaced).
  void SplitParameters();

  int Count() const { return Params.Count(); }
  // Parameter n (from 1); empty when the line has fewer.
  QString Param(int n) const;
  void SetParam(int n, const QString& value);

  // The directive's syntax line, as its row of the vocabulary gives it.
  QString Syntax() const;
  // "Wrong directive <" syntax "> : " and the whole line.
  void WrongDirective();
  // True when the count is one of `counts`; otherwise reports the
  // wrong-directive error, followed by what the count lacks or has too many.
  bool CountIs(std::initializer_list<int> counts);
  bool CountBetween(int minimum, int maximum);
  // The wrong-directive error of a line whose parameter count is not one of
  // `accepted` (ascending), followed by what is wrong with it by name:
  // "RECTANGLE: missing width, height, colour (parameters 4-6)". A count
  // accepted on a condition is named after the list ("10 with flag M").
  void WrongCount(const QList<int>& accepted, const QString& alsoAccepted = QString());

  void Error(const QString& message);    // ValidationError on the line
  void Warning(const QString& message);  // ValidationWarning on the line
  // prefix + value + ">"
  void ParamError(const QString& prefix, const QString& value);
  // prefix + value + ">, only " + accepted + " are accepted"
  void ChoiceError(const QString& prefix, const QString& value, const QString& accepted);
  // True, and reported ("SAVEPDF: missing filename (parameter 1)"), when
  // parameter n, or the name it gave (labels put in), names no file: empty,
  // blank or a pair of double quotes. An output so named would be written
  // under its extension alone, or not at all, without a word.
  bool FileNameMissing(int n) { return FileNameMissing(n, Param(n)); }
  bool FileNameMissing(int n, const QString& name);
  // Notes the line being checked as the one that asks for the output written
  // after the build under `key` (TOutputRequests::OutputKey).
  void NoteOutputLine(const QString& key);

  // The range raises HighestCard (with the RANGE offset); a malformed range
  // is reported.
  void CountRange(const QString& range);
  void CountSequenceRanges(const QString& ranges);
  // HighestCard raised to the range's highest card, without the offset.
  void CountRangeWithoutOffset(const QString& range);
};
