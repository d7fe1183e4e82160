#include "ui/u_HelpPages.h"

#include "foundation/u_Const.h"

namespace {

QString Escaped(const QString& text) {
  return text.toHtmlEscaped();
}

int KeywordRowOf(const QString& name) {
  const QString upper = name.toUpper();
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (upper == QLatin1String(KeywordRow(row).Name)) return row;
  return 0;
}

int FunctionRowOf(const QString& name) {
  for (int row = 1; row <= FUNCTION_COUNT; ++row)
    if (name.compare(QLatin1String(FunctionRow(row).Name), Qt::CaseInsensitive) == 0) return row;
  return 0;
}

QString DirectivePage(int row) {
  const TKeyword& k = KeywordRow(row);
  QString html = QStringLiteral("<h2>") + QLatin1String(k.Name) + QStringLiteral("</h2>");
  html += QStringLiteral("<p><b>Syntax:</b> <code>") + Escaped(KeywordSyntax(row)) + QStringLiteral("</code></p>");
  const int slots = KeywordSlotCount(row);
  if (slots > 0) {
    html += QStringLiteral(
        "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
        "<tr><th>#</th><th>Parameter</th><th>Default</th><th></th></tr>");
    for (int slot = 1; slot <= slots; ++slot) {
      const TParaDefault& p = ParaDefaultRow(k.Params[slot - 1]);
      QStringList defaults;
      for (int i = 0; i < p.Count && i < 4; ++i) defaults.append(VocabText(p.Defaults[i]));
      html += QStringLiteral("<tr><td>") + QString::number(FirstParamOfSlot(row, slot)) + QStringLiteral("</td><td>") +
              Escaped(VocabText(p.Description)) + QStringLiteral("</td><td>") +
              Escaped(defaults.join(QStringLiteral(", "))) + QStringLiteral("</td><td>") +
              (slot <= k.Mandatory ? QStringLiteral("required") : QStringLiteral("optional")) +
              QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
  }
  const QStringList flags = DirectiveFlagHelp(QLatin1String(k.Name));
  if (!flags.isEmpty()) {
    html += QStringLiteral("<p><b>Flags</b></p><ul>");
    for (const QString& f : flags) html += QStringLiteral("<li>") + Escaped(f) + QStringLiteral("</li>");
    html += QStringLiteral("</ul>");
  }
  return html;
}

}  // namespace

QString HelpPageName(const QString& keyword) {
  const QString upper = keyword.toUpper();
  if (upper == QLatin1String("UNIT") || upper == QLatin1String("END")) return upper + QLatin1Char('X');
  return keyword;
}

QStringList DirectiveFlagHelp(const QString& directive) {
  const int row = KeywordRowOf(directive);
  if (row == 0) return {};
  const QString help = VocabText(KeywordFlagsRow(row).FlagHelp);
  return help.isEmpty() ? QStringList() : help.split(QLatin1Char('|'));
}

bool HelpPageText(const QString& pageName, QString& html) {
  const QString upper = pageName.toUpper();
  const QString head = QStringLiteral("<html><body>");
  const QString tail = QStringLiteral("</body></html>");
  if (upper == QLatin1String("EDITOR")) {
    html = head +
           QStringLiteral(
               "<h2>Script editor</h2><p>Each line of a script holds one directive, a label definition "
               "(<code>[name]=value</code>), a comment or a block keyword. Press F1 on a line to see the help of "
               "its directive or function; <b>Validate</b> checks the script and <b>Build</b> draws the "
               "cards.</p>") +
           tail;
    return true;
  }
  if (upper == QLatin1String("MACRO")) {
    html = head +
           QStringLiteral(
               "<h2>MACRO</h2><p><b>Syntax:</b> <code>MACRO=name</code> ... <code>END</code></p><p>Defines a "
               "block of lines that the <code>CALL</code> directive runs by name; parameters are read in the "
               "block as <code>{\u00A71}</code>, <code>{\u00A72}</code> and so on.</p>") +
           tail;
    return true;
  }
  QString name = pageName;
  if (upper == QLatin1String("UNITX") || upper == QLatin1String("ENDX")) name.chop(1);
  if (upper == QLatin1String("ENDX")) {
    html = head + QStringLiteral("<h2>END</h2><p>Closes a <code>MACRO</code> block.</p>") + tail;
    return true;
  }
  if (upper == QLatin1String("UNIT") || upper == QLatin1String("END")) return false;  // pages "UNITX" and "ENDX"
  if (const int row = KeywordRowOf(name)) {
    html = head + DirectivePage(row) + tail;
    return true;
  }
  if (const int row = FunctionRowOf(name)) {
    const TFunction& f = FunctionRow(row);
    html = head + QStringLiteral("<h2>") + QLatin1String(f.Name) + QStringLiteral("</h2><p><b>Syntax:</b> <code>") +
           Escaped(VocabText(f.Syntax)) + QStringLiteral("</code></p>") + tail;
    return true;
  }
  return false;
}

QString HelpKeywordForLine(const QString& line) {
  const QString upper = line.trimmed().toUpper();
  qsizetype end = 0;
  while (end < upper.size() && (upper[end].isLetterOrNumber() || upper[end] == QLatin1Char('_'))) ++end;
  const QString word = upper.left(end);
  if (word == QLatin1String("MACRO") || word == QLatin1String("END")) return word;
  if (KeywordRowOf(word) != 0) return word;
  qsizetype best = -1;
  QString function;
  for (int row = 1; row <= FUNCTION_COUNT; ++row) {
    const QString name = QLatin1String(FunctionRow(row).Name);
    const qsizetype at = upper.indexOf(name + QLatin1Char('('));
    if (at >= 0 && (best < 0 || at < best)) {
      best = at;
      function = name;
    }
  }
  return best >= 0 ? function : QStringLiteral("editor");
}
