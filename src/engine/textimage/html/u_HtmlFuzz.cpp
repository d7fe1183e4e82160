// Fuzz entry point of the HTML composition and the internal engine.
#include <QImage>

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
  deck->AddHtmlFont(QStringLiteral("b1"), QStringLiteral("style=\"font:12px 'Arial'; \""), 12, false, true, false,
                    false, false, false, false, QString(), QString(), QStringLiteral("div"));
  deck->AddHtmlFont(QStringLiteral("td"), QStringLiteral("style=\"font:9px 'Arial'; \""), 9, false, false, false, false,
                    false, false, true, QString(), QString(), QStringLiteral("span"));
  deck->SetHtmlImage(
      QStringLiteral("(X)"), false,
      std::make_unique<THImage>(QStringLiteral("(X)"), QStringLiteral("x.png"), QStringLiteral("0"),
                                QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), 4,
                                4, 0, 100, 50, 50, 0, false, false, false, false, false, false, false));
  deck->SetHtmlImage(
      QStringLiteral("[G]"), false,
      std::make_unique<THImage>(QStringLiteral("[G]"), QStringLiteral("g.png"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("b1"),
                                QString(), 4, 4, 0, 100, 50, 50, 0, false, false, false, false, false, true, false));
  bool floor = false, used = false;
  double ratio = 0;
  QString composed = deck->ApplyHtmlFonts(text, QStringLiteral("b1"), floor, ratio, 1, 100, true);
  composed = deck->ApplyCellFonts(composed, ratio, 1);
  composed = deck->ApplyHtmlImages(composed, size % 2 == 0, used, 0.5);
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
