#include "deck/u_OutputFiles.h"

#include <QDir>
#include <QFileInfo>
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
  return QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
}
