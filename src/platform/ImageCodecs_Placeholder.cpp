// Placeholder pictures for image files a script names but that do not exist yet.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include "foundation/u_Paths.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

bool CreatePlaceholderImage(const QString& file, bool withText, TColor textColor, TColor fill) {
  const QString ext = LowerExt(file);
  const bool known = ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") ||
                     ext == QLatin1String(".png") || ext == QLatin1String(".gif");
  if (!known) return false;
  const QString folder = ExtractFilePath(file);
  if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;

  constexpr int kSize = 300;
  QImage img(kSize, kSize, QImage::Format_RGB32);
  img.fill(ColorToQRgb(fill));
  if (withText) {
    const QString name = ChangeFileExt(file, QString());
    QString text = name;
    while (!name.isEmpty() && text.size() < 500) text += QLatin1Char(' ') + name;
    QPainter p(&img);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);  // 16 points at 96 pixels per inch
    p.setFont(font);
    p.setPen(QColor::fromRgb(ColorToQRgb(textColor)));
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  }
  if (ext == QLatin1String(".bmp")) return SaveBmp24(img, file);
  if (ext == QLatin1String(".png")) {
    TPngWriteOptions o;
    o.alpha = false;
    return SavePng(img, file, o);
  }
  if (ext == QLatin1String(".gif")) return SaveGif(img, file);
  return SaveJpeg(img, file, TJpegWriteOptions());
}
