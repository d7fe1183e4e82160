#pragma once

#include <QString>
#include <QStringList>

// Where the log shows its lines: the main window's log memo, or a plain list
// without windows.
class ILogLines {
 public:
  virtual ~ILogLines() = default;
  virtual void AddLine(const QString& line) = 0;
  virtual void ClearLines() = 0;
};

// The status line: its caption is the latest status, its hint the earlier ones.
class IStatusLabel {
 public:
  virtual ~IStatusLabel() = default;
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual QString Hint() const = 0;
  virtual void SetHint(const QString& hint) = 0;
};

// An origin reference names a script line by its number ("12"); a line that
// an INCLUDE file gave also names its own place after kOriginPlaceMark
// ("12" mark "/decks/rules.voz:3"): the INCLUDE line's number and the file
// and line it came from. The log shows the number alone.
inline constexpr char16_t kOriginPlaceMark = u'\x1F';
// The output origin (TLog::SetOutputOrigin) of the outputs the command line
// itself asks for: they belong to no script line.
inline const QString kNoLineOrigin = QStringLiteral("-");
// The number part of an origin reference, and the place part (empty for a
// line of the script itself).
QString OriginLine(const QString& origin);
QString OriginPlace(const QString& origin);

// Where a script's messages go, besides the log, with their line and kind:
// the command line writes them as compilers do ("deck.voz:4: error: ...").
class ILogDiagnostics {
 public:
  virtual ~ILogDiagnostics() = default;
  // `origin`: the line reference the message is prefixed with in the log,
  // with its place when the line came from an INCLUDE file; empty for an
  // error of no line (an output the command line itself asked for).
  virtual void Diagnostic(bool warning, const QString& origin, const QString& message) = 0;
};

// Shown lines kept in memory (command line and tests).
class TLogLinesList : public ILogLines {
 public:
  void AddLine(const QString& line) override { lines_.append(line); }
  void ClearLines() override { lines_.clear(); }
  const QStringList& Lines() const { return lines_; }

 private:
  QStringList lines_;
};

// A status line kept in memory.
class TStatusText : public IStatusLabel {
 public:
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& caption) override { caption_ = caption; }
  QString Hint() const override { return hint_; }
  void SetHint(const QString& hint) override { hint_ = hint; }

 private:
  QString caption_;
  QString hint_;
};

// The program's one message log. Every message goes, full length, to a list
// that lives as long as the program (what the log file receives) and,
// shortened when very long, to the shown lines. The shown lines and the
// status history are cleared at each validation; the full list never is.
class TLog {
 public:
  // A shown message is cut after this many characters and followed by "(...)".
  static constexpr int kShownLimit = 8192;

  TLog() = default;

  // Neither is owned; either may be absent.
  void SetLines(ILogLines* lines) { shownLines_ = lines; }
  void SetStatusLabel(IStatusLabel* label) { statusLabel_ = label; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  // A warning's text (LineMessageIsWarning) makes it a diagnostic, with
  // diagnostics set: of the output origin's line when there is one, else of
  // no line (the script as a whole). Every warning, whichever of these calls
  // says it, reaches the diagnostics as a warning with its place.
  void Add(const QString& message);
  // "prefix: message" with the prefix trimmed; the message alone when the prefix is empty.
  void AddWithPrefix(const QString& message, const QString& prefix);
  // A message about one script line: logged as AddWithPrefix; with
  // diagnostics set, they show it in place of the shown lines.
  void AddDiagnostic(const QString& message, const QString& prefix, bool warning);
  // A message the build or a label function gives about the script line
  // `origin` (its number as LineReference gives it): a diagnostic, a warning
  // when LineMessageIsWarning says so; without a line number, AddWithPrefix.
  void AddLineMessage(const QString& message, const QString& origin);
  // Not owned; may be absent.
  void SetDiagnostics(ILogDiagnostics* diagnostics) { diagnostics_ = diagnostics; }
  // The script line whose output is being written (its origin), or
  // kNoLineOrigin while an output of the command line is: a message that an
  // output was not written (IsOutputFailure) is an error of that line, or
  // with diagnostics set an error of no line; empty (none known), a plain
  // message. TOutputOrigin sets it for a scope.
  void SetOutputOrigin(const QString& origin) { outputOrigin_ = origin; }
  // A message about the output being written that says it failed in words
  // of its own (a comparison's copies): said of the output's line, as an
  // output failure is, a warning when LineMessageIsWarning says so.
  void AddOutputMessage(const QString& message);
  const QString& OutputOrigin() const { return outputOrigin_; }
  void AddSeparator();
  void SetStatus(const QString& text);
  // Empties the shown lines and the status line; the full list stays.
  void Clear();

  // Every message, one per line with CR LF, replacing the file; false when it cannot be written.
  bool SaveToFile(const QString& path) const;
  // Every message followed by CR LF.
  QString GetText() const;
  const QStringList& Messages() const { return messages_; }

  // What the shown lines receive for a message.
  static QString ShownText(const QString& message);

 private:
  // The message in the shown lines and the full list.
  void AddShown(const QString& message);
  // An output failure said as an error (or warning) of its line, or of no line.
  void AddOutputFailure(const QString& message);
  // A warning of no line, to the diagnostics (set).
  void AddWarningOfNoLine(const QString& message);

  ILogLines* shownLines_ = nullptr;
  IStatusLabel* statusLabel_ = nullptr;
  ILogDiagnostics* diagnostics_ = nullptr;
  QString outputOrigin_;
  QStringList messages_;
  bool enabled_ = true;
};

// A message about a line that leaves the output as the script asks for it
// or as the user chose ("Warning - ...", a placeholder for a missing
// picture, a fallback engine); other line messages are errors.
bool LineMessageIsWarning(const QString& message);
// The openings (compared case aside) that make a message a warning.
const QStringList& WarningOpenings();

// A message that an output was not written: "Unable to create", "Unable
// to write", "Unable to save", "Unable to print", "Unable to run" ... or
// "...<file> not saved.".
bool IsOutputFailure(const QString& message);

// The origin of the script line whose outputs are written while it lives
// (TLog::SetOutputOrigin); the log, when there is one, gets its former
// origin back at the end.
class TOutputOrigin {
 public:
  TOutputOrigin(TLog* log, const QString& origin) : log_(log) {
    if (!log_) return;
    previous_ = log_->OutputOrigin();
    log_->SetOutputOrigin(origin);
  }
  ~TOutputOrigin() {
    if (log_) log_->SetOutputOrigin(previous_);
  }
  TOutputOrigin(const TOutputOrigin&) = delete;
  TOutputOrigin& operator=(const TOutputOrigin&) = delete;

 private:
  TLog* log_;
  QString previous_;
};

// Adds the line to the log, where there is one.
void LogTo(TLog* log, const QString& line);
