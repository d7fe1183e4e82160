#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "deck/u_DeckViews.h"

// What one deck's windows show of it, as one object they listen to: modified,
// validated and built, the script's file name, the build range, the memory
// text, the build's progress and the shown state of the deck's own windows.
// The deck changes it through its setters; the main window, its docks and
// the tab caption follow the signals, and nothing tells a window by hand.
// It also holds the deck's own run (a build under way, the last build's end,
// a build asked for after validation), which the engine, validation and the
// main window set and read directly, without a signal.
//
// "Modified" is never set. It is read from the parts that edit the deck and
// keep a clean state of their own: the script editor's text document (clean
// at loading and saving, and again when undone back to there) and the
// linked-data editors. A source says when its answer may have changed by a
// signal; the deck is modified while any source is.
class TDeckStatus : public QObject {
  Q_OBJECT
 public:
  explicit TDeckStatus(QObject* parent = nullptr) : QObject(parent) {}

  bool Modified() const { return modified_; }

  // A source of "modified": `isModified` is asked again whenever `sender`
  // emits `changed`; the source goes when the sender is destroyed.
  template <typename Sender, typename Signal>
  void AddModifiedSource(Sender* sender, Signal changed, std::function<bool()> isModified) {
    sources_.push_back({QPointer<QObject>(sender), std::move(isModified)});
    connect(sender, changed, this, &TDeckStatus::Recompute);
    // A widget says it goes before its guards are cleared: it is not asked again.
    connect(sender, &QObject::destroyed, this, &TDeckStatus::RemoveSource);
    Recompute();
  }
  // Asks the sources again (a source changed without a signal of its own).
  void Recompute();

  // The deck's own run, which a build or validation of another tab never
  // sees. A build of the deck is under way: the engine's build sets it when
  // it starts and clears it when it ends; Cancel clears it and the card loop
  // stops before the next card.
  bool Building() const { return building_; }
  void SetBuilding(bool on) { building_ = on; }
  // The deck's last build ran to its end: the engine's build writes it; the
  // main window and a script run read it before writing what was built.
  bool BuildCompleted() const { return buildCompleted_; }
  void SetBuildCompleted(bool done) { buildCompleted_ = done; }
  // The input dialog asked for a build once validation ends: validation
  // clears it when it starts and sets it from the dialog's answer; the main
  // window clears it as it starts that build.
  bool BuildAfterValidate() const { return buildAfterValidate_; }
  void SetBuildAfterValidate(bool asked) { buildAfterValidate_ = asked; }

 Q_SIGNALS:
  void ModifiedChanged(bool modified);
  // Validated or built changed.
  void ValidityChanged();
  void FileNameChanged(const QString& name);
  void CardRangeChanged(int first, int last);
  void MemoryInfoChanged(const QString& text);
  void ViewShownChanged(TDeckView view, bool shown);
  // Card `card` of `count` drawn (0 of n when a build starts).
  void BuildProgress(int card, int count);

 private:
  struct TSource {
    QPointer<QObject> Sender;
    std::function<bool()> IsModified;
  };
  void RemoveSource(QObject* gone);

  std::vector<TSource> sources_;
  bool modified_ = false;
  bool building_ = false;
  bool buildCompleted_ = false;
  bool buildAfterValidate_ = false;
};
