#pragma once

#include <QString>
#include <QStringList>

// How the main window hands a script line to the directive wizard and a
// VISUAL block to the visual editor: the refusals and the pieces of the line.

// A caret line cut for the wizard: the parameters after the first "=", the
// inline comment, the blanks around the directive and the parameter under
// the caret (commas outside quotes and brackets before it, plus 1).
struct TWizardLine {
  QString Parameters;
  QString Comment;
  int Leading = 0;
  int Trailing = 0;
  int CurrentParameter = 1;
};
TWizardLine SplitWizardLine(const QString& line, const QString& inlineMarker, int caretColumn);

// The refusal for a line the wizard cannot edit ("Unrecognized keyword",
// inline functions, frames), or empty; directive is the line's row (0 none).
QString WizardLineRefusal(const QString& line, int directive);

// A line of the block (lines first..last, 0-based, inclusive) calls a label
// function other than LABELRANGE.
bool VisualBlockHasFunctions(const QStringList& script, int first, int last);
// A frame reference ("<...>", innermost pair of a line outside the block)
// also occurs inside the block.
bool VisualBlockUsesOuterFrames(const QStringList& script, int first, int last);
