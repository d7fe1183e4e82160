#pragma once

#include <QString>

// The text side of the editor's comment, search and replace commands,
// written on plain text and 0-based character positions so that the rules
// hold whatever widget shows the text. Searching ignores a-z case.

// A selection in the editor text: start and length in characters.
struct TTextSelection {
  int Start = 0;
  int Length = 0;
  int End() const { return Start + Length; }
  bool operator==(const TTextSelection&) const = default;
};

// The outcome of a comment command: the new editor text and selection.
struct TCommentEdit {
  QString Text;
  TTextSelection Selection;
  bool Changed = false;
};

// The characters that mark a comment line: "'" and ";" always, and the
// first character of the custom comment text.
bool IsCommentMark(QChar c, const QString& customComment);

// Comment: without a selection the caret's line gets the prefix; with one,
// every line start among the selection's characters but its last gets it,
// and the selection grows by one prefix per line.
TCommentEdit CommentLines(const QString& text, TTextSelection selection, int caret, const QString& prefix);
// Uncomment: the comment mark at the caret line's start, or at every line
// start among the selection's characters but its last, is deleted.
TCommentEdit UncommentLines(const QString& text, TTextSelection selection, int caret,
                            const QString& customComment);
// A block with any line start that is not a comment is commented as a
// whole; a fully commented block is uncommented.
TCommentEdit ToggleComment(const QString& text, TTextSelection selection, int caret, const QString& prefix,
                           const QString& customComment);

// The result of a search: the selection to show and the status ("",
// "wrapped" or "not found").
struct TSearchResult {
  bool Found = false;
  TTextSelection Selection;
  QString Status;
};

// The first occurrence at or after `from`, else the first of the whole
// text ("wrapped"). An empty needle finds nothing and reports success.
TSearchResult FindTextForward(const QString& text, const QString& needle, int from);
// The nearest occurrence starting before `from`, else the last of the whole
// text ("wrapped").
TSearchResult FindTextBackward(const QString& text, const QString& needle, int from);

// Every non-overlapping occurrence replaced; `count` receives how many.
QString ReplaceAllText(const QString& text, const QString& needle, const QString& replacement, int& count);
// "Replaced n occurrence(s) in ..." as the replace commands report it.
QString ReplacedMessage(int count, bool inSelection);
