/*
 * Decides whether what a help page promises of its example came true. Before the build, the
 * PromisesCards, PromisesPages and PromisesExitStatus tests tell from the wording which outputs
 * the example must produce, and PromisePagesLine gives the script line that draws its pages.
 * Afterwards BrokenPromise matches one promise against its forms and compares it with the build's
 * log, folder and result, while PromisedLogLine tells which log lines were foretold. The page stem
 * is shared by the added line and the picture lookups, so both must keep using it.
 */
#include "PagePromises.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

// The name the added SAVEPAGES line gives the page pictures: "promise_page_1.png" ...
const QString kPromisePageStem = QStringLiteral("promise_page");

// The pattern must match the whole promise, so "3 cards in red" does not pass for "3 cards". Case
// is ignored, which also lets `[0-9A-F]` take lower-case digits.
QRegularExpression PromiseForm(const char* pattern) {
  return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)),
                            QRegularExpression::CaseInsensitiveOption);
}

// A picture written as "<stem>_<n>.png" (n padded with zeros or not); null when there is none.
QImage PromisePicture(const TExampleBuild& build, const QString& stem, int n) {
  // The stem is escaped because a script's name may hold characters special to a pattern. For n =
  // 2 this takes "_2.png" and "_002.png" but not "_12.png".
  const QRegularExpression name(
      QRegularExpression::anchoredPattern(QRegularExpression::escape(stem) + QStringLiteral("_0*%1\\.png").arg(n)));
  for (const QString& file : QDir(build.Folder).entryList({QStringLiteral("*.png")}, QDir::Files))
    if (name.match(file).hasMatch()) return QImage(build.Folder + u'/' + file);
  return QImage();
}

// Counts by file name without opening the pictures, so whatever numbered pictures of that stem lie
// in the folder are included.
int PromisePictureCount(const TExampleBuild& build, const QString& stem) {
  const QRegularExpression name(
      QRegularExpression::anchoredPattern(QRegularExpression::escape(stem) + QStringLiteral("_\\d+\\.png")));
  int count = 0;
  for (const QString& file : QDir(build.Folder).entryList({QStringLiteral("*.png")}, QDir::Files))
    if (name.match(file).hasMatch()) ++count;
  return count;
}

// The mask drops the alpha byte and the padding keeps leading zeros: 0xFF00A0FF becomes "#00A0FF".
QString PromiseColourName(QRgb colour) {
  return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// The lines of a log or a file that hold the text.
bool PromiseLineHolds(const QStringList& lines, const QString& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
}

// A file that cannot be opened reads as empty, just like an empty one, so the caller has to test
// for existence first.
QString PromiseFileText(const TExampleBuild& build, const QString& name) {
  QFile f(build.Folder + u'/' + name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

QString PromisePagesLine() {
  return QStringLiteral("SAVEPAGES=") + kPromisePageStem + QStringLiteral(".png");
}

// The second alternative is deliberately loose: it covers both the colour and the size form. A
// card form added to BrokenPromise must match here too, or its pictures are not asked for.
bool PromisesCards(const QStringList& promises) {
  static const QRegularExpression cards = PromiseForm("\\d+ cards?\\.?|card \\d+ .*");
  return std::any_of(promises.begin(), promises.end(), [](const QString& p) { return cards.match(p).hasMatch(); });
}

bool PromisesPages(const QStringList& promises) {
  static const QRegularExpression pages = PromiseForm("\\d+ pages?\\.?|page \\d+ .*");
  return std::any_of(promises.begin(), promises.end(), [](const QString& p) { return pages.match(p).hasMatch(); });
}

bool PromisesExitStatus(const QStringList& promises) {
  static const QRegularExpression status = PromiseForm("exit status \\d+\\.?");
  return std::any_of(promises.begin(), promises.end(), [](const QString& p) { return status.match(p).hasMatch(); });
}

// Only the "shows" form excuses a line; "does not show" never does. The quoted text is compared
// case-sensitively, though the words around it are not.
bool PromisedLogLine(const QStringList& promises, const QString& line) {
  static const QRegularExpression shows = PromiseForm("the log shows `(.+)`\\.?"),
                                  notBuilt = PromiseForm("the deck is not built\\.?"),
                                  notBuiltLine(QStringLiteral("^<.+> (is not valid|not built)"));
  return std::any_of(promises.begin(), promises.end(), [&](const QString& p) {
    const QRegularExpressionMatch m = shows.match(p);
    return (m.hasMatch() && line.contains(m.captured(1))) ||
           (notBuilt.match(p).hasMatch() && notBuiltLine.match(line).hasMatch());
  });
}

QString BrokenPromise(const QString& promise, const TExampleBuild& build) {
  static const QRegularExpression count = PromiseForm("(\\d+) (card|page)s?\\.?"),
                                  point = PromiseForm(
                                      "(card|page) (\\d+) at (\\d+(?:\\.\\d+)?)%, ?(\\d+(?:\\.\\d+)?)% is (not )?`?"
                                      "#([0-9A-F]{6})`?\\.?"),
                                  size = PromiseForm("(card|page) (\\d+) is (\\d+) ?[x\u00D7] ?(\\d+) pixels\\.?"),
                                  log = PromiseForm("the log (shows|does not show) `(.+)`\\.?"),
                                  file = PromiseForm("(the|no) file `([^`]+)`(?: holds `(.+)`)?\\.?"),
                                  notBuilt = PromiseForm("the deck is not built\\.?"),
                                  status = PromiseForm("exit status (\\d+)\\.?");
  // The forms ignore case, so "Card" and "card" must both lead to the script's own stem.
  const auto stemOf = [&](const QString& kind) {
    return kind.compare(QLatin1String("card"), Qt::CaseInsensitive) == 0 ? build.Stem : kPromisePageStem;
  };
  if (const QRegularExpressionMatch m = count.match(promise); m.hasMatch()) {
    const int found = PromisePictureCount(build, stemOf(m.captured(2)));
    return found == m.captured(1).toInt() ? QString() : QStringLiteral("%1 written").arg(found);
  }
  if (const QRegularExpressionMatch m = point.match(promise); m.hasMatch()) {
    const QImage picture = PromisePicture(build, stemOf(m.captured(1)), m.captured(2).toInt());
    if (picture.isNull()) return QStringLiteral("no picture of %1 %2").arg(m.captured(1), m.captured(2));
    const double fx = m.captured(3).toDouble() / 100, fy = m.captured(4).toDouble() / 100;
    // Signs are not part of the form, so only values above 100% can fall outside, where reading a
    // pixel would be invalid.
    if (fx > 1 || fy > 1) return QStringLiteral("the point lies outside the picture");
    // Scaling by the size less one puts 100% on the last pixel. In a picture 236 wide, 25% is
    // 58.75, cut to column 58.
    const QRgb found = picture.pixel(int(fx * (picture.width() - 1)), int(fy * (picture.height() - 1))) & 0xFFFFFF;
    const bool same = PromiseColourName(found) == u'#' + m.captured(6).toUpper();
    // Group 5 is empty for "is" and holds "not " for "is not", so the promise holds when equality
    // and that emptiness agree. The colour must match exactly, without tolerance.
    return same == m.captured(5).isEmpty() ? QString() : QStringLiteral("it is %1").arg(PromiseColourName(found));
  }
  if (const QRegularExpressionMatch m = size.match(promise); m.hasMatch()) {
    const QImage picture = PromisePicture(build, stemOf(m.captured(1)), m.captured(2).toInt());
    if (picture.isNull()) return QStringLiteral("no picture of %1 %2").arg(m.captured(1), m.captured(2));
    const bool same = picture.width() == m.captured(3).toInt() && picture.height() == m.captured(4).toInt();
    return same ? QString() : QStringLiteral("it is %1x%2 pixels").arg(picture.width()).arg(picture.height());
  }
  if (const QRegularExpressionMatch m = log.match(promise); m.hasMatch()) {
    const bool shown = PromiseLineHolds(build.Log, m.captured(2));
    // Holds when the text was found and "shows" was written, or when neither is so.
    if (shown == (m.captured(1).compare(QLatin1String("shows"), Qt::CaseInsensitive) == 0)) return QString();
    return QStringLiteral("the log is:\n    ") + build.Log.join(QLatin1String("\n    "));
  }
  if (const QRegularExpressionMatch m = file.match(promise); m.hasMatch()) {
    const bool exists = QFile::exists(build.Folder + u'/' + m.captured(2));
    if (m.captured(1).compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
      return exists ? QStringLiteral("the file is written") : QString();
    if (!exists) return QStringLiteral("no such file is written");
    const QString text = PromiseFileText(build, m.captured(2));
    // Without a "holds" part existence is enough; otherwise the text must lie within a single
    // line.
    if (m.captured(3).isEmpty() || PromiseLineHolds(text.split(u'\n'), m.captured(3))) return QString();
    return QStringLiteral("the file holds:\n    ") + text.trimmed().replace(u'\n', QLatin1String("\n    "));
  }
  if (notBuilt.match(promise).hasMatch()) return build.Built ? QStringLiteral("it is built") : QString();
  // The form takes digits only, so the -1 of an example not run alone never fulfils it.
  if (const QRegularExpressionMatch m = status.match(promise); m.hasMatch())
    return build.ExitStatus == m.captured(1).toInt() ? QString() : QStringLiteral("it is %1").arg(build.ExitStatus);
  // An unknown wording counts as broken, so a misspelt promise cannot pass unnoticed.
  return QStringLiteral("no check reads a promise of this form");
}
