#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Root of the small value classes that string lists carry beside their texts.
class TObject {
public:
  virtual ~TObject() = default;
};

enum class TDuplicates { Ignore, Accept, Error };

// The ordered string list every part of the engine passes texts around in:
// items with an optional object each, case-insensitive IndexOf, sorted mode,
// line text and the plain comma text (where blanks separate items as commas do).
class TStringList {
public:
  TStringList() = default;
  explicit TStringList(const QStringList& items);
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  virtual ~TStringList();

  int Count() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.isEmpty(); }
  const QString& operator[](int i) const { return items_[i].text; }
  const QString& Strings(int i) const { return items_[i].text; }
  void Put(int i, const QString& s) {
    items_[i].text = s;
    Changed();
  }
  TObject* Objects(int i) const { return items_[i].object; }
  void PutObject(int i, TObject* o) { items_[i].object = o; }

  // In a sorted list Add inserts in order; with Duplicates at Ignore a text
  // already present is not added and its index is returned.
  int Add(const QString& s);
  int AddObject(const QString& s, TObject* o);
  void AddStrings(const TStringList& other);
  void Insert(int i, const QString& s, TObject* o = nullptr);
  void Delete(int i);
  void Clear();
  void Exchange(int i, int j);
  void Move(int from, int to);

  // Index of the first item equal to s ignoring a-z case, or -1 (a sorted
  // list searches with Find). A long unsorted list searched again and again
  // (the labels of a deck) keeps a hash of its texts until it changes, so
  // that a lookup does not cost the length of the list.
  int IndexOf(const QString& s) const;
  int IndexOfObject(const TObject* o) const;

  // A number that changes with every change of the texts or their order, so
  // that values derived from the list can tell when they are stale.
  quint64 Version() const { return version_; }

  // "name=value" items.
  QString Names(int i) const;
  QString ValueFromIndex(int i) const;
  int IndexOfName(const QString& name) const;
  QString Values(const QString& name) const;
  void SetValue(const QString& name, const QString& value);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  void Sort();
  // Binary search of a sorted list: true when found; index is the position
  // of the item or where it would be inserted.
  virtual bool Find(const QString& s, int& index) const;

  // Each item followed by CR LF; assigning splits at CR LF, CR and LF.
  QString Text() const { return Text(QStringLiteral("\r\n")); }
  // Each item followed by the line break, as a file written with it holds them.
  QString Text(const QString& lineBreak) const;
  void SetText(const QString& text);

  virtual QString CommaText() const;
  virtual void SetCommaText(const QString& text);
  // The same plain reader with another delimiter: blanks and control
  // characters still end unquoted items, as the delimiter does.
  void SetPlainDelimitedText(const QString& text, QChar delimiter);

  // Lists that own their objects delete them on Delete, Clear and destruction.
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

  QStringList ToQStringList() const;

protected:
  virtual int CompareStrings(const QString& a, const QString& b) const;
  // The text under which the hash keeps an item: equal keys exactly when
  // CompareStrings finds the texts equal.
  virtual QString IndexKey(const QString& s) const;

 private:
  struct Item {
    QString text;
    TObject* object = nullptr;
  };
  // Any change of the texts or their order makes the hash stale.
  void Changed() {
    indexValid_ = false;
    linearSearches_ = 0;
    ++version_;
  }
  QList<Item> items_;
  mutable QHash<QString, int> index_;  // key -> first index, while indexValid_
  mutable bool indexValid_ = false;
  mutable int linearSearches_ = 0;  // searches since the last change
  quint64 version_ = 0;
  bool sorted_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = TDuplicates::Ignore;
};

// The list that splits and joins parameter texts and "|" sequences. Its
// reader and writer are a format the whole script language relies on:
// blanks before an item are dropped, blanks after it stay; a quote protects
// the delimiter except when the delimiter is "|"; group markers (codes 1 and
// 2) around unquoted items are removed.
class TStringListD : public TStringList {
public:
  TStringListD() = default;
  explicit TStringListD(QChar delimiter) : delimiter_(delimiter) {}

  QChar Delimiter() const { return delimiter_; }
  void SetDelimiter(QChar d) { delimiter_ = d; }
  QChar QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(QChar q) { quoteChar_ = q; }
  bool SkipBlanks() const { return skipBlanks_; }
  void SetSkipBlanks(bool skip) { skipBlanks_ = skip; }

  QString DelimitedText() const;
  void SetDelimitedText(const QString& text);
  // The same reader and writer with "," as delimiter for the call.
  QString CommaText() const override;
  void SetCommaText(const QString& text) override;

private:
  bool IsBlank(QChar c) const;
  QChar delimiter_ = QLatin1Char(',');
  QChar quoteChar_ = QLatin1Char('"');
  bool skipBlanks_ = true;
};

// A sorted list whose search compares ordinally and case-sensitively; the
// directive index is one, and positions in it are stable for a set of texts.
class TStringListEx : public TStringList {
protected:
  int CompareStrings(const QString& a, const QString& b) const override;
  QString IndexKey(const QString& s) const override { return s; }
};

// Splits a text with a TStringListD of the given delimiter.
QStringList SplitDelimited(const QString& text, QChar delimiter = QLatin1Char(','));
// Joins texts with the TStringListD writer.
QString JoinDelimited(const QStringList& items, QChar delimiter = QLatin1Char(','));
