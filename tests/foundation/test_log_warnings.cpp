// Every warning the program has, whichever call of the log says it, reaches
// the diagnostics (what the command line writes as "file:line: warning:"
// and counts under /STRICT) as a warning, with the line it is about or as a
// warning of the script as a whole.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <utility>

#include "foundation/u_TLog.h"

namespace {

struct TSaid {
  bool warning;
  QString origin;
  QString message;
};

class TRecordedDiagnostics : public ILogDiagnostics {
 public:
  void Diagnostic(bool warning, const QString& origin, const QString& message) override {
    said.append({warning, origin, message});
  }
  QList<TSaid> said;
};

// The texts of the sources that open as a warning does, each with its
// place in the sources.
QList<std::pair<QString, QString>> WarningTextsOfTheSources() {
  static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
  QList<std::pair<QString, QString>> texts;
  QDirIterator files(QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../src"), {QStringLiteral("*.cpp")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
      for (QRegularExpressionMatchIterator it = literal.globalMatch(lines[i]); it.hasNext();) {
        const QString text = it.next().captured(1);
        for (const QString& opening : WarningOpenings())
          if (text.startsWith(opening, Qt::CaseInsensitive) && text.size() > opening.size()) {
            texts.append({text, path.section(QStringLiteral("/src/"), -1) + u':' + QString::number(i + 1)});
            break;
          }
      }
    }
  }
  return texts;
}

}  // namespace

TEST(LogWarnings, EveryWarningTextReachesTheDiagnosticsWithItsPlace) {
  const QList<std::pair<QString, QString>> texts = WarningTextsOfTheSources();
  QSet<QString> found;
  for (const auto& [text, place] : texts) found.insert(text);
  // The sources are read: the warnings of the page layout, the build and validation are among them.
  for (const char* known : {"Warning: the card width is greater than the page; one column is laid out",
                            "Warning - element's width equal to zero", "Create placeholder image for file <"})
    EXPECT_TRUE(found.contains(QLatin1String(known))) << known;

  // Each road into the log: the origin the diagnostic must carry ("" for
  // the script as a whole).
  struct TRoad {
    const char* name;
    void (*say)(TLog& log, const QString& text);
    const char* origin;
  };
  const TRoad roads[] = {
      {"Add", [](TLog& log, const QString& text) { log.Add(text); }, ""},
      {"Add while an output of line 7 is written",
       [](TLog& log, const QString& text) {
         const TOutputOrigin output(&log, QStringLiteral("7"));
         log.Add(text);
       },
       "7"},
      {"Add while an output of the command line is written",
       [](TLog& log, const QString& text) {
         const TOutputOrigin output(&log, kNoLineOrigin);
         log.Add(text);
       },
       ""},
      {"AddWithPrefix of no line", [](TLog& log, const QString& text) { log.AddWithPrefix(text, QString()); }, ""},
      {"AddLineMessage", [](TLog& log, const QString& text) { log.AddLineMessage(text, QStringLiteral("7")); }, "7"},
      {"AddLineMessage of no line", [](TLog& log, const QString& text) { log.AddLineMessage(text, QString()); }, ""},
      {"AddDiagnostic said as an error",
       [](TLog& log, const QString& text) { log.AddDiagnostic(text, QStringLiteral("7"), false); }, "7"},
      {"AddOutputMessage", [](TLog& log, const QString& text) {
         const TOutputOrigin output(&log, QStringLiteral("7"));
         log.AddOutputMessage(text);
       },
       "7"},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.name);
    for (const auto& [text, place] : texts) {
      TLog log;
      TLogLinesList shown;
      TRecordedDiagnostics diagnostics;
      log.SetLines(&shown);
      log.SetDiagnostics(&diagnostics);
      road.say(log, text);
      ASSERT_EQ(diagnostics.said.size(), 1) << place.toStdString() << ": " << text.toStdString();
      EXPECT_TRUE(diagnostics.said[0].warning) << place.toStdString() << ": " << text.toStdString();
      EXPECT_EQ(diagnostics.said[0].origin, QLatin1String(road.origin)) << place.toStdString();
      EXPECT_EQ(diagnostics.said[0].message, text);
      EXPECT_TRUE(shown.Lines().isEmpty()) << place.toStdString();
      EXPECT_EQ(log.Messages().size(), 1);
    }
  }
}
