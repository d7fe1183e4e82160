/*
 * Appends log lines to a read-only text box, scrolling to the newest, and sets up the status
 * label.
 */
#include "ui/u_LogWidgets.h"

#include <QScrollBar>
#include <QTextBlock>

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // A long message (a directive's syntax, then what is wrong) is read whole.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setUndoRedoEnabled(false);
}

void TLogMemo::AddLine(const QString& line) {
  appendPlainText(line);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogMemo::ClearLines() {
  clear();
}

QStringList TLogMemo::Lines() const {
  QStringList lines;
  // An empty document still has one block, which would come back as one empty line.
  if (document()->isEmpty()) return lines;
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) lines.append(b.text());
  return lines;
}

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
  // Plain text keeps a "<...>" in a message from being read as markup.
  setTextFormat(Qt::PlainText);
}
