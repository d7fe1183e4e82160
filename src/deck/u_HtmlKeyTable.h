#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "foundation/u_TStringListD.h"

class TObjStrBool;

// The HTMLIMAGE definitions in definition order, each under its key, which is
// compared exactly. The list owns its images.
class TListHImage {
 public:
  TListHImage() = default;
  TListHImage(const TListHImage&) = delete;
  TListHImage& operator=(const TListHImage&) = delete;

  int Count() const { return int(items_.size()); }
  int Add(const QString& key, std::unique_ptr<TObject> image);
  TObject* GetImage(int index) const;
  const QString& Key(int index) const { return items_[index].key; }
  // Replaces the image at the index (its key stays).
  void Replace(int index, std::unique_ptr<TObject> image);
  void Delete(int index);
  // The first image with exactly this key, or -1.
  int IndexOfName(const QString& key) const;
  void Clear() { items_.clear(); }

 private:
  struct Item {
    QString key;
    std::unique_ptr<TObject> image;
  };
  std::vector<Item> items_;
};

// The keys an HTML text may hold, which the composition of HTMLTEXT and
// HTMLFILE replaces (ApplyHtmlKeys, ApplyHtmlImages): the HTMLKEY texts (one
// TObjStrBool per key, in definition order) and the HTMLIMAGE pictures
// (TListHImage). A key is stored in upper case unless it is case-sensitive
// (or, for HTMLKEY, a regular expression).
class THtmlKeyTable {
 public:
  THtmlKeyTable();
  THtmlKeyTable(const THtmlKeyTable&) = delete;
  THtmlKeyTable& operator=(const THtmlKeyTable&) = delete;

  // ---- HTMLKEY ----
  // A new key gets an entry with no cards and no uses; a known key has its
  // texts and flags replaced and keeps its cards and uses.
  void AddKey(const QString& key, const QString& text, const QString& replace, const QString& fontTag,
              const QString& from, const QString& to, bool caseSensitive, bool regularExpression, bool singleLine,
              bool fontOnFound);
  // The key as written when exact, else in upper case.
  void DeleteKey(const QString& key, bool exact);
  int KeyCount() const { return keys_.Count(); }
  QString Key(int index) const { return keys_[index]; }
  TObjStrBool* KeyEntry(int index) const;
  // The index of the key stored exactly as written, or -1.
  int IndexOfKey(const QString& key) const;
  // One line per key for the log window's HTMLKEY page: the key, the cards
  // it was found on as a range in double quotes and its uses in brackets.
  QString LogText() const;

  // ---- HTMLIMAGE ----
  // An existing picture of the key is replaced.
  void SetImage(const QString& key, bool caseSensitive, std::unique_ptr<TObject> image);
  // Looked up in upper case.
  void DeleteImage(const QString& key);
  // The key, or the picture, a line named, however it was stored: as
  // written when one of that exact name is, else in upper case.
  void DeleteKeyAsStored(const QString& name) { DeleteKey(name, IndexOfKey(name) >= 0); }
  void DeleteImageAsStored(const QString& name);
  const TListHImage& Images() const { return images_; }

  // Every key and every picture goes.
  void Clear();

 private:
  TStringList keys_;  // owns TObjStrBool; keys compared exactly
  TListHImage images_;
};
