/*
 * Comments, uncomments and toggles script lines, and finds and replaces text, all on plain strings
 * with 0-based positions. The input text is never modified: each edit returns new text, together
 * with the selection to restore and a flag for whether anything changed. Toggling only inspects
 * the line starts and then hands over to commenting or uncommenting. Both search directions share
 * one routine that ignores case and wraps around the text.
 */
#include "ui/u_EditorCommands.h"

#include <QList>

#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

int LineStartOf(const QString& text, int pos) {
  pos = std::clamp(pos, 0, int(text.size()));
  const int lf = int(text.lastIndexOf(QLatin1Char('\n'), pos - 1));
  // At position 0 the search above starts from -1, which Qt takes as the last character, so its
  // result must be dropped. In "a\nbc", position 3 finds the line feed at 1 and gives 2.
  return pos == 0 ? 0 : lf + 1;
}

// The 0-based text positions of the line starts among the selection's
// characters but its last: its first character, and every character that
// follows a line feed.
QList<int> LineStartsInSelection(const QString& text, TTextSelection s) {
  QList<int> starts;
  for (int i = 0; i + 1 < s.Length; ++i) {
    const int pos = s.Start + i;
    // Testing i == 0 first also keeps at(pos - 1) from reading before the text when the selection
    // starts at 0.
    if (i == 0 || text.at(pos - 1) == QLatin1Char('\n')) starts.append(pos);
  }
  return starts;
}

bool IsMarkAt(const QString& text, int pos, const QString& custom) {
  // A caret on an empty last line has its line start at text.size(), where there is no character
  // to read.
  return pos < text.size() && IsCommentMark(text.at(pos), custom);
}

}  // namespace

bool IsCommentMark(QChar c, const QString& customComment) {
  return c == QLatin1Char('\'') || c == QLatin1Char(';') || (!customComment.isEmpty() && c == customComment.at(0));
}

TCommentEdit CommentLines(const QString& text, TTextSelection selection, int caret, const QString& prefix) {
  TCommentEdit edit{text, selection, false};
  if (prefix.isEmpty()) return edit;
  if (selection.Length == 0) {
    const int start = LineStartOf(text, caret);
    edit.Text.insert(start, prefix);
    // The caret keeps its place in the line by moving the whole prefix length: 5 becomes 7 with a
    // two-character prefix.
    edit.Selection = {caret + int(prefix.size()), 0};
    edit.Changed = true;
    return edit;
  }
  const QList<int> starts = LineStartsInSelection(text, selection);
  // Inserting from the last line to the first keeps the positions still to be used valid.
  for (auto it = starts.crbegin(); it != starts.crend(); ++it) edit.Text.insert(*it, prefix);
  // One character per line, whatever the prefix's length: that is how the
  // selection has always been restored.
  edit.Selection = {selection.Start, selection.Length + int(starts.size())};
  edit.Changed = !starts.isEmpty();
  return edit;
}

TCommentEdit UncommentLines(const QString& text, TTextSelection selection, int caret,
                            const QString& customComment) {
  TCommentEdit edit{text, selection, false};
  if (selection.Length == 0) {
    const int start = LineStartOf(text, caret);
    if (IsMarkAt(text, start, customComment)) {
      edit.Text.remove(start, 1);
      // A caret already at the line start stays there instead of slipping onto the line above.
      edit.Selection = {std::max(start, caret - 1), 0};
      edit.Changed = true;
    }
    return edit;
  }
  QList<int> marks;
  for (int pos : LineStartsInSelection(text, selection))
    if (IsMarkAt(text, pos, customComment)) marks.append(pos);
  for (auto it = marks.crbegin(); it != marks.crend(); ++it) edit.Text.remove(*it, 1);
  edit.Selection = {selection.Start, selection.Length - int(marks.size())};
  edit.Changed = !marks.isEmpty();
  return edit;
}

// One unmarked line is enough to comment them all, so lines already marked get a second mark.
// Uncommenting takes one character off each marked line, so that inner mark survives.
TCommentEdit ToggleComment(const QString& text, TTextSelection selection, int caret, const QString& prefix,
                           const QString& customComment) {
  bool uncommented = false;
  if (selection.Length == 0) {
    uncommented = !IsMarkAt(text, LineStartOf(text, caret), customComment);
  } else {
    for (int pos : LineStartsInSelection(text, selection))
      if (!IsMarkAt(text, pos, customComment)) uncommented = true;
  }
  return uncommented ? CommentLines(text, selection, caret, prefix)
                     : UncommentLines(text, selection, caret, customComment);
}

namespace {

// The nearest occurrence from `from` in the search direction, else the first
// (forward) or last (backward) of the whole text with the status "wrapped".
TSearchResult SearchText(const QString& text, const QString& needle, int from, bool forward) {
  TSearchResult r;
  if (needle.isEmpty()) {
    r.Found = true;
    r.Selection = {from, 0};
    return r;
  }
  // Positions found in the upper-cased copy are applied to the original text, so UpperCase must
  // keep the length.
  const QString hay = UpperCase(text);
  const QString n = UpperCase(needle);
  // Forward accepts a match at `from` itself, backward only one that starts before it. In "abab",
  // searching "ab" backward from 2 gives 0, and from 0 it wraps to 2.
  qsizetype at = forward ? hay.indexOf(n, std::clamp(from, 0, int(hay.size())))
                         : (from > 0 ? hay.lastIndexOf(n, from - 1) : -1);
  if (at < 0) {
    at = forward ? hay.indexOf(n) : hay.lastIndexOf(n);
    if (at >= 0) r.Status = QStringLiteral("wrapped");
  }
  if (at < 0) {
    r.Status = QStringLiteral("not found");
    r.Selection = {from, 0};
    return r;
  }
  r.Found = true;
  r.Selection = {int(at), int(n.size())};
  return r;
}

}  // namespace

TSearchResult FindTextForward(const QString& text, const QString& needle, int from) {
  return SearchText(text, needle, from, true);
}

TSearchResult FindTextBackward(const QString& text, const QString& needle, int from) {
  return SearchText(text, needle, from, false);
}

QString ReplaceAllText(const QString& text, const QString& needle, const QString& replacement, int& count) {
  // The count ignores case, so it is only right while ReplaceText matches the same way.
  count = needle.isEmpty() ? 0 : CountNonOverlapping(UpperCase(needle), UpperCase(text));
  return count > 0 ? ReplaceText(text, needle, replacement) : text;
}

QString ReplacedMessage(int count, bool inSelection) {
  return QStringLiteral("Replaced %1 occurrence%2 in %3")
      .arg(count)
      .arg(count == 1 ? QString() : QStringLiteral("s"))
      .arg(inSelection ? QStringLiteral("the selected text") : QStringLiteral("all the text"));
}
