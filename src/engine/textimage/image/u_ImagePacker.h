#pragma once

#include <QList>
#include <QString>
#include <functional>

// Packing pictures into pages of an area (MOSAIC): a guillotine packer on
// whole pixels. A picture or free rectangle: its size, the page it lies on
// (from 1), its top-left corner inside the page, and the file (empty for a
// free rectangle).
struct TPackItem {
  int Height = 0;
  int Width = 0;
  int Page = 0;
  int Top = 0;
  int Left = 0;
  QString File;
};

// Files and folders looked at in one collection, and the depth of
// subfolders followed: a folder tree from a script must not run on without end.
inline constexpr int kMaxCollectedEntries = 5000;
inline constexpr int kMaxFolderDepth = 16;

// The ".bmp", ".png", ".jpg" and ".jpeg" files of the folder whose names match
// the mask, with subfolders when `recursive`, sized round(pixels * scale / dpi)
// with the file's DPI (300 when unknown), tallest first, equal heights by
// bare name; a picture whose bare name and height are already listed is left
// out. Files that cannot be read are left out, each named to `unreadable`
// (null: in silence).
// A folder-and-mask parameter ("pics", "pics/*.png", "pics\\red*"): "\\" read
// as "/", relative to `workFolder`; a folder is taken whole, otherwise the
// last part is the mask ("*" when empty or "*.*").
void SplitFolderMask(const QString& param, const QString& workFolder, QString& folder, QString& mask);

// `letEventsIn` runs before each entry looked at (null: nothing runs).
QList<TPackItem> CollectFolderImages(const QString& folder, const QString& mask, bool recursive, double scale,
                                     const std::function<void()>& letEventsIn = {},
                                     const std::function<void(const QString& file)>& unreadable = {});

// Places the pictures in order into pages of the area; pictures larger than
// the area are left out. `splitRight`: a cut free rectangle keeps a part
// right of the picture as high as the picture and a part below it as wide as
// the rectangle (else below as wide as the picture and right as high as the
// rectangle). Returns the highest page used (0 when nothing was placed).
int PackImages(const QList<TPackItem>& pictures, QList<TPackItem>& placed, int areaWidth, bool splitRight,
               int areaHeight);
// Joins free rectangles of one page that touch along a whole side: side by
// side with the same top and height, or stacked with the same left and width.
// The joined rectangle covers exactly the two, so no free space is invented.
void MergeFreeRects(QList<TPackItem>& free);
// Mirrors the placements inside the area: a picture at one edge ends at the other.
void MirrorPlacement(QList<TPackItem>& placed, int areaWidth, int areaHeight, bool vertical, bool horizontal);
