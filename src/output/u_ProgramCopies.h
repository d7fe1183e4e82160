#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;
class QTimer;
class TLog;

// Work handed to copies of the program through their command line: saving
// images of a deck by several copies at once, and rendering two versions of
// a script to find the cards whose pictures differ.

// The program the copies run: this program, unless set (tests run the
// real program from a test binary).
QString PlyvaneProgram();
void SetPlyvaneProgram(const QString& program);

// Year, month, day, hour, minute, second as two digits each, then the
// milliseconds as three.
QString TimeStampTag(const QDateTime& when);
// The card number between the last "_" and ".png" of a result file name;
// 0 when either is missing or the text is not a whole number.
int CardNumberFromFileName(const QString& name);

// The cards that differ between two folders of PNG results: every card of
// folder 2 unless folder 1 has a file of the same card number and the same
// CRC-32. As a compact range ("" when none differ).
QString DifferingCards(const QString& folder1, const QString& folder2);

// Renders the other script and the current text (saved for the copy next
// to the current script, or in the temporary folder when it has no file)
// through two copies of the program, waits for each, and answers the
// compact range of cards whose pictures differ. Work folders and the saved
// copy are removed afterwards.
QString CompareRenderedVersions(const QString& otherScript, const QString& currentText, const QString& currentScript,
                                TLog* log = nullptr);

// One copy of a multi-copy saving.
struct TSaveCopyRequest {
  int Format = 0;  // 0 BMP, 1 JPG, 2 PNG, 3 GIF, 4 TIF, 5 TIF (CMYK), 6 PDF, 7 PDF/A
  QString Dpi;     // empty: as the script says
  int Oversample = 1;
  QString Folder;  // where the files go (a trailing separator is added)
  QString Script;
};
// The switch of a format index ("/CREATEBMP" for an unknown one).
QString SaveCopyFormatSwitch(int format);
// The arguments of copy `id` (from 1) for the range "a-b".
QStringList SaveCopyArguments(const TSaveCopyRequest& request, int id, const QString& range);

// Starts one copy per range, half a second apart (also before the first),
// each in the chosen folder; the caller does not wait. The launcher keeps
// each copy's handle, so that a copy that fails is logged and none is left
// behind when the launcher goes.
class TSaveCopies : public QObject {
  Q_OBJECT
 public:
  explicit TSaveCopies(TLog* log, QObject* parent = nullptr);
  ~TSaveCopies() override;
  // Queues the copies for the deck of `cards` cards split into `copies` ranges.
  void Start(const TSaveCopyRequest& request, int cards, int copies);
  // The ranges of the last Start, in order.
  const QStringList& Ranges() const { return ranges_; }
  // Copies queued or still running.
  int Pending() const;
  // Waits (letting events run) until every copy has ended; false on time out.
  bool WaitForAll(int timeoutMs);
  // What the copies of the last Start did, once all have ended: the files
  // written in the folder and each copy that failed with its exit status.
  QString Summary() const;

 Q_SIGNALS:
  void AllFinished();

 private:
  void StartNext();

  TLog* log_;
  TSaveCopyRequest request_;
  QStringList ranges_;
  QStringList failures_;  // "copy 2 (cards 3-4): exit status 1"
  QDateTime started_;
  int next_ = 0;
  QTimer* timer_ = nullptr;
  QList<QProcess*> running_;
};
