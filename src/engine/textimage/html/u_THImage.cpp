// Inline pictures of HTML texts.
#include "engine/textimage/html/u_THImage.h"

#include <string>

#include "deck/u_HtmlKeyTable.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {
// HtmlStyle cuts the last two characters off a finished style attribute to extend it, which counts
// on this quote being a single character.
const QChar kImageQuote = u'"';
}

THImage::THImage(const QString& key, const QString& fileName, const QString& marginTop, const QString& marginLeft,
                 const QString& marginRight, const QString& marginBottom, const QString& textFont, const QString& css,
                 int width, int height, int angle, int alpha, double textPosX, double textPosY, quint8 alignment,
                 bool caseSensitive, bool noResize, bool overText, bool adjustMargins, bool pixelated, bool addText,
                 bool textUnder) {
  // The setters store their values untouched, so a number such as the alignment gets its meaning
  // only in HtmlStyle, where a code outside 1 to 7 places the picture with no align word and no
  // float.
  SetKey(key);
  SetFileName(fileName);
  SetMarginTop(marginTop);
  SetMarginLeft(marginLeft);
  SetMarginRight(marginRight);
  SetMarginBottom(marginBottom);
  SetTextFont(textFont);
  SetCss(css);
  SetWidth(width);
  SetHeight(height);
  SetAngle(angle);
  SetAlpha(alpha);
  SetTextPosX(textPosX);
  SetTextPosY(textPosY);
  SetAlignment(alignment);
  SetCaseSensitive(caseSensitive);
  SetNoResize(noResize);
  SetOverText(overText);
  SetAdjustMargins(adjustMargins);
  SetPixelated(pixelated);
  SetAddText(addText);
  SetTextUnder(textUnder);
}

QString THImage::AlignWord() const {
  switch (alignment_) {
    case 1:
      return QStringLiteral("top");
    case 2:
      return QStringLiteral("middle");
    case 3:
      return QStringLiteral("bottom");
    default:
      return QString();
  }
}

QString THImage::OpacityText() const {
  return FloatToStrG(alpha_ / 100.0);
}

QString THImage::HtmlFileName() const {
  QString f = fileName_;
  f.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
  f.replace(u'\\', u'/');
  return f;
}

QString THImage::HtmlStyle(double scale) const {
  return HtmlStyle(scale, DMBase().HtmlImgMarOld);
}

// Two forms of the style grow side by side: `s` is a complete style attribute for tags that carry
// it as it stands, while `p` holds bare declarations without the margins, for the floating
// alignments that open their own attribute. Whatever is added to one after this must go to the
// other too, or the picture loses it under some alignments.
QString THImage::HtmlStyle(double scale, bool marginsInPercent) const {
  const QString a = AlignWord();
  QString m;
  const QString zero = QStringLiteral("0");
  // The margins are compared as text, so one that is not exactly "0" brings out all four. They
  // follow the CSS order top, right, bottom, left: a top of "5" with the rest "0" in pixels gives
  // "margin: 5px 0px 0px 0px; ".
  if (marginTop_ != zero || marginLeft_ != zero || marginRight_ != zero || marginBottom_ != zero) {
    const QString u = marginsInPercent ? QStringLiteral("%") : QStringLiteral("px");
    auto num = [&](const QString& margin) {
      // At scale 1, or when the margins are not to be adjusted, the text goes out exactly as it
      // was given, without a round trip through a number.
      return (scale == 1 || !adjustMargins_) ? margin : ScaleNumberText(margin, scale);
    };
    m = QStringLiteral("margin: ") + num(marginTop_) + u + QLatin1Char(' ') + num(marginRight_) + u + QLatin1Char(' ') +
        num(marginBottom_) + u + QLatin1Char(' ') + num(marginLeft_) + u + QStringLiteral("; ");
  }
  if (pixelated_) m += QStringLiteral("-ms-interpolation-mode: nearest-neighbor; ");

  const QString r = QStringLiteral("-ms-transform");
  const QString rotate = r + QStringLiteral(": rotate(") + QString::number(angle_) + QStringLiteral("deg); ");
  QString p, s;
  if (overText_ && angle_ != 0) {
    p = QStringLiteral("position: absolute; ") + rotate;
    s = QStringLiteral("style=") + kImageQuote + p + m + kImageQuote + QLatin1Char(' ');
  } else if (overText_) {
    p = QStringLiteral("position: absolute; ");
    s = QStringLiteral("style=") + kImageQuote + p + m + kImageQuote + QLatin1Char(' ');
  } else if (angle_ != 0) {
    p = rotate;
    s = QStringLiteral("style=") + kImageQuote + rotate + m + kImageQuote + QLatin1Char(' ');
  } else if (!m.isEmpty()) {
    s = QStringLiteral("style=") + kImageQuote + m + kImageQuote;
  }

  // The cut of two characters fits both endings of `s`. After a position or rotation it removes
  // the quote and the space behind it; after margins alone, where no space follows the quote, it
  // removes the quote and the space before it. The semicolon stays either way, so the next
  // declaration is still separated.
  auto append = [&](const QString& decl) {
    if (s.isEmpty()) {
      s = QStringLiteral("style=") + kImageQuote + decl + kImageQuote + QLatin1Char(' ');
    } else {
      s = s.left(s.size() - 2) + decl + kImageQuote + QLatin1Char(' ');
    }
  };
  if (alpha_ != 100) {
    const QString o = QStringLiteral("opacity: ") + OpacityText() + QStringLiteral("; ");
    p += o;
    append(o);
  }
  if (!css_.isEmpty()) {
    p += css_;
    append(css_ + QLatin1Char(' '));
  }

  const QString w = QString::number(Round(scale * width_)), h = QString::number(Round(scale * height_));
  const QString f = HtmlFileName();
  const QString src = QStringLiteral("<img src=") + kImageQuote + f + kImageQuote;
  const QString size = QStringLiteral(" width=") + kImageQuote + w + kImageQuote + QStringLiteral(" height=") +
                       kImageQuote + h + kImageQuote;
  // Alignments 1 to 3 use the align attribute and leave here, so the switch below sees only the
  // floating codes and the plain case.
  if (!a.isEmpty())
    return src + size + QStringLiteral(" align=") + kImageQuote + a + kImageQuote + QLatin1Char(' ') + s +
           QLatin1Char('>');
  QString floatStyle;
  switch (alignment_) {
    case 4:
      floatStyle = QStringLiteral("float: left; ");
      break;
    case 5:
      floatStyle = QStringLiteral("float: right; ");
      break;
    case 6:
      floatStyle = QStringLiteral("float: left; clear: left; ");
      break;
    case 7:
      floatStyle = QStringLiteral("float: right; clear: right; ");
      break;
    default:
      return src + size + QLatin1Char(' ') + s + QLatin1Char('>');
  }
  // The float has to share one style attribute with the rest, since HTML parsers ignore a repeated
  // attribute. That is why `p` and `m` are used here and not `s`.
  return src + QStringLiteral(" style=") + kImageQuote + floatStyle + p + m + kImageQuote + size + QStringLiteral(" >");
}

// The shift back by the same percentage is taken from the overlay's own size, so 50/50 puts centre
// on centre, 0/0 joins the top left corners and 100/100 the bottom right ones. The box is left
// open; ApplyTextImage closes it after the text.
QString TextOverlayDiv(bool under, double posX, double posY) {
  const QString x = FloatToStrG(posX), y = FloatToStrG(posY);
  return QStringLiteral("<div style=") + kImageQuote + QStringLiteral("position: absolute; top: ") + y +
         QStringLiteral("%; left: ") + x + QStringLiteral("%; transform: translate(-") + x + QStringLiteral("%, -") +
         y + (under ? QStringLiteral("%); z-index: -1; ") : QStringLiteral("%); ")) + kImageQuote + QLatin1Char('>');
}

QString ApplyTextImage(const QString& text, const QString& key, const QString& imageTag, const QString& textFont,
                       bool caseSensitive, bool textUnder, double posX, double posY, bool& fontUsed) {
  if (key.isEmpty()) return text;
  // The key is taken literally: its head, any text, then its last character,
  // the shortest such stretch from the leftmost head.
  const QString head = key.left(key.size() - 1);
  // Without case sensitivity the closing character is raised once here and compared with raised
  // text characters below.
  const QChar last = caseSensitive ? key.back() : UpCase(key.back());
  QString out;
  qsizetype done = 0, from = 0;
  // With the key "[x]" the head is "[x" and the end "]": in "a[xhi]b" the head is found at 1 and
  // the end at 5, so "hi" becomes the inner text and the search goes on at 6. A key of one
  // character has an empty head, and then everything from the current position up to that
  // character is framed.
  while (from <= text.size()) {
    const qsizetype i = head.isEmpty()  ? from
                        : caseSensitive ? text.indexOf(head, from)
                                        : IndexOfText(head, text, from);
    if (i < 0) break;
    qsizetype j = i + head.size();
    while (j < text.size() && (caseSensitive ? text[j] : UpCase(text[j])) != last) ++j;
    // No closing character up to the end of the text means that no later head can have one either,
    // so the search stops and the remainder is copied unchanged.
    if (j >= text.size()) break;
    QString inner = text.mid(i + head.size(), j - i - head.size());
    if (!textFont.isEmpty()) {
      inner =
          QLatin1Char('<') + textFont + QLatin1Char('>') + inner + QStringLiteral("</") + textFont + QLatin1Char('>');
      // The flag is only ever raised here, so a caller can pass the same variable through several
      // images and learn whether one of them used a font.
      fontUsed = true;
    }
    out += QStringView(text).mid(done, i - done);
    out += QStringLiteral("<div style=") + kImageQuote +
           QStringLiteral("display: inline-block; position: relative; text-align: center; ") + kImageQuote +
           QLatin1Char('>') + imageTag + TextOverlayDiv(textUnder, posX, posY) + inner + QStringLiteral("</div>") +
           QStringLiteral("</div>");
    done = j + 1;
    from = j + 1;
  }
  out += QStringView(text).mid(done);
  return out;
}

// Images with a text rewrite the whole string at once, in list order; the plain ones are gathered
// and applied afterwards in a single scan. A plain key can therefore also be replaced inside a
// text that has just been put over a picture.
QString ApplyHtmlImageList(const TListHImage& images, const QString& text, bool inTagsToo, bool& fontUsed, double scale,
                           bool marginsInPercent) {
  QString t = text;
  struct Plain {
    QString key;
    bool caseSensitive;
    QString tagReversed;
  };
  QList<Plain> plain;
  for (int i = 0; i < images.Count(); ++i) {
    const auto* im = dynamic_cast<const THImage*>(images.GetImage(i));
    if (!im) continue;
    const QString tag = im->HtmlStyle(im->NoResize() ? 1.0 : scale, marginsInPercent);
    if (im->AddText()) {
      t = ApplyTextImage(t, im->Key(), tag, im->TextFont(), im->CaseSensitive(), im->TextUnder(), im->TextPosX(),
                         im->TextPosY(), fontUsed);
    } else if (!im->Key().isEmpty()) {
      // The tag is stored backwards because the scan builds its result backwards. A key that
      // ignores case is raised here once, so only the text side needs raising in the scan.
      QString rev(tag.size(), Qt::Uninitialized);
      std::reverse_copy(tag.begin(), tag.end(), rev.begin());
      plain.append({im->CaseSensitive() ? im->Key() : UpperCase(im->Key()), im->CaseSensitive(), rev});
    }
  }
  if (plain.isEmpty()) return t;

  // Backward scan: the text from the current position on is kept reversed,
  // so a replacement at a position is a pop and a push, and a later image
  // sees the tag an earlier one put there.
  const qsizetype n = t.size();
  // For "<b>x" this holds 0, 1, 1, 0, 0. The ">" at 2 has balance 1 before it and so closes a real
  // tag, while a stray ">" with balance 0 is ordinary text.
  QList<int> balanceBefore(n + 1, 0);  // "<" minus ">" in t[0 .. p)
  for (qsizetype p = 0; p < n; ++p)
    balanceBefore[p + 1] = balanceBefore[p] + (t[p] == u'<' ? 1 : t[p] == u'>' ? -1 : 0);
  std::u16string rev;
  rev.reserve(size_t(n) + 64);
  bool inTag = false;
  for (qsizetype p = n - 1; p >= 0; --p) {
    const QChar c = t[p];
    rev.push_back(c.unicode());
    if (!inTagsToo) {
      // Going backwards a tag is entered at its ">" and left at its "<". Both characters skip the
      // key test, so a key that begins with "<" can match only when `inTagsToo` is set.
      if (c == u'>' && balanceBefore[p] == 1) {
        inTag = true;
        continue;
      }
      if (c == u'<') {
        inTag = false;
        continue;
      }
      if (inTag) continue;
    }
    // A key is tested where its first character stands, so of overlapping matches the rightmost
    // wins: "aa" in "aaa" replaces the last two and leaves the first "a".
    for (const Plain& im : plain) {
      const qsizetype k = im.key.size();
      if (qsizetype(rev.size()) < k) continue;
      bool match = true;
      for (qsizetype q = 0; q < k && match; ++q) {
        // The end of `rev` is the character at p, so stepping back from it reads the text
        // forwards. For the key "ab" in "xaby", `rev` is "yba" at p = 1 and gives "a", then "b".
        const QChar ch(rev[rev.size() - 1 - q]);
        match = (im.caseSensitive ? ch : UpCase(ch)) == im.key[q];
      }
      if (!match) continue;
      rev.resize(rev.size() - size_t(k));
      rev.append(reinterpret_cast<const char16_t*>(im.tagReversed.utf16()), size_t(im.tagReversed.size()));
    }
  }
  QString out(qsizetype(rev.size()), Qt::Uninitialized);
  std::reverse_copy(rev.begin(), rev.end(), reinterpret_cast<char16_t*>(out.data()));
  return out;
}

QString ApplyHtmlImages(const THtmlKeyTable& keys, const QString& text, bool inTagsToo, bool& fontUsed, double scale) {
  return ApplyHtmlImageList(keys.Images(), text, inTagsToo, fontUsed, scale, DMBase().HtmlImgMarOld);
}
