/*
 * Cuts a script line into the pieces a wizard edits and decides when a line or a block of lines
 * has to be refused. The functions keep no state and work on the text they are given, so they can
 * be called in any order. Line bounds are 0-based and inclusive, and a negative bound means there
 * is no block.
 */
#include "visual/u_VisualEntry.h"

#include <QSet>

#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Vocabulary.h"

TWizardLine SplitWizardLine(const QString& line, const QString& inlineMarker, int caretColumn) {
  TWizardLine w;
  QString text = line;
  const qsizetype marker = inlineMarker.isEmpty() ? -1 : text.indexOf(inlineMarker);
  if (marker >= 0) {
    // The cut skips two characters, so it fits a marker of that length.
    w.Comment = text.mid(marker + 2);
    text = text.left(marker);
  }
  while (w.Leading < text.size() && text[w.Leading] == u' ') ++w.Leading;
  // Leading blanks go first, so a line of blanks alone counts them all as leading and none as
  // trailing.
  text = text.mid(w.Leading);
  while (w.Trailing < text.size() && text[text.size() - 1 - w.Trailing] == u' ') ++w.Trailing;
  text.chop(w.Trailing);
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  if (eq >= 0) w.Parameters = text.mid(eq + 1);
  // Commas outside quotes and brackets before the caret.
  bool quoted = false;
  int depth = 0;
  // The caret column refers to the uncut line, so the scan runs over that and stops at its end.
  const int end = std::min<int>(caretColumn, int(line.size()));
  // With the caret at the end of TEXT=1,"a,b",3 the quoted comma is skipped and the other two
  // count, giving parameter 3.
  for (int i = 0; i < end; ++i) {
    const QChar c = line[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == u'(' || c == u'[' || c == u'{' || c == u'<')
        ++depth;
      else if ((c == u')' || c == u']' || c == u'}' || c == u'>') && depth > 0)
        --depth;
      else if (c == u',' && depth == 0)
        ++w.CurrentParameter;
    }
  }
  return w;
}

QString WizardLineRefusal(const QString& line, int directive) {
  if (directive == 0) return QStringLiteral("Unrecognized keyword");
  if (CallsLabelFunction(line, true))
    return QStringLiteral("This feature is not supported if inline functions are present");
  if (FindAngleBracketItem(line, 2, 4) >= 0)
    return QStringLiteral("This feature is not supported if frames are present");
  return QString();
}

bool VisualBlockHasFunctions(const QStringList& script, int first, int last) {
  if (first < 0 || last < 0) return false;
  for (int i = first; i <= last && i < script.size(); ++i)
    if (CallsLabelFunction(script[i], false)) return true;
  return false;
}

bool VisualBlockUsesOuterFrames(const QStringList& script, int first, int last) {
  if (first < 0 || last < 0) return false;
  QSet<QString> outer;
  for (int i = 0; i < script.size(); ++i) {
    if (i >= first && i <= last) continue;
    const TPairPos p = FindInnermostPair(script[i], QStringLiteral("<"), QStringLiteral(">"));
    if (!p.Found()) continue;
    // The pair's positions are 1-based and include both brackets: in "A<F1>" start 2 and end 5
    // give mid(1, 4), "<F1>".
    const QString pair = script[i].mid(p.start - 1, p.end - p.start + 1).toUpper();
    if (pair != QLatin1String("<>")) outer.insert(pair);
  }
  if (outer.isEmpty()) return false;
  for (int i = first; i <= last && i < script.size(); ++i) {
    // Both sides are in capitals, so case does not matter.
    const QString upper = script[i].toUpper();
    for (const QString& pair : outer)
      if (upper.contains(pair)) return true;
  }
  return false;
}
