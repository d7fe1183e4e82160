#pragma once

#include <QDialog>
#include <QImage>
#include <QRandomGenerator>
#include <vector>

class QLabel;
class QTimer;

// The about box: product, version, credit, web site and contact address,
// and three usage figures. Clicking the logo opens the animation.
struct TInfoFigures {
  qint64 CardsBuilt = 0;
  int BuildsThisRun = 0;
  int BuildsEver = 0;
};

class TfrmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfo(const TInfoFigures& figures, QWidget* parent = nullptr);
  QString Text(const QString& name) const;  // "info", "site", "mail", "cards", "system", "runs"
  QLabel* Logo() const { return logo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* logo_ = nullptr;
  QHash<QString, QLabel*> labels_;
};

// The coloured points of the animation: k painters and k copies that follow
// each one's path some frames later in black, every point repeated n times
// around the centre and mirrored by its plot pattern.
class TWoowPainters {
 public:
  struct Painter {
    double x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0, jx = 0, jy = 0;
    int points = 1;   // 1..64
    int pattern = 1;  // 1..7
    int colorMode = 1;
    QRgb color = 0xFFFFFFFF;
    bool active = true;
    int startFrame = 0;
    std::vector<double> sines, cosines;
  };

  // A new run on a W x H picture: the picture black, k = 1..4 painters drawn at random.
  void Start(QImage& picture, quint32 seed);
  // A run with the given painters (their copies are made here).
  void StartWith(QImage& picture, const std::vector<Painter>& painters, const std::vector<int>& copyStarts);
  // One frame: every painter moves and plots.
  void Step(QImage& picture);
  int Frame() const { return frame_; }
  const std::vector<Painter>& Painters() const { return painters_; }
  static void SetTable(Painter& p);

 private:
  void Plot(QImage& picture, int x, int y, int pattern, QRgb color) const;

  std::vector<Painter> painters_;
  int k_ = 0;
  int frame_ = 0;
  int w_ = 0, h_ = 0, cx_ = 0, cy_ = 0;
};

// The full-screen animation; a key closes it, a click starts it again.
class TfrmWoow : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWoow(QWidget* parent = nullptr);
  void Restart();
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage picture_;
  TWoowPainters painters_;
  QTimer* start_ = nullptr;
  QTimer* frames_ = nullptr;
};
