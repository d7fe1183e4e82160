// Fuzz entry point of the HTML composition and the internal engine.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "engine/textimage/html/u_THImage.h"
#include "platform/HtmlPage.h"

int FuzzHtmlDocument(const uint8_t* data, size_t size) {
  // Texts longer than a script line can hold are cut, as the script reader would.
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 65536)));

  // Composition with a font table, a key and a picture that the text may use.
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  THtmlFontTable fonts;
  fonts.Add(QStringLiteral("b1"), QStringLiteral("style=\"font:12px 'Arial'; \""), 12, false, true, false, false, false,
            false, false, QString(), QString(), QStringLiteral("div"));
  fonts.Add(QStringLiteral("td"), QStringLiteral("style=\"font:9px 'Arial'; \""), 9, false, false, false, false, false,
            false, true, QString(), QString(), QStringLiteral("span"));
  THtmlKeyTable keys;
  keys.SetImage(
      QStringLiteral("(X)"), false,
      std::make_unique<THImage>(QStringLiteral("(X)"), QStringLiteral("x.png"), QStringLiteral("0"),
                                QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), 4,
                                4, 0, 100, 50, 50, 0, false, false, false, false, false, false, false));
  keys.SetImage(
      QStringLiteral("[G]"), false,
      std::make_unique<THImage>(QStringLiteral("[G]"), QStringLiteral("g.png"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("b1"),
                                QString(), 4, 4, 0, 100, 50, 50, 0, false, false, false, false, false, true, false));
  bool floor = false, used = false;
  double ratio = 0, fitFontSize = 0;
  QString composed = deck->ApplyHtmlFonts(fonts, text, QStringLiteral("b1"), floor, ratio, 1, 100, true, fitFontSize);
  composed = deck->ApplyCellFonts(fonts, composed, ratio, 1);
  composed = ApplyHtmlImages(keys, composed, size % 2 == 0, used, 0.5);
  composed = ListItemsFromBreaks(composed, QStringLiteral("ul"));

  // Layout and painting of the raw text and of the composed page.
  for (const QString& doc : {text, composed}) {
    HtmlPage page(doc, QString(), 1.5);
    if (!page.IsValid()) continue;
    page.Layout(120, 80);
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    page.Paint(image);
  }
  return 0;
}

namespace {

// A box for the engines read from the first 16 bytes: left, top (16 bits
// each), width, height (32 bits each), a turn, mirror and scale bits and the
// horizontal stretch; the box may be far larger than the card or reach past
// it. The remaining bytes are the document.
THtmlRender FuzzBox(QImage& card, const uint8_t* data, size_t size, QByteArray& document) {
  unsigned char head[16] = {};
  std::memcpy(head, data, std::min<size_t>(size, sizeof head));
  auto i16 = [&](int at) { return int(int16_t(head[at] | head[at + 1] << 8)); };
  auto i32 = [&](int at) {
    return int(int32_t(uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
                       uint32_t(head[at + 3]) << 24));
  };
  const int left = i16(0), top = i16(2);
  // Held where the directives hold a box: its edges within int.
  const int width = std::clamp(i32(4), -(1 << 30), 1 << 30), height = std::clamp(i32(8), -(1 << 30), 1 << 30);
  static const double kAngles[] = {0, 90, 180, 270, 30, 333.5, 1e-9, 45};
  THtmlRender r;
  r.Target = &card;
  r.DestRect = TRect(left, top, left + width, top + height);
  r.PageWidth = width;
  r.PageHeight = height;
  r.Angle = kAngles[head[12] % 8];
  r.Options.FlipH = head[13] & 1;
  r.Options.FlipV = head[13] & 2;
  r.RenderScale = (head[13] >> 2) % 4 == 0 ? 0 : 1 << ((head[13] >> 2) % 4);
  r.StretchH = 1 + (head[14] | head[15] << 8) % 1000;
  r.Dpi = 96;
  InitAlphaSpec(r.Options.Alpha);
  if (size > sizeof head)
    document = QByteArray(reinterpret_cast<const char*>(data) + sizeof head, qsizetype(size - sizeof head));
  return r;
}

}  // namespace

int FuzzHtmlBox(const uint8_t* data, size_t size) {
  QImage card(120, 80, QImage::Format_RGB32);
  card.fill(Qt::white);
  QByteArray document;
  THtmlRender r = FuzzBox(card, data, size, document);
  r.Source = QString::fromUtf8(document.left(65536));
  RenderHtmlInternal(r);
  return 0;
}

int FuzzRtfBox(const uint8_t* data, size_t size) {
  QImage card(120, 80, QImage::Format_RGB32);
  card.fill(Qt::white);
  QByteArray document;
  THtmlRender r = FuzzBox(card, data, size, document);
  static QTemporaryDir folder;
  r.Source = folder.filePath(QStringLiteral("box.rtf"));
  QFile f(r.Source);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(document);
  f.close();
  RenderRichText(r);
  return 0;
}
