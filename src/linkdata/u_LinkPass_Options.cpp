// The options of the LINK family: each is applied when the link pass meets
// it and taken out of the script; most are held in the deck, six only for
// the rest of the run.

#include <optional>

#include "deck/u_TDeck.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_LinkPassRun_p.h"

namespace {

TStringListD Items(const QString& value) {
  TStringListD items;
  items.SetCommaText(value);
  return items;
}

// Options whose value, when it is still a whole label after expansion, waits
// for step 2 (the label may be defined later by a label function).
bool IsDeferringOption(const QString& keyword) {
  return keyword == QLatin1String("LINKSEP") || keyword == QLatin1String("LINKNEW") ||
         keyword == QLatin1String("LINKTAB") || keyword == QLatin1String("LINKMULTI") ||
         keyword == QLatin1String("LINKFILTER");
}

bool IsLinkOption(const QString& k) {
  static const char* const kOptions[] = {
      "LINKSEP",    "LINKNEW",    "LINKTAB",    "LINKBOOL", "LINKMULTI", "LINKMULDIS", "LINKMULCOPY",
      "LINKFILTER", "LINKRANDOM", "LINKCOLOR",  "LINKUNI",  "LINKCSV",   "LINKTRIM",   "LINKENCCSV",
      "LINKENCODE", "LINKREP",    "LINKSTYLES", "LINKFONT", "LINKEXEC",  "LABELMERGE", "LINKSPLIT",
      "LINKFILL",   "LINKAUTO",   "LINKCACHE",  "LINKADO",  "LINKSORT",  "LINKPOST"};
  for (const char* o : kOptions)
    if (k == QLatin1String(o)) return true;
  return false;
}

// The ON or OFF of a switch line's one value; none for anything else.
std::optional<bool> SwitchValue(const TStringListD& items) {
  const QString v = items.Count() == 1 ? UpperCase(Trim(items[0])) : QString();
  if (v == QLatin1String("ON") || v == QLatin1String("OFF")) return v == QLatin1String("ON");
  return std::nullopt;
}

}  // namespace

bool TLinkPassRun::ReadSwitch(const QString& keyword, const QString& value, int i, bool& on) {
  const TStringListD items = Items(value);
  if (items.Count() != 1) {
    WrongDirective(keyword, i);
    return false;
  }
  if (const std::optional<bool> value = SwitchValue(items)) {
    on = *value;
    return true;
  }
  Error(QStringLiteral("Invalid ") + keyword + QStringLiteral(" switch value <") + Trim(items[0]) +
            QStringLiteral(">, only ON/OFF are accepted"),
        i);
  return false;
}

bool TLinkPassRun::HandleOption(const QString& keyword, const QString& rawValue, int i) {
  if (!IsLinkOption(keyword)) return false;
  auto& link = deck_.Link;
  const bool expands = keyword != QLatin1String("LINKCSV") && keyword != QLatin1String("LINKREP");
  const QString value = expands ? Expand(rawValue) : rawValue;
  if (step_ == 1 && IsDeferringOption(keyword) && IsSquareBracketed(Trim(value))) {
    Copy(i);
    defer_ = true;
    return true;
  }
  const TStringListD items = Items(value);
  bool on = false;

  if (keyword == QLatin1String("LINKSEP")) {
    if (value.isEmpty()) return WrongDirective(keyword, i);
    const qsizetype first = value.indexOf(QLatin1Char('\\'));
    const qsizetype second = first >= 0 ? value.indexOf(QLatin1Char('\\'), first + 1) : -1;
    if (second > first) {
      int code = 0;
      // A code of no character (0, half a surrogate pair, past U+10FFFF)
      // gives the replacement character, as a character code does anywhere
      // in a script; a character beyond U+FFFF, which is no single
      // separator, changes nothing. A negative code is no code at all: the
      // line is refused, as an empty separator is.
      const bool number = TryStrToInt(Trim(value.mid(first + 1, second - first - 1)), code);
      if (number && code < 0) return WrongDirective(keyword, i);
      if (number && (code <= 0xFFFF || code > 0x10FFFF)) link.LinkSep = CharacterCodeText(code);
    } else if (!value.front().isSurrogate()) {
      // A first character beyond U+FFFF changes nothing, as its code does.
      link.LinkSep = value.left(1);
    }
  } else if (keyword == QLatin1String("LINKNEW")) {
    if (value.isEmpty()) return WrongDirective(keyword, i);
    link.LinkNewLine = value;
  } else if (keyword == QLatin1String("LINKTAB")) {
    if (value.isEmpty()) return WrongDirective(keyword, i);
    link.LinkTab = value;
  } else if (keyword == QLatin1String("LINKBOOL")) {
    if (items.Count() != 2) return WrongDirective(keyword, i);
    link.LinkTrue = items[0];
    link.LinkFalse = items[1];
  } else if (keyword == QLatin1String("LINKMULTI")) {
    if (value.isEmpty()) return WrongDirective(keyword, i);
    const QString entry = StripQuotes(value);
    deck_.AddLinkMultiField(entry);
    link.LinkMultiUsed = false;
    // A LINKMULTI that nothing uses is said of the LINK line it acts on, or
    // of its own line when none follows.
    link.LinkMultiOrigin = deck_.LineOrigin(i);
    link.LinkMultiOnLink = false;
    host_.SetRowEditorMultiField(entry);
    host_.ShowHint(kHintLinkMultiCopies);
  } else if (keyword == QLatin1String("LINKMULDIS")) {
    if (items.Count() == 0) return WrongDirective(keyword, i);
    for (int k = 0; k < items.Count(); ++k) deck_.AddLinkMulDisField(StripQuotes(items[k]));
    link.LinkMulCopy = false;
  } else if (keyword == QLatin1String("LINKMULCOPY")) {
    if (ReadSwitch(keyword, value, i, on)) link.LinkMulCopy = on;
  } else if (keyword == QLatin1String("LINKFILTER")) {
    const QString condition = StripQuotes(value);
    if (!IsValidLinkFilter(condition)) return WrongDirective(keyword, i);
    deck_.AddLinkFilter(condition);
  } else if (keyword == QLatin1String("LINKRANDOM")) {
    const QString v = UpperCase(Trim(value));
    if (v != QLatin1String("ON") && v != QLatin1String("OFF")) return WrongDirective(keyword, i);
    link.LinkRandom = v == QLatin1String("ON");
  } else if (keyword == QLatin1String("LINKCOLOR")) {
    if (items.Count() != 2 && items.Count() != 3) return WrongDirective(keyword, i);
    const QString kind = items.Count() == 3 ? UpperCase(Trim(items[2])) : QStringLiteral("B");
    const int index = QStringLiteral("FBNS").indexOf(kind);
    if (kind.size() != 1 || index < 0) {
      Fail(QStringLiteral("Invalid LINKCOLOR parameter <") + kind +
               QStringLiteral(">, only F/B/N/S (or none) are accepted"),
           i);
      return true;
    }
    deck_.AddLinkListEntry(StripQuotes(items[0]), StripQuotes(items[1]), index);
  } else if (keyword == QLatin1String("LINKUNI")) {
    if (ReadSwitch(keyword, value, i, on)) link.LinkUni = on;
  } else if (keyword == QLatin1String("LINKCSV")) {
    static const char* const kNames[] = {"ANSI", "UTF7", "UTF8", "UTF16", "UTF16BE"};
    const QString name = items.Count() == 1 ? UpperCase(Trim(items[0])) : QString();
    int code = -1;
    for (int k = 0; k < 5; ++k)
      if (name == QLatin1String(kNames[k])) code = k;
    if (code < 0) return WrongDirective(keyword, i);
    link.LinkCsvEncoding = code;
  } else if (keyword == QLatin1String("LINKTRIM")) {
    if (ReadSwitch(keyword, value, i, on)) link.LinkTrim = on;
  } else if (keyword == QLatin1String("LINKENCCSV")) {
    link.LinkEncodeCsv = value;
  } else if (keyword == QLatin1String("LINKENCODE")) {
    link.LinkEncodeChars = value;
  } else if (keyword == QLatin1String("LINKREP")) {
    if (items.Count() != 2) return WrongDirective(keyword, i);
    replacements_.append({items[0], items[1]});
    if (items[0] == QLatin1String("<") && items[1] == QLatin1String("&lt;")) decodeLt_ = false;
    if (items[0] == QLatin1String(">") && items[1] == QLatin1String("&gt;")) decodeGt_ = false;
  } else if (keyword == QLatin1String("LINKSTYLES")) {
    if (items.Count() == 0) return WrongDirective(keyword, i);
    QStringList tags = THtmlTags::FromList(deck_.InlineTags).ToList();
    for (int k = 0; k < items.Count() && k < tags.size(); ++k) tags[k] = items[k];
    deck_.InlineTags = tags;
  } else if (keyword == QLatin1String("LINKFONT")) {
    if (ReadSwitch(keyword, value, i, on)) link.LinkFont = on;
  } else if (keyword == QLatin1String("LINKEXEC")) {
    if (items.Count() == 0) return WrongDirective(keyword, i);
    for (int k = 0; k < items.Count(); ++k) deck_.AddLinkExecCommand(StripQuotes(items[k]));
  } else if (keyword == QLatin1String("LABELMERGE")) {
    // The label pass reads the line too, and says once what is wrong with
    // it: this pass meets the line in each of its runs.
    Copy(i);
    if (const std::optional<bool> on = SwitchValue(items)) merge_ = *on;
  } else if (keyword == QLatin1String("LINKSPLIT")) {
    if (items.Count() != 3) return WrongDirective(keyword, i);
    splitEvery_ = UpperCase(items[0]).split(QLatin1Char('|'));
    splitOdd_ = UpperCase(items[1]).split(QLatin1Char('|'));
    splitEven_ = UpperCase(items[2]).split(QLatin1Char('|'));
    split_ = true;
  } else if (keyword == QLatin1String("LINKFILL")) {
    if (items.Count() != 1 && items.Count() != 2) return WrongDirective(keyword, i);
    if (!ReadSwitch(keyword, items[0], i, on)) return true;
    link.LinkFill = on;
    link.LinkFillValue = items.Count() == 2 ? StrToIntDef(Trim(items[1]), 0) : 0;
  } else if (keyword == QLatin1String("LINKAUTO")) {
    if (ReadSwitch(keyword, value, i, on)) host_.SetLinkTimer(on);
  } else if (keyword == QLatin1String("LINKCACHE")) {
    if (ReadSwitch(keyword, value, i, on)) cache_ = on;
  } else if (keyword == QLatin1String("LINKADO")) {
    if (ReadSwitch(keyword, value, i, on)) link.LinkAdo = on;
  } else if (keyword == QLatin1String("LINKSORT")) {
    if (items.Count() != 1 && items.Count() != 2) return WrongDirective(keyword, i);
    const QString flags = items.Count() == 2 ? UpperCase(items[1]) : QString();
    // Every character counts, braces too: the link pass substitutes nothing.
    const QString letters = QString::fromUtf8(FindFlagLetters(keyword)->letters) + QLatin1Char(' ');
    for (QChar c : flags) {
      if (!letters.contains(c)) {
        Fail(QStringLiteral("Invalid LINKSORT parameter <") + flags + QStringLiteral(">, only ") +
                 FlagLetterList(keyword) + QStringLiteral(" are accepted"),
             i);
        return true;
      }
    }
    sortField_ = StripQuotes(items[0]);
    if (flags.contains(QLatin1Char('D'))) sortDescending_ = true;
    if (flags.contains(QLatin1Char('N'))) sortNumeric_ = true;
  } else if (keyword == QLatin1String("LINKPOST")) {
    if (!ReadSwitch(keyword, value, i, on)) return true;
    defer_ = on;
    if (on && step_ == 1) Copy(i);
  }
  return true;
}
