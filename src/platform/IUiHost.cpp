/*
 * Keeps the one host pointer of the process behind UiHost(), and holds the shared rules for which
 * answers a question offers and how input texts become values.
 */
#include "foundation/IUiHost.h"

#include "platform/u_HeadlessUiHost.h"

namespace {

// Not owned: a host must stay alive until another, or nullptr, is installed.
IUiHost* installedHost = nullptr;

THeadlessUiHost& DefaultHost() {
  // Built on the first call that finds no host installed, then kept.
  static THeadlessUiHost host;
  return host;
}

}  // namespace

IUiHost& UiHost() {
  return installedHost ? *installedHost : DefaultHost();
}

void SetUiHost(IUiHost* host) {
  installedHost = host;
}

bool IsAnswerOffered(TUiButtons buttons, TUiAnswer a) {
  switch (buttons) {
    case TUiButtons::Ok:
      return a == TUiAnswer::Ok;
    case TUiButtons::OkCancel:
      return a == TUiAnswer::Ok || a == TUiAnswer::Cancel;
    case TUiButtons::YesNo:
      return a == TUiAnswer::Yes || a == TUiAnswer::No;
    case TUiButtons::YesNoCancel:
      break;
  }
  // Yes, No and Cancel pass here; only Ok is not offered.
  return a != TUiAnswer::Ok;
}

QString InputLabelValue(const QString& text) {
  // Quoting an answer the user quoted already would give it two pairs.
  const bool quoted = text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
  // The text a b gains quotes; ab stays bare.
  return text.contains(QLatin1Char(' ')) && !quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

TInputAnswers ConfirmedInputAnswers(const QStringList& texts, bool buildAfter) {
  TInputAnswers answers;
  answers.Confirmed = true;
  answers.BuildAfter = buildAfter;
  answers.Texts = texts;
  // Values[i] belongs to Texts[i], which stays unquoted.
  for (const QString& t : texts) answers.Values.append(InputLabelValue(t));
  return answers;
}

TInputAnswers IUiHost::AskInputs(const TInputRequest& request) {
  QStringList texts;
  for (const TInputRow& row : request.Rows) texts.append(row.Value);
  return ConfirmedInputAnswers(texts, false);
}
