/*
 * Gathers the pictures of a folder with their scaled sizes and places them on pages. The collected
 * list comes tallest first, and PackImages takes pictures in the order given, putting each into
 * the first free rectangle that holds it. What remains of that rectangle is cut into at most two
 * new ones, and neighbours are merged before the next picture. TPackItem serves both as picture
 * and as free rectangle, and the free list must stay sorted by page, top and left throughout.
 */
#include "engine/textimage/image/u_ImagePacker.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QMultiHash>
#include <algorithm>

#include "foundation/u_Math.h"
#include "platform/ImageCodecs.h"

namespace {

bool IsPackedPicture(const QString& file) {
  const QString ext = QFileInfo(file).suffix().toLower();
  return ext == QLatin1String("bmp") || ext == QLatin1String("png") || ext == QLatin1String("jpg") ||
         ext == QLatin1String("jpeg");
}

// `seen` is shared by all levels of the recursion, so the limit counts the entries of the whole
// tree, skipped files and folders included. The depth limit and the refusal of linked folders keep
// a folder that links back to its parent from being walked again and again.
void Collect(const QString& folder, const QString& mask, bool recursive, double scale, int depth, int& seen,
             QMap<QString, TPackItem>& pictures, const std::function<void()>& letEventsIn,
             const std::function<void(const QString&)>& unreadable) {
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QStringList{mask}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (++seen > kMaxCollectedEntries) return;
    if (letEventsIn) letEventsIn();
    if (entry.isDir()) {
      if (recursive && depth < kMaxFolderDepth && !entry.isSymLink())
        Collect(entry.absoluteFilePath(), mask, recursive, scale, depth + 1, seen, pictures, letEventsIn, unreadable);
      continue;
    }
    if (!IsPackedPicture(entry.fileName())) continue;
    // Asks the reader for the size without decoding the pixels; an invalid size means the file is
    // reported and left out.
    const QSize size = QImageReader(entry.absoluteFilePath()).size();
    if (size.width() <= 0 || size.height() <= 0) {
      if (unreadable) unreadable(entry.absoluteFilePath());
      continue;
    }
    int dpi = ReadImageDpi(entry.absoluteFilePath());
    if (dpi <= 0) dpi = 300;
    TPackItem item;
    // With a scale of 300, a picture 600 pixels wide at 150 dpi becomes 600 * 300 / 150 = 1200
    // wide. The minimum of 1 matters because PackImages skips sizes of 0.
    item.Width = std::max(1, Round(size.width() * scale / dpi));
    item.Height = std::max(1, Round(size.height() * scale / dpi));
    item.File = entry.absoluteFilePath();
    // The map sorts by text, so the height is turned round and padded: 1200 gives 99998800, which
    // comes before 99999950 for a height of 50. Equal heights follow the file name.
    const QString key =
        QStringLiteral("%1").arg(std::max(0, 100000000 - item.Height), 8, 10, QLatin1Char('0')) + entry.fileName();
    // Of pictures with the same name and scaled height, the first one found is kept, whatever
    // folder the others are in.
    if (!pictures.contains(key)) pictures.insert(key, item);
  }
}

// Free rectangles are kept in the order page, top, left; equal keys keep
// their order of insertion.
void InsertFree(QList<TPackItem>& free, const TPackItem& r) {
  const auto before = [](const TPackItem& a, const TPackItem& b) {
    return std::tie(a.Page, a.Top, a.Left) < std::tie(b.Page, b.Top, b.Left);
  };
  // The binary search relies on the list being sorted already. Merging keeps it so, because the
  // rectangle that grows keeps its top-left corner.
  free.insert(std::upper_bound(free.begin(), free.end(), r, before), r);
}

}  // namespace

void SplitFolderMask(const QString& param, const QString& workFolder, QString& folder, QString& mask) {
  QString path = param.trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Resolved before the folder test, which would otherwise go by the current folder of the
  // process.
  if (QFileInfo(path).isRelative()) path = QDir(workFolder).filePath(path);
  mask.clear();
  if (QFileInfo(path).isDir()) {
    folder = path;
  } else {
    folder = QFileInfo(path).path();
    mask = QFileInfo(path).fileName();
  }
  // "*.*" would match only names with a dot and so pass over most subfolders.
  if (mask.isEmpty() || mask == QLatin1String("*.*")) mask = QStringLiteral("*");
}

QList<TPackItem> CollectFolderImages(const QString& folder, const QString& mask, bool recursive, double scale,
                                     const std::function<void()>& letEventsIn,
                                     const std::function<void(const QString&)>& unreadable) {
  QMap<QString, TPackItem> pictures;
  int seen = 0;
  Collect(folder, mask.isEmpty() ? QStringLiteral("*") : mask, recursive, scale, 0, seen, pictures, letEventsIn,
          unreadable);
  return pictures.values();
}

void MergeFreeRects(QList<TPackItem>& free) {
  // The rectangles by their top-left corner, so a neighbour is found by one
  // lookup instead of a walk over all pairs.
  const auto corner = [](int page, int top, int left) {
    return QString::number(page) + QLatin1Char(':') + QString::number(top) + QLatin1Char(':') + QString::number(left);
  };
  bool merged = true;
  // A merge changes a size and shifts indices, which makes the corner table stale, so each round
  // builds it anew and ends after one merge. The loop stops because every merge removes a
  // rectangle.
  while (merged) {
    merged = false;
    QMultiHash<QString, int> at;
    for (int i = 0; i < free.size(); ++i) at.insert(corner(free[i].Page, free[i].Top, free[i].Left), i);
    for (int i = 0; i < free.size() && !merged; ++i) {
      TPackItem& a = free[i];
      int partner = -1;
      bool sideBySide = false;
      // A partner to the right must start where this one ends and have the same height: 100 x 50
      // at left 0 and 30 x 50 at left 100 make 130 x 50. The lowest index wins, so the result does
      // not depend on the order of the hash.
      for (int j : at.values(corner(a.Page, a.Top, a.Left + a.Width)))
        if (j != i && free[j].Height == a.Height && (partner < 0 || j < partner)) {
          partner = j;
          sideBySide = true;
        }
      for (int j : at.values(corner(a.Page, a.Top + a.Height, a.Left)))
        if (j != i && free[j].Width == a.Width && (partner < 0 || j < partner)) {
          partner = j;
          sideBySide = false;
        }
      if (partner < 0) continue;
      if (sideBySide)
        a.Width += free[partner].Width;
      else
        a.Height += free[partner].Height;
      // Removal moves the elements behind the partner, so `a` must not be used after it.
      free.removeAt(partner);
      merged = true;
    }
  }
}

int PackImages(const QList<TPackItem>& pictures, QList<TPackItem>& placed, int areaWidth, bool splitRight,
               int areaHeight) {
  int highest = 0;
  if (areaWidth <= 0 || areaHeight <= 0) return highest;
  QList<TPackItem> free;
  free.append(TPackItem{areaHeight, areaWidth, 1, 0, 0, QString()});
  int pages = 1;
  for (TPackItem p : pictures) {
    // Pictures that cannot fit an empty page are left out of `placed`; without this test the loop
    // below would add pages for ever.
    if (p.Width > areaWidth || p.Height > areaHeight || p.Width <= 0 || p.Height <= 0) continue;
    for (;;) {
      int found = -1;
      for (int i = 0; i < free.size() && found < 0; ++i)
        if (free[i].Width >= p.Width && free[i].Height >= p.Height) found = i;
      if (found < 0) {
        // The picture fits an empty page, so one more page always takes it.
        ++pages;
        InsertFree(free, TPackItem{areaHeight, areaWidth, pages, 0, 0, QString()});
        continue;
      }
      // Taken out by value, since the insertions below move the elements of the list.
      const TPackItem q = free.takeAt(found);
      p.Page = q.Page;
      p.Left = q.Left;
      p.Top = q.Top;
      // For a 60 x 50 picture in a 100 x 80 rectangle, splitRight leaves 40 x 50 beside it and 100
      // x 30 below; otherwise 60 x 30 is left below and 40 x 80 beside it. A strip only one unit
      // wide or high is dropped.
      if (splitRight) {
        if (q.Width - p.Width > 1)
          InsertFree(free, TPackItem{p.Height, q.Width - p.Width, q.Page, q.Top, q.Left + p.Width, QString()});
        if (q.Height - p.Height > 1)
          InsertFree(free, TPackItem{q.Height - p.Height, q.Width, q.Page, q.Top + p.Height, q.Left, QString()});
      } else {
        if (q.Height - p.Height > 1)
          InsertFree(free, TPackItem{q.Height - p.Height, p.Width, q.Page, q.Top + p.Height, q.Left, QString()});
        if (q.Width - p.Width > 1)
          InsertFree(free, TPackItem{q.Height, q.Width - p.Width, q.Page, q.Top, q.Left + p.Width, QString()});
      }
      MergeFreeRects(free);
      placed.append(p);
      highest = std::max(highest, p.Page);
      break;
    }
  }
  return highest;
}

// Positions are flipped within their page: with an area width of 100, a picture at left 10 and 30
// wide moves to 100 - 10 - 30 = 60. The same call made twice restores the placement.
void MirrorPlacement(QList<TPackItem>& placed, int areaWidth, int areaHeight, bool vertical, bool horizontal) {
  for (TPackItem& p : placed) {
    // The whole extent is subtracted, so an odd-sized picture stays inside.
    if (horizontal) p.Left = areaWidth - p.Left - p.Width;
    if (vertical) p.Top = areaHeight - p.Top - p.Height;
  }
}
