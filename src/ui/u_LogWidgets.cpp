#include "ui/u_LogWidgets.h"

#include <QScrollBar>
#include <QTextBlock>

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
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
  if (document()->isEmpty()) return lines;
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) lines.append(b.text());
  return lines;
}

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}
