#include "engine/validate/u_ValidateSeams.h"

#include "deck/u_TDeck.h"
#include "foundation/u_ValueClasses.h"

bool ValidationLoadStore(TDeck& deck, const QString& file, QString& error) {
  return deck.LoadStore(file, &error);
}

void ValidationAddUsedFile(TDeck& deck, const QString& file, const QString& directive, int line) {
  deck.AddUsedFile(file, directive, line);
}

QString ValidationUsedFilesText(const TDeck& deck) {
  QStringList lines;
  for (int i = 0; i < deck.UsedFiles.Count(); ++i) {
    QString line = deck.UsedFiles[i];
    const auto* use = dynamic_cast<const TObjStringInt*>(deck.UsedFiles.Objects(i));
    // A file no script line names (the script itself, a file read at build
    // time) has no line to show.
    if (use && !use->Text().isEmpty())
      line += QStringLiteral(" (") + use->Text() +
              (use->Value() > 0 ? QStringLiteral(" - Line ") + QString::number(use->Value()) : QString()) +
              QLatin1Char(')');
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}
