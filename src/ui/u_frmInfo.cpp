/*
 * Shows the about box with version, links and build figures, and after a click on its logo an
 * animation. The animation moves a few points, each repeated at even angles around the centre, and
 * lets a delayed black twin of each one retrace its path and wipe the trail. TfrmWoow drives it:
 * Restart comes first, as it makes the picture and the painters; then a timer steps the painters
 * into the picture and asks for a repaint, and paintEvent copies the picture to the window.
 */
#include "ui/u_frmInfo.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/u_FileAssociation.h"
#include "foundation/u_Math.h"

namespace {

const char* const kSite = "https://plyvane.org";
const char* const kMail = "info@plyvane.org";
const char* const kCredit = "Written by the Plyvane developers";

QString Version() {
  return QStringLiteral(PLYVANE_VERSION);
}

QLabel* LinkLabel(const QString& text, const QString& url, QWidget* parent) {
  auto* label = new QLabel(
      QStringLiteral("<a href=\"") + url + QStringLiteral("\">") + text.toHtmlEscaped() + QStringLiteral("</a>"),
      parent);
  label->setTextFormat(Qt::RichText);
  label->setOpenExternalLinks(true);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

TfrmInfo::TfrmInfo(const TInfoFigures& figures, QWidget* parent) : QDialog(parent) {
  const QString caption = QStringLiteral("Plyvane - Ver. ") + Version();
  setWindowTitle(caption);
  setObjectName(QStringLiteral("frmInfo"));
  setWindowOpacity(212.0 / 255.0);
  auto* layout = new QVBoxLayout(this);
  logo_ = new QLabel(this);
  QImage logo(128, 128, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QSvgRenderer svg(IconText().toUtf8());
  QPainter painter(&logo);
  svg.render(&painter);
  painter.end();
  logo_->setPixmap(QPixmap::fromImage(logo));
  logo_->setAlignment(Qt::AlignCenter);
  logo_->setCursor(Qt::PointingHandCursor);
  logo_->installEventFilter(this);
  layout->addWidget(logo_);
  auto add = [this, layout](const QString& name, QLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    labels_.insert(name, label);
    layout->addWidget(label);
  };
  auto* info = new QLabel(caption + QLatin1Char('\n') + QLatin1String(kCredit), this);
  info->setWordWrap(true);
  add(QStringLiteral("info"), info);
  add(QStringLiteral("site"), LinkLabel(QLatin1String(kSite), QLatin1String(kSite), this));
  add(QStringLiteral("mail"), LinkLabel(QLatin1String(kMail), QStringLiteral("mailto:") + QLatin1String(kMail), this));
  QLocale locale;
  // The default options include group separators, so 12345 shows as 12,345 in an English locale.
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  add(QStringLiteral("cards"), new QLabel(QStringLiteral("Cards: ") + locale.toString(figures.CardsBuilt), this));
  add(QStringLiteral("system"), new QLabel(QSysInfo::prettyProductName(), this));
  add(QStringLiteral("runs"), new QLabel(QStringLiteral("Current: ") + QString::number(figures.BuildsThisRun) +
                                             QStringLiteral(" / All time: ") + QString::number(figures.BuildsEver),
                                         this));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignCenter);
  setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

QString TfrmInfo::Text(const QString& name) const {
  QLabel* label = labels_.value(name);
  return label ? label->text() : QString();
}

bool TfrmInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logo_ && event->type() == QEvent::MouseButtonRelease) {
    // exec() returns when the animation is closed, so the filter waits here until then; true keeps
    // the release from the label.
    TfrmWoow woow(this);
    woow.exec();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The animation

void TWoowPainters::SetTable(Painter& p) {
  p.sines.resize(size_t(p.points));
  p.cosines.resize(size_t(p.points));
  // The angles are spread evenly over the circle: 4 points give 0, 90, 180 and 270 degrees, with
  // sines 0, 1, 0 and -1.
  const double step = 360.0 / p.points;
  for (int i = 0; i < p.points; ++i) {
    const double a = i * step * M_PI / 180.0;
    p.sines[size_t(i)] = std::sin(a);
    p.cosines[size_t(i)] = std::cos(a);
  }
}

void TWoowPainters::Start(QImage& picture, quint32 seed) {
  QRandomGenerator random(seed);
  const int w = picture.width(), h = picture.height();
  auto unit = [&random](double low, double high) { return low + (high - low) * random.generateDouble(); };
  std::vector<Painter> painters;
  std::vector<int> starts;
  // bounded() leaves out its upper limit: this gives 1 to 4 painters, and below it gives patterns
  // 1 to 7, 1 to 64 points and colour modes 1 to 6.
  const int k = random.bounded(1, 5);
  static const int kStarts[] = {100, 200, 400, 800, 1600, 3200};
  for (int a = 0; a < k; ++a) {
    Painter p;
    // max keeps the limit positive for a picture under two pixels wide, as bounded() needs a range
    // that is not empty.
    p.x = random.bounded(std::max(1, w / 2));
    p.y = random.bounded(std::max(1, h / 2));
    p.vx = unit(-1, 1);
    p.vy = unit(-1, 1);
    p.ax = unit(-1, 1);
    p.ay = unit(-1, 1);
    p.jx = unit(-0.0005, 0.0005);
    p.jy = unit(-0.0005, 0.0005);
    p.pattern = random.bounded(1, 8);
    p.points = random.bounded(1, 65);
    p.colorMode = random.bounded(1, 7);
    painters.push_back(p);
    starts.push_back(kStarts[random.bounded(6)]);
  }
  StartWith(picture, painters, starts);
}

void TWoowPainters::StartWith(QImage& picture, const std::vector<Painter>& painters,
                              const std::vector<int>& copyStarts) {
  picture.fill(Qt::black);
  frame_ = 0;
  w_ = picture.width();
  h_ = picture.height();
  cx_ = w_ / 2;
  cy_ = h_ / 2;
  k_ = int(painters.size());
  painters_ = painters;
  for (Painter& p : painters_) {
    p.color = 0xFFFFFFFF;
    p.active = true;
    SetTable(p);
  }
  for (int a = 0; a < k_; ++a) {
    // Copied by value after SetTable: the twin needs the finished tables, and a reference into the
    // vector would dangle when push_back moves it. copyStarts must have an entry for each painter,
    // or at() throws.
    Painter copy = painters_[size_t(a)];
    copy.active = false;
    copy.startFrame = copyStarts.at(size_t(a));
    painters_.push_back(copy);
  }
}

void TWoowPainters::Step(QImage& picture) {
  ++frame_;
  for (int i = 0; i < int(painters_.size()); ++i) {
    Painter& p = painters_[size_t(i)];
    if (!p.active) {
      // With startFrame 100 the twin first moves in frame 101, so it stays 100 frames behind its
      // original.
      if (p.startFrame < frame_)
        p.active = true;
      else
        continue;
    }
    p.x += p.vx;
    p.y += p.vy;
    p.vx += p.ax;
    p.vy += p.ay;
    p.ax += p.jx;
    p.ay += p.jy;
    // Wraps by one picture size: at width 800, 803 becomes 3 and -2 becomes 798.
    if (p.x < 0) p.x += w_;
    if (p.x > w_) p.x -= w_;
    if (p.y < 0) p.y += h_;
    if (p.y > h_) p.y -= h_;
    const bool copy = i >= k_;
    // Original and twin must get the same limit, or their paths part. With k_ at 3, indexes 0 and
    // 3 both give 2.
    const double m = 2.0 * (copy ? i + 1 - k_ : i + 1);
    // Turns the acceleration around, not the speed, so the painter overshoots m a little, slows
    // down and swings back.
    if (std::abs(p.vx) > m) p.ax = -p.ax;
    if (std::abs(p.vy) > m) p.ay = -p.ay;
    if (copy) {
      p.color = qRgb(0, 0, 0);
    } else {
      // Maps the acceleration to a byte: 0 gives 120, 0.5 gives 180, and 1.25 gives 270, which
      // wraps to 14.
      const int a = int(std::trunc(std::abs(p.ax * 120 + 120))) % 256;
      const int b = int(std::trunc(std::abs(p.ay * 120 + 120))) % 256;
      const int c = int(std::trunc(std::abs((p.ax + p.ay) * 120 + 120))) % 256;
      static const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
      const int bytes[3] = {a, b, c};
      const int* o = order[std::clamp(p.colorMode, 1, 6) - 1];
      p.color = qRgb(bytes[o[0]], bytes[o[1]], bytes[o[2]]);
    }
    const double dx = cx_ - p.x, dy = cy_ - p.y;
    // Turns the line from painter to centre through each table angle. With centre (400,300),
    // painter (390,300) and 4 points, it plots (410,300), (400,290), (390,300) and (400,310).
    for (int n = 0; n < p.points; ++n) {
      const double s = p.sines[size_t(n)], c = p.cosines[size_t(n)];
      Plot(picture, Round(dx * c + dy * s) + cx_, Round(-dx * s + dy * c) + cy_, p.pattern, p.color);
    }
  }
}

void TWoowPainters::Plot(QImage& picture, int x, int y, int pattern, QRgb color) const {
  auto put = [&picture, color](int px, int py) {
    // Points outside are dropped here: turned points can leave the picture, and mirroring x = 0
    // gives W, one past the last column.
    if (px >= 0 && py >= 0 && px < picture.width() && py < picture.height()) picture.setPixel(px, py, color);
  };
  const int W = w_, H = h_;
  put(x, y);
  switch (pattern) {
    case 2:
      put(W - x, y);
      break;
    case 3:
      put(x, H - y);
      break;
    case 4:
    case 5:
      put(W - x, y);
      put(W - x, H - y);
      put(x, H - y);
      if (pattern == 5) {
        put(y, x);
        put(W - y, x);
        put(W - y, H - x);
        put(y, H - x);
      }
      break;
    case 6:
      put(x - 2, y);
      put(x, y - 2);
      put(x + 2, y);
      put(x, y + 2);
      break;
    case 7:
      put(x - 2, y - 2);
      put(x + 2, y - 2);
      put(x + 2, y + 2);
      put(x - 2, y + 2);
      break;
    default:
      break;
  }
}

TfrmWoow::TfrmWoow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Click to restart - press a key to close"));
  setWindowState(Qt::WindowMaximized);
  start_ = new QTimer(this);
  start_->setSingleShot(true);
  start_->setInterval(1000);
  connect(start_, &QTimer::timeout, this, &TfrmWoow::Restart);
  // Restart takes its size from the window, so it waits for the timer: in the constructor the
  // maximised size is not known yet.
  start_->start();
  // The frames run from the event loop, so keys and clicks are seen between them.
  frames_ = new QTimer(this);
  frames_->setInterval(0);
  connect(frames_, &QTimer::timeout, this, [this] {
    for (int i = 0; i < 20; ++i) painters_.Step(picture_);
    update();
  });
}

void TfrmWoow::Restart() {
  frames_->stop();
  picture_ = QImage(size(), QImage::Format_RGB32);
  painters_.Start(picture_, QRandomGenerator::global()->generate());
  frames_->start();
  update();
}

void TfrmWoow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawImage(0, 0, picture_);
}

// The key is not passed on to QDialog, so Escape too ends the dialog as accepted.
void TfrmWoow::keyPressEvent(QKeyEvent*) {
  frames_->stop();
  accept();
}

void TfrmWoow::mousePressEvent(QMouseEvent*) {
  Restart();
}

void TfrmWoow::resizeEvent(QResizeEvent*) {
  // A resize before the first Restart needs nothing, since that call reads the size then; later
  // the painters must begin again, as they keep the old width and height.
  if (frames_->isActive()) Restart();
}
