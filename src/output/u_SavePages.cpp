/*
 * Turns the page-image requests into numbered image files. RunSavePages walks the requests and
 * hands each one that has a file name to SavePages, which settles the path, the format and the
 * options once, then lays the deck out and renders, adjusts and writes page after page. A failure
 * before the page loop ends the request; a failure inside it costs that page alone.
 */
#include "output/u_SavePages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "deck/u_CardOutputOptions.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "output/PagePainter.h"
#include "output/u_ImageFiles.h"
#include "output/u_SaveDirective.h"
#include "output/u_TBuildOutputs.h"
#include "platform/Bitmap32.h"

namespace {

// A file the request names beside the script: relative names count from
// the deck's folder, an existing file is found ignoring case.
QString SideFile(const TDeck& deck, const QString& name) {
  // A blank name is answered before the lookup; SavePages takes an empty result as no file asked
  // for.
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? QString() : FindExistingFile(deck.WorkFolder, trimmed);
}

}  // namespace

QStringList SavePages(TLineContext& ctx, const TSavePagesEntry& entry, const TCardOutputOptions& output, TLog* log) {
  TDeck& deck = ctx.Deck();
  QStringList written;
  QString file = QDir::fromNativeSeparators(entry.File.trimmed());
  if (file.isEmpty()) return written;
  if (QFileInfo(file).isRelative()) file = QDir(deck.WorkFolder).filePath(file);
  const QFileInfo info(file);
  // The name as written is tested, because outside Windows a drive-letter path counts as relative
  // and has by now been joined to the deck's folder. The test stands first so that mkpath makes no
  // folder for such a name.
  if (IsDriveLetterPath(entry.File.trimmed()) || !QDir().mkpath(info.absolutePath())) {
    LogTo(log, QStringLiteral("Unable to create folder <") + info.absolutePath() + u'>');
    LogTo(log, OutputNotSaved(file));
    return written;
  }

  // The format by extension; any other extension is written as BMP.
  QString ext = LowerCase(QStringLiteral(".") + info.suffix());
  TImageFormat format = TImageFormat::Bmp;
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
    format = TImageFormat::Jpg;
  } else if (ext == QLatin1String(".png")) {
    format = TImageFormat::Png;
  } else {
    ext = QStringLiteral(".bmp");
  }
  // Only the last ending is dropped: page 3 of "deck.v2.png" becomes "deck.v2_3.png", while
  // "deck.v2" has the unknown ending "v2" and gives "deck_3.bmp".
  const QString base = info.absolutePath() + u'/' + info.completeBaseName() + u'_';

  TImageWriteOptions options;
  // The same value goes into the file options and into RenderPage, so the two agree on the
  // resolution.
  const int dpi = deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
  options.Dpi = dpi;
  TTransparency transparency;
  QString mask;
  if (format == TImageFormat::Jpg) {
    options.JpegQuality = output.CmykCompression;
    options.JpegCmyk = entry.Cmyk.trimmed() == QLatin1String("ON");
    // A profile that does not exist leaves the pages without one.
    QFile profile(SideFile(deck, entry.Profile));
    if (!profile.fileName().isEmpty() && profile.open(QIODevice::ReadOnly)) options.IccProfile = profile.readAll();
  } else if (format == TImageFormat::Png) {
    options.PngCompression = output.PngCompOn;
    options.PngLevel = output.PngLevel;
    options.PngFilter = output.PngFilter;
    mask = SideFile(deck, entry.Mask);
    // A mask with another ending counts as none, so the transparent colours apply in its place.
    if (!mask.isEmpty() && LowerCase(QFileInfo(mask).suffix()) != QLatin1String("png")) mask.clear();
    transparency = ParseTransparency(
        entry.Transparent.trimmed(), [&](const QString& c) { return ColorToQRgb(ctx.ParseColor(c)); }, true);
  }

  TPageLayout layout;
  if (!LayDeckOut(ctx, layout, log)) {
    LogTo(log, OutputNotSaved(file));
    return written;
  }
  PagePainter pages = DeckPages(ctx, layout);
  // A skipped page keeps its number: if page 2 fails, the files end in _1 and _3.
  for (int n = 1; n <= pages.PageCount(); ++n) {
    const QString name = base + QString::number(n) + ext;
    // One page at a time: a long deck never holds more than one page image.
    QImage page = pages.RenderPage(n, dpi);
    if (page.isNull()) {
      LogTo(log, QStringLiteral("Page ") + QString::number(n) + QStringLiteral(" is too large to be rendered"));
      LogTo(log, OutputNotSaved(name));
      continue;
    }
    if (format == TImageFormat::Png) {
      if (!mask.isEmpty()) {
        // When the mask has no alpha channel the page is still written, as ARGB32, and the
        // transparent colours are not tried.
        if (!ApplyMask(page, mask)) {
          LogTo(log, QStringLiteral("Mask file does not contain transparency info."));
          page = ToArgb32(page);
        }
      } else if (!transparency.IsEmpty()) {
        page = ToArgb32(page);
        ApplyTransparency(page, transparency);
      }
    }
    QString error;
    if (!WriteImageFile(page, name, format, options, &error)) {
      if (!error.isEmpty()) LogTo(log, error);
      LogTo(log, OutputNotSaved(name));
      continue;
    }
    // Each page file is named in the log, as every other written file is.
    LogTo(log, OutputSaved(name));
    written.append(name);
  }
  return written;
}

void RunSavePages(TLineContext& ctx, const TOutputRequests& requests, const TCardOutputOptions& output, TLog* log) {
  for (int i = 0; i < requests.SavePagesRequests.size(); ++i) {
    const TSavePagesEntry& entry = requests.SavePagesRequests[i];
    if (entry.File.trimmed().isEmpty()) continue;
    // Origins are keyed by the request's position in the list, so a blank request skipped above
    // does not shift those after it.
    const TOutputOrigin line(log, requests.OutputOrigin(TOutputRequests::OutputKey("SAVEPAGES", QString::number(i))));
    SavePages(ctx, entry, output, log);
  }
}
