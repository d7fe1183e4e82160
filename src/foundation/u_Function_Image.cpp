/*
 * Finds, dates and moves files, decodes hexadecimal references, paints QR codes, recolours
 * bitmaps, writes gradient CSS and asks the desktop for its work area and browser. The functions
 * keep no state between calls and do not call one another, so their order is free. Failure shows
 * in the result: false, an empty text, a null image or an empty rectangle. HasHexEntity looks for
 * the same "&#x" that DecodeHexEntitiesWide starts from.
 */
#include "u_Function_Image.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <qrencode.h>

#include "u_Encoding.h"
#include "u_Float.h"
#include "u_Function_Color.h"
#include "u_Function_Convert.h"
#include "u_Paths.h"

// The test is not symmetric: reference ".jpg" accepts ".jpeg", but reference ".jpeg" accepts only
// ".jpeg".
bool SameImageExt(const QString& ext, const QString& reference) {
  if (reference == QLatin1String(".jpg")) return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
  if (reference == QLatin1String(".tif")) return ext == QLatin1String(".tif") || ext == QLatin1String(".tiff");
  return ext == reference;
}

QStringList ListFilesBySuffix(const QString& folder, const QString& suffix) {
  QStringList result;
  const QString base = IncludeTrailingSlash(NormalizeSeparators(folder));
  const QDir dir(base);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : entries) {
    const QString name = info.fileName();
    // An empty suffix matches every name, so it lists all the files found.
    if (name.endsWith(suffix, Qt::CaseInsensitive)) result.append(base + name);
  }
  return result;
}

QString FileDateStamp(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? DateTimeStamp(info.lastModified()) : QString();
}

QString TimestampNow() {
  // The clock is read once, so the year and the rest cannot come from two sides of midnight on New
  // Year's Eve.
  const QDateTime now = QDateTime::currentDateTime();
  return QString::number(now.date().year()) + now.toString(QStringLiteral("MMddHHmmsszzz"));
}

bool HasHexEntity(const QString& text) { return text.contains(QLatin1String("&#x")); }

QString DecodeHexEntitiesWide(const QString& text) {
  QString s = text;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = s.indexOf(QLatin1String("&#x"), from);
    if (start < 0) break;
    const qsizetype end = s.indexOf(QLatin1Char(';'), start);
    // No ";" from here on means that no later reference can be closed either, so the scan ends.
    if (end < 0) break;
    const QString digits = s.mid(start + 3, end - start - 3);
    bool ok = !digits.isEmpty();
    // The cap below keeps value * 16 + 15 at or under 0x110000F, so 32 bits cannot overflow.
    quint32 value = 0;
    for (QChar c : digits) {
      const int d = QStringLiteral("0123456789abcdef").indexOf(c, 0, Qt::CaseInsensitive);
      if (d < 0) {
        ok = false;
        break;
      }
      // Past the last code point the value stands for no character, however
      // many digits follow.
      value = std::min<quint32>(value * 16 + quint32(d), 0x110000);
    }
    // Only the "&#x" is skipped, so a good reference inside the bad one is still found:
    // "&#xZ&#x41;" becomes "&#xZA".
    if (!ok) {
      // Kept as text; look for the next reference after it.
      from = start + 3;
      continue;
    }
    // The whole code point, beyond U+FFFF too; one of no character gives
    // the replacement character, not a NUL that would end the line.
    s.replace(start, end - start + 1, CodePointText(value));
    // A decoded character may form a new reference with what follows it.
    from = 0;
  }
  return s;
}

bool MoveFileToWide(const QString& source, const QString& target) {
  const QString path = NormalizeSeparators(target);
  const QString folder = ExtractFilePath(path);
  if (folder.isEmpty()) return false;
  if (!QDir().mkpath(folder)) return false;
  // QFile::rename does not overwrite, so an old target has to go first; if it cannot be removed,
  // the source stays where it is.
  if (QFileInfo::exists(path) && !QFile::remove(path)) return false;
  return QFile::rename(NormalizeSeparators(source), path);
}

QImage QrCodeBitmap(const QString& text, int quietZone, TColor dark, TColor light) {
  const QByteArray bytes = text.toLatin1();
  if (bytes.isEmpty()) return QImage();
  // Version 0 lets the library pick the smallest symbol that fits. The returned code belongs to
  // this function and must be released with QRcode_free.
  QRcode* code =
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_L);
  if (!code) return QImage();
  const int quiet = std::clamp(quietZone, 0, 100);
  const int modules = code->width;
  // A symbol of 21 modules with a quiet zone of 4 gives an image of 29 by 29 pixels.
  const int size = modules + 2 * quiet;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(ColorToQRgb(light)));
  const QRgb darkRgb = ColorToQRgb(dark);
  for (int r = 0; r < modules; ++r) {
    for (int c = 0; c < modules; ++c) {
      // Only the lowest bit of a module byte tells dark from light; the other bits are flags of
      // the library. Light modules were already painted by the fill.
      if (code->data[r * modules + c] & 1) image.setPixel(quiet + c, quiet + r, darkRgb);
    }
  }
  QRcode_free(code);
  return image;
}

void RecolorExcept(QImage& bitmap, int left, int top, int right, int bottom, TColor keep, TColor color) {
  // Only these two opaque formats are handled; a null image or one in another format returns
  // unchanged.
  if (bitmap.format() != QImage::Format_RGB888 && bitmap.format() != QImage::Format_RGB32) return;
  const QRgb keepRgb = ColorToQRgb(keep);
  const QRgb newRgb = ColorToQRgb(color);
  // Clipping to the bitmap keeps setPixel in range; a reversed or outside rectangle leaves the
  // loops empty.
  const int x0 = std::max(left, 0), x1 = std::min(right, bitmap.width());
  const int y0 = std::max(top, 0), y1 = std::min(bottom, bitmap.height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if ((bitmap.pixel(x, y) | 0xFF000000u) != keepRgb) bitmap.setPixel(x, y, newRgb);
    }
  }
}

// Colours are read in pieces of seven characters, "#RRGGBB". A missing or unreadable angle counts
// as 0, which gives a linear gradient.
QString CssGradientText(const QString& spec, bool asRgba, int opacity) {
  QString colors = spec;
  int angle1 = 0, angle2 = 0;
  const qsizetype at = spec.indexOf(QLatin1Char('@'));
  if (at >= 0) {
    colors = spec.left(at);
    const QString rest = spec.mid(at + 1);
    const qsizetype at2 = rest.indexOf(QLatin1Char('@'));
    if (at2 >= 0) {
      angle1 = StrToIntDef(rest.left(at2), 0);
      angle2 = StrToIntDef(rest.mid(at2 + 1), 0);
    } else {
      angle1 = StrToIntDef(rest, 0);
    }
  }
  QStringList pieces;
  for (qsizetype i = 0; i < colors.size(); i += 7) pieces.append(colors.mid(i, 7));
  QStringList list;
  for (const QString& piece : pieces) list.append(asRgba ? RgbaText(piece, opacity) : piece);
  const QString joined = list.join(QStringLiteral(", "));
  // "#FF0000#0000FF@90" gives linear-gradient(0deg, #FF0000, #0000FF), since the written angle is
  // turned by 90 degrees.
  if (angle1 >= 0 && angle1 <= 359)
    return QStringLiteral("background-image: linear-gradient(%1deg, %2); ").arg(QString::number(angle1 - 90), joined);
  if (angle1 == 360) return QStringLiteral("background-image: radial-gradient(circle, %1); ").arg(joined);
  if (angle1 == 361) return QStringLiteral("background-image: radial-gradient(%1); ").arg(joined);
  // A second angle of 30 gives 60deg and one of 100 gives -10deg. The 64-bit difference cannot
  // overflow for an extreme angle.
  if (angle1 == 364)
    return QStringLiteral("background-image: conic-gradient(from %1deg, %2); ")
        .arg(QString::number((90 - qint64(angle2)) % 360), joined);
  return pieces.isEmpty() ? QString() : pieces.first();
}

TRect DesktopWorkArea() {
  // Screens exist only under a GUI application; a console program, or a call before the
  // application object exists, gets the empty rectangle.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return TRect::FromQRect(screen->availableGeometry());
}

QString ChromeExePath() {
  // The order of the names is the order of preference, so an installed Chromium wins over Chrome.
  for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return QString();
}
