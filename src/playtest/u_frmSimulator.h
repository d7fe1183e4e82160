#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TDeck;
struct TSimReport;

// "Simulator": odds of the current deck by sampling. The "Cards" page deals
// random hands (on 1 to 64 worker threads) and reports the average tag totals,
// their distribution and how often the TAGS rules are met; the "Dice" page
// evaluates expressions many times, optionally validating and building the
// script again before each sample. Results pile up in the memo run after run;
// the chart shows the last run. "Close" only hides the window.
class TfrmSimulator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSimulator(QWidget* parent = nullptr);
  ~TfrmSimulator() override;

  void SetDeck(TDeck* deck) { deck_ = deck; }
  // "Run script" of the dice page: one validation and build of the current
  // script, with the main window quiet meanwhile (set by the main window).
  std::function<void()> RebuildScript;
  std::function<void(bool)> SetHostQuiet;
  // The seed of the card workers; 0: from the clock.
  quint32 Seed = 0;

  void RunCards();
  void RunDice();
  void DiceButtonClicked(QChar letter);

  QSpinBox* Samples() const { return speSamples_; }
  QSpinBox* HandSize() const { return speHandSize_; }
  QSpinBox* NumHands() const { return speNumHands_; }
  QCheckBox* Reinsert() const { return chkReinsert_; }
  QLineEdit* Expression() const { return edtExpression_; }
  QCheckBox* RunScript() const { return chkRun_; }
  QTabWidget* Pages() const { return pcoSim_; }
  QPlainTextEdit* Memo() const { return memLog_; }
  QChart* Chart() const;
  // The index of the "Threads" item (1, 2, 4, ... 64).
  int ThreadIndex() const;
  void SetThreadIndex(int index);

 private:
  void ShowReport(const TSimReport& report, double seconds);
  // A run starts or ends: the progress bar shows, "Run" becomes "Cancel".
  void SetRunning(bool running);
  // Shows `done` of `total` units of work and lets window messages run (so
  // that "Cancel" can be pressed), every so often; false once cancelled.
  bool StepProgress(qint64 done, qint64 total);
  void ShowCancelled();
  void ReadSettings();
  void WriteSettings();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TDeck* deck_ = nullptr;
  QChartView* chaSim_ = nullptr;
  QPlainTextEdit* memLog_ = nullptr;
  QSpinBox* speSamples_ = nullptr;
  QTabWidget* pcoSim_ = nullptr;
  QSpinBox* speHandSize_ = nullptr;
  QSpinBox* speNumHands_ = nullptr;
  QCheckBox* chkReinsert_ = nullptr;
  QLineEdit* edtExpression_ = nullptr;
  QCheckBox* chkRun_ = nullptr;
  QButtonGroup* rgoThreads_ = nullptr;
  QPushButton* btnRun_ = nullptr;
  QProgressBar* pbRun_ = nullptr;
  bool running_ = false;
  bool cancelled_ = false;
  int shownPerMille_ = -1;
};
