#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "output/u_ImageFiles.h"

class TDeck;
class TLog;
struct TBuildRun;

// Pieces of the SAVE and PLYVANE directives that are worth naming on their own.

// The format a SAVE file name asks for by its extension (any case); a name
// of no known extension is written as BMP under the name with ".bmp".
struct TSaveFormatChoice {
  TImageFormat Format = TImageFormat::Bmp;
  QString File;
};
TSaveFormatChoice SaveFormatOfName(const QString& name);
// The file a SAVE line writes for the name as substituted, and its format:
// "\" read as "/", the ending as above, placed as PlacedOutputFile says.
TSaveFormatChoice SaveFileOfName(const TDeck& deck, const QString& name);

// The SAVE flag letters (any case, anywhere in the text).
struct TSaveFlags {
  bool Alternate = false;      // A: JPEG with the default encoder settings
  bool Shrink = false;         // S: shrink the area to its content
  bool ShrinkKeep = false;     // K: as S, saved at the size found
  bool Temporary = false;      // F: deleted at the end of the build
  bool Cmyk = false;           // C: TIFF as CMYK
  int Turn = 0;                // R 90, T 180, L 270 degrees (R wins over T, T over L)
  bool WidthAtLeast = false;   // W: at least the bitmap's width
  bool WidthAtMost = false;    // E: at most the bitmap's width (not with W)
  bool HeightAtLeast = false;  // B
  bool HeightAtMost = false;   // N (not with B)
};
TSaveFlags ParseSaveFlags(const QString& flags);

// The alpha of a PNG mask sampled onto the image (made ARGB32); false when
// the mask has no alpha channel.
bool ApplyMask(QImage& image, const QString& maskFile);

// The command-line arguments of the copy a PLYVANE line starts (the
// parameters already label-substituted): script, output switch, then
// "/OUTPUT=", "/DPI=", "/OVERSAMPLE=", "/RANGE=", label and section overrides.
QStringList PlyvaneCopyArguments(const QStringList& params);

// After the card loop: every file that SAVE queued for a zip archive
// (TBuildRun::ZipEntries) is added to its archive under its bare name,
// replacing an entry of that name; an archive named without a folder goes
// to the script's working folder. Files that no longer exist are skipped.
// Each archive is rewritten through a temporary file beside it, its
// messages said of the first line that named it. The queue is emptied.
// False when an archive could not be written (logged).
bool ZipQueuedFiles(const TDeck& deck, TBuildRun& run, TLog* log);
