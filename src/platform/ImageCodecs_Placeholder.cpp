// Placeholder pictures for image files a script names but that do not exist yet.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QSaveFile>

#include "foundation/u_Paths.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

namespace {

// Draws a square filled with one colour, optionally covered with the file's name, and writes it in
// the format its extension asks for. CreatePlaceholderImage checks the extension and creates the
// folder, then takes one of two paths: SVG is written as text by SavePlaceholderSvg, while the
// other formats share one painted image that goes to the matching encoder. Both paths take their
// words from PlaceholderText.
constexpr int kSize = 300;

// The text a placeholder shows: the file's name without its extension,
// repeated until it has some 500 characters.
QString PlaceholderText(const QString& file) {
  const QString name = ChangeFileExt(file, QString());
  QString text = name;
  while (!name.isEmpty() && text.size() < 500) text += QLatin1Char(' ') + name;
  return text;
}

// An SVG drawing of the same square: the fill, and the text in lines of the
// width the picture's text wraps at.
bool SavePlaceholderSvg(const QString& file, bool withText, TColor textColor, TColor fill) {
  const auto colour = [](TColor c) { return QColor::fromRgb(ColorToQRgb(c)).name(); };
  QString svg = QStringLiteral(
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                    "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/>\n")
                    .arg(kSize)
                    .arg(colour(fill));
  if (withText) {
    svg += QStringLiteral("<text font-family=\"Arial\" font-size=\"21\" fill=\"%1\">\n").arg(colour(textColor));
    const QStringList words = PlaceholderText(file).split(QLatin1Char(' '));
    QString line;
    int row = 0;
    const auto flush = [&] {
      if (line.isEmpty() || 24 * (row + 1) > kSize) return;
      // The text is joined on rather than passed to arg, so a percent sign in a file name stays as
      // it is. Escaping comes after wrapping, so an escaped character counts as one.
      svg += QStringLiteral("<tspan x=\"0\" y=\"%1\">").arg(20 + 24 * row++) + line.toHtmlEscaped() +
             QStringLiteral("</tspan>\n");
      line.clear();
    };
    for (const QString& word : words) {
      // A line of 20 takes a word of 5 (20 + 1 + 5 = 26) but not one of 6. A longer word gets a
      // line to itself, unbroken.
      if (!line.isEmpty() && line.size() + 1 + word.size() > 26) flush();
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    flush();
    svg += QStringLiteral("</text>\n");
  }
  svg += QStringLiteral("</svg>\n");
  QSaveFile out(file);
  // The target file is replaced only by the commit, so a failed write leaves an existing file
  // alone.
  return out.open(QIODevice::WriteOnly) && out.write(svg.toUtf8()) >= 0 && out.commit();
}

}  // namespace

bool CreatePlaceholderImage(const QString& file, bool withText, TColor textColor, TColor fill) {
  const QString ext = LowerExt(file);
  const bool known = ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") ||
                     ext == QLatin1String(".png") || ext == QLatin1String(".gif") || ext == QLatin1String(".svg");
  // Refused before the folder is made, so an unknown extension leaves nothing on disk.
  if (!known) return false;
  const QString folder = ExtractFilePath(file);
  if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;
  if (ext == QLatin1String(".svg")) return SavePlaceholderSvg(file, withText, textColor, fill);

  QImage img(kSize, kSize, QImage::Format_RGB32);
  img.fill(ColorToQRgb(fill));
  if (withText) {
    const QString text = PlaceholderText(file);
    // The painter ends with this block, before the image is encoded.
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
