/*
 * Routes each message to the shown lines or to the diagnostics, judged by its opening words and by
 * the script line it belongs to, and records it in messages_ on either path. Add takes the line
 * from the output origin, while AddLineMessage is given it by the caller; both may end in
 * AddDiagnostic, which falls back to Add when no diagnostics are set. A disabled log or a quiet
 * host drops a message before it reaches even the full list.
 */
#include "foundation/u_TLog.h"

#include "foundation/u_Encoding.h"
#include "foundation/IUiHost.h"

QString TLog::ShownText(const QString& message) {
  // A message of exactly 8192 characters stays whole; one of 8193 is cut to 8192 and gains the
  // five characters of the mark.
  if (message.size() <= kShownLimit) return message;
  return message.left(kShownLimit) + QStringLiteral("(...)");
}

void TLog::Add(const QString& message) {
  if (!enabled_ || UiHost().IsQuiet()) return;
  const bool warning = LineMessageIsWarning(message);
  // The output origin is tried first, so a warning given while an output is written is placed at
  // that output's line and not at the script as a whole.
  if ((IsOutputFailure(message) || warning) && !outputOrigin_.isEmpty())
    AddOutputFailure(message);
  else if (warning && diagnostics_)
    AddWarningOfNoLine(message);
  else
    AddShown(message);
}

void TLog::AddWarningOfNoLine(const QString& message) {
  diagnostics_->Diagnostic(true, QString(), message);
  messages_.append(message);
}

void TLog::AddShown(const QString& message) {
  if (shownLines_) {
    shownLines_->AddLine(ShownText(message));
    // Long validations and builds repaint the log as they go.
    UiHost().ProcessMessages();
  }
  messages_.append(message);
}

QString OriginLine(const QString& origin) {
  const qsizetype mark = origin.indexOf(QChar(kOriginPlaceMark));
  return mark < 0 ? origin : origin.left(mark);
}

QString OriginPlace(const QString& origin) {
  const qsizetype mark = origin.indexOf(QChar(kOriginPlaceMark));
  // An origin without the mark is a line of the script itself and has no place; the mark belongs
  // to neither part.
  return mark < 0 ? QString() : origin.mid(mark + 1);
}

void TLog::AddWithPrefix(const QString& message, const QString& prefix) {
  if (prefix.isEmpty()) {
    Add(message);
  } else {
    Add(OriginLine(prefix).trimmed() + QStringLiteral(": ") + message);
  }
}

void TLog::AddDiagnostic(const QString& message, const QString& prefix, bool warning) {
  if (!diagnostics_) {
    // This also ends the way back from AddOutputFailure: with the number in front, "12: Unable to
    // save ..." no longer starts with a known opening, so Add shows it as plain text instead of
    // calling AddOutputFailure again.
    AddWithPrefix(message, prefix);
    return;
  }
  if (!enabled_ || UiHost().IsQuiet()) return;
  // A warning's text makes it one, whoever says it.
  diagnostics_->Diagnostic(warning || LineMessageIsWarning(message), prefix.trimmed(), message);
  // The diagnostics get the whole origin, the list only its number: "12" with the place
  // "/decks/rules.voz:3" is listed as "12: ...".
  const QString line = OriginLine(prefix).trimmed();
  messages_.append(line.isEmpty() ? message : line + QStringLiteral(": ") + message);
}

void TLog::AddLineMessage(const QString& message, const QString& origin) {
  bool numeric = false;
  // Only a whole number before the mark counts as a script line; the place behind it would make
  // the conversion fail, so it is cut off first.
  OriginLine(origin).trimmed().toInt(&numeric);
  const bool warning = LineMessageIsWarning(message);
  // A warning with a blank origin goes through Add, where the output origin can still give it a
  // line. Text that is neither blank nor a number stays with a warning as its origin, but is a
  // mere prefix for other messages.
  if (numeric)
    AddDiagnostic(message, origin, warning);
  else if (warning && diagnostics_ && origin.trimmed().isEmpty())
    Add(message);
  else if (warning && diagnostics_)
    AddDiagnostic(message, origin, true);
  else
    AddWithPrefix(message, origin);
}

void TLog::AddOutputMessage(const QString& message) {
  if (!enabled_ || UiHost().IsQuiet()) return;
  if (outputOrigin_.isEmpty())
    AddShown(message);
  else
    AddOutputFailure(message);
}

void TLog::AddOutputFailure(const QString& message) {
  bool numeric = false;
  OriginLine(outputOrigin_).trimmed().toInt(&numeric);
  const bool warning = LineMessageIsWarning(message);
  // A numbered origin gives a diagnostic of that line, and kNoLineOrigin one of no line. Under any
  // other origin only a warning reaches the diagnostics; the rest is shown as plain text.
  if (numeric) {
    AddDiagnostic(message, outputOrigin_, warning);
  } else if (diagnostics_ && outputOrigin_ == kNoLineOrigin) {
    diagnostics_->Diagnostic(warning, QString(), message);
    messages_.append(message);
  } else if (diagnostics_ && warning) {
    AddWarningOfNoLine(message);
  } else {
    AddShown(message);
  }
}

bool IsOutputFailure(const QString& message) {
  static const char* const kOpenings[] = {"Unable to create", "Unable to write", "Unable to save", "Unable to print",
                                          "Unable to run"};
  for (const char* opening : kOpenings)
    if (message.startsWith(QLatin1String(opening))) return true;
  // Both parts are needed, since a successful output's line has the same "...<" opening.
  return message.startsWith(QLatin1String("...<")) && message.contains(QLatin1String("> not saved"));
}

namespace {

// The openings of the texts of warnings: a message about a line that leaves
// the output as the script asks for it or as the user chose.
const char* const kWarningOpenings[] = {"Warning",
                                        "Create placeholder image",
                                        "Inkscape executable path not set",
                                        "Inkscape exe path not set",
                                        "Ghostscript executable path not set",
                                        "Pattern count limited",
                                        "More than ",
                                        // Linked-data options that had nothing to act on.
                                        "LINKSORT field not found",
                                        "LINKMULTI field(s) not used",
                                        // The end a chain of scripts that run one another is given.
                                        "PLYVANE: too many nested copies",
                                        // A comparison cut short at the limit of copies.
                                        "COMPARE: too many copies of the program"};

}  // namespace

const QStringList& WarningOpenings() {
  static const QStringList openings = [] {
    QStringList list;
    for (const char* opening : kWarningOpenings) list << QLatin1String(opening);
    return list;
  }();
  return openings;
}

bool LineMessageIsWarning(const QString& message) {
  // Case is ignored here, unlike in IsOutputFailure, and only the start of the text counts: a
  // prefixed "12: Warning" is not recognised.
  for (const char* opening : kWarningOpenings)
    if (message.startsWith(QLatin1String(opening), Qt::CaseInsensitive)) return true;
  return false;
}

void TLog::AddSeparator() {
  Add(QString(50, QLatin1Char('-')));
}

void TLog::SetStatus(const QString& text) {
  if (UiHost().IsSilent() || !statusLabel_) return;
  const QString caption = statusLabel_->Caption();
  if (!caption.isEmpty()) {
    // The outgoing caption joins the end of the hint: after statuses A, B and C the caption is C
    // and the hint holds A and B, oldest first. An empty caption leaves no blank line there.
    QString hint = statusLabel_->Hint();
    if (!hint.isEmpty()) hint += QStringLiteral("\r\n");
    statusLabel_->SetHint(hint + caption);
  }
  statusLabel_->SetCaption(text);
}

void TLog::Clear() {
  if (shownLines_) shownLines_->ClearLines();
  if (statusLabel_) {
    // Set directly, because SetStatus would move the old caption into the hint.
    statusLabel_->SetCaption(QString());
    statusLabel_->SetHint(QString());
  }
}

QString TLog::GetText() const {
  QString text;
  for (const QString& m : messages_) text += m + u'\n';
  return text;
}

bool TLog::SaveToFile(const QString& path) const {
  TTextFormat format;  // a new file: UTF-8, its lines ended with LF as GetText ends them
  return WriteTextFileAtomic(path, GetText(), format);
}

void LogTo(TLog* log, const QString& line) {
  if (log) log->Add(line);
}
