#pragma once

#include <QString>
#include <QStringList>

#include "foundation/u_TarCounters.h"

class TLineContext;

// The IF and SELECT blocks open at a line of one pass over the working lines
// (a validation pass, a build's copy plan, the lines of a card), and the
// branch each is in. Every pass holds its own and starts with none open;
// the deck evaluates the conditions.
class TBranchStacks {
 public:
  // IF, ELSE, ELSEIF, ENDIF, SELECT, CASE, CASEELSE or ENDSELECT.
  static bool IsBranchKeyword(const QString& keyword);
  // Runs such a keyword with its parameters; any other keyword changes nothing.
  void Run(const QString& keyword, const QString& params, const TLineContext& line, const TarCounters& counters);
  // Whether the lines in hand run: every open IF and SELECT is in the branch it takes.
  bool Active() const { return IfActive() && SelectActive(); }

  void PushIf(const QString& condition, const TLineContext& line, const TarCounters& counters);
  void DoElseIf(const QString& condition, const TLineContext& line, const TarCounters& counters);
  void DoElse();
  void PopIf();
  bool IfActive() const;
  void PushSelect(const QString& value);
  void DoCase(const QString& caseText, const TLineContext& line, const TarCounters& counters);
  void DoCaseElse();
  void PopSelect();
  bool SelectActive() const;

  // One state per open IF: "1" taken, "0" not yet, "2" done.
  const QString& IfStates() const { return ifStack_; }
  // One state per open SELECT: "0" no match yet, "2" taken, "1" done.
  const QString& SelectStates() const { return selectStack_; }
  // The value of each open SELECT.
  const QStringList& SelectValues() const { return selectValues_; }

 private:
  QString ifStack_;
  QString selectStack_;
  QStringList selectValues_;
};
