#pragma once

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class TDeck;

// The image files a validated script refers to that do not exist, with two
// ways to supply each: copy a chosen picture there, or write a plain white
// 300 x 300 picture.
class TfrmPlaceholders : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPlaceholders(QWidget* parent = nullptr);
  ~TfrmPlaceholders() override;

  void SetDeck(TDeck* deck) { deck_ = deck; }
  TDeck* Deck() const { return deck_; }
  void Add(const QString& path);
  void Clear();
  QStringList Entries() const;

  // The picture open dialog: (filter as "|" pairs) -> chosen file, empty when cancelled.
  std::function<QString(const QString& filter)> OpenPicture;
  // Tells why an entry stays.
  std::function<void(const QString& text)> Message;

  // On the selected entry; nothing without a deck or a selection.
  void CreateEmptyImage();
  void CreateAll();
  void SelectImage();
  QListWidget* List() const { return list_; }
  QPushButton* Button(const QString& caption) const;

  // The open dialog's filter for a missing file's extension; empty when
  // pictures of that kind cannot be chosen.
  static QString FilterFor(const QString& path);

 private:
  bool CreateEntry(int row);
  void Remove(int row);

  TDeck* deck_ = nullptr;
  QListWidget* list_ = nullptr;
  QList<QPushButton*> buttons_;
};
