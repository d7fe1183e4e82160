/*
 * Runs small scripts through the program and gives tests the means to examine what came out: log
 * lines, card pictures, other files and PDF pages. CheckClaims and CheckClaimGroups flatten their
 * claims into one list of scripts, RunClaimScripts writes and runs that list, and the runs come
 * back in the same order, so position alone ties a run to its claim. A script's stem names its
 * folder below the work folder, so stems must differ within a batch. A TClaimRun keeps the log but
 * reads pictures and files from disk at each call, so the folder must last until the checks are
 * done. The remaining functions build checks to hand to a claim, measure pictures, or prepare
 * scripts and input files.
 */
#include "ClaimScripts.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "HelpPageCheck.h"
#include "TestSupport.h"
#include "linkdata/u_ZipPackage.h"

namespace {

// The card pictures of a script's folder by card number.
QMap<int, QString> CardFilesByNumber(const QString& folder, const QString& stem) {
  // The stem is escaped and the whole name has to match, so for the stem "deck" the file
  // deck_007.png counts as card 7, while deck_back_1.png is no card.
  const QRegularExpression name(
      QRegularExpression::anchoredPattern(QRegularExpression::escape(stem) + QStringLiteral("_0*(\\d+)\\.png")));
  // The map sorts by number, so card 10 follows card 9 even where the names carry no leading zeros
  // and would sort otherwise.
  QMap<int, QString> files;
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files))
    if (const QRegularExpressionMatch m = name.match(file); m.hasMatch()) files.insert(m.captured(1).toInt(), file);
  return files;
}

// Writes the script and its files; the script's path, empty when it could
// not be written.
QString WriteClaimScript(const TClaimScript& script, const QString& work) {
  const QString folder = work + u'/' + script.Stem;
  QDir().mkpath(folder);
  for (const auto& [name, bytes] : script.Files)
    if (!WriteClaimFile(folder + u'/' + name, bytes)) return QString();
  const QString path = folder + u'/' + script.Stem + QStringLiteral(".voz");
  // The absolute path matters: RunClaimScripts uses it later as the key to find the script's log
  // and its built state.
  return WriteClaimFile(path, script.Text.toUtf8()) ? QFileInfo(path).absoluteFilePath() : QString();
}

}  // namespace

void CheckClaims(const QList<TClaim>& claims, const QString& work, const TClaimFiles& shared) {
  QList<TClaimScript> scripts;
  for (int i = 0; i < claims.size(); ++i) {
    const TClaim& claim = claims[i];
    EXPECT_FALSE(claim.script.isEmpty()) << claim.what;
    const QString page = QString::fromUtf8(claim.page);
    // A claim without a stem gets one from its page and its place in the list, so the third claim
    // of a page "border" runs as border_02. The index keeps claims of one page apart.
    const QString stem =
        claim.stem ? QString::fromUtf8(claim.stem) : QStringLiteral("%1_%2").arg(page).arg(i, 2, 10, QLatin1Char('0'));
    // Files are written in this order, so a claim's own file replaces a shared one of the same
    // name.
    scripts.append({stem, claim.script, shared + claim.files});
  }
  QString failure;
  const QList<TClaimRun> runs = RunClaimScripts(scripts, work, &failure);
  // On failure the list of runs is empty, so the test must stop here before the loop indexes it.
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  for (int i = 0; i < claims.size(); ++i) {
    SCOPED_TRACE(std::string(claims[i].page) + ": " + claims[i].what);
    claims[i].check(runs[i]);
  }
}

void CheckClaimGroups(const QList<TClaimGroup>& claims, const QString& work, const TClaimFiles& shared) {
  QList<TClaimScript> scripts;
  for (int c = 0; c < claims.size(); ++c)
    for (int k = 0; k < claims[c].scripts.size(); ++k)
      scripts.append({QStringLiteral("c%1_%2").arg(c).arg(k), claims[c].scripts[k], shared + claims[c].files});
  QString failure;
  const QList<TClaimRun> runs = RunClaimScripts(scripts, work, &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The runs lie in one flat list, and next is where the current claim's share begins. Claims of 2
  // and 3 scripts take runs 0 to 1 and then 2 to 4.
  qsizetype next = 0;
  for (const TClaimGroup& claim : claims) {
    SCOPED_TRACE(std::string(claim.page) + ": " + claim.what);
    claim.check(runs.mid(next, claim.scripts.size()));
    next += claim.scripts.size();
  }
}

bool TClaimRun::Logged(const QString& part) const {
  return std::any_of(log.begin(), log.end(), [&](const QString& line) { return line.contains(part); });
}

// Unlike Logged, this wants a log line equal to the text from end to end.
bool TClaimRun::LoggedLine(const QString& text) const {
  return log.contains(text);
}

// A card that was not written gives a null picture, which callers test before they compare pixels.
QImage TClaimRun::Card(int n) const {
  const QString file = CardFilesByNumber(folder, stem).value(n);
  return file.isEmpty() ? QImage() : QImage(folder + u'/' + file);
}

QList<QImage> TClaimRun::Cards() const {
  QList<QImage> cards;
  for (const QString& file : CardFilesByNumber(folder, stem)) cards << QImage(folder + u'/' + file);
  return cards;
}

QStringList TClaimRun::CardFiles() const {
  return CardFilesByNumber(folder, stem).values();
}

QImage TClaimRun::Picture(const QString& file) const {
  return QImage(folder + u'/' + file);
}

// A missing file answers with a text of its own, so that a check can tell it from an empty file.
QByteArray TClaimRun::File(const QString& name) const {
  QFile f(folder + u'/' + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// Input files written beside the script are listed as well; just its cards and the script itself
// are left out. Subfolders are not searched.
QStringList TClaimRun::OtherFiles() const {
  const QStringList cards = CardFiles();
  QStringList files;
  for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name))
    if (!cards.contains(file) && file != stem + QStringLiteral(".voz")) files << file;
  return files;
}

std::string TClaimRun::Log() const {
  return log.join(u'\n').toStdString();
}

// Every script is written before any is run. The first one that cannot be written sets the failure
// and ends the batch, and the empty result must not be indexed.
QList<TClaimRun> RunClaimScripts(const QList<TClaimScript>& scripts, const QString& work, QString* failure,
                                 const QStringList& switches) {
  QStringList paths;
  for (const TClaimScript& script : scripts) {
    paths << WriteClaimScript(script, work);
    if (paths.last().isEmpty()) {
      *failure = QStringLiteral("cannot write the script ") + script.Stem;
      return {};
    }
  }
  const TScriptListRun run = RunScriptList(paths, switches, work);
  *failure = run.Failure;
  if (!failure->isEmpty()) return {};
  QList<TClaimRun> runs;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // Results are looked up by path but appended in the order of the scripts, which the callers
    // rely on. The -1 stands where a single run has its exit code, as a batch has none for each
    // script.
    runs.append({run.Logs.value(path), info.absolutePath(), info.completeBaseName(), run.Built.contains(path), -1});
  }
  return runs;
}

// Runs one script by itself, in its own folder, and so can give a real exit code. If the script
// cannot be written, the reason becomes the only log line and the run counts as not built.
TClaimRun RunClaimScript(const TClaimScript& script, const QString& work, const QStringList& switches) {
  const QString path = WriteClaimScript(script, work);
  if (path.isEmpty()) return {{QStringLiteral("cannot write the script ") + script.Stem}, work, script.Stem, false, -1};
  const QFileInfo info(path);
  const plyvane::test::ProgramRun run = plyvane::test::RunPlyvane(QStringList{path} + switches, info.absolutePath());
  // All of the error output comes before the standard output, so the log does not show how lines
  // of the two were interleaved.
  return {(run.stdErr + run.stdOut).split(u'\n'), info.absolutePath(), info.completeBaseName(), run.exitCode == 0,
          run.exitCode};
}

// The lines are put in front as they are and need their own closing line break, or the last one
// would run into the script's first line.
QList<TClaim> ClaimsAfter(const QString& lines, QList<TClaim> claims) {
  for (TClaim& c : claims) c.script = lines + c.script;
  return claims;
}

// The fractions run from 0 at the first pixel to 1 at the last: 0.5 of a picture 101 wide is pixel
// 50. Alpha is masked off so that colours compare as plain 0xRRGGBB. A null picture gives 0, the
// same as black, so callers rule it out beforehand.
QRgb ClaimPixel(const QImage& image, double fx, double fy) {
  if (image.isNull()) return 0;
  return image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1))) & 0xFFFFFF;
}

std::function<void(const TClaimRun&)> ClaimLogsLines(const QStringList& lines) {
  // The list is captured by value because the check runs long after the builder's argument may be
  // gone.
  return [lines](const TClaimRun& r) {
    for (const QString& line : lines) EXPECT_TRUE(r.LoggedLine(line)) << line.toStdString() << "\n" << r.Log();
  };
}

std::function<void(const TClaimRun&)> ClaimCardsAlike(QList<QPair<int, int>> alike, QList<QPair<int, int>> unlike) {
  return [alike, unlike](const TClaimRun& r) {
    EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
    for (const auto& [n, m] : alike) {
      // Two missing cards would compare equal, so the first of each pair must exist; a missing
      // second card then fails the comparison.
      ASSERT_FALSE(r.Card(n).isNull()) << r.Log();
      EXPECT_EQ(r.Card(n), r.Card(m)) << "cards " << n << " and " << m << "\n" << r.Log();
    }
    for (const auto& [n, m] : unlike)
      EXPECT_NE(r.Card(n), r.Card(m)) << "cards " << n << " and " << m << "\n" << r.Log();
  };
}

std::function<void(const TClaimRun&)> ClaimLogsParts(const QStringList& parts) {
  return [parts](const TClaimRun& r) {
    for (const QString& part : parts) EXPECT_TRUE(r.Logged(part)) << part.toStdString() << "\n" << r.Log();
  };
}

std::function<void(const TClaimRun&)> ClaimLabelsRefused(const QStringList& parts) {
  return [parts](const TClaimRun& r) {
    ClaimLogsParts(parts)(r);
    EXPECT_TRUE(r.Logged(QStringLiteral("Invalid labels, validation aborted"))) << r.Log();
    EXPECT_FALSE(r.built) << r.Log();
  };
}

std::function<void(const TClaimRun&)> ClaimCardPixels(const QList<TClaimCardPixel>& pixels) {
  return [pixels](const TClaimRun& r) {
    for (const TClaimCardPixel& p : pixels) {
      ASSERT_FALSE(r.Card(p.card).isNull()) << "no card " << p.card << "\n" << r.Log();
      // Positions are given in percent of the card and turned into the fractions ClaimPixel
      // expects, so 50 becomes 0.5.
      EXPECT_EQ(ClaimPixel(r.Card(p.card), p.x / 100, p.y / 100), p.colour)
          << "card " << p.card << " at " << p.x << "%," << p.y << "%\n"
          << r.Log();
    }
  };
}

// Only exact matches count; the blended pixels along a smoothed edge are left out.
int ClaimColourCount(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
  return count;
}

std::function<void(const QList<TClaimRun>&)> ClaimSystemFamilies() {
  return [](const QList<TClaimRun>& r) {
    // Needs six runs, taken as the pairs 0 and 1, 2 and 3, 4 and 5, whose first cards must look
    // the same. The comparisons across pairs then make sure that the likeness is not just one
    // picture used for all.
    for (int n : {0, 2, 4}) {
      ASSERT_FALSE(r[n].Card(1).isNull()) << r[n].Log();
      EXPECT_EQ(r[n].Card(1), r[n + 1].Card(1)) << r[n].Log();
    }
    EXPECT_NE(r[0].Card(1), r[2].Card(1));
    EXPECT_NE(r[1].Card(1), r[5].Card(1));
  };
}

// Columns are the outer loop, so the first dark pixel met is the leftmost one. A picture without
// any pixel darker than mid grey gives -1.
int ClaimLeftInk(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

// Starts from an empty rectangle and grows it by each pixel that is not paper, so a blank picture
// gives an empty one.
QRect ClaimInkBounds(const QImage& image, QRgb paper) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != paper) ink |= QRect(x, y, 1, 1);
  return ink;
}

QImage ClaimInkCut(const QImage& image, const QRect& part) {
  const QImage cut = image.copy(part);
  // Trimming to the ink drops its position, so the same drawing at two places compares equal. When
  // the part is blank the bounds are null, and copying a null rectangle yields the whole part.
  return cut.copy(ClaimInkBounds(cut));
}

QStringList ClaimPdfPages(const TClaimRun& run, const QString& file) {
  const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(run.folder + u'/' + file);
  if (!doc) return {QStringLiteral("(no PDF)")};
  QStringList pages;
  for (int i = 0; i < doc->numPages(); ++i) {
    const std::unique_ptr<Poppler::Page> page = doc->page(i);
    // A low resolution is enough, as just the middle pixel is looked at. A blue page stored with a
    // quarter turn comes out as "blue/90".
    const QImage picture = page->renderToImage(36, 36);
    const QColor middle = picture.pixelColor(picture.rect().center());
    QString ink = middle.blue() > 150 && middle.red() < 100   ? QStringLiteral("blue")
                  : middle.red() > 150 && middle.blue() < 100 ? QStringLiteral("red")
                                                              : QStringLiteral("?");
    const Poppler::Page::Orientation turn = page->orientation();
    if (turn != Poppler::Page::Portrait)
      ink += turn == Poppler::Page::Landscape    ? QStringLiteral("/90")
             : turn == Poppler::Page::UpsideDown ? QStringLiteral("/180")
                                                 : QStringLiteral("/270");
    pages << ink;
  }
  return pages;
}

THelpPage ClaimHelpPage(const QString& name) {
  return ParseHelpPage(QString::fromUtf8(ClaimFileBytes(
      QDir::cleanPath(plyvane::test::DataPath(QStringLiteral("../../docs/help/") + name + QStringLiteral(".md"))))));
}

QString ClaimPageExample(const QString& page, int number) {
  const QList<THelpExample> examples = ClaimHelpPage(page).Examples;
  // Examples are counted from 1, and a number outside the page's range gives an empty text.
  return number >= 1 && number <= examples.size() ? examples[number - 1].Code + u'\n' : QString();
}

QByteArray ClaimWorkbook(const QString& file, const QList<QPair<QString, QByteArray>>& sheets,
                         const QByteArray& sharedStrings) {
  const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  const QByteArray main = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  TZipWriter zip;
  zip.AddEntry(
      QStringLiteral("[Content_Types].xml"),
      head + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
  zip.AddEntry(QStringLiteral("_rels/.rels"), head + rels + R"(<Relationship Id="rId1" Type=")" + rel +
                                                  R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  QByteArray names, links = head + rels;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    // The number n ties three places together: the sheet entry's r:id, the relationship of that id
    // and the part's file name. They have to agree, or the sheet is not found. Names and rows go
    // in unescaped, so the caller must pass valid XML.
    names += R"(<sheet name=")" + sheets[i].first.toUtf8() + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
    links += R"(<Relationship Id="rId)" + n + R"(" Type=")" + rel + R"(/worksheet" Target="worksheets/sheet)" + n +
             R"(.xml"/>)";
    zip.AddEntry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                 head + "<worksheet " + main + "><sheetData>" + sheets[i].second + "</sheetData></worksheet>");
  }
  if (!sharedStrings.isEmpty()) {
    // This id has a letter where the sheets have a number, so it cannot clash with theirs.
    links += R"(<Relationship Id="rIdS" Type=")" + rel + R"(/sharedStrings" Target="sharedStrings.xml"/>)";
    zip.AddEntry(QStringLiteral("xl/sharedStrings.xml"), head + "<sst " + main + ">" + sharedStrings + "</sst>");
  }
  // The workbook and its relationships come last because the loop above gathers their contents.
  zip.AddEntry(QStringLiteral("xl/workbook.xml"),
               head + "<workbook " + main + R"( xmlns:r=")" + rel + R"("><sheets>)" + names + "</sheets></workbook>");
  zip.AddEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), links + "</Relationships>");
  QDir().mkpath(QFileInfo(file).absolutePath());
  EXPECT_TRUE(zip.Save(file));
  return ClaimFileBytes(file);
}

QByteArray ClaimPictureBytes(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

QByteArray ClaimPngBytes(const QImage& image) {
  return ClaimPictureBytes(image, "PNG");
}

// A missing file and an empty one both give empty bytes here, unlike TClaimRun::File.
QByteArray ClaimFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteClaimFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // The count of written bytes is compared too, so a short write is a failure.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void ExpectDescribedDefaults(const QList<TDescribedDefault>& defaults, const QString& card, const QString& work) {
  QList<TClaimScript> scripts;
  for (int c = 0; c < defaults.size(); ++c) {
    // Each default takes two neighbouring scripts that differ in one place: 2c leaves the value
    // out and 2c + 1 writes it. The loop after the run picks them by the same sums.
    scripts.append({QStringLiteral("d%1_out").arg(c), card + defaults[c].leftOut + u'\n', {}});
    scripts.append({QStringLiteral("d%1_written").arg(c), card + defaults[c].written + u'\n', {}});
  }
  QString failure;
  const QList<TClaimRun> runs = RunClaimScripts(scripts, work, &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  for (int c = 0; c < defaults.size(); ++c) {
    SCOPED_TRACE(std::string(defaults[c].page) + ": " + defaults[c].what);
    const TClaimRun &out = runs[2 * c], &written = runs[2 * c + 1];
    const QImage a = out.Card(1), b = written.Card(1);
    ASSERT_FALSE(a.isNull()) << out.Log();
    ASSERT_FALSE(b.isNull()) << written.Log();
    // With alike false the cards must differ, which shows that the written value does change the
    // picture.
    EXPECT_EQ(a == b, defaults[c].alike) << defaults[c].leftOut.toStdString() << "\n  against\n"
                                         << defaults[c].written.toStdString();
  }
}

// Finds the block of the given number, counted from 1, whose opening fence carries exactly this
// info word.
QString ClaimGuideScript(const QString& guide, const QString& info, int number) {
  const QString text = QString::fromUtf8(
      ClaimFileBytes(plyvane::test::DataPath(QStringLiteral("../../docs/guide/") + guide + QStringLiteral(".md"))));
  qsizetype start = -1;
  for (int n = 0; n < number; ++n) {
    start = text.indexOf(QStringLiteral("```") + info + u'\n', start + 1);
    if (start < 0) return {};
  }
  // Skips the three backquotes, the info word and the line break: for an info word of 3 letters
  // the body starts 7 characters after the fence.
  const qsizetype body = start + info.size() + 4;
  return text.mid(body, text.indexOf(QStringLiteral("```"), body) - body);
}

// Cards 1 to 4 are filled red, green, blue and black, so a card can be recognised by its middle.
// ClaimCardColourLetters reads the untouched deck as RGBK.
QString ClaimFourColourDeck(const QString& lines) {
  return QStringLiteral(
             "CARDSIZE=6.3,8.8\nDPI=10\nBORDER=NONE\nCARDS=4\n"
             "RECTANGLE=1-4,0,0,100%,100%,#FF0000|#00FF00|#0000FF|#000000\n") +
         lines;
}

QString ClaimCardColourLetters(const TClaimRun& run) {
  QString letters;
  // Letters follow the card numbers, but a card that was not written leaves no gap, so the length
  // of the text is the number of cards found.
  for (const QImage& card : run.Cards()) {
    const QRgb middle = ClaimPixel(card, 0.5, 0.5);
    letters += middle == 0xFF0000      ? u'R'
               : middle == 0x00FF00    ? u'G'
               : middle == 0x0000FF    ? u'B'
               : middle == 0x000000    ? u'K'
               : middle == kClaimWhite ? u'_'
                                       : u'?';
  }
  return letters;
}
