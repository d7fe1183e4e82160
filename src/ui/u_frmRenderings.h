#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class TDeck;

// The render list ("Render"): the named RENDER lines of the script. A click
// makes the entry's cards the main window's build range; a double click
// validates and builds just that range. The directive checker fills it.
class TfrmRenderings : public QWidget {
  Q_OBJECT
 public:
  struct THost {
    std::function<TDeck*()> Deck;
    std::function<void()> Validate;
    std::function<void()> Build;
    std::function<void(const QString&)> SetRangeStart;
    std::function<void(const QString&)> SetRangeEnd;
    std::function<int()> GetRangeStart;
  };

  explicit TfrmRenderings(QWidget* parent = nullptr);
  ~TfrmRenderings() override;
  void SetHost(THost host) { host_ = std::move(host); }

  void ClearRenderings();
  int AddRendering(const QString& caption);
  void SelectRendering(int index);
  // The selected entry's first and last card into the range fields, its
  // range text as the deck's build range.
  void ApplySelectedRendering();
  // Validates, selects the same line again when it still exists, applies it
  // and builds; the preview then shows the range's first card.
  void BuildSelectedRendering();
  QListWidget* List() const { return lboRenderings_; }

 private:
  THost host_;
  QListWidget* lboRenderings_ = nullptr;
};
