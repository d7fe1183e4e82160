#pragma once
// The benchmarks' deck: 1,000 poker cards linked to a CSV file, at 300 dpi
// (744 x 1039 pixels): a background, a rounded panel, a circle, a line, a
// star, three texts and one scaled image per card, on A4 pages of 3 x 3.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextStream>

inline constexpr int kCards = 1000;

// Writes poker.csv, pip.png and poker.voz into the folder; `extra` lines go
// right after the page line (THREADS and the like). The tests write a deck of
// the same cards with fewer rows.
inline void WritePokerDeck(const QString& folder, const QByteArray& extra = QByteArray(), int cards = kCards) {
  QFile csv(folder + QStringLiteral("/poker.csv"));
  csv.open(QIODevice::WriteOnly);
  QTextStream out(&csv);
  out << "Rank,Suit,Color,Value\n";
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static const char* const kSuits[] = {"Spades", "Hearts", "Diamonds", "Clubs"};
  static const char* const kColors[] = {"#202020", "#C02020", "#C02020", "#202020"};
  for (int i = 0; i < cards; ++i) {
    const int suit = (i / 13) % 4;
    out << kRanks[i % 13] << ',' << kSuits[suit] << ',' << kColors[suit] << ',' << (i % 13 + 1) << '\n';
  }
  csv.close();

  QImage pip(256, 256, QImage::Format_ARGB32);
  pip.fill(Qt::transparent);
  {
    QPainter p(&pip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(16, 16, 224, 224));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(80, 80, 96, 96));
  }
  pip.save(folder + QStringLiteral("/pip.png"));

  QFile script(folder + QStringLiteral("/poker.voz"));
  script.open(QIODevice::WriteOnly);
  script.write(
      QByteArray("LINK=poker.csv\n"
                 "CARDSIZE=6.35,8.89\n"
                 "DPI=300\n"
                 "PAGE=21,29.7,PORTRAIT,HV\n" +
                 extra +
                 "RECTANGLE=1-{(Rank)},0,0,100%,100%,#F4F0E6\n"
                 "ROUNDRECT=1-{(Rank)},0.3,0.3,5.75,8.29,#FFFFFF,[Color],1%,10,10\n"
                 "CIRCLE=1-{(Rank)},4.6,0.5,1.2,1.2,[Color],#000000,1%\n"
                 "LINE=1-{(Rank)},0.6,6.9,5.75,6.9,#808080,1%\n"
                 "STAR=1-{(Rank)},0.5,7.3,1,1,5,0,50,#FFD700,#303030,1%\n"
                 "IMAGE=1-{(Rank)},pip.png,1.7,2.4,3,3\n"
                 "FONT=Arial,20,B,[Color]\n"
                 "TEXT=1-{(Rank)},[Rank],0.5,0.5,2,1.2,LEFT,CENTER\n"
                 "FONT=Arial,12,,#000000\n"
                 "TEXT=1-{(Rank)},[Suit],0.6,7,5.1,0.8,CENTER,CENTER\n"
                 "FONT=Arial,10,I,#404040\n"
                 "TEXT=1-{(Rank)},value [Value],2,7.8,4,0.6,RIGHT,CENTER\n"));
}
