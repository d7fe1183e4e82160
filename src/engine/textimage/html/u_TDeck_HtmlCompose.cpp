// The deck's HTML font tag table and the composition of HTML documents.
#include <QRegularExpression>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_THImage.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "foundation/u_ValueClasses.h"

namespace {

const QChar kQ = u'"';
// A size written between these two marks is not fixed: ApplyHtmlFonts replaces it with the last
// size it remembered, or strips the marks and uses the number inside when nothing is remembered
// yet.
const QString kOpenMark = QString(3, QChar(171));
const QString kCloseMark = QString(3, QChar(187));

bool IsOne(const QString& s) {
  return s == QLatin1String("1");
}

// Where the size number of a style lies: between "font:" and the first "px "
// after it. False when the style has no size.
bool SizeSpan(const QString& style, qsizetype& start, qsizetype& end) {
  // With "font:12px Arial" the span covers just "12". The space after "px" is part of the search,
  // so a size must be followed by a font name or other text.
  const qsizetype f = style.indexOf(QLatin1String("font:"));
  if (f < 0) return false;
  start = f + 5;
  end = style.indexOf(QLatin1String("px "), start);
  return end >= 0;
}

bool ReadSize(const QString& style, double& size) {
  // The size counts as present only when the whole span parses as a number; a size still inside
  // its marks is therefore handled in ApplyHtmlFonts before this is called on it.
  qsizetype s = 0, e = 0;
  return SizeSpan(style, s, e) && TryStrToFloat(style.mid(s, e - s), size);
}

QString WithSize(const QString& style, double size) {
  qsizetype s = 0, e = 0;
  // Only the number is exchanged; "px " and everything after it stay in place, so the result can
  // be read again with ReadSize.
  if (!SizeSpan(style, s, e)) return style;
  return style.left(s) + FloatToDotText(size) + style.mid(e);
}

// The style with its size lowered by `shrink`, when the row takes part in fitting.
QString ShrunkStyle(const QString& style, double shrink, bool noAdjust, double* ratio) {
  // A size of 20 with a shrink of 2 gives 18 and a ratio of 0.9. When nothing is shrunk, ratio is
  // left as the caller had it, so a caller must give it a starting value.
  double l = 0;
  if (shrink == 0 || noAdjust || !ReadSize(style, l)) return style;
  if (ratio && l != 0) *ratio = (l - shrink) / l;
  return WithSize(style, l - shrink);
}

// "0% ", "50% " or "100% " by the text alignment the style holds.
QString AlignOrigin(const QString& style) {
  // The alignment is recognised by its exact spelling, trailing space included. Centred and
  // justified text share the middle as origin; a style with no alignment gives an empty string,
  // which callers test for.
  if (style.contains(QLatin1String("text-align:left; "))) return QStringLiteral("0% ");
  if (style.contains(QLatin1String("text-align:center; ")) || style.contains(QLatin1String("text-align:justify; ")))
    return QStringLiteral("50% ");
  if (style.contains(QLatin1String("text-align:right; "))) return QStringLiteral("100% ");
  return QString();
}

QString ReplaceFirst(const QString& text, const QString& from, const QString& to) {
  const qsizetype i = text.indexOf(from);
  if (i < 0) return text;
  return text.left(i) + to + text.mid(i + from.size());
}

// Replaces every occurrence, with or without a-z case.
QString ReplaceAll(const QString& text, const QString& from, const QString& to, bool caseSensitive) {
  if (!caseSensitive) return ReplaceText(text, from, to);
  // QString::replace with an empty search text would put the replacement around every character,
  // so an empty search returns the text unchanged.
  QString out = text;
  return from.isEmpty() ? out : out.replace(from, to);
}

// Lowers the number of the first "width: <n>%" of a wrapper by p.
QString LowerWrapperWidth(const QString& wrapper, double p) {
  const qsizetype w = wrapper.indexOf(QLatin1String("width: "));
  if (w < 0) return wrapper;
  // The 7 skips "width: ". With p at 2, "width: 100%" becomes "width: 98%"; a wrapper whose width
  // does not parse as a number comes back as it was.
  const qsizetype start = w + 7;
  const qsizetype pct = wrapper.indexOf(u'%', start);
  double v = 0;
  if (pct < 0 || !TryStrToFloat(wrapper.mid(start, pct - start), v)) return wrapper;
  return wrapper.left(start) + FloatToDotText(v - p) + wrapper.mid(pct);
}

}  // namespace

// ---- keys ----

namespace {

// Every occurrence of the search items inside a match replaced by the
// replacement items, in turn.
QString SwapListItems(TLineContext& ctx, const QString& match, const QString& search, const QString& replace) {
  // Splitting on the bar yields at least one item even for empty text, so the modulo by the number
  // of replacement items below cannot divide by zero.
  const QStringList from = search.split(u'|');
  const QStringList to = replace.split(u'|');
  QString m = match;
  for (int j = 0; j < from.size(); ++j) {
    // Labels are resolved on both sides with the current counters. An item that ends up empty is
    // passed over but still uses its position. The swaps run one after another on the same text,
    // so searching a|b with b|c turns an "a" into "b" and then into "c".
    const QString f = ctx.ApplyLabels(from[j], ctx.Values().Counters);
    if (f.isEmpty()) continue;
    // The replacements repeat when there are fewer of them than search items: items 1, 2 and 3
    // with two replacements take the first, the second and the first again.
    m.replace(f, ctx.ApplyLabels(to[j % to.size()], ctx.Values().Counters));
  }
  return m;
}

}  // namespace

// Runs the keys in table order, each on the output of the ones before it, so a later key can match
// text that an earlier key put in. Plain keys are replaced directly; expressions are replaced
// match by match, either by the fixed text or, when the entry has a match mark, by a text rebuilt
// around what was matched.
QString ApplyHtmlKeys(TLineContext& ctx, THtmlKeyTable& keys, const QString& text, int card, TLog* log, int lineIndex) {
  TDeck& deck = ctx.Deck();
  QString out = text;
  for (int i = 0; i < keys.KeyCount(); ++i) {
    TObjStrBool* e = keys.KeyEntry(i);
    if (!e) continue;
    const QString key = keys.Key(i);
    if (key.isEmpty()) continue;
    const QString pre = e->SingleLine() ? QStringLiteral("<nobr>") : QString();
    const QString post = e->SingleLine() ? QStringLiteral("</nobr>") : QString();
    // The no-break element goes outside the font tag, so that it encloses the whole styled
    // replacement.
    const QString r = pre + WrapInTag(e->Text(), e->FontTag()) + post;

    const QString probe = e->RegularExpression() ? key.left(key.size() - 1) : key;
    const bool found = e->CaseSensitive() ? out.contains(probe) : UpperCase(out).contains(probe);
    // The use is recorded before the replacement removes the key from the text, and once per call
    // with the card number, however often the key occurs.
    if (found && !probe.isEmpty()) {
      e->AddUses(1);
      e->AppendCard(QString::number(card));
    }

    if (!e->RegularExpression()) {
      out = ReplaceAll(out, key, r, e->CaseSensitive());
      continue;
    }
    QRegularExpression::PatternOptions opts = QRegularExpression::NoPatternOption;
    if (!e->CaseSensitive()) opts |= QRegularExpression::CaseInsensitiveOption;
    if (e->Replace().isEmpty()) {
      // Without a match mark, quantifiers are lazy unless followed by a question mark: a.*b on
      // "axbxb" takes "axb" and not the whole text. With a match mark they keep their usual greedy
      // meaning, and the dot also crosses line breaks, so the same key can match differently in
      // the two modes.
      opts |= QRegularExpression::InvertedGreedinessOption;
    } else {
      opts |= QRegularExpression::DotMatchesEverythingOption;
    }
    const QRegularExpression re(key, opts);
    // An invalid expression costs only this key: it is logged, with the script line when lineIndex
    // is not negative, and the remaining keys still run.
    if (!re.isValid()) {
      if (log) {
        log->AddLineMessage(
            QStringLiteral("Invalid HTMLKEY expression <") + key + QStringLiteral(">: ") + re.errorString(),
            lineIndex >= 0 ? deck.LineReference(lineIndex) : QString());
      }
      continue;
    }
    if (e->Replace().isEmpty()) {
      QString next;
      // The result is pieced together by hand, with done marking the end of the last text copied.
      // The replacement therefore goes in literally; QString::replace with an expression would
      // read a backslash and digit in it as a captured group.
      qsizetype done = 0;
      for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // Empty matches are skipped, so an expression that can match nothing does not insert the
        // replacement between characters.
        if (m.capturedLength() == 0) continue;
        next += QStringView(out).mid(done, m.capturedStart() - done);
        next += r;
        done = m.capturedEnd();
      }
      next += QStringView(out).mid(done);
      out = next;
      continue;
    }
    // With a match mark each match is rebuilt on its own.
    QString next;
    qsizetype done = 0;
    for (auto it = re.globalMatch(out); it.hasNext();) {
      const auto m = it.next();
      if (m.capturedLength() == 0) continue;
      // The swaps touch only the matched text, before it is placed into the entry's text, so the
      // entry's own wording is not affected by them.
      const QString matched = SwapListItems(ctx, m.captured(), e->From(), e->To());
      QString rebuilt;
      // Decides what the font covers. With text "[#]", mark "#" and match "cat", FontOnFound
      // styles only "cat" and leaves the brackets plain; otherwise the font encloses "[cat]" as a
      // whole.
      if (e->FontOnFound()) {
        rebuilt = pre + QString(e->Text()).replace(e->Replace(), WrapInTag(matched, e->FontTag())) + post;
      } else {
        rebuilt = pre + WrapInTag(e->Text(), e->FontTag()).replace(e->Replace(), matched) + post;
      }
      next += QStringView(out).mid(done, m.capturedStart() - done);
      next += rebuilt;
      done = m.capturedEnd();
    }
    next += QStringView(out).mid(done);
    out = next;
  }
  return out;
}

// ---- fonts ----

QString TDeck::ApplyHtmlFonts(const THtmlFontTable& fonts, const QString& text, const QString& mainFont,
                              bool& fontFloor, double& ratio, double shrink, int layoutWidth, bool wrappers,
                              double& fitFontSize) {
  // One opening tag found in the text, plain or in its secondary form. Only the first position of
  // each is kept, since the replacement in step 8 handles all its occurrences at once.
  struct Hit {
    qsizetype pos;
    int row;
    bool secondary;
  };
  QList<Hit> hits;
  for (int row = 0; row < fonts.Count(); ++row) {
    // Table tag rows and table cell rows are left to TableTagStyles and ApplyCellFonts.
    if (fonts.Cell(row, THtmlFontTable::hfIsTableTag) != QLatin1String("0") ||
        fonts.Cell(row, THtmlFontTable::hfTableCell) != QLatin1String("0"))
      continue;
    const QString tag = fonts.Cell(row, THtmlFontTable::hfTag);
    const qsizetype p1 = IndexOfText(QLatin1Char('<') + tag + QLatin1Char('>'), text);
    if (p1 >= 0) hits.append({p1, row, false});
    const qsizetype p2 = IndexOfText(QLatin1Char('<') + tag + QStringLiteral("_secondary_font>"), text);
    if (p2 >= 0) hits.append({p2, row, true});
  }
  // The rows are worked in the order their tags first appear, because the remembered fit size
  // passes from one to the next. If a tag of size 40 comes before one with a marked size of 20,
  // the marked one takes 40; the other way round, and with nothing remembered, it keeps 20.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.pos < b.pos; });

  QString out = text;
  bool anyUl = false, anyOl = false;
  for (const Hit& h : hits) {
    const int row = h.row;
    const QString style = fonts.Cell(row, THtmlFontTable::hfStyle);
    const QString marginCss = fonts.Cell(row, THtmlFontTable::hfMarginCss),
                  lineCss = fonts.Cell(row, THtmlFontTable::hfLineCss);
    const QString borderCss = fonts.Cell(row, THtmlFontTable::hfBorderCss),
                  wrapper = fonts.Cell(row, THtmlFontTable::hfWrapper);
    const QString transform = fonts.Cell(row, THtmlFontTable::hfTransform);
    const bool skipWrapper = !wrappers || wrapper.isEmpty();

    // 2. The style, with margins, line height and border or transform.
    QString s = style;
    QString p;
    // The style cell is a complete attribute ending in a double quote. The quote is taken off, the
    // extra CSS is added, and the quote is put back at the end of this block.
    if (!(marginCss.isEmpty() && lineCss.isEmpty() && borderCss.isEmpty())) {
      s = style.left(style.size() - 1) + marginCss + QLatin1Char(' ') + lineCss;
      // Without a wrapper the element itself carries the border and the transform. With one, both
      // move to the wrapper in step 5, and only p, the amount its width is lowered by, is worked
      // out here.
      if (skipWrapper) {
        s += QLatin1Char(' ') + borderCss;
        if (!transform.isEmpty()) {
          s += CssTransformOriginProperty(2) + QStringLiteral(": ") + AlignOrigin(s).trimmed() +
               (AlignOrigin(s).isEmpty() ? QString() : QStringLiteral(" 0%")) + QStringLiteral("; ") + transform;
        }
      } else {
        double b = 0;
        if (TryStrToFloat(fonts.Cell(row, THtmlFontTable::hfBorderWidth), b))
          p = PercentText(layoutWidth, false, false, b);
      }
      s += kQ;
    }

    // 3. Size marks.
    double size = 0;
    qsizetype ss = 0, se = 0;
    if (SizeSpan(s, ss, se)) {
      // A marked size takes the remembered size; an unmarked one, or a marked one met while
      // nothing is remembered, becomes the remembered size. What is remembered is the size before
      // shrinking. It belongs to the caller and so carries over into later calls.
      if (s.contains(kOpenMark) && s.contains(kCloseMark)) {
        if (fitFontSize != 0) {
          s = s.left(ss) + FloatToDotText(fitFontSize) + s.mid(se);
        } else {
          s.remove(kOpenMark);
          s.remove(kCloseMark);
          if (ReadSize(s, size)) fitFontSize = size;
        }
      } else if (ReadSize(s, size)) {
        fitFontSize = size;
      }
    }

    // 4. The opening element with the decided size.
    const QString element = fonts.Cell(row, THtmlFontTable::hfElement);
    const QString name = h.secondary ? fonts.Cell(row, THtmlFontTable::hfTag) + QStringLiteral("_secondary_font")
                                     : fonts.Cell(row, THtmlFontTable::hfTag);
    double l = 0;
    if (shrink != 0 && !IsOne(fonts.Cell(row, THtmlFontTable::hfNoAdjust)) && ReadSize(s, l)) {
      // Size 12 with shrink 3 gives 9 and a ratio of 0.75. With shrink 12 nothing would remain, so
      // the size stays at 12 and fontFloor is raised instead. The flag is not lowered here, so the
      // caller has to reset it between passes.
      if (l - shrink > 0) {
        double nl = l - shrink;
        if (IsOne(fonts.Cell(row, THtmlFontTable::hfProportional)) && !mainFont.isEmpty())
          nl = l - fonts.ProportionalShrink(mainFont, name, shrink);
        // The ratio comes from the plain shrink even for a proportional row, whose own size may
        // drop by a different amount. When several rows shrink, the last one in document order
        // sets it.
        ratio = (l - shrink) / l;
        s = WithSize(s, nl);
      } else {
        fontFloor = true;
      }
    }
    QString o = QLatin1Char('<') + element + QLatin1Char(' ') + s + QLatin1Char('>');

    // 5. The wrapper.
    QString w;
    if (!skipWrapper) {
      // A wrapper ends in a double quote and a closing bracket. Cutting at the last two characters
      // puts the border inside the style attribute; the transform below is inserted the same way.
      w = wrapper.left(wrapper.size() - 2) + borderCss + wrapper.right(2);
      double pv = 0;
      // A CSS border is added outside the width by default, so the wrapper's percentage is lowered
      // to make room for it.
      if (!p.isEmpty() && p != QLatin1String("0") && TryStrToFloat(p, pv)) w = LowerWrapperWidth(w, pv);
      if (!transform.isEmpty()) {
        QString t = transform;
        QString v;
        const QString va = fonts.Cell(row, THtmlFontTable::hfVAlign);
        if (va == QLatin1String("0")) {
          v = QStringLiteral("0%; ");
        } else if (va == QLatin1String("1")) {
          // CSS keeps only the last transform of a style, so adding a second one would cancel the
          // centring shift. The shift is therefore taken out of the wrapper and put in front of
          // scalex( in the row's transform. The removed text must match, letter for letter, what
          // HtmlAlignmentWrappers writes for CENTER.
          v = QStringLiteral("50%; ");
          w = ReplaceFirst(w, QStringLiteral("transform: translatey(-50%); "), QString());
          t = ReplaceFirst(t, QStringLiteral("scalex("), QStringLiteral("translatey(-50%) scalex("));
        } else if (va == QLatin1String("2")) {
          v = QStringLiteral("100%; ");
        }
        // Builds horizontal origin, vertical origin and transform in one go, for instance "50%
        // 100%; " for centred text anchored at the bottom. The property name is in the spelling of
        // engine 2, which ApplyEngineDialect translates later.
        const QString insert = CssTransformOriginProperty(2) + QStringLiteral(": ") + AlignOrigin(s) + v + t;
        w = w.left(w.size() - 2) + insert + w.right(2);
      }
    }

    // 6. The secondary form has no full-height paragraph.
    if (h.secondary) {
      o = ReplaceText(o, QStringLiteral("height:100vh; "), QString());
      w = ReplaceText(w, QStringLiteral("height:100vh; "), QString());
    }

    // 7. Lists.
    QString closing =
        (w.isEmpty() ? QString() : QStringLiteral("</div>")) + QStringLiteral("</") + element + QLatin1Char('>');
    // The wrapper sits inside the element, which is why closing ends the div first and the element
    // after it.
    QString opening = o + w;
    const QString listType = fonts.Cell(row, THtmlFontTable::hfListType);
    if (listType == QLatin1String("U") || listType == QLatin1String("O")) {
      const QString list = listType == QLatin1String("U") ? QStringLiteral("ul") : QStringLiteral("ol");
      // A list row uses ul or ol in place of its own element and opens the first item inside the
      // wrapper. Closing mirrors this: item, wrapper, list.
      opening.replace(QLatin1Char('<') + element, QLatin1Char('<') + list);
      opening += QStringLiteral("<li>");
      closing.replace(QStringLiteral("</") + element, QStringLiteral("</") + list);
      closing = QStringLiteral("</li>") + closing;
      (listType == QLatin1String("U") ? anyUl : anyOl) = true;
    }

    // 8. Every tag of the row.
    out = ReplaceText(out, QLatin1Char('<') + name + QLatin1Char('>'), opening);
    out = ReplaceText(out, QStringLiteral("</") + name + QLatin1Char('>'), closing);
  }

  // 9.
  if (anyUl) out = ListItemsFromBreaks(out, QStringLiteral("ul"));
  if (anyOl) out = ListItemsFromBreaks(out, QStringLiteral("ol"));
  // Works on the whole text, so absolute positioning written in the document itself goes as well.
  if (!wrappers) out.remove(QStringLiteral("position: absolute; "));
  // The language is escaped: a double quote in it would end the attribute
  // and show the rest of the tag as text.
  if (!Script.HtmlLanguage.isEmpty())
    out = QStringLiteral("<html lang=") + kQ + Script.HtmlLanguage.toHtmlEscaped() + kQ + QLatin1Char('>') + out +
          QStringLiteral("</html>");
  return out;
}

// Turns the tags of table cell rows, which ApplyHtmlFonts passes over, into td elements with the
// row's style. Tags are matched here with exact case, while ApplyHtmlFonts replaces its tags
// without regard to case.
QString TDeck::ApplyCellFonts(const THtmlFontTable& fonts, const QString& text, double& ratio, double shrink) const {
  QString out = text;
  for (int row = 0; row < fonts.Count(); ++row) {
    if (fonts.Cell(row, THtmlFontTable::hfIsTableTag) != QLatin1String("0") ||
        !IsOne(fonts.Cell(row, THtmlFontTable::hfTableCell)))
      continue;
    const QString tag = fonts.Cell(row, THtmlFontTable::hfTag);
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    if (!out.contains(open)) continue;
    const QString style = fonts.Cell(row, THtmlFontTable::hfStyle),
                  marginCss = fonts.Cell(row, THtmlFontTable::hfMarginCss);
    const QString lineCss = fonts.Cell(row, THtmlFontTable::hfLineCss),
                  wrapper = fonts.Cell(row, THtmlFontTable::hfWrapper);
    const QString borderCss = fonts.Cell(row, THtmlFontTable::hfBorderCss);
    QString s = style;
    // For a cell the wrapper column holds further CSS for the style attribute, not an element of
    // its own; it is placed between the line height and the border.
    if (!(marginCss.isEmpty() && lineCss.isEmpty() && wrapper.isEmpty() && borderCss.isEmpty()))
      s = style.left(style.size() - 1) + marginCss + QLatin1Char(' ') + lineCss + QLatin1Char(' ') + wrapper +
          QLatin1Char(' ') + borderCss + kQ;
    double l = 0;
    QString replacement;
    if (shrink != 0 && !IsOne(fonts.Cell(row, THtmlFontTable::hfNoAdjust)) && ReadSize(s, l)) {
      s = ShrunkStyle(s, shrink, false, &ratio);
      replacement = QStringLiteral("<td ") + s + QLatin1Char(' ') + wrapper + QLatin1Char('>');
    } else {
      replacement = QStringLiteral("<td ") + s + QLatin1Char('>');
    }
    out.replace(open, replacement);
    out.replace(QStringLiteral("</") + tag + QLatin1Char('>'), QStringLiteral("</td>"));
  }
  return out;
}

// Turns each table tag row into a style sheet rule with the tag as selector, so such tags stay in
// the document and are styled by name. These rows shrink with the others but do not report a
// ratio.
QString TDeck::TableTagStyles(const THtmlFontTable& fonts, double shrink) const {
  QString out;
  for (int row = 0; row < fonts.Count(); ++row) {
    if (!IsOne(fonts.Cell(row, THtmlFontTable::hfIsTableTag))) continue;
    QString c = ShrunkStyle(fonts.Cell(row, THtmlFontTable::hfStyle), shrink,
                            IsOne(fonts.Cell(row, THtmlFontTable::hfNoAdjust)), nullptr);
    // A rule needs bare CSS, so the seven characters of the attribute's start and its closing
    // quote are cut off.
    if (c.startsWith(QStringLiteral("style=") + kQ)) c = c.mid(7);
    if (c.endsWith(kQ)) c.chop(1);
    out += QStringLiteral("<style type=") + kQ + QStringLiteral("text/css") + kQ + QLatin1Char('>') +
           fonts.Cell(row, THtmlFontTable::hfTag) + QStringLiteral(" {") + c + QStringLiteral("}</style>");
  }
  return out;
}

QString TDeck::PageFontStyle(const TDrawBitmap& target, const QString& fontColor) const {
  const GdiFont& f = target.Font;
  // The paragraph size in whole CSS pixels: size 10 with a factor of 1 gives 4.42 and thus 4.
  const int n = Round(f.Size() * Script.HtmlFontFactor / 2.26);
  QString s = QStringLiteral("<style type=") + kQ + QStringLiteral("text/css") + kQ + QStringLiteral(">p {font:") +
              QString::number(n) + QStringLiteral("px ") + QuoteIfNeeded(f.Name) + QStringLiteral("; color: ") +
              fontColor + QStringLiteral("; ");
  // A numeric weight above zero takes precedence over the bold flag.
  if (f.Weight > 0)
    s += QStringLiteral("font-weight:") + QString::number(f.Weight) + QStringLiteral("; ");
  else
    s += f.Bold ? QStringLiteral("font-weight:bold; ") : QStringLiteral("font-weight:normal; ");
  s += f.Italic ? QStringLiteral("font-style:italic; ") : QStringLiteral("font-style:normal; ");
  if (f.Underline && f.StrikeOut)
    s += QStringLiteral("text-decoration:underline; text-decoration:line-through; ");
  else if (f.Underline)
    s += QStringLiteral("text-decoration:underline; ");
  else if (f.StrikeOut)
    s += QStringLiteral("text-decoration:line-through; ");
  else
    s += QStringLiteral("text-decoration:none; ");
  return s + QStringLiteral("}</style>");
}

// ---- free composition steps ----

QString WrapInTag(const QString& text, const QString& tag) {
  // An empty tag means no font, so callers need not test for it. The tag is repeated whole in the
  // closing element and must therefore be a bare name without attributes.
  if (tag.isEmpty()) return text;
  return QLatin1Char('<') + tag + QLatin1Char('>') + text + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Builds a shadow list that draws an outline: unblurred copies of the text in colour c, moved to
// the corners and edge middles of a box reaching x and y each way. The short form puts a minus
// sign in front of the number's text, so x and y must not be negative.
QString BuildOutlineShadowCss(const QString& c, bool sixteen, double x, double y) {
  if (!sixteen) {
    const QString xt = FloatToDotText(x), yt = FloatToDotText(y);
    return QLatin1Char('-') + xt + QStringLiteral("px -") + yt + QStringLiteral("px 0 ") + c + QStringLiteral(", ") +
           QStringLiteral(" 0px -") + yt + QStringLiteral("px 0 ") + c + QStringLiteral(", ") + QLatin1Char(' ') + xt +
           QStringLiteral("px -") + yt + QStringLiteral("px 0 ") + c + QStringLiteral(", ") + QLatin1Char('-') + xt +
           QStringLiteral("px  0px 0 ") + c + QStringLiteral(", ") + QLatin1Char(' ') + xt +
           QStringLiteral("px  0px 0 ") + c + QStringLiteral(", ") + QLatin1Char('-') + xt + QStringLiteral("px  ") +
           yt + QStringLiteral("px 0 ") + c + QStringLiteral(", ") + QStringLiteral(" 0px  ") + yt +
           QStringLiteral("px 0 ") + c + QStringLiteral(", ") + QLatin1Char(' ') + xt + QStringLiteral("px  ") + yt +
           QStringLiteral("px 0 ") + c;
  }
  // The long form adds the points halfway between those eight, listed from the top edge down:
  // five, two, two, two and five.
  const double offsets[16][2] = {{-x, -y},    {-x / 2, -y}, {0, -y},    {x / 2, -y}, {x, -y},    {-x, -y / 2},
                                 {x, -y / 2}, {-x, 0},      {x, 0},     {-x, y / 2}, {x, y / 2}, {-x, y},
                                 {-x / 2, y}, {0, y},       {x / 2, y}, {x, y}};
  QString out;
  for (const auto& o : offsets) {
    // Zero gets its own text, which also catches the negative zero that -x gives when x is 0.
    out += o[0] == 0 ? QStringLiteral("0px ") : FloatToDotText(o[0]) + QStringLiteral("px ");
    out += o[1] == 0 ? QStringLiteral("0px 0 ") : FloatToDotText(o[1]) + QStringLiteral("px 0 ");
    out += c + QStringLiteral(", ");
  }
  // Removes the comma and space after the last entry.
  out.chop(2);
  return out;
}

// Walks the text once and counts how deep it is inside lists of the given kind. A break inside one
// closes the current item and opens the next; a break outside is copied unchanged. Only the plain
// four-character br tag counts, in any case.
QString ListItemsFromBreaks(const QString& text, const QString& list) {
  const QString open = QLatin1Char('<') + list, close = QStringLiteral("</") + list;
  QString out;
  out.reserve(text.size());
  int depth = 0;
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] == u'<') {
      // The bracket that ends the tag is not compared, because list tags usually carry a style
      // attribute by now.
      if (IndexOfText(open, QStringView(text).mid(i, open.size()).toString()) == 0) {
        ++depth;
      } else if (IndexOfText(close, QStringView(text).mid(i, close.size()).toString()) == 0) {
        // A stray closing tag cannot push the depth below zero, which would make the next real
        // list look closed.
        depth = std::max(depth - 1, 0);
      } else if (depth > 0 && SameText(QStringView(text).mid(i, 4).toString(), QStringLiteral("<br>"))) {
        out += QStringLiteral("</li><li>");
        i += 4;
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

// Prepares a text for ComposeHtmlPass: keys first, then a secondary font tag around each
// paragraph, then the main font around everything. The tags written here are only names, which
// ApplyHtmlFonts later turns into elements, so this has to run before it.
QString ApplyParagraphFonts(TLineContext& ctx, THtmlKeyTable& keys, const QString& text, int card, const QString& f1,
                            const QString& f2, const QString& separator, bool sequence, TLog* log, int lineIndex) {
  QString t = text;
  if (keys.KeyCount() > 0) t = ApplyHtmlKeys(ctx, keys, t, card, log, lineIndex);
  const QString sep = separator.isEmpty() ? QStringLiteral("<br>") : separator;
  if (!f2.isEmpty()) {
    // A break at the very end would otherwise produce an empty last paragraph with its own font.
    if (t.size() >= 4 && SameText(t.right(4), QStringLiteral("<br>"))) t.chop(4);
    if (sequence) {
      const QStringList fonts = f2.split(u'|');
      QString out;
      qsizetype done = 0;
      int n = 0;
      auto wrap = [&](QStringView paragraph) {
        // The fonts take turns: with a|b, three paragraphs get a, b and a.
        const QString f = fonts[n % fonts.size()] + QStringLiteral("_secondary_font");
        out += WrapInTag(paragraph.toString(), f);
        ++n;
      };
      // The separator is never empty here, so done moves forward with each match and the loop
      // ends.
      for (qsizetype i = IndexOfText(sep, t, 0); i >= 0; i = IndexOfText(sep, t, done)) {
        wrap(QStringView(t).mid(done, i - done));
        done = i + sep.size();
      }
      // The text after the last separator, or the whole text when there is none.
      wrap(QStringView(t).mid(done));
      t = out;
    } else {
      const QString f = f2 + QStringLiteral("_secondary_font");
      // One font for all paragraphs: each separator becomes a closing tag followed by an opening
      // tag, and the outer pair closes the two ends.
      t = QLatin1Char('<') + f + QLatin1Char('>') +
          ReplaceText(t, sep, QStringLiteral("</") + f + QStringLiteral("><") + f + QLatin1Char('>')) +
          QStringLiteral("</") + f + QLatin1Char('>');
    }
  }
  if (!f1.isEmpty()) t = WrapInTag(t, f1);
  return t;
}

// Builds the complete document for one fitting pass. Font tags come first, since they yield the
// ratio the pictures are scaled by; cells, pictures and style rules follow, and the engine's
// dialect comes last because the earlier steps write CSS in the spelling of engine 2. The results
// go back through pass: FontFloor, Ratio and FontTagsUsed.
QString ComposeHtmlPass(TDeck& deck, TDrawState& style, const THtmlFontTable& fonts, const THtmlKeyTable& keys,
                        const TDrawBitmap& target, const QString& text, THtmlPass& pass) {
  double& fitFontSize = style.Font.HtmlFitFontSize;
  QString d = deck.ApplyHtmlFonts(fonts, text, pass.MainFont, pass.FontFloor, pass.Ratio, pass.Shrink, pass.LayoutWidth,
                                  pass.Wrappers, fitFontSize);
  // Compared before cells and pictures are handled, so changes made by those do not count.
  pass.FontTagsUsed = d != text;
  d = deck.ApplyCellFonts(fonts, d, pass.Ratio, pass.Shrink);
  bool fontUsed = false;
  // Pictures follow the text: a font going from 20 to 15 gives 0.75 for them too. A ratio of zero
  // means none is known and leaves them at full size.
  const double scale = pass.ScalePictures && pass.Ratio != 0 ? pass.Ratio : 1.0;
  d = ApplyHtmlImages(keys, d, pass.InTagsToo, fontUsed, scale);
  d = deck.TableTagStyles(fonts, pass.Shrink) + d;
  // Put in front of the table rules. Of two CSS rules with equal weight the later wins, so a table
  // tag row for p overrides the page font.
  d = deck.PageFontStyle(target, style.Font.FontColor) + d;
  // Pictures can bring in font tags of their own, which the first round could not see. The second
  // round starts with the fit size the first one remembered.
  if (fontUsed)
    d = deck.ApplyHtmlFonts(fonts, d, pass.MainFont, pass.FontFloor, pass.Ratio, pass.Shrink, pass.LayoutWidth,
                            pass.Wrappers, fitFontSize);
  return ApplyEngineDialect(d, pass.Engine, pass.SpansToDivs);
}

QString ApplyEngineDialect(const QString& document, int engine, bool spansToDivs) {
  QString d = document;
  // Documents are composed in the spelling of engine 2, so only the other engines need their
  // property names exchanged.
  if (engine != 2) {
    d = ReplaceText(d, CssHyphensProperty(2), CssHyphensProperty(engine));
    d = ReplaceText(d, CssTransformOriginProperty(2), CssTransformOriginProperty(engine));
    d = ReplaceText(d, CssTransformProperty(2), CssTransformProperty(engine));
    d = ReplaceText(d, CssPixelatedRendering(2), CssPixelatedRendering(engine));
  }
  // Only the internal engine keeps the full-height paragraphs; its body style from EngineBodyStyle
  // sets the matching height.
  if (engine != 1) d = ReplaceText(d, QStringLiteral("height:100vh; "), QString());
  if (engine == 0 && spansToDivs) d = ReplaceText(d, QStringLiteral("span"), QStringLiteral("div"));
  // Text filled by its background is spelled with the webkit properties for this engine. The match
  // is exact, so the two declarations must stand side by side in this order.
  if (engine == 3)
    d.replace(QStringLiteral("background-clip: text; color: transparent; "),
              QStringLiteral("-webkit-background-clip: text; -webkit-text-fill-color: transparent; "));
  return d;
}

// The result is a complete attribute with one space after it. WrapHtmlBody cuts the CSS out by
// counting characters, so a change of this shape must be made there as well.
QString EngineBodyStyle(int engine) {
  if (engine == 1) return QStringLiteral("style=") + kQ + QStringLiteral("height:100vh; ") + kQ + QLatin1Char(' ');
  if (engine == 3) return QStringLiteral("style=") + kQ + QStringLiteral("overflow: hidden; ") + kQ + QLatin1Char(' ');
  return QString();
}

QString WrapHtmlBody(const QString& document, int engine, const QString& backColor, bool backgroundFlag,
                     const QString& backgroundFile, double backgroundWidth, double backgroundHeight) {
  if (backgroundFlag) {
    // A background was asked for but has no file: the document goes out without a body element and
    // without a back colour.
    if (backgroundFile.isEmpty()) return document;
    QString f = backgroundFile;
    // In CSS a backslash starts an escape, so a Windows path needs forward slashes inside url().
    f.replace(u'\\', u'/');
    // For the internal engine the picture is made one pixel larger each way: 500 by 300 becomes
    // 501 by 301.
    const double extra = engine == 1 ? 1 : 0;
    // The body style attribute of the engine, without its attribute wrapper.
    QString bodyStyle = EngineBodyStyle(engine);
    // Takes 7 characters off the front and 2 off the end, the quote and the space, leaving the
    // bare CSS to join the background's style.
    if (!bodyStyle.isEmpty()) bodyStyle = bodyStyle.mid(7, bodyStyle.size() - 9);
    return QStringLiteral("<body style=") + kQ + QStringLiteral("background-image: url(") + f +
           QStringLiteral("); background-size: ") + FloatToDotStr(backgroundWidth + extra) + QStringLiteral("px ") +
           FloatToDotStr(backgroundHeight + extra) + QStringLiteral("px; background-repeat: no-repeat; ") + bodyStyle +
           kQ + QLatin1Char('>') + document + QStringLiteral("</body>");
  }
  if (engine == 0) return document;
  return QStringLiteral("<body ") + EngineBodyStyle(engine) + QStringLiteral("bgcolor=") + kQ + backColor + kQ +
         QStringLiteral(";>") + document + QStringLiteral("</body>");
}

// Gives the wrapper for the alignment word, a second one that is anchored at the top whatever the
// word, and the code 0, 1 or 2 for top, centre or bottom. An unknown word gives an empty result.
THtmlAlignWrappers HtmlAlignmentWrappers(const QString& word, const QString& topPercent, const QString& leftPercent,
                                         const QString& rightPercent, const QString& bottomPercent,
                                         const QString& backgroundCss, const QString& css) {
  double left = 0, right = 0, top = 0, bottom = 0;
  // Margins of 10 and 5 leave a width of 85. If either is not a number the width stays at 100.
  const QString width = TryStrToFloat(leftPercent, left) && TryStrToFloat(rightPercent, right)
                            ? FloatToDotStr(100 - left - right)
                            : QStringLiteral("100");
  const QString margins = QStringLiteral("margin-left: ") + leftPercent + QStringLiteral("%; margin-right: ") +
                          rightPercent + QLatin1Char('%');
  // Other code depends on this layout: LowerWrapperWidth looks for "width: " with a number and a
  // percent sign, and ApplyHtmlFonts inserts CSS before the last two characters.
  auto wrapper = [&](const QString& anchor, const QString& horizontal) {
    return QStringLiteral("<div style=") + kQ + QStringLiteral("position: absolute; width: ") + width +
           QLatin1Char('%') + anchor + QStringLiteral("; left: 0%") + horizontal + QStringLiteral("; ") +
           backgroundCss + QLatin1Char(' ') + css + QLatin1Char(' ') + kQ + QLatin1Char('>');
  };
  const QString topAnchored =
      wrapper(QStringLiteral("; top: ") + topPercent + QLatin1Char('%'), QStringLiteral("; ") + margins);
  const QString w = UpperCase(word.trimmed());
  if (w == QLatin1String("TOP")) return {topAnchored, topAnchored, QStringLiteral("0")};
  if (w == QLatin1String("BOTTOM"))
    return {wrapper(QStringLiteral("; bottom: ") + bottomPercent + QLatin1Char('%'), QStringLiteral("; ") + margins),
            topAnchored, QStringLiteral("2")};
  if (w == QLatin1String("CENTER")) {
    TryStrToFloat(topPercent, top);
    TryStrToFloat(bottomPercent, bottom);
    // The middle of the space between the margins: top 10 and bottom 20 leave 10 to 80, and 5 + 50
    // - 10 gives 45. The wrapper's upper edge is set there, and the shift by half its own height
    // then centres it.
    const QString c = FloatToDotStr(top / 2 + 50 - bottom / 2);
    return {wrapper(QStringLiteral("; top: ") + c + QLatin1Char('%'),
                    QStringLiteral("; transform: translatey(-50%); ") + margins),
            topAnchored, QStringLiteral("1")};
  }
  return {};
}
