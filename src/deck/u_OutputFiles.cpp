/*
 * Turns the names given by script lines and the command line into the paths written to. Names for
 * SAVE and deck pictures get "/" separators first, then go through PlacedOutputFile; PDFs,
 * animations and archives count from WorkFolder and ignore OutputFolder. CopyOutputFiles combines
 * SplitOutputSwitch and CommandLinePdfName to predict what another copy will write, and lists the
 * folder to do so. Nothing here creates a file or folder.
 */
#include "deck/u_OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "deck/u_TDeck.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Paths.h"

namespace {

// A relative name counts from the deck's folder.
QString InDeckFolder(const TDeck& deck, const QString& name) {
  return QFileInfo(name).isRelative() && !deck.WorkFolder.isEmpty() ? QDir(deck.WorkFolder).filePath(name) : name;
}

}  // namespace

// With OutputFolder "C:/out" and WorkFolder "C:/deck", "a.png" becomes "C:/out/a.png" but
// "sub/a.png" becomes "C:/deck/sub/a.png". Only "/" marks a folder, so callers convert separators
// first.
QString PlacedOutputFile(const TDeck& deck, const QString& file) {
  if (!file.contains(u'/')) {
    const QString folder = !deck.OutputFolder.isEmpty() ? deck.OutputFolder : deck.WorkFolder;
    return folder.isEmpty() ? file : QDir(folder).filePath(file);
  }
  return InDeckFolder(deck, file);
}

QString SavePictureName(const QString& name) {
  static const QStringList endings = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                      QStringLiteral("bmp")};
  const QFileInfo info(name);
  if (endings.contains(info.suffix(), Qt::CaseInsensitive)) return name;
  // For a bare name info.path() is ".", and "./a.bmp" would look like a name with a folder to
  // PlacedOutputFile and miss the output folder.
  const QString folder = name.contains(u'/') ? info.path() + u'/' : QString();
  return folder + info.completeBaseName() + QStringLiteral(".bmp");
}

QString SaveOutputFile(const TDeck& deck, const QString& name) {
  return PlacedOutputFile(deck, SavePictureName(NormalizeSeparators(name)));
}

QString DeckPictureFile(const TDeck& deck, const QString& name) {
  return PlacedOutputFile(deck, QDir::fromNativeSeparators(name.trimmed()));
}

QString PdfOutputFile(const TDeck& deck, QString name, bool* ask) {
  const bool asked = name.startsWith(u'?');
  if (asked) name = name.mid(1);
  if (ask) *ask = asked;
  name = QDir::fromNativeSeparators(name);
  const QFileInfo info(name);
  const QString folder = name.contains(u'/') ? info.path() + u'/' : QString();
  // Only the last ending is replaced: "?out/book.v1.doc" sets `ask` and becomes "out/book.v1.pdf"
  // before it is placed.
  name = folder + info.completeBaseName() + QStringLiteral(".pdf");
  return QFileInfo(name).isRelative() ? QDir(deck.WorkFolder).filePath(name) : name;
}

QString AnimatedGifName(const QString& parameter) {
  return ChangeFileExt(SanitizePath(parameter), QStringLiteral(".gif"));
}

QString AnimatedGifFile(const TDeck& deck, const QString& name) {
  const QString file = QDir::fromNativeSeparators(name);
  return QFileInfo(file).isRelative() ? QDir(deck.WorkFolder).filePath(file) : file;
}

QString SaveArchiveFile(const TDeck& deck, const QString& name) {
  QString archive = name.trimmed();
  if (QFileInfo(archive).isRelative())
    archive = QDir(deck.WorkFolder.isEmpty() ? QStringLiteral(".") : deck.WorkFolder).filePath(archive);
  // Folds "..", so "../a.zip" from "C:/deck/x" gives "C:/deck/a.zip".
  return QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
}

void SplitOutputSwitch(const QString& typed, const QString& currentFolder, QString& folder, QString& name) {
  QString path = NormalizeSeparators(typed.trimmed());
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  folder.clear();
  name.clear();
  if (path.isEmpty()) return;
  const qsizetype slash = path.lastIndexOf(u'/');
  // The slash stays in the folder part, so "/a.pdf" gives the root "/" and not an empty folder.
  QString folderPart = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
  name = path.mid(slash + 1);
  if (!currentFolder.isEmpty() && QFileInfo(folderPart).isRelative())
    folderPart = QDir(currentFolder).filePath(folderPart);
  folder = QDir::cleanPath(QFileInfo(folderPart).absoluteFilePath());
  // cleanPath drops a trailing slash except at a root, hence the test before adding one.
  if (!folder.endsWith(u'/')) folder += u'/';
}

QString CommandLinePdfName(const QString& script, const QString& name, const QString& instanceId) {
  const QString base = name.isEmpty() ? QFileInfo(script).completeBaseName() : QFileInfo(name).completeBaseName();
  return base + instanceId + QStringLiteral(".pdf");
}

QStringList CopyOutputFiles(const QString& script, const QString& output, const QString& path, bool hasPath) {
  const QString word = output.trimmed().toUpper();
  const QFileInfo info(script);
  const QString scriptFolder = info.absolutePath();
  QString folder, name;
  if (hasPath) SplitOutputSwitch(path, scriptFolder, folder, name);
  // The folder is empty here when there was no "/OUTPUT=" text or it was blank.
  if (folder.isEmpty()) folder = scriptFolder;
  if (word == QLatin1String("PDF")) return {QDir(folder).filePath(CommandLinePdfName(script, name, QString()))};
  // The animation goes beside the script, whatever the output folder.
  if (word == QLatin1String("GIFA"))
    return {QDir(scriptFolder).filePath(info.completeBaseName() + QStringLiteral(".gif"))};
  static const QStringList cardFileWords = {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG"),
                                            QStringLiteral("GIF"), QStringLiteral("TIF")};
  if (!cardFileWords.contains(word)) return {};
  const QString prefix = info.completeBaseName() + u'_';
  const QString ending = u'.' + word.toLower();
  // The first card's file is listed whether or not it exists yet; a file name in `path` plays no
  // part for card files.
  QStringList files = {QDir(folder).filePath(prefix + u'1' + ending)};
  // The wildcard below also lets "deck_back.png" through, so this keeps only digits after the
  // prefix. The script's name is escaped because it may hold characters such as "(" or "+".
  // "deck_01.png" and "deck_001.png" both pass, as the number's width is not known.
  const QRegularExpression numbered(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                    QStringLiteral("[0-9]+") + QRegularExpression::escape(ending) + u'$');
  for (const QString& entry : QDir(folder).entryList({prefix + u'*' + ending}, QDir::Files | QDir::CaseSensitive))
    if (numbered.match(entry).hasMatch() && entry != prefix + u'1' + ending) files << QDir(folder).filePath(entry);
  return files;
}
