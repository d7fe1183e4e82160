// Image files a script names: finding them, placeholders for missing ones,
// the list of used files, the cache of decoded pictures and the memory and
// disk figures a build starts with.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "deck/u_DMData.h"
#include "deck/u_ImageCache.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "foundation/u_ValueClasses.h"
#include "platform/ImageCodecs.h"

namespace {

// Placeholders cycle through 28 fill and text colours, so that the missing
// pictures of one card tell apart.
struct TPlaceholderColors {
  TColor Fill;
  TColor Text;
};
constexpr TColor Rgb(int rgb) {
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
constexpr TColor kOnDark = Rgb(0xFFFFFF);
constexpr TColor kOnLight = Rgb(0x000000);
constexpr TPlaceholderColors kPlaceholderColors[28] = {
    {Rgb(0x000000), kOnDark},  {Rgb(0xFF0000), kOnDark},  {Rgb(0x00FF00), kOnDark},  {Rgb(0x0000FF), kOnDark},
    {Rgb(0x00FFFF), kOnDark},  {Rgb(0xFF00FF), kOnDark},  {Rgb(0xFFFF00), kOnLight}, {Rgb(0x404040), kOnDark},
    {Rgb(0x808080), kOnDark},  {Rgb(0xC0C0C0), kOnLight}, {Rgb(0x660000), kOnDark},  {Rgb(0x990000), kOnDark},
    {Rgb(0xCC0000), kOnLight}, {Rgb(0x006600), kOnDark},  {Rgb(0x009900), kOnDark},  {Rgb(0x00CC00), kOnLight},
    {Rgb(0x000066), kOnDark},  {Rgb(0x000099), kOnDark},  {Rgb(0x0000CC), kOnDark},  {Rgb(0x66FF00), kOnLight},
    {Rgb(0x99FF00), kOnLight}, {Rgb(0xCCFF00), kOnLight}, {Rgb(0x0066FF), kOnDark},  {Rgb(0x0099FF), kOnDark},
    {Rgb(0x00CCFF), kOnLight}, {Rgb(0xFF0066), kOnDark},  {Rgb(0xFF0099), kOnDark},  {Rgb(0xFF00CC), kOnDark},
};

const QString kMBytes = QStringLiteral(" MBytes");
constexpr double kBytesPerMByte = 1048576.0;

// The key of a file's picture in the state the file is in now.
QString CacheKey(const char* kind, const QString& path, const QString& state) {
  return QLatin1String(kind) + path + QLatin1Char('|') + state;
}

}  // namespace

// ---------------------------------------------------------------------------
// Finding files and placeholders

QString TDeck::FindImageFile(const QString& name) const {
  const QString found = FindExistingFile(WorkFolder, name);
  if (!found.isEmpty() || ZipFolder.isEmpty()) return found;
  return FindExistingFile(ZipFolder, name);
}

bool TDeck::CheckImageFiles(const QString& text, int lineIndex, TLog& log) {
  if (text.contains(GroupStartChar) || text.contains(GroupEndChar)) return true;
  const QString origin = LineOrigin(lineIndex);
  const TStringListD items = SplitSequence(text);
  bool all = true;
  for (int i = 0; i < items.Count(); ++i) {
    const QString name = StripQuotes(DecodeFileCharCodes(items[i]).trimmed()).trimmed();
    if (name.isEmpty() || HasBrace(name) || IsWebAddress(name)) continue;
    if (ExtractFileName(NormalizeSeparators(name)).isEmpty()) continue;
    // A picture IMAGECREATE names is made when the build starts.
    if (!FindImageFile(name).isEmpty() || std::find(CreatedImages.cbegin(), CreatedImages.cend(), name) != CreatedImages.cend())
      continue;
    if (MakePlaceholder(name, origin, log)) continue;
    log.AddLineMessage(QStringLiteral("Missing image file <") + name + QLatin1Char('>'), origin);
    all = false;
  }
  return all;
}

bool TDeck::MakePlaceholder(const QString& name, const QString& origin, TLog& log) {
  if (!DMBase().UsePlaceholders) return false;
  const TPlaceholderColors& colors = kPlaceholderColors[MissingImages.Count() % 28];
  const QString path = ResolveFileName(WorkFolder, name);
  // The folders the placeholder needs that are not there yet: made with
  // it, and removed with it (or at once when it cannot be made).
  QStringList made;
  for (QString dir = QFileInfo(path).absolutePath(); !path.isEmpty() && !QFileInfo::exists(dir);
       dir = QFileInfo(dir).absolutePath())
    made.append(dir);
  if (!path.isEmpty() && CreatePlaceholderImage(path, true, colors.Text, colors.Fill)) {
    MissingImages.AddObject(path, new TObjInt(int(FileCrc32(path))));
    PlaceholderFolders += made;
    log.AddLineMessage(QStringLiteral("Create placeholder image for file <") + name + QLatin1Char('>'), origin);
    return true;
  }
  for (const QString& dir : made) QDir().rmdir(dir);
  return false;
}

bool TDeck::CheckFilesExist(const QString& text, int lineIndex, TLog& log) {
  const QString origin = LineOrigin(lineIndex);
  const TStringListD items = SplitSequence(text);
  bool all = true;
  for (int i = 0; i < items.Count(); ++i) {
    const QString name = items[i].trimmed();
    if (name.isEmpty() || HasBrace(name)) continue;
    if (!FindImageFile(name).isEmpty()) continue;
    // A missing SVG drawing stands in as any missing picture does, listed
    // in the Placeholders window for the user to supply.
    if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) && MakePlaceholder(name, origin, log)) continue;
    log.AddLineMessage(QStringLiteral("Missing image file <") + name + QLatin1Char('>'), origin);
    all = false;
  }
  return all;
}

// ---------------------------------------------------------------------------
// Used files

void TDeck::AddUsedFile(const QString& file, const QString& directive, int line) {
  NoteRunInput(QFileInfo(file).isRelative() && !WorkFolder.isEmpty() ? QDir(WorkFolder).filePath(file) : file);
  if (UsedFiles.IndexOf(file) >= 0) return;
  // A working line is kept as the script line it came from (1-based), what
  // the log shows; without working lines the number is kept as given.
  int shown = line;
  if (line >= 0 && line < LineOrigins.Count()) {
    bool ok = false;
    shown = LineReference(line).trimmed().toInt(&ok);
    if (!ok) shown = 0;
  }
  UsedFiles.AddObject(file, new TObjStringInt(directive, shown));
}

void TDeck::RemoveUsedFile(const QString& file) {
  const int i = UsedFiles.IndexOf(file);
  if (i >= 0) UsedFiles.Delete(i);
}

QString TDeck::UsedFilesText() const {
  QStringList lines;
  for (int i = 0; i < UsedFiles.Count(); ++i) {
    QString line = UsedFiles[i];
    if (ExtractFilePath(line).isEmpty() && !WorkFolder.isEmpty()) line = IncludeTrailingSlash(WorkFolder) + line;
    const auto* use = dynamic_cast<const TObjStringInt*>(UsedFiles.Objects(i));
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

// ---------------------------------------------------------------------------
// The image cache

QImage TDeck::LoadCachedBitmap(const QString& file, bool alternativeJpeg, TJpegColorSpace colorSpace) {
  const QString path = ResolveFileName(WorkFolder, file);
  const QString state = FileStateText(path);
  const QString key = CacheKey("std", path, state);
  const int known = ImageCache.IndexOf(key);
  if (known >= 0) return static_cast<const TCacheImg*>(ImageCache.Objects(known))->Bitmap24();
  const QImage image = LoadBitmapFile(path, alternativeJpeg, colorSpace);
  // A file that cannot be read now may be readable at the next card (a
  // download or copy still running): failures are not kept.
  if (image.isNull()) return image;
  auto* entry = new TCacheImg(path, state);
  entry->SetBitmap24(image);
  ImageCache.AddObject(key, entry);
  return image;
}

Bitmap32 TDeck::LoadCachedBitmap32(const QString& file, bool& alphaUsed, bool& paletteImage) {
  const QString path = ResolveFileName(WorkFolder, file);
  const QString state = FileStateText(path);
  const QString key = CacheKey("b32", path, state);
  const int known = ImageCache.IndexOf(key);
  if (known >= 0) return static_cast<const TCacheImg*>(ImageCache.Objects(known))->Bitmap();
  const Bitmap32 bitmap = LoadBitmap32File(path, alphaUsed, paletteImage);
  if (bitmap.IsEmpty()) return bitmap;
  auto* entry = new TCacheImg(path, state);
  entry->SetBitmap32(bitmap);
  ImageCache.AddObject(key, entry);
  return bitmap;
}

void TDeck::PurgeStaleImages() {
  for (int i = ImageCache.Count() - 1; i >= 0; --i) {
    auto* entry = static_cast<TCacheImg*>(ImageCache.Objects(i));
    if (!entry || !entry->IsStale()) continue;
    entry->Release();
    ImageCache.Delete(i);
  }
}

QString TDeck::ImageCacheSizeText() {
  PurgeStaleImages();
  qint64 bytes = 0;
  for (int i = 0; i < ImageCache.Count(); ++i)
    if (const auto* entry = static_cast<const TCacheImg*>(ImageCache.Objects(i))) bytes += entry->ByteSize();
  return FormatThousands(double(bytes) / kBytesPerMByte) + kMBytes;
}

// ---------------------------------------------------------------------------
// Memory and disk figures

qint64 TDeck::CardByteSize() const {
  const double width = Geometry.CardWidth / 2.54 * Geometry.Dpi;
  const double height = Geometry.CardHeight / 2.54 * Geometry.Dpi;
  return SaturatingMul(SaturatingFromDouble(std::round(width * height)), 4);
}

qint64 TDeck::DeckByteSize() const {
  return SaturatingMul(CardByteSize(), Script.CardsCount);
}

QString TDeck::DeckSizeText() const {
  return QStringLiteral("Deck size: ") + FormatThousands(double(DeckByteSize()) / kBytesPerMByte) + kMBytes;
}

QString TDeck::FreeDiskText() const {
  const qint64 free = store_ ? store_->FreeDiskSpace() : 0;
  if (free < 0) return QStringLiteral("Free disk space: unknown");
  return QStringLiteral("Free disk space: ") + FormatThousands(double(free) / kBytesPerMByte) + kMBytes;
}

bool TDeck::StoreFitsOnDisk() const {
  if (!store_) return false;
  // Space that cannot be known does not stop a build.
  const qint64 free = store_->FreeDiskSpace();
  return free < 0 || DeckByteSize() <= free;
}

QString TDeck::BuildMemoryText(bool cacheImages) {
  QString text = DeckSizeText();
  if (cacheImages) text += QStringLiteral(" (Cache: ") + ImageCacheSizeText() + QLatin1Char(')');
  return text;
}
