/*
 * Cuts script lines into keyword and parameters, words the wrong-directive message and finds the
 * files a script names. The helpers keep no state: comment cutting reads program-wide settings,
 * the file search the deck's folders. Splitting leaves inline comments in place, so a caller must
 * cut them first.
 */
#include "engine/validate/u_ValidateLines.h"

#include "deck/u_TDeck.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

TScriptLine SplitScriptLine(const QString& line) {
  TScriptLine split;
  // Without "=" indexOf gives -1 and p becomes 0. For "DPI=300" p is 4: the keyword is the first 3
  // characters, the parameters start at index 4. Later "=" signs stay in the parameters.
  const int p = int(line.indexOf(QLatin1Char('='))) + 1;
  split.EqualsPos = p;
  if (p > 0) {
    split.Keyword = TrimOutsideMarkers(line.left(p - 1));
    split.Parameters = TrimOutsideMarkers(line.mid(p));
  } else {
    split.Keyword = TrimOutsideMarkers(line);
  }
  return split;
}

TScriptLine SplitScriptLineUpper(const QString& line) {
  TScriptLine split = SplitScriptLine(line);
  split.Keyword = UpperCase(split.Keyword);
  return split;
}

TStringListD SplitParameters(const QString& parameters) {
  TStringListD list;
  list.SetCommaText(parameters);
  return list;
}

QString WrongDirectiveText(const QString& directive, const QString& line) {
  return WrongDirectiveMessage(KeywordSyntax(IndexOfKeywordName(directive))) + line;
}

QString CutInlineComment(const QString& line) {
  const TDMBase& base = DMBase();
  if (!base.InlineComment) return line;
  const QString marker = base.InlineCommentMarker();
  // An empty marker would match at position 0 and blank every line.
  if (marker.isEmpty()) return line;
  const int p = int(line.indexOf(marker));
  return p < 0 ? line : line.left(p);
}

QString FindScriptFile(const TValidation& run, const QString& name) {
  const TDeck& deck = run.Deck;
  if (name.trimmed().isEmpty()) return QString();
  QString found = FindExistingFile(deck.WorkFolder, name);
  if (!found.isEmpty()) return found;
  const QString filePart = ExtractFileName(NormalizeSeparators(name));
  if (filePart.isEmpty()) return QString();
  // The first hit ends the search, so the unzip folder's copy wins over a namesake in the working
  // folder.
  for (const QString& folder : {deck.ZipFolder, deck.WorkFolder}) {
    if (folder.isEmpty()) continue;
    found = FindExistingFile(folder, IncludeTrailingSlash(folder) + filePart);
    if (!found.isEmpty()) return found;
  }
  return QString();
}
