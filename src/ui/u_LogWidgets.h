#pragma once

#include <QLabel>
#include <QPlainTextEdit>

#include "foundation/u_TLog.h"

// The main window's log memo: the lines TLog shows (long messages already
// cut by TLog), read-only, the newest line kept in view.
class TLogMemo : public QPlainTextEdit, public ILogLines {
  Q_OBJECT
 public:
  explicit TLogMemo(QWidget* parent = nullptr);

  void AddLine(const QString& line) override;
  void ClearLines() override;
  // The shown lines, one per paragraph.
  QStringList Lines() const;
};

// The status line label: the caption is the latest status, the tool tip
// the earlier ones.
class TStatusLabel : public QLabel, public IStatusLabel {
  Q_OBJECT
 public:
  explicit TStatusLabel(QWidget* parent = nullptr);

  QString Caption() const override { return text(); }
  void SetCaption(const QString& caption) override { setText(caption); }
  QString Hint() const override { return toolTip(); }
  void SetHint(const QString& hint) override { setToolTip(hint); }
};
