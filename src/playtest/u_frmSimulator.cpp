#include "playtest/u_frmSimulator.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Small.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Random.h"
#include "playtest/sim/u_HandSimulation.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kSection = QStringLiteral("form_sim");
const int kThreadChoices[] = {1, 2, 4, 8, 16, 32, 64};

const char* const kBarValueName = "barValue";

// The type of a bar series' values and the widest value written in it.
struct TBarValueFont {
  explicit TBarValueFont(const QBarSeries& bars) : Metrics(bars.barSets().first()->labelFont()) {
    Height = Metrics.height();
    Gap = Metrics.averageCharWidth();
    for (const QBarSet* set : bars.barSets())
      for (int i = 0; i < set->count(); ++i)
        Widest =
            std::max(Widest, Metrics.horizontalAdvance(QLocale().toString(set->at(i), 'g', bars.labelsPrecision())));
  }
  QFontMetricsF Metrics;
  qreal Height = 0;
  qreal Gap = 0;
  qreal Widest = 0;
};

// The distance between the middles of neighbouring bars, in pixels, for
// categories `category` pixels apart: the sets' bars share the series' bar
// width of each category.
qreal BarPitch(const QBarSeries& bars, qreal category) {
  return bars.count() > 1 ? category * bars.barWidth() / qreal(bars.count()) : category;
}

// The chart's texts are fitted to the room each bar has (a category axis
// cuts a name that does not fit to "..."): the names stand upright when they
// fit, turned when they do not, in a smaller type when even turned they
// would not (down to two thirds of its size). Returns the value axis's top
// as a multiple of the highest bar that leaves room above it for its value
// (set by the caller: an axis changed while the chart lays itself out cuts
// its labels).
qreal FitBarLabels(QChart& chart) {
  qreal headroom = 1.1;
  const QRectF plot = chart.plotArea();
  for (QAbstractSeries* s : chart.series()) {
    auto* bars = qobject_cast<QBarSeries*>(s);
    if (!bars || bars->count() == 0) continue;
    qsizetype categories = 0;
    for (const QBarSet* set : bars->barSets()) categories = std::max<qsizetype>(categories, set->count());
    const TBarValueFont type(*bars);
    const qreal pitch = BarPitch(*bars, plot.width() / qreal(std::max<qsizetype>(1, categories)));
    const qreal label = (type.Widest + type.Gap > pitch ? type.Widest : type.Height) + type.Gap;
    if (plot.height() > 2 * label) headroom = std::max(headroom, plot.height() / (plot.height() - label));
    for (QAbstractAxis* axis : bars->attachedAxes()) {
      if (auto* names = qobject_cast<QBarCategoryAxis*>(axis)) {
        // The type the axis had before any fitting.
        QVariant original = names->property("plyvaneFont");
        if (!original.isValid()) {
          original = names->labelsFont();
          names->setProperty("plyvaneFont", original);
        }
        QFont font = original.value<QFont>();
        const qreal category = plot.width() / qreal(std::max<qsizetype>(1, categories));
        qreal widestName = 0;
        for (const QString& n : names->categories())
          widestName = std::max(widestName, QFontMetricsF(font).horizontalAdvance(n));
        // The axis leaves a little room either side of a name.
        const qreal room = category - 2 * type.Gap;
        const bool upright = widestName <= room;
        if (!upright) {
          const qreal height = QFontMetricsF(font).height();
          if (height > room && font.pointSizeF() > 0)
            font.setPointSizeF(std::max(font.pointSizeF() * 2 / 3, font.pointSizeF() * room / height));
        }
        if (names->labelsFont() != font) names->setLabelsFont(font);
        if (names->labelsAngle() != (upright ? 0 : -90)) names->setLabelsAngle(upright ? 0 : -90);
      }
    }
  }
  return headroom;
}

// The bars' values, drawn by the window rather than by the chart (whose
// labels take no notice of one another): each stands over its bar, flat
// when the values fit the room between neighbouring bars and turned when
// they do not; a value that would cover one already placed is lifted over
// it. Every value is drawn: the pixels the plot lacks above for the highest
// of them are returned (0 when all fit), for the caller to raise the value
// axis. A chart without series keeps none.
qreal PlaceBarValues(QChart& chart) {
  for (QGraphicsItem* child : chart.childItems()) {
    auto* old = dynamic_cast<QGraphicsTextItem*>(child);
    if (old && old->objectName() == QLatin1String(kBarValueName)) delete old;
  }
  const QRectF plot = chart.plotArea();
  qreal lacking = 0;
  for (QAbstractSeries* s : chart.series()) {
    auto* bars = qobject_cast<QBarSeries*>(s);
    if (!bars || bars->count() == 0) continue;
    const QList<QBarSet*> sets = bars->barSets();
    const TBarValueFont type(*bars);
    const qreal category =
        std::abs(chart.mapToPosition(QPointF(1, 0), bars).x() - chart.mapToPosition(QPointF(0, 0), bars).x());
    const bool turned = type.Widest + type.Gap > BarPitch(*bars, category);
    const qreal width = bars->barWidth();
    const int n = int(sets.size());
    // What a value must not cover: the bars (each but its own) and the values placed.
    struct TObstacle {
      QRectF Box;
      int Bar;  // -1 for a value
    };
    QList<TObstacle> obstacles;
    const auto barIndex = [n](int i, int k) { return i * n + k; };
    for (int i = 0; i < sets.first()->count(); ++i)
      for (int k = 0; k < n; ++k) {
        // Bar k of the category's sets, in the category's share of the axis.
        const qreal left = i - width / 2 + k * width / n;
        obstacles.append({QRectF(chart.mapToPosition(QPointF(left, sets[k]->at(i)), bars),
                                 chart.mapToPosition(QPointF(left + width / n, 0), bars))
                              .normalized(),
                          barIndex(i, k)});
      }
    const auto covers = [&obstacles](const QRectF& box, int own) {
      for (const TObstacle& o : obstacles)
        if (o.Bar != own && box.intersects(o.Box)) return &o;
      return static_cast<const TObstacle*>(nullptr);
    };
    for (int i = 0; i < sets.first()->count(); ++i) {
      for (int k = 0; k < n; ++k) {
        const qreal value = sets[k]->at(i);
        if (value <= 0) continue;
        const QPointF top = chart.mapToPosition(QPointF(i - width / 2 + (k + 0.5) * width / n, value), bars);
        auto* label = new QGraphicsTextItem(QLocale().toString(value, 'g', bars->labelsPrecision()), &chart);
        label->setObjectName(QLatin1String(kBarValueName));
        label->document()->setDocumentMargin(0);
        label->setFont(sets[k]->labelFont());
        label->setDefaultTextColor(sets[k]->labelColor());
        label->setZValue(1000);
        const QSizeF text = label->boundingRect().size();
        const QSizeF size = turned ? text.transposed() : text;
        QRectF box(QPointF(top.x() - size.width() / 2, top.y() - type.Gap / 2 - size.height()), size);
        // Lifted over whatever it would cover.
        while (const TObstacle* other = covers(box, barIndex(i, k))) box.moveBottom(other->Box.top() - type.Gap / 2);
        // The plot's top would cut it: it stands on its own bar's top instead,
        // unless it covers something there; then the plot is too low for it.
        if (box.top() < plot.top()) {
          const qreal above = plot.top() - box.top();
          box.moveTop(plot.top());
          if (covers(box, barIndex(i, k))) {
            lacking = std::max(lacking, above);
            box.moveTop(plot.top() - above);
          }
        }
        obstacles.append({box, -1});
        if (turned) {
          label->setRotation(-90);
          label->setPos(box.left(), box.bottom());
        } else {
          label->setPos(box.topLeft());
        }
      }
    }
  }
  return lacking;
}

// The value axis leaves room over the highest bar for its value, and the
// values are placed again: after a run and whenever the plot changes size.
// Values lifted over their neighbours may need more room: the axis rises
// until every value stands inside the plot, the bars growing lower (a few
// rounds; each gives the values at least the room they lacked).
void FitChart(QChart& chart) {
  qreal headroom = FitBarLabels(chart);
  qreal top = 0;
  for (QAbstractSeries* s : chart.series())
    if (auto* bars = qobject_cast<QBarSeries*>(s))
      for (const QBarSet* set : bars->barSets())
        for (int i = 0; i < set->count(); ++i) top = std::max(top, set->at(i));
  const qreal height = chart.plotArea().height();
  for (int round = 0; round < 8; ++round) {
    const qreal max = top > 0 ? top * headroom : 1;
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical))
      if (auto* y = qobject_cast<QValueAxis*>(axis); y && std::abs(y->max() - max) > 1e-9 * max) y->setRange(0, max);
    const qreal lacking = PlaceBarValues(chart);
    // A plot too low for even one value has no room to give.
    if (lacking <= 0 || top <= 0 || height <= 2 * lacking) break;
    headroom *= height / (height - lacking);
  }
}

}  // namespace

TfrmSimulator::TfrmSimulator(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Simulator"));
  setObjectName(QStringLiteral("frmSimulator"));

  auto* chart = new QChart;
  chart->setTitle(QString());
  chart->setBackgroundBrush(Qt::white);
  chart->setPlotAreaBackgroundBrush(Qt::white);
  chart->setPlotAreaBackgroundVisible(true);
  chart->legend()->setVisible(false);
  chaSim_ = new QChartView(chart);
  // Once the chart has laid itself out (an axis changed meanwhile cuts its labels).
  connect(chart, &QChart::plotAreaChanged, this, [chart] {
    QMetaObject::invokeMethod(
        chart, [chart] { FitChart(*chart); }, Qt::QueuedConnection);
  });
  chaSim_->setMinimumSize(420, 260);
  memLog_ = new QPlainTextEdit;
  memLog_->setReadOnly(true);
  memLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  speSamples_ = new QSpinBox;
  speSamples_->setRange(1, 1000000000);
  speSamples_->setSingleStep(1000);
  speHandSize_ = new QSpinBox;
  speHandSize_->setRange(1, 10000);
  speNumHands_ = new QSpinBox;
  speNumHands_->setRange(1, 10000);
  chkReinsert_ = new QCheckBox(QStringLiteral("Reinsert cards"));
  chkReinsert_->setToolTip(QStringLiteral("Reinsert at every draw"));

  auto* tabCards = new QWidget;
  tabCards->setObjectName(QStringLiteral("tabCards"));
  auto* cards = new QFormLayout(tabCards);
  cards->addRow(QStringLiteral("Hand size"), speHandSize_);
  cards->addRow(QStringLiteral("Number of hands"), speNumHands_);
  cards->addRow(chkReinsert_);

  auto* tabDice = new QWidget;
  tabDice->setObjectName(QStringLiteral("tabDice"));
  auto* dice = new QVBoxLayout(tabDice);
  auto* letters = new QGridLayout;
  for (int i = 0; i < 10; ++i) {
    const QChar letter(char16_t(65 + i));
    auto* b = new QPushButton(QString(letter));
    b->setProperty("tag", 65 + i);
    b->setMaximumWidth(32);
    connect(b, &QPushButton::clicked, this, [this, letter] { DiceButtonClicked(letter); });
    letters->addWidget(b, i / 5, i % 5);
  }
  dice->addLayout(letters);
  dice->addWidget(new QLabel(QStringLiteral("Expression:")));
  edtExpression_ = new QLineEdit;
  edtExpression_->installEventFilter(this);
  dice->addWidget(edtExpression_);
  chkRun_ = new QCheckBox(QStringLiteral("Run script"));
  dice->addWidget(chkRun_);
  dice->addStretch(1);

  pcoSim_ = new QTabWidget;
  pcoSim_->addTab(tabCards, QStringLiteral("Cards"));
  pcoSim_->addTab(tabDice, QStringLiteral("Dice"));

  btnRun_ = new QPushButton(QStringLiteral("Run"));
  btnRun_->setObjectName(QStringLiteral("btnRun"));
  connect(btnRun_, &QPushButton::clicked, this, [this] {
    if (running_)
      cancelled_ = true;
    else if (pcoSim_->currentIndex() == 0)
      RunCards();
    else
      RunDice();
  });
  pbRun_ = new QProgressBar;
  pbRun_->setObjectName(QStringLiteral("pbRun"));
  pbRun_->setRange(0, 1000);
  pbRun_->setTextVisible(false);
  pbRun_->hide();
  auto* threads = new QGroupBox(QStringLiteral("Threads"));
  auto* threadLayout = new QGridLayout(threads);
  rgoThreads_ = new QButtonGroup(this);
  for (int i = 0; i < 7; ++i) {
    auto* r = new QRadioButton(QString::number(kThreadChoices[i]));
    rgoThreads_->addButton(r, i);
    threadLayout->addWidget(r, i / 2, i % 2);
  }
  auto* btnClose = new QPushButton(QStringLiteral("Close"));
  connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);

  auto* right = new QVBoxLayout;
  auto* samplesRow = new QFormLayout;
  samplesRow->addRow(QStringLiteral("Samples"), speSamples_);
  right->addLayout(samplesRow);
  right->addWidget(pcoSim_);
  right->addWidget(btnRun_);
  right->addWidget(pbRun_);
  right->addWidget(threads);
  right->addStretch(1);
  right->addWidget(btnClose);

  auto* left = new QVBoxLayout;
  left->addWidget(chaSim_, 3);
  left->addWidget(memLog_, 2);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(right);

  ReadSettings();
  RestoreFormPlacement(this, kSection, 820, false, 600);
}

TfrmSimulator::~TfrmSimulator() {
  WriteSettings();
  SaveFormPlacement(this, kSection);
}

QChart* TfrmSimulator::Chart() const {
  return chaSim_->chart();
}

int TfrmSimulator::ThreadIndex() const {
  return std::max(0, rgoThreads_->checkedId());
}

void TfrmSimulator::SetThreadIndex(int index) {
  if (QAbstractButton* b = rgoThreads_->button(std::clamp(index, 0, 6))) b->setChecked(true);
}

void TfrmSimulator::ReadSettings() {
  SetThreadIndex(ReadSetting(kSection, QStringLiteral("sim_threads"), 0));
  speSamples_->setValue(ReadSetting(kSection, QStringLiteral("sim_samples"), 1000000));
  pcoSim_->setCurrentIndex(std::clamp(ReadSetting(kSection, QStringLiteral("sim_page"), 0), 0, 1));
  speHandSize_->setValue(ReadSetting(kSection, QStringLiteral("sim_handsize"), 5));
  speNumHands_->setValue(ReadSetting(kSection, QStringLiteral("sim_numhands"), 1));
  chkReinsert_->setChecked(ReadSettingBool(kSection, QStringLiteral("sim_reinsert"), false));
  edtExpression_->setText(ReadSettingString(kSection, QStringLiteral("sim_expression"), QStringLiteral("D")));
  chkRun_->setChecked(ReadSettingBool(kSection, QStringLiteral("sim_runscript"), false));
}

void TfrmSimulator::WriteSettings() {
  ::WriteSettings(kSection, {{QStringLiteral("sim_threads"), IniIntText(ThreadIndex())},
                             {QStringLiteral("sim_samples"), IniIntText(speSamples_->value())},
                             {QStringLiteral("sim_page"), IniIntText(pcoSim_->currentIndex())},
                             {QStringLiteral("sim_handsize"), IniIntText(speHandSize_->value())},
                             {QStringLiteral("sim_numhands"), IniIntText(speNumHands_->value())},
                             {QStringLiteral("sim_reinsert"), IniBoolText(chkReinsert_->isChecked())},
                             {QStringLiteral("sim_expression"), edtExpression_->text()},
                             {QStringLiteral("sim_runscript"), IniBoolText(chkRun_->isChecked())}});
}

bool TfrmSimulator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtExpression_ && event->type() == QEvent::MouseButtonDblClick) {
    edtExpression_->clear();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSimulator::DiceButtonClicked(QChar letter) {
  const QString text = edtExpression_->text();
  edtExpression_->setText(text.isEmpty() ? QString(letter) : text + QLatin1Char('|') + letter);
}

void TfrmSimulator::RunCards() {
  QElapsedTimer clock;
  clock.start();
  Chart()->removeAllSeries();
  PlaceBarValues(*Chart());
  QApplication::processEvents();
  if (!deck_) return;
  TSimSettings settings;
  settings.Samples = speSamples_->value();
  settings.HandSize = speHandSize_->value();
  settings.Hands = speNumHands_->value();
  settings.Reinsert = chkReinsert_->isChecked();
  settings.Threads = kThreadChoices[ThreadIndex()];
  settings.Seed = Seed != 0 ? Seed : TRandomGen().Randomize();
  const TSimInput input = SimInputFromDeck(*deck_);
  const TSimCounts counts = RunCardSimulation(input, settings);
  ShowReport(CardSimulationReport(input, counts, settings.Samples), double(clock.elapsed()) / 1000.0);
}

void TfrmSimulator::SetRunning(bool running) {
  running_ = running;
  cancelled_ = false;
  shownPerMille_ = -1;
  btnRun_->setText(running ? QStringLiteral("Cancel") : QStringLiteral("Run"));
  pbRun_->setValue(0);
  pbRun_->setVisible(running);
}

bool TfrmSimulator::StepProgress(qint64 done, qint64 total) {
  const int perMille = total > 0 ? int(done * 1000 / total) : 1000;
  // Messages run once per thousandth of the work: often enough for the bar
  // and the button, rarely enough not to slow the run down.
  if (perMille != shownPerMille_) {
    shownPerMille_ = perMille;
    pbRun_->setValue(perMille);
    QApplication::processEvents();
  }
  return !cancelled_;
}

void TfrmSimulator::ShowCancelled() {
  memLog_->appendPlainText(QStringLiteral("Cancelled"));
  memLog_->appendPlainText(QStringLiteral("==="));
}

void TfrmSimulator::RunDice() {
  if (running_) return;
  QElapsedTimer clock;
  clock.start();
  Chart()->removeAllSeries();
  PlaceBarValues(*Chart());
  QApplication::processEvents();
  const QString expression = edtExpression_->text();
  if (expression.isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must specify an expression"));
    return;
  }
  if (!deck_) return;
  const int samples = speSamples_->value();
  const QStringList items = DiceItems(expression);
  TDiceCounts counts;
  SetRunning(true);
  bool whole = true;
  if (!chkRun_->isChecked()) {
    const qint64 total = qint64(items.size()) * samples;
    qint64 done = 0;
    for (const QString& item : items) {
      if (item.isEmpty()) continue;
      for (int s = 0; s < samples && whole; ++s, ++done) {
        whole = StepProgress(done, total) && deck_ != nullptr;
        if (whole) CountDiceItems(*deck_, {item}, counts);
      }
      if (!whole) break;
    }
  } else {
    if (SetHostQuiet) SetHostQuiet(true);
    for (int s = 0; s < samples; ++s) {
      if (RebuildScript) RebuildScript();
      QApplication::processEvents();
      whole = StepProgress(s, samples) && deck_ != nullptr;
      if (!whole) break;
      CountDiceItems(*deck_, items, counts);
    }
    if (SetHostQuiet) SetHostQuiet(false);
  }
  SetRunning(false);
  if (!whole) {
    ShowCancelled();
    return;
  }
  ShowReport(DiceReport(expression, counts, samples), double(clock.elapsed()) / 1000.0);
}

void TfrmSimulator::ShowReport(const TSimReport& report, double seconds) {
  // One bar set per series over the union of their labels, lowest value first.
  std::map<std::pair<double, QString>, int> order;
  for (const TSimSeries& s : report.Series)
    for (const TSimBar& bar : s.Bars) {
      double v = 0;
      QString dotted = bar.Label;
      dotted.replace(QLatin1Char(','), QLatin1Char('.'));
      if (!TryStrToFloat(dotted, v)) v = 0;
      order.emplace(std::make_pair(v, bar.Label), 0);
    }
  QStringList categories;
  for (auto& [key, index] : order) {
    index = int(categories.size());
    categories.append(key.second);
  }
  auto* series = new QBarSeries;
  for (const TSimSeries& s : report.Series) {
    auto* set = new QBarSet(s.Title);
    QList<qreal> values(categories.size(), 0.0);
    for (const TSimBar& bar : s.Bars) {
      double v = 0;
      QString dotted = bar.Label;
      dotted.replace(QLatin1Char(','), QLatin1Char('.'));
      if (!TryStrToFloat(dotted, v)) v = 0;
      values[order[{v, bar.Label}]] = bar.Share;
    }
    set->append(values);
    set->setLabelColor(Qt::black);
    series->append(set);
  }
  series->setLabelsPrecision(4);
  series->setLabelsVisible(false);
  QChart* chart = Chart();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  auto* y = new QValueAxis;
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  chart->legend()->setVisible(report.Series.size() > 1);
  FitChart(*chart);

  for (const QString& line : report.Lines) memLog_->appendPlainText(line);
  memLog_->appendPlainText(QStringLiteral("Time ") + FormatElapsedTime(seconds / 86400.0));
  memLog_->appendPlainText(QStringLiteral("==="));
}
