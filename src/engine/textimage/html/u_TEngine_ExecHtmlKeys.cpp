// HTMLIMAGE, HTMLKEY and HTMLFONTSTEP: the picture keys, text keys and fit
// numbers that later HTML texts of the card use. They draw nothing.
#include <QFileInfo>
#include <QImageReader>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_THImage.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "foundation/u_TStringListD.h"
#include "platform/BitmapTransforms.h"

namespace {

// Some values are picked over every card rather than over the range.
QString PickOverDeck(const TLineContext& ctx, const QString& text, int card, int lineIndex) {
  // With 54 cards the range is "1-54", so the item picked follows the card's number in the deck,
  // not its place in the line's own range.
  const TDeck& deck = ctx.Deck();
  return PickSequenceItem(QStringLiteral("1-") + QString::number(deck.Script.CardsCount), text, card,
                          ctx.SequenceByDeck(lineIndex));
}

int RoundedValue(const QString& text, TLineContext& ctx, int fallback) {
  // A value that is not finite or lies beyond 1e9 gives the fallback; what remains fits an int, so
  // the rounding cannot overflow.
  const double v = EvalBracedExpression(text, ctx.Values().Counters);
  if (!std::isfinite(v) || std::abs(v) > 1e9) return fallback;
  return Round(v);
}

}  // namespace

// Looks a key up in the glyph list, one record per line: the second field is the name, the third
// the glyph. Names match without regard to case, the first match wins, and no match gives an empty
// text.
QString IconGlyphFromList(const QString& listText, const QString& key) {
  // The key "(name)" loses its first and last characters.
  if (key.size() < 2) return QString();
  const QString name = key.mid(1, key.size() - 2);
  for (const QString& line : listText.split(u'\n')) {
    TStringListD fields;
    // Trimming also drops the carriage return that splitting at the line feed leaves behind in a
    // file with Windows line ends.
    fields.SetDelimitedText(line.trimmed());
    if (fields.Count() < 4) continue;
    // The list may write its names with or without parentheses: "(sword)" and "sword" both match
    // the key "(sword)".
    QString n = fields[1];
    if (n.startsWith(QLatin1Char('(')) && n.endsWith(QLatin1Char(')'))) n = n.mid(1, n.size() - 2);
    if (SameText(n, name)) return fields[2];
  }
  return QString();
}

// Sets the fit numbers in the shared style. A step that is not finite becomes 1; items 3 and 4 are
// optional, and a line without them leaves the values already in the style.
bool TEngine::ExecHTMLFONTSTEP(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const double step = EvalBracedExpression(line.Pick(2), Line().Values().Counters);
  Style().SetHtmlFontStep(std::isfinite(step) ? step : 1);
  if (line.Has(3)) Style().SetHtmlFontStepMinWidth(RoundedValue(line.Pick(3), Line(), 0));
  if (line.Has(4)) Style().SetHtmlFontStepAdjust(RoundedValue(line.Pick(4), Line(), DMBase().FontMultiStep));
  return true;
}

// Finds the picture, works out its box, margins and text settings, and stores them as one THImage
// under the key. Past the range test it returns true even when no picture gets stored.
bool TEngine::ExecHTMLIMAGE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const bool onCanvas = card == 0;
  auto logLine = [&](const QString& message) {
    if (Log()) Log()->AddLineMessage(message, deck.LineOrigin(lineIndex));
  };
  auto braced = [&](QString text) { return text.contains(QLatin1Char('{')) ? line.Substitute(text) : text; };

  // 1, 2. Key and file.
  QString key = line.Item(2).trimmed();
  if (key.contains(QLatin1Char('{'))) key = line.Substitute(key);
  QString name = SanitizePath(braced(line.Pick(3)));
  QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
  // The download is tried only after the deck's folders gave nothing.
  if (file.isEmpty()) file = FetchImageUrl(name, deck.WorkFolder, logLine);

  // 3. Flags: the last alignment letter of T M B L R E I wins.
  QString flags;
  if (line.Has(6)) {
    QString f = UpperCase(line.Item(6));
    // Raised to capitals again, because the substituted text may bring in small letters, while the
    // flags are tested as capitals.
    if (HasBraces(f)) f = UpperCase(line.Substitute(f));
    flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("HTMLIMAGE"),
                                PickSequenceItem(line.Range(), f, card, Line().SequenceByDeck(lineIndex)));
  }
  auto has = [&](char c) { return flags.contains(QLatin1Char(c)); };
  quint8 alignment = 0;
  const char letters[] = {'T', 'M', 'B', 'L', 'R', 'E', 'I'};
  // The result is 1 to 7 in the order of the letters, or 0 for none. Their order in the script
  // does not count: TR and RT both give 5.
  for (int i = 0; i < 7; ++i)
    if (has(letters[i])) alignment = quint8(i + 1);

  // 4. Angle, over every card.
  const int angle = line.Has(7) ? RoundedValue(PickOverDeck(Line(), line.Item(7), card, lineIndex), Line(), 0) : 0;

  // 5, 6. No file: the key's picture goes; a missing one defines nothing.
  if (file.isEmpty()) {
    BuildRun().Result.HtmlKeys->DeleteImage(key);
    return true;
  }
  // Unlike the empty name above, this leaves a picture already stored under the key in place.
  if (!QFileInfo(file).isFile()) return true;
  // The absolute path keeps later reading of the picture independent of the current folder.
  file = QFileInfo(file).absoluteFilePath();
  // The reader asks the file for its size without decoding the picture; when the format cannot
  // tell, the size is invalid and P leaves the box as given.
  const QSize picture = QImageReader(file).size();

  // 6.3. Size: deck units / 3 in card pixels, or the picture's aspect in that box.
  int w = Line().UnitsToPixelX(onCanvas, Line().ParsePosX(braced(line.Pick(4))) / 3);
  int h = Line().UnitsToPixelY(onCanvas, Line().ParsePosY(braced(line.Pick(5))) / 3);
  if (has('P')) {
    TRect fitted;
    if (picture.isValid() &&
        FitRectRotated(TRect(0, 0, w, h), TRect(0, 0, picture.width(), picture.height()), fitted, 0)) {
      w = fitted.Width();
      h = fitted.Height();
    }
  }

  // 6.4. Margins: CSS pixels, or whole percentages of the card with the
  // older setting.
  const double cssPixel = 300.0 / 96.0;
  // Returns a bare number as text. 25 card pixels give 25 / 3.125 = 8. With the older setting, 100
  // pixels on a card 1000 wide, at factor 1 and oversampling 2, give 100 / 2 * 100 / 1000 = 5
  // percent; a card without size gives 0 instead of a division by zero.
  auto margin = [&](int item, bool vertical) {
    const QString text = line.Has(item) ? braced(line.Pick(item)) : QStringLiteral("0");
    const double px = vertical ? Line().UnitsToPixelYF(onCanvas, Line().ParsePosY(text))
                               : Line().UnitsToPixelXF(onCanvas, Line().ParsePosX(text));
    if (DMBase().HtmlImgMarOld) {
      const int total = vertical ? deck.CardPixelHeight() : deck.CardPixelWidth();
      const double over = std::max(deck.Geometry.Oversample, 1e-9);
      return total > 0 ? QString::number(Round(px * deck.Script.HtmlMarginsFactor / over * 100 / total))
                       : QStringLiteral("0");
    }
    return FloatToDotStr(px / cssPixel);
  };
  const QString top = margin(8, true), left = margin(9, false), right = margin(10, false), bottom = margin(11, true);

  // 6.5. Alpha, over every card.
  int alpha = 100;
  if (line.Has(12) && !line.Item(12).trimmed().isEmpty()) {
    QString a = line.Item(12);
    if (IsBraced(a)) a = line.Substitute(a);
    // The sequence is picked first and the chosen item evaluated after it; a value that is not
    // finite or out of range counts as 100.
    alpha = RoundedValue(PickOverDeck(Line(), a, card, lineIndex), Line(), 100);
  }
  // 6.6. Font of a text shown on the picture.
  QString font;
  if (line.Has(13)) {
    font = line.Pick(13);
    // The tag must already be in the font table, so its HTMLFONT line has to come first; an
    // unknown one is logged and the picture is stored without a font.
    if (!font.isEmpty() && BuildRun().Result.HtmlFonts->IndexOf(font) < 0) {
      logLine(QStringLiteral("Font tag <") + font + QStringLiteral("> not found"));
      font.clear();
    }
  }
  // 6.7. Where that text sits on the picture, in percent.
  auto position = [&](int item) {
    // A missing or blank item, like a result that is not finite, gives 50.
    if (!line.Has(item) || line.Item(item).trimmed().isEmpty()) return 50.0;
    QString v = line.Item(item);
    if (IsBraced(v)) v = line.Substitute(v);
    const double d = EvalBracedExpression(PickSequenceItem(line.Range(), v, card, Line().SequenceByDeck(lineIndex)),
                                          Line().Values().Counters);
    return std::isfinite(d) ? d : 50.0;
  };
  const double posX = position(14), posY = position(15);
  // 6.8. CSS, over every card.
  QString css;
  if (line.Has(16)) {
    css = line.Item(16);
    // Braces first, then quotes, then the sequence, so that the items are split from the final
    // text without its quotes.
    if (IsBraced(css)) css = line.Substitute(css);
    if (IsQuoted(css)) css = StripQuotes(css);
    css = PickOverDeck(Line(), css, card, lineIndex);
  }

  // 6.9, 6.10.
  const bool caseSensitive = has('C');
  // The table takes over the new THImage. Without C its name is held in capitals, with C as the
  // line writes it.
  BuildRun().Result.HtmlKeys->SetImage(
      key, caseSensitive,
      std::make_unique<THImage>(caseSensitive ? key : UpperCase(key), file, top, left, right, bottom, font, css, w, h,
                                angle, alpha, posX, posY, alignment, caseSensitive, has('D'), has('H'), has('A'),
                                has('X'), has('G'), has('U')));
  // Reached only with a picture stored, so a missing file is not listed as used.
  deck.AddUsedFile(file, QStringLiteral("HTMLIMAGE"), card);
  return true;
}

// Defines a text key or removes one: a line without a text item, or with flag D, deletes the key;
// the others add it, even with an empty text.
bool TEngine::ExecHTMLKEY(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  auto logLine = [&](const QString& message) {
    if (Log()) Log()->AddLineMessage(message, deck.LineOrigin(lineIndex));
  };

  // 1. Key.
  QString key = line.PickSubstitutedIfOpenBrace(2);
  if (IsQuoted(key)) key = StripQuotes(key);
  // Runs after the quotes are gone, so that braces and backslashes written inside a quoted key are
  // still replaced.
  if (key.contains(QLatin1Char('{')) || key.contains(QLatin1Char('\\'))) key = line.Substitute(key);

  // 2. Text; "gameicons_auto" stands for the icon font's glyph of the key.
  QString text;
  if (line.Has(3)) {
    text = line.PickSubstitutedIfOpenBrace(3);
    if (IsQuoted(text)) text = StripQuotes(text);
    // Decoded before the comparison below, so the special word is recognised in its decoded form
    // too.
    text = DecodeHtmlCharCodes(text);
    if (SameText(text, QStringLiteral("gameicons_auto"))) {
      QString list;
      const QString listFile = AppDataFolder() + QStringLiteral("gameicons.txt");
      // The size limit of 16 MB keeps a huge file from being read whole. If the list cannot be
      // used, the text stays the special word; if it is read but lacks the name, the text becomes
      // empty.
      if (QFileInfo(listFile).isFile() && QFileInfo(listFile).size() < 16 * 1024 * 1024 &&
          ReadTextFile(listFile, list)) {
        QString name = key;
        // The first part in angle brackets is cut out before the lookup: "(sword)<x>" becomes
        // "(sword)", which the list search then reduces to "sword".
        const qsizetype open = name.indexOf(QLatin1Char('<')), close = name.indexOf(QLatin1Char('>'));
        if (open >= 0 && close > open) name.remove(open, close - open + 1);
        text = IconGlyphFromList(list, name);
      } else {
        logLine(QStringLiteral("The icon font's glyph list <") + listFile + QStringLiteral("> is missing"));
      }
    }
  }
  // 3. Font.
  QString font;
  if (line.Has(4) && !line.Item(4).isEmpty()) {
    // The sequence is picked before the braces are replaced, so a "{" in the chosen item alone
    // triggers the substitution.
    font = PickSequenceItem(line.Range(), line.Item(4).trimmed(), card, Line().SequenceByDeck(lineIndex));
    if (font.contains(QLatin1Char('{'))) font = line.Substitute(font);
    // As with a picture's font, an unknown tag is logged and dropped, and the key is still defined
    // without it.
    if (!font.isEmpty() && BuildRun().Result.HtmlFonts->IndexOf(font) < 0) {
      logLine(QStringLiteral("Font tag <") + font + QStringLiteral("> not found"));
      font.clear();
    }
  }
  // 4. Flags.
  QString flags;
  if (line.Has(5))
    flags = ApplyDirectiveFlags(
        BuildRun(), QStringLiteral("HTMLKEY"),
        PickSequenceItem(line.Range(), UpperCase(line.Item(5)), card, Line().SequenceByDeck(lineIndex)));
  auto has = [&](char c) { return flags.contains(QLatin1Char(c)); };
  // 5. Match mark and lists.
  const QString mark = line.Has(6) ? line.Substitute(line.Item(6)) : QString();
  // Both lists are handed on as written, without the substitution that the match mark gets.
  const QString from = line.Has(7) ? line.Item(7) : QString();
  const QString to = line.Has(8) ? line.Item(8) : QString();

  // 6, 7.
  if (line.Count() < 3 || (line.Has(5) && has('D'))) {
    // A key defined with C or R is stored as written, another in capitals:
    // with C or R the line names it as written; without, the key in
    // capitals goes, or else the one stored as the line writes it, so that
    // a line naming a key exactly never leaves it in place.
    THtmlKeyTable& keys = *BuildRun().Result.HtmlKeys;
    // The second argument asks for the name as written. For "sword" without C or R it is false
    // while SWORD is stored, and true when it is not. A line with the key alone has no flags, so
    // only the lookup decides.
    keys.DeleteKey(key, has('C') || has('R') || keys.IndexOfKey(UpperCase(key)) < 0);
    return true;
  }
  BuildRun().Result.HtmlKeys->AddKey(key, text, mark, font, from, to, has('C'), has('R'), has('Z'), has('F'));
  return true;
}

// The macro goes with the method's form: the three B handlers take ignoreRange and return bool,
// while HTMLFONT, registered with D, has neither. Changing a handler's parameters means changing
// its macro too.
void RegisterHtmlKeyHandlers(TDispatchTable& table) {
  PV_REGISTER_B(table, HTMLFONTSTEP);
  PV_REGISTER_B(table, HTMLIMAGE);
  PV_REGISTER_B(table, HTMLKEY);
  PV_REGISTER_D(table, HTMLBORDER);
  PV_REGISTER_D(table, HTMLMARGINS);
}
