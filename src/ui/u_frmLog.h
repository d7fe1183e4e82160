#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What the log window asks of its deck and of the main window. Every hook
// may be left empty.
struct TfrmLogHooks {
  // The card number of the current row of the deck's card store.
  std::function<int()> CurrentCard;
  // The main window's seed records, one per line.
  std::function<QStringList()> SeedLines;
  // The title bar closed the window: the deck hides its log window and
  // releases the toolbar button.
  std::function<void()> CloseRequested;
  // The deck's script file (empty while it was never saved) and the files it used.
  std::function<QString()> ScriptFileName;
  std::function<QStringList()> UsedFiles;
  // Shows or hides the main window's zip progress meters.
  std::function<void(bool)> ShowZipProgress;
};

// The per-deck log window ("Log"): what the last validation or build
// traced (COUNTER, IF, LABELRANGE, COLORS, HTMLKEY), the files the script
// used and the seeds drawn, with "Zip" packing the script and its files.
// It is hidden, never destroyed, when closed, and comes back where it was.
class TfrmLog : public QWidget {
  Q_OBJECT
 public:
  enum TPage { pgCounter, pgIf, pgLabelRange, pgColors, pgHtmlKey, pgFiles, pgSeeds, PageCount };

  explicit TfrmLog(TfrmLogHooks hooks = {}, QWidget* parent = nullptr);
  ~TfrmLog() override;

  // Each stores one page's text; nothing is shown until RefreshValues.
  void SetCounterText(const QString& text) { texts_[pgCounter] = text; }
  void SetIfText(const QString& text) { texts_[pgIf] = text; }
  void SetLabelRangeText(const QString& text) { texts_[pgLabelRange] = text; }
  void SetColorsText(const QString& text) { texts_[pgColors] = text; }
  void SetHtmlKeyText(const QString& text) { texts_[pgHtmlKey] = text; }
  void SetFilesText(const QString& text) { texts_[pgFiles] = text; }

  // Puts the stored texts and the seed records into the pages; with "Show
  // only current card" the COUNTER and IF pages keep only the current card's lines.
  void RefreshValues();
  // Packs the script and every file it used into the script's ".zip".
  void ZipScript();

  // The lines of a trace that begin with the card number followed by ")".
  static QString LinesOfCard(const QString& text, int card);

  // The text a page shows.
  QString PageText(TPage page) const;
  QTabWidget* Pages() const { return tabs_; }
  QCheckBox* OnlyCurrentCard() const { return chkCurrentCard_; }
  QPushButton* ZipButton() const { return btnZip_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TfrmLogHooks hooks_;
  std::array<QString, pgSeeds> texts_;
  std::array<QPlainTextEdit*, PageCount> pages_{};
  QTabWidget* tabs_ = nullptr;
  QCheckBox* chkCurrentCard_ = nullptr;
  QPushButton* btnZip_ = nullptr;
  QPoint hiddenAt_;
};
