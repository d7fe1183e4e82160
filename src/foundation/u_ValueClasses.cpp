/*
 * Fills two kinds of value object: one keeps a text with its replacement, options and a growing
 * list of cards, the other a rectangle as corner and size.
 */
#include "u_ValueClasses.h"

TObjStrBool::TObjStrBool(const QString& text, const QString& replace, const QString& fontTag, const QString& from,
                         const QString& to, const QString& cards, bool caseSensitive, bool regularExpression,
                         bool singleLine, bool fontOnFound, int uses)
    : text_(text),
      replace_(replace),
      fontTag_(fontTag),
      from_(from),
      to_(to),
      cards_(cards),
      caseSensitive_(caseSensitive),
      regularExpression_(regularExpression),
      singleLine_(singleLine),
      fontOnFound_(fontOnFound),
      uses_(uses) {}

// Everything but cards_ and uses_ is overwritten, so cards gathered through AppendCard outlast a
// new definition.
void TObjStrBool::Redefine(const QString& text, const QString& replace, const QString& fontTag, const QString& from,
                           const QString& to, bool caseSensitive, bool regularExpression, bool singleLine,
                           bool fontOnFound) {
  text_ = text;
  replace_ = replace;
  fontTag_ = fontTag;
  from_ = from;
  to_ = to;
  caseSensitive_ = caseSensitive;
  regularExpression_ = regularExpression;
  singleLine_ = singleLine;
  fontOnFound_ = fontOnFound;
}

// The comma goes in only when the list already holds something: "3" and then "7" give "3,7".
// Repeated cards are kept.
void TObjStrBool::AppendCard(const QString& card) {
  if (!cards_.isEmpty()) cards_ += QLatin1Char(',');
  cards_ += card;
}

void TRectData::SetRect(const TRect& r) {
  left_ = r.Left;
  top_ = r.Top;
  // Edges become a size: Left 10 and Right 25 give a width of 15.
  width_ = r.Right - r.Left;
  height_ = r.Bottom - r.Top;
}
