// No output of a deck writes over a file the deck reads: every row of the
// table of readers crossed with every row of the table of writers, so that a
// reader or a writer added to the tables is crossed with all the others.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <span>
#include <utility>

#include "TestSupport.h"
#include "engine/validate/u_FileRoles.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_TLog.h"
#include "output/u_ScriptRun.h"

using plyvane::test::FreshScratchFolder;

namespace {

enum class TContent { Png, Svg, Html, Rtf, Csv, Text, Script, Pdf, Profile, Store };

// A reader's line: %1 the file, %2 a number that keeps the line's own
// names (labels, results) apart.
struct TReaderSample {
  const char* line;
  TContent content;
  const char* ext;
};

const QHash<QString, TReaderSample>& ReaderSamples() {
  static const QHash<QString, TReaderSample> samples = {
      {"BRUSH", {"BRUSH=1,CUSTOM,%1,1,1,RPT", TContent::Png, ".png"}},
      {"CMYK", {"CMYK=1,ON,%1", TContent::Profile, ".icc"}},
      {"COLORCHANGE", {"COLORCHANGE=1,0,0,1,1,#000000,#000000,8,P,%1", TContent::Png, ".png"}},
      {"COMPARE", {"COMPARE=%1", TContent::Script, ".voz"}},
      {"DISPLAY", {"DISPLAY=sheet%2.png,1,1,1x1,,,%1", TContent::Png, ".png"}},
      {"HTMLFILE", {"HTMLFILE=1,%1,0,0,1,1", TContent::Html, ".html"}},
      {"HTMLIMAGE", {"HTMLIMAGE=1,KEY%2,%1,1,1", TContent::Png, ".png"}},
      {"ICON", {"ICON=1,A,%1", TContent::Png, ".png"}},
      {"IMAGE", {"IMAGE=1,%1,0,0,1,1", TContent::Png, ".png"}},
      {"IMAGEFILTER", {"IMAGEFILTER=LINEAR,SOLID,%1", TContent::Png, ".png"}},
      {"IMAGESIZE", {"IMAGESIZE=1,%1", TContent::Png, ".png"}},
      {"INCLUDE", {"INCLUDE=%1", TContent::Script, ".voz"}},
      {"LINK", {"LINK=%1", TContent::Csv, ".csv"}},
      {"LOADPDF", {"LOADPDF=1,%1,0,0,1,1,1,10", TContent::Pdf, ".pdf"}},
      {"MERGEPDF", {"MERGEPDF=merged%2.pdf,%1", TContent::Pdf, ".pdf"}},
      {"MODULEPDF", {"MODULEPDF=module%2.pdf,%1,1,0,0,1,1,Hi", TContent::Pdf, ".pdf"}},
      {"PAGEIMAGE", {"PAGEIMAGE=%1", TContent::Png, ".png"}},
      {"PATTERN", {"PATTERN=1,%1,3,0,0,1,1,0.5,0.5", TContent::Png, ".png"}},
      {"RTFFILE", {"RTFFILE=1,%1,0,0,1,1", TContent::Rtf, ".rtf"}},
      {"SAVE", {"SAVE=1,masked%2.png,0,0,1,1,#FFFFFF,,%1", TContent::Png, ".png"}},
      {"SAVEPAGES", {"SAVEPAGES=pages%2.png,OFF,%1", TContent::Profile, ".icc"}},
      {"SAVEPAGES,5", {"SAVEPAGES=mpages%2.png,OFF,,,%1", TContent::Png, ".png"}},
      {"SAVEPDF", {"SAVEPDF=saved%2.pdf,,%1", TContent::Profile, ".icc"}},
      {"STORELOAD", {"STORELOAD=%1", TContent::Store, ".vur"}},
      {"VECTOR", {"VECTOR=1,%1,0,0,1,1", TContent::Svg, ".svg"}},
      {"FILEREAD", {"[fileread%2]=FILEREAD(%1)", TContent::Text, ".txt"}},
      {"FRAMEIMAGE", {"[frameimage%2]=FRAMEIMAGE(g,%1,#000000)", TContent::Png, ".png"}},
      {"INFOFIELDS", {"[infofields%2]=INFOFIELDS(%1)", TContent::Csv, ".csv"}},
      {"INFOFILE", {"[infofile%2]=INFOFILE(E,%1)", TContent::Png, ".png"}},
      {"INFOSHEETS", {"[infosheets%2]=INFOSHEETS(%1)", TContent::Csv, ".csv"}},
      {"PDFMERGE", {"[pdfmerge%2]=PDFMERGE(pmerged%2.pdf,%1)", TContent::Pdf, ".pdf"}},
      {"PDFMODULE", {"[pdfmodule%2]=PDFMODULE(pmodule%2.pdf,%1,1,0,0,1,1,Hi)", TContent::Pdf, ".pdf"}},
      {"PDFPAGES", {"[pdfpages%2]=PDFPAGES(%1)", TContent::Pdf, ".pdf"}},
  };
  return samples;
}

// Readers not crossed here, and why.
const QHash<QString, const char*>& ReadersLeftOut() {
  static const QHash<QString, const char*> left = {
      {"IMAGECREATE", "runs a copy of the program, which a test binary is not"},
      {"PLYVANE", "runs a copy of the program, which a test binary is not"},
      {"BATCH", "runs a program only with the user's leave, which a run without a window refuses"},
  };
  return left;
}

// A writer's line: %1 the name it is given, %2 a number as above, %3 the
// name without its ending. The file it writes is the name with `ext` in
// place of its own extension (SAVEPDF: ".pdf") or with "_1" before it
// (SAVEPAGES' first page, the first card file of a copy of the program).
// The table says when the refusal comes: before any card is drawn for a
// writer whose file follows from the line as written, when it writes for
// one that numbers its files and for a label function. A writer that only
// creates a missing file leaves the file as it is and says nothing of it.
struct TWriterSample {
  const char* line;
  const char* ext;
  bool pageNumber = false;
  bool onePerDeck = false;       // the last line names the file written
  const char* script = nullptr;  // a script the line runs, made beside it (%3 as above)
};

// Every writer of the tables, by its key; a writer whose files depend on
// more than its name has a sample for each kind of file it writes.
const QHash<QString, QList<TWriterSample>>& WriterSamples() {
  static const QHash<QString, QList<TWriterSample>> samples = {
      {"DISPLAY", {{"DISPLAY=%1", ".png"}}},
      {"DOWNLOAD", {{"DOWNLOAD=http://127.0.0.1:9/file%2,%1", ""}}},
      {"IMAGEENC", {{"IMAGEENC=%1\naGVsbG8=\nENDIMAGEENC", ""}}},
      {"LOG", {{"LOG=1,%1,hello", ""}}},
      {"MERGEPDF", {{"MERGEPDF=%1,other.pdf", ""}}},
      {"MODULEPDF", {{"MODULEPDF=%1,other.pdf,1,0,0,1,1,Hi", ""}}},
      // A copy of the program: its PDF, its card files in the folder the
      // line names, its animation beside its script.
      {"PLYVANE",
       {{"PLYVANE=copy%2.voz,pdf,%1", ".pdf", false, false, "copy%2.voz"},
        {"PLYVANE=%3.voz,png,.", ".png", true, false, "%3.voz"},
        {"PLYVANE=%3.voz,gifa", ".gif", false, false, "%3.voz"}}},
      {"SAVE", {{"SAVE=1,%1", ".png"}}},
      {"SAVE,8", {{"SAVE=1,saved%2.png,0,0,1,1,,%1", ""}}},
      {"SAVEGIFA", {{"SAVEGIFA=%1", ".gif", false, true}}},
      {"SAVEHAND", {{"SAVEHAND=%1,1,9", ".png"}}},
      {"SAVEPAGES", {{"SAVEPAGES=%1", ".png", true}}},
      {"SAVEPDF", {{"SAVEPDF=%1", ".pdf"}}},
      {"SAVESHOWCASE", {{"SAVESHOWCASE=%1,1", ".png"}}},
      {"STORESAVE", {{"STORESAVE=%1", ""}}},
      {"PDFMERGE", {{"[written%2]=PDFMERGE(%1,other.pdf)", ""}}},
      {"PDFMODULE", {{"[written%2]=PDFMODULE(%1,other.pdf,1,0,0,1,1,Hi)", ""}}},
      {"SAVELABEL", {{"[written%2]=SAVELABEL(%1,greeting)", ""}}},
  };
  return samples;
}

// A row's key in ReaderSamples or WriterSamples: its name, and after a comma
// the parameter where the directive has a row before this one in its table
// ("SAVE,8": SAVE's archive).
QString RoleKey(const TFileRole& role, std::span<const TFileRole> table) {
  for (const TFileRole& row : table) {
    if (&row == &role) break;
    if (qstrcmp(row.Name, role.Name) == 0) return QLatin1String(role.Name) + u',' + QString::number(role.Item);
  }
  return QLatin1String(role.Name);
}

QString WriterKey(const TFileRole& writer) {
  return RoleKey(writer, FileWriters());
}

QString ReaderKey(const TFileRole& reader) {
  return RoleKey(reader, FileReaders());
}

// A sample line with its file, number and base name.
QString Filled(const char* line, const QString& file, int n, const QString& base = QString()) {
  return QString::fromLatin1(line)
      .replace(QStringLiteral("%1"), file)
      .replace(QStringLiteral("%2"), QString::number(n))
      .replace(QStringLiteral("%3"), base);
}

bool WritePdf(const QString& file) {
  QPdfWriter pdf(file);
  QPainter painter(&pdf);
  if (!painter.isActive()) return false;
  painter.drawText(100, 100, QStringLiteral("page"));
  return painter.end();
}

// The file as a reader of its kind can read it.
bool WriteContent(const QString& file, TContent content) {
  QFile out(file);
  const auto write = [&](const QByteArray& bytes) {
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
  };
  switch (content) {
    case TContent::Png: {
      QImage image(4, 4, QImage::Format_ARGB32);
      image.fill(qRgba(10, 20, 30, 200));
      return image.save(file, "PNG");
    }
    case TContent::Svg:
      return write("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>");
    case TContent::Html:
      return write("<p>html</p>");
    case TContent::Rtf:
      return write("{\\rtf1\\ansi rtf}");
    case TContent::Csv:
      return write("name;cost\nA;1\n");
    case TContent::Text:
      return write("text\n");
    case TContent::Script:
      return write("RECTANGLE=1,0,0,1,1,#808080\n");
    case TContent::Pdf:
      return WritePdf(file);
    case TContent::Profile:
      return write("profile");
    case TContent::Store: {
      // A store of one card, written by a deck of its own.
      const QString maker = QFileInfo(file).absolutePath() + QStringLiteral("/make_store.voz");
      QFile deck(maker);
      if (!deck.open(QIODevice::WriteOnly)) return false;
      deck.write("CARDS=1\nCARDSIZE=1,1\nDPI=20\nSTORESAVE=" + QFileInfo(file).fileName().toUtf8() + "\n");
      deck.close();
      TLog log;
      TScriptRun run;
      const bool made = ValidateAndBuild(maker, TScriptRunOptions(), log, run) == TScriptRunResult::Built;
      QFile::remove(maker);
      return made && QFileInfo::exists(file);
    }
  }
  return false;
}

QByteArray Bytes(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

// Builds the deck in which `writer` (by its sample `w`) is aimed at the
// file of each of `readers`, each reader naming a file of its own; checks
// that the files read are as they were and that the refusal was said for
// each, when the table says. Card directives read while the cards are
// drawn, after a writer line above them. The PDFs of the outputs stage are
// read after the writers: the PDF a writer of PDFs wrote on a line above is
// the deck's own work, read on purpose, so their reader comes first for
// such a writer; any other writer is refused on either side of them.
void CrossBuild(const TFileRole& writer, const TWriterSample& w, const QList<const TFileRole*>& readers,
                const QString& name) {
  const QString folder = FreshScratchFolder(name);
  ASSERT_TRUE(WritePdf(folder + QStringLiteral("/other.pdf")));
  QStringList before = {"CARDS=1", "CARDSIZE=1,1", "DPI=20", "[g]=FRAMEBOX(0,0,1,1,50%%,50%%)", "[greeting]=hello"};
  QStringList writes, after;
  QHash<QString, QByteArray> kept;
  int n = 0;
  for (const TFileRole* reader : readers) {
    const TReaderSample& r = ReaderSamples()[ReaderKey(*reader)];
    ++n;
    const QString ext = QLatin1String(*w.ext ? w.ext : r.ext);
    const QString base = QStringLiteral("read%1_%2").arg(n).arg(QString::fromLatin1(reader->Name).toLower());
    const QString file = base + (w.pageNumber ? QStringLiteral("_1") : QString()) + ext;
    ASSERT_TRUE(WriteContent(folder + u'/' + file, r.content)) << file.toStdString();
    kept.insert(file, Bytes(folder + u'/' + file));
    if (w.script) {
      ASSERT_TRUE(WriteContent(folder + u'/' + Filled(w.script, file, n, base), TContent::Script));
    }
    (reader->ReadsEarlierOutputs() && writer.WritesPdf() ? before : after) << Filled(r.line, file, n);
    writes << Filled(w.line, base + ext, n, base);
  }
  const QString script = folder + QStringLiteral("/deck.voz");
  QFile out(script);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write((before + writes + after).join(u'\n').toUtf8() + '\n');
  out.close();

  TLog log;
  TScriptRun run;
  QString text;
  ASSERT_TRUE(OpenScriptRun(script, TScriptRunOptions(), log, run, text));
  run.Engine->ValidateDeck(*run.Deck, text);
  // What was said before any card was drawn.
  const QString validated = log.GetText();
  const TScriptRunResult built = BuildValidatedRun(script, TScriptRunOptions(), log, run);
  const QString said = log.GetText();
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_EQ(Bytes(folder + u'/' + it.key()), it.value());
    if (!writer.Replaces()) continue;
    EXPECT_EQ(built, TScriptRunResult::Built) << said.toStdString();
    const QString& when = writer.RefusedAtValidation() ? validated : said;
    EXPECT_TRUE(when.contains(it.key() + QStringLiteral("> is the script or a file it reads"))) << when.toStdString();
  }
}

}  // namespace

// The rows and the samples match both ways: a reader the vocabulary marks is
// crossed below, and every file a sample names for reading (SAVE's mask,
// the mask SAVEPAGES and DISPLAY hand to SAVE) is a row of the readers.
TEST(FileRoles, EveryRowOfTheTablesHasASampleHere) {
  QSet<QString> readers;
  for (const TFileRole& role : FileReaders()) {
    readers.insert(ReaderKey(role));
    EXPECT_TRUE(ReaderSamples().contains(ReaderKey(role)) || ReadersLeftOut().contains(ReaderKey(role)))
        << ReaderKey(role).toStdString();
  }
  for (auto it = ReaderSamples().cbegin(); it != ReaderSamples().cend(); ++it)
    EXPECT_TRUE(readers.contains(it.key())) << it.key().toStdString() << " is no reader";
  for (auto it = ReadersLeftOut().cbegin(); it != ReadersLeftOut().cend(); ++it)
    EXPECT_TRUE(readers.contains(it.key())) << it.key().toStdString() << " is no reader";
  QSet<QString> writers;
  for (const TFileRole& role : FileWriters()) {
    writers.insert(WriterKey(role));
    EXPECT_TRUE(WriterSamples().contains(WriterKey(role))) << WriterKey(role).toStdString();
  }
  for (auto it = WriterSamples().cbegin(); it != WriterSamples().cend(); ++it)
    EXPECT_TRUE(writers.contains(it.key())) << it.key().toStdString() << " is no writer";
}

// A build a writer (a sample of it), its lines aimed at every reader's file;
// a writer of one file a deck (the last line counts) and a reader that
// gives the deck its cards (a store) take builds of their own. A copy of
// the program that should not have started is this build's program, so
// that what it would write is seen.
TEST(FileRoles, NoWriterWritesOverAFileAnyReaderReads) {
  SetExeFileName(QStringLiteral(PLYVANE_BINARY));
  for (const TFileRole& writer : FileWriters()) {
    const QString key = WriterKey(writer);
    const QList<TWriterSample>& samples = WriterSamples()[key];
    for (qsizetype k = 0; k < samples.size(); ++k) {
      const TWriterSample& w = samples[k];
      SCOPED_TRACE(QString::fromLatin1(w.line).toStdString());
      QList<const TFileRole*> together;
      QList<QList<const TFileRole*>> alone;
      for (const TFileRole& reader : FileReaders()) {
        const auto sample = ReaderSamples().constFind(ReaderKey(reader));
        if (sample == ReaderSamples().cend()) continue;
        if (w.onePerDeck || sample->content == TContent::Store)
          alone.append({&reader});
        else
          together.append(&reader);
      }
      const QString folder = QStringLiteral("roles_") + QString(key).replace(u',', u'_') + QString::number(k);
      CrossBuild(writer, w, together, folder);
      for (const auto& readers : alone)
        CrossBuild(writer, w, readers, folder + u'_' + ReaderKey(*readers[0]).replace(u',', u'_'));
    }
  }
  SetExeFileName(QString());
}

namespace {

// Builds `lines` as a deck in `folder` beside the `inputs` it reads, made
// there; the build ends and every input is as it was. The log's text.
QString BuildBesideInputs(const QString& folder, const QList<std::pair<QString, TContent>>& inputs,
                          const QByteArray& lines, const TScriptRunOptions& options = TScriptRunOptions()) {
  QHash<QString, QByteArray> kept;
  for (const auto& [file, content] : inputs) {
    EXPECT_TRUE(WriteContent(folder + u'/' + file, content)) << file.toStdString();
    kept.insert(file, Bytes(folder + u'/' + file));
  }
  const QString script = folder + QStringLiteral("/deck.voz");
  QFile out(script);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(lines);
  out.close();
  TLog log;
  TScriptRun run;
  EXPECT_EQ(ValidateAndBuild(script, options, log, run), TScriptRunResult::Built) << log.GetText().toStdString();
  for (auto it = kept.cbegin(); it != kept.cend(); ++it)
    EXPECT_EQ(Bytes(folder + u'/' + it.key()), it.value()) << it.key().toStdString();
  return log.GetText();
}

}  // namespace

// A name made by labels is known when the card is drawn: from then on no
// output writes over it, a later card's LOG no more than the outputs stage
// or the archive SAVE adds its picture to.
TEST(FileRoles, AFileNamedByALabelIsNotWrittenOverOnceRead) {
  // Card 1 reads page.html, card 2 notes.rtf and book.html.
  const QString said =
      BuildBesideInputs(FreshScratchFolder(QStringLiteral("roles_label")),
                        {{QStringLiteral("page.html"), TContent::Html},
                         {QStringLiteral("notes.rtf"), TContent::Rtf},
                         {QStringLiteral("book.html"), TContent::Html}},
                        "CARDS=2\nCARDSIZE=1,1\nDPI=20\n[kind]=page|notes\n"
                        "HTMLFILE=1-2,[kind].html,0,0,1,1\nRTFFILE=1-2,[kind].rtf,0,0,1,1\n"
                        "LOG=2,page.html,hello\nSTORESAVE=notes.rtf\n"
                        "[book]=page|book\nHTMLFILE=1-2,[book].html,0,0,1,1\nSAVE=2,card.png,0,0,1,1,,book.html\n");
  EXPECT_TRUE(said.contains(QStringLiteral("page.html> is the script or a file it reads"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("notes.rtf> is the script or a file it reads"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("book.html> is the script or a file it reads"))) << said.toStdString();
}

// "/OUTPUT=" elsewhere takes the pictures named without a folder: a SAVE or
// SAVEHAND name that is also a picture the deck reads is then a file of its
// own, written there, and neither validation nor the build refuses it.
TEST(FileRoles, AnOutputFolderElsewhereTakesThePicturesOfANameWithoutFolder) {
  const QString folder = FreshScratchFolder(QStringLiteral("roles_output_folder"));
  const QString outputs = folder + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(outputs));
  TScriptRunOptions options;
  options.OutputFolder = outputs + u'/';
  const QString said = BuildBesideInputs(
      folder, {{QStringLiteral("face.png"), TContent::Png}, {QStringLiteral("hand.png"), TContent::Png}},
      "CARDS=1\nCARDSIZE=1,1\nDPI=20\nIMAGE=1,face.png,0,0,1,1\nIMAGE=1,hand.png,0,0,1,1\n"
      "SAVE=1,face.png\nSAVEHAND=hand.png,1,9\n",
      options);
  EXPECT_FALSE(said.contains(QStringLiteral("is the script or a file it reads"))) << said.toStdString();
  EXPECT_TRUE(QFileInfo::exists(outputs + QStringLiteral("/face.png")));
  EXPECT_TRUE(QFileInfo::exists(outputs + QStringLiteral("/hand.png")));
}
