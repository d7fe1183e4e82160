#pragma once

#include <QString>

#include "foundation/TRect.h"
#include "u_TStringListD.h"

// Small records that the deck, the frame list and the engine keep in string
// lists (one record per item, owned by the list) or in plain object lists.

// A counter or index carried beside a text.
class TObjInt : public TObject {
public:
  explicit TObjInt(int value = 0) : value_(value) {}
  int Value() const { return value_; }
  void SetValue(int v) { value_ = v; }
  void Increment() { ++value_; }
  void AddValue(int n) { value_ += n; }

private:
  int value_;
};

// Two integers: a pixel count and a brightness in colour counting; the first
// and last editor line of a VISUAL block (-1 while not found).
class TObjIntDuo : public TObject {
public:
  TObjIntDuo(int first = 0, int second = 0) : first_(first), second_(second) {}
  int First() const { return first_; }
  int Second() const { return second_; }
  void SetFirst(int v) { first_ = v; }
  void SetSecond(int v) { second_ = v; }
  void IncFirst() { ++first_; }

private:
  int first_;
  int second_;
};

class TObjString : public TObject {
public:
  explicit TObjString(const QString& value = QString()) : value_(value) {}
  const QString& Value() const { return value_; }
  void SetValue(const QString& v) { value_ = v; }

private:
  QString value_;
};

// The directive that used a file and its line number, kept under the path.
class TObjStringInt : public TObject {
public:
  TObjStringInt(const QString& text = QString(), int value = 0) : text_(text), value_(value) {}
  const QString& Text() const { return text_; }
  int Value() const { return value_; }
  void SetText(const QString& t) { text_ = t; }
  void SetValue(int v) { value_ = v; }

private:
  QString text_;
  int value_;
};

// Precomputed HTML measures kept by text.
class TObjFloatDuo : public TObject {
public:
  TObjFloatDuo(double first = 0, double second = 0) : first_(first), second_(second) {}
  double First() const { return first_; }
  double Second() const { return second_; }
  void SetFirst(double v) { first_ = v; }
  void SetSecond(double v) { second_ = v; }

private:
  double first_;
  double second_;
};

// The index of an item and which of two tag forms was found at a position.
class TObjIntBool : public TObject {
public:
  TObjIntBool(int value = 0, bool flag = false) : value_(value), flag_(flag) {}
  int Value() const { return value_; }
  bool Flag() const { return flag_; }
  void SetValue(int v) { value_ = v; }
  void SetFlag(bool f) { flag_ = f; }

private:
  int value_;
  bool flag_;
};

// One HTMLKEY entry: the replacement and how it applies, with the cards and
// the number of times the key was replaced so far.
class TObjStrBool : public TObject {
public:
  TObjStrBool(const QString& text, const QString& replace, const QString& fontTag, const QString& from,
              const QString& to, const QString& cards, bool caseSensitive, bool regularExpression, bool singleLine,
              bool fontOnFound, int uses);

  const QString& Text() const { return text_; }
  const QString& Replace() const { return replace_; }
  const QString& FontTag() const { return fontTag_; }
  const QString& From() const { return from_; }
  const QString& To() const { return to_; }
  const QString& Cards() const { return cards_; }
  bool CaseSensitive() const { return caseSensitive_; }
  bool RegularExpression() const { return regularExpression_; }
  bool SingleLine() const { return singleLine_; }
  bool FontOnFound() const { return fontOnFound_; }
  int Uses() const { return uses_; }

  void SetText(const QString& v) { text_ = v; }
  void SetReplace(const QString& v) { replace_ = v; }
  void SetFontTag(const QString& v) { fontTag_ = v; }
  void SetFrom(const QString& v) { from_ = v; }
  void SetTo(const QString& v) { to_ = v; }
  void SetCards(const QString& v) { cards_ = v; }
  void SetCaseSensitive(bool v) { caseSensitive_ = v; }
  void SetRegularExpression(bool v) { regularExpression_ = v; }
  void SetSingleLine(bool v) { singleLine_ = v; }
  void SetFontOnFound(bool v) { fontOnFound_ = v; }
  void SetUses(int v) { uses_ = v; }

  // A second HTMLKEY line for the same key: everything but the cards and the
  // uses is replaced.
  void Redefine(const QString& text, const QString& replace, const QString& fontTag, const QString& from,
                const QString& to, bool caseSensitive, bool regularExpression, bool singleLine, bool fontOnFound);
  void AddUses(int n) { uses_ += n; }
  // Appends the text to the cards, after a "," when they are not empty.
  void AppendCard(const QString& card);

private:
  QString text_;
  QString replace_;
  QString fontTag_;
  QString from_;
  QString to_;
  QString cards_;
  bool caseSensitive_;
  bool regularExpression_;
  bool singleLine_;
  bool fontOnFound_;
  int uses_;
};

// A rectangle (pixels) with a tag. SetRect keeps right and bottom as width and
// height measured from left and top.
class TRectData : public TObject {
public:
  explicit TRectData(int tag = 0) : tag_(tag) {}
  int Top() const { return top_; }
  int Left() const { return left_; }
  int Height() const { return height_; }
  int Width() const { return width_; }
  int Tag() const { return tag_; }
  void SetTop(int v) { top_ = v; }
  void SetLeft(int v) { left_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetRect(const TRect& r);

private:
  int top_ = 0;
  int left_ = 0;
  int height_ = 0;
  int width_ = 0;
  int tag_;
};

// A rectangle to be packed onto a page: size and position in pixels, the page
// (or bin) it landed on, and the image file it stands for.
class TImageData : public TObject {
public:
  TImageData(const QString& fileName = QString(), int top = 0, int left = 0, int height = 0, int width = 0,
             int page = 0)
      : width_(width), height_(height), page_(page), left_(left), top_(top), fileName_(fileName) {}
  static TImageData* CreateCopy(const TImageData& other) { return new TImageData(other); }
  void Assign(const TImageData& other) { *this = other; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Page() const { return page_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  const QString& FileName() const { return fileName_; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetPage(int v) { page_ = v; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetFileName(const QString& v) { fileName_ = v; }

private:
  int width_;
  int height_;
  int page_;
  int left_;
  int top_;
  QString fileName_;
};
