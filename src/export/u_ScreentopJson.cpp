/*
 * Turns a deck and the texts typed in a dialog into two JSON texts, one of card variants and one
 * of anchor points, and keeps the typed texts in an ini section. Both builders gather their data
 * first, fill a list of numbered TEntry records and hand it to WriteEntries, which alone places
 * the commas between members and entries. Member values must already be finished JSON there, so
 * free text passes through JsonQuoted or ScreentopSettingValue beforehand. Anchors are measured in
 * centimetres of the card and then scaled to container units. One table of keys and field pointers
 * drives both the reading and the writing of the settings.
 */
#include "export/u_ScreentopJson.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kNumberMark(0xA7);  // "§"

QStringList Items(const QString& text) {
  const TStringListD list = SplitSequence(text);
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out.append(list[i]);
  return out;
}

// Lists shorter than the range list repeat from their start: with 3 items, index 4 gives item 4 %
// 3 = 1. An empty list gives an empty text, which also avoids a modulus by zero.
QString ItemAt(const QStringList& items, int i) {
  return items.isEmpty() ? QString() : items[i % items.size()];
}

// One numbered entry: its members in order, each a key and a JSON value text.
struct TEntry {
  // The number becomes the entry's JSON key; it need not match the entry's place in the list,
  // since variants that are left out leave gaps.
  int Number = 0;
  QList<QPair<QString, QString>> Members;
};

// The layout both texts share: "{", the entries, "}", separated by CR LF.
QString WriteEntries(const QList<TEntry>& entries) {
  QStringList lines{QStringLiteral("{")};
  for (int e = 0; e < entries.size(); ++e) {
    const TEntry& entry = entries[e];
    lines.append(QStringLiteral("  \"") + QString::number(entry.Number) + QStringLiteral("\": {"));
    // The key is quoted here but the value is written as it stands, so a raw text in second would
    // break the JSON. The comma depends on the position, because JSON allows none after the last
    // member.
    for (int m = 0; m < entry.Members.size(); ++m)
      lines.append(QStringLiteral("    ") + JsonQuoted(entry.Members[m].first) + QStringLiteral(": ") +
                   entry.Members[m].second + (m + 1 < entry.Members.size() ? QStringLiteral(",") : QString()));
    // The comma follows from the entries really present, so callers must leave out unwanted
    // entries before this point. An empty list gives just the two braces.
    lines.append(e + 1 < entries.size() ? QStringLiteral("  },") : QStringLiteral("  }"));
  }
  lines.append(QStringLiteral("}"));
  return lines.join(kCrLf);
}

// Blanks around the number are accepted, so items typed with spaces after a separator still count
// as integers.
bool IsInt(const QString& text, int& value) {
  return TryStrToInt(text.trimmed(), value);
}

int IntOr(const QString& text, int fallback) {
  int v = 0;
  return IsInt(text, v) ? v : fallback;
}

}  // namespace

QString JsonQuoted(const QString& text) {
  // A text cannot be the top level of a QJsonDocument, so it is wrapped in an array and the
  // brackets are cut off again. The compact form puts no blanks or line breaks around the literal,
  // so exactly one byte goes at either end: a"b becomes ["a\"b"] and then "a\"b".
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // "[" + the literal + "]"
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString ScreentopClipboardText(const QString& memoText) {
  QString text = memoText;
  // CR LF pairs must be reduced first; otherwise the CR step would turn one pair into two line
  // breaks. So "a CR LF b CR c" becomes three lines joined by LF, and the last step writes them
  // with CR LF.
  text.replace(kCrLf, QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text.replace(u'\n', kCrLf);
}

QString ScreentopSettingValue(const QString& typed) {
  const QString text = typed.trimmed();
  QJsonParseError error;
  // The brackets let a bare value such as null or 12 be parsed as an array's content, whatever the
  // parser accepts at the top level.
  QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &error);
  // Two inputs would parse and still be no single value: an empty text gives "[]", and 1,2 gives
  // an array of two elements. The tests for empty text and for a comma send both to quoting. The
  // quoted form uses the text as typed, with its outer blanks.
  if (!text.isEmpty() && error.error == QJsonParseError::NoError && !text.contains(QLatin1Char(','))) return text;
  return JsonQuoted(typed);
}

void ApplyDeckTexts(TScreentopVariantFields& fields, const TScreentopDeckTexts& texts) {
  auto put = [](QString& field, const QString& text) {
    if (!text.isEmpty()) field = text;
  };
  put(fields.FrontAsset, texts.Names);
  put(fields.BackAsset, texts.Names);
  put(fields.FrontRange, texts.Ranges);
  put(fields.BackRange, texts.Backs);
  put(fields.FrontOffset, texts.FrontOffsets == QLatin1String("0") ? QString() : texts.FrontOffsets);
  put(fields.BackOffset, texts.BackOffsets == QLatin1String("0") ? QString() : texts.BackOffsets);
}

QString BuildVariantsJson(const TDeck& deck, const TScreentopVariantFields& fields) {
  const QStringList frontRanges = Items(fields.FrontRange), frontOffsets = Items(fields.FrontOffset),
                    frontAssets = Items(fields.FrontAsset), backRanges = Items(fields.BackRange),
                    backOffsets = Items(fields.BackOffset), backAssets = Items(fields.BackAsset);
  // The card numbers and offsets stay texts here; they are tested together when the entries are
  // written.
  struct TVariant {
    QString Key, Card, FrontAsset, FrontOffset, BackCard, BackAsset, BackOffset;
  };
  QList<TVariant> variants;
  // The position i of a front range also picks its asset, offset and back range, each list cycling
  // on its own through ItemAt. One asset typed for three ranges therefore serves all three.
  for (int i = 0; i < frontRanges.size(); ++i) {
    const TStringList cards = ExpandRange(frontRanges[i], true);
    const TStringList backs = ExpandRange(ItemAt(backRanges, i), true);
    for (int j = 0; j < cards.Count(); ++j) {
      int card = 0;
      // Items of the expanded range that are no integer give no variant, but they still use up
      // their position j, so the backs of the later cards do not shift.
      if (!IsInt(cards[j], card)) continue;
      // Backs repeat within a range: 4 cards against 2 backs take backs 0, 1, 0, 1.
      variants.append({CardKey(card), QString::number(card), ItemAt(frontAssets, i).trimmed(), ItemAt(frontOffsets, i),
                       backs.IsEmpty() ? QString() : backs[j % backs.Count()], ItemAt(backAssets, i).trimmed(),
                       ItemAt(backOffsets, i)});
    }
  }
  // The keys are compared as texts. The stable sort leaves variants of the same card in the order
  // in which the ranges produced them, which decides their numbers and name suffixes.
  std::stable_sort(variants.begin(), variants.end(),
                   [](const TVariant& a, const TVariant& b) { return a.Key < b.Key; });

  // Names: the items of a label the deck defines, or the one name typed.
  QStringList names{fields.Name.trimmed()};
  const QString nameText = fields.Name.trimmed();
  if (nameText.startsWith(QLatin1Char('[')) && nameText.endsWith(QLatin1Char(']'))) {
    const int label = deck.Values().LabelNames.IndexOf(UpperCase(nameText));
    // The index comes from the list of names, so it is checked against the list of values before
    // it is used there.
    if (label >= 0 && label < deck.Values().LabelValues.Count()) names = Items(deck.Values().LabelValues[label]);
    // The list must hold at least one name, because its size is the divisor below. A label without
    // items falls back to the bracketed text itself.
    if (names.isEmpty()) names = QStringList{nameText};
  }

  QList<TEntry> entries;
  QStringList used;
  // k is the place in the sorted list, not a count of the entries written. If the second of three
  // variants is skipped, the keys are "1" and "3", and the number marks and the cycling of names
  // follow k too.
  for (int k = 1; k <= variants.size(); ++k) {
    const TVariant& v = variants[k - 1];
    int card = 0, frontOffset = 0, backCard = 0, backOffset = 0;
    if (!IsInt(v.Card, card) || !IsInt(v.FrontOffset, frontOffset) || !IsInt(v.BackCard, backCard) ||
        !IsInt(v.BackOffset, backOffset))
      continue;
    QString name = names[(k - 1) % names.size()];
    name.replace(kNumberMark, QString::number(k));
    const QString base = name;
    // Suffixes are added to base, not to the last attempt, so a name used three times gives "A",
    // "A (1)" and "A (2)" rather than stacked suffixes.
    for (int n = 1; used.contains(name); ++n)
      name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    used.append(name);
    TEntry entry;
    entry.Number = k;
    entry.Members = {{QStringLiteral("kind"), JsonQuoted(fields.Kind.trimmed())},
                     {QStringLiteral("name"), JsonQuoted(name)},
                     {QStringLiteral("frontFillColor"), JsonQuoted(QStringLiteral("#ffffff"))},
                     {QStringLiteral("backFillColor"), JsonQuoted(QStringLiteral("#ffffff"))},
                     {QStringLiteral("strokeColor"), JsonQuoted(QStringLiteral("#000000"))},
                     {QStringLiteral("frontAsset"), JsonQuoted(v.FrontAsset)},
                     {QStringLiteral("frontAssetIndex"), QString::number(qint64(card) + frontOffset)},
                     {QStringLiteral("backAsset"), JsonQuoted(v.BackAsset)},
                     {QStringLiteral("backAssetIndex"), QString::number(qint64(backCard) + backOffset)}};
    entries.append(entry);
  }
  return WriteEntries(entries);
}

namespace {

// A frame's four texts (x, y, width, height) in centimetres of the card,
// percentages taken of the card; a width of -1 when the text is no frame.
TFloatRect FrameRectInCentimetres(TDeck& deck, const QString& text) {
  TStringListD items;
  items.SetCommaText(text);
  if (items.Count() != 4) return TFloatRect{0, 0, -1, -1};
  // Measured as the deck's own lines measure: on the card, with no ORIGIN,
  // with the deck's own values, also while a build runs.
  const TLineContext& line = deck.OwnLine();
  const TLengthUnit unit = deck.DeckUnit();
  // Horizontal texts go through ParsePosX and vertical ones through ParsePosY, so a percentage
  // refers to its own side of the card. The caller takes a negative width as no frame, which drops
  // a frame whose own width text is negative as well.
  return TFloatRect{ToCentimeters(unit, line.ParsePosX(items[0])), ToCentimeters(unit, line.ParsePosY(items[1])),
                    ToCentimeters(unit, line.ParsePosX(items[2])), ToCentimeters(unit, line.ParsePosY(items[3]))};
}

}  // namespace

TScreentopAnchors BuildAnchorsJson(TDeck& deck, const TScreentopAnchorFields& fields) {
  TScreentopAnchors result;
  result.Expression = fields.Frames.trimmed().isEmpty() ? QStringLiteral("*") : fields.Frames.trimmed();
  const TDeckLabels labels(deck.Values().LabelNames, deck.Values().LabelValues);
  // With no match the result carries the expression used, but an empty text and a count of 0.
  const int matches = deck.Frames.CountFrames(result.Expression, deck.Values().Counters, &labels);
  if (matches <= 0) return result;

  const int W = IntOr(fields.ContainerWidth, 1000), H = IntOr(fields.ContainerHeight, 1000);
  const int offX = IntOr(fields.OffsetX, 0), offY = IntOr(fields.OffsetY, 0);
  // Every frame in centimetres of the card, each place once. A frame's
  // texts may be percentages of the card or lengths in the script's unit
  // (read as plain numbers they would put every anchor at one point), and
  // the cells a FRAME block leaves empty (".") are no places.
  QStringList coords;
  QList<TFloatRect> rects;
  const QStringList resolved = deck.Frames.ResolveFrames(result.Expression, true, deck.Values().Counters, &labels);
  for (const QString& frame : resolved) {
    // A resolved frame is its four texts, optionally followed by the separator and a name in angle
    // brackets. The name serves only to recognise fillers; the place is judged by the texts before
    // the separator.
    const qsizetype bar = frame.indexOf(FrameNameSeparator);
    const QString text = bar < 0 ? frame : frame.left(bar);
    const QString name = bar < 0 ? QString() : StripAngleBrackets(frame.mid(bar + 1).trimmed());
    // Places are compared as written, so the same spot expressed once in percent and once as a
    // length counts as two.
    if (TListFrame::IsFillerFrame(name) || coords.contains(text)) continue;
    const TFloatRect r = FrameRectInCentimetres(deck, text);
    if (r.width < 0) continue;
    // Both lists grow together, so that coords[i] and rects[i] describe the same frame and the
    // entry loop can count over either.
    coords.append(text);
    rects.append(r);
  }
  if (coords.isEmpty()) return result;

  // The area's own size, not rounded: a card of 6.3 cm spans the container
  // as one of 6 cm does, its middle at 0.
  double minX = 0, minY = 0;
  double AW = 0, AH = 0;
  if (fields.Relative) {
    // The limits start at opposite extremes, so the first frame replaces all four. The resulting
    // area is the box around all the frames, and its middle becomes the origin of the anchors.
    double maxX = -2147483647.0, maxY = -2147483647.0;
    minX = 2147483647.0;
    minY = 2147483647.0;
    for (const TFloatRect& r : rects) {
      minX = std::min(minX, r.x);
      maxX = std::max(maxX, r.x + r.width);
      minY = std::min(minY, r.y);
      maxY = std::max(maxY, r.y + r.height);
    }
    AW = maxX - minX;
    AH = maxY - minY;
  } else {
    AW = deck.Geometry.CardWidth;
    AH = deck.Geometry.CardHeight;
  }

  QList<TEntry> entries;
  for (int s = 1; s <= coords.size(); ++s) {
    const TFloatRect& r = rects[s - 1];
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    qint64 x = 0, y = 0;
    // An area without width or height would divide by zero; its anchors stay at 0, 0.
    if (AW != 0 && AH != 0) {
      // The longer side spans its full container size, and the shorter one is reduced by the ratio
      // of the sides. For a 6 x 9 cm card in a 1000 x 1000 container q is 2/3: a frame centred at
      // 1.5 cm across gets 166.67 - 333.33, rounded to -167, and one centred at 4.5 cm down gets
      // 0, both before the offsets.
      if (AW < AH) {
        const double q = AW / AH;
        x = offX + Round64(q * W * (cx - minX) / AW - q * W / 2);
        y = Round64(H * (cy - minY) / AH - H / 2.0) + offY;
      } else {
        const double q = AH / AW;
        x = offX + Round64(W * (cx - minX) / AW - W / 2.0);
        y = Round64(q * H * (cy - minY) / AH - q * H / 2) + offY;
      }
    }
    QString name = fields.Name;
    name.replace(kNumberMark, QString::number(s));
    TEntry entry;
    entry.Number = s;
    entry.Members = {{QStringLiteral("kind"), JsonQuoted(fields.Kind.trimmed())},
                     {QStringLiteral("name"), JsonQuoted(name)},
                     {QStringLiteral("x"), QString::number(x)},
                     {QStringLiteral("y"), QString::number(y)},
                     {QStringLiteral("capacity"), ScreentopSettingValue(fields.Capacity)},
                     {QStringLiteral("autoRotate"), ScreentopSettingValue(fields.AutoRotate)},
                     {QStringLiteral("setContainer"), ScreentopSettingValue(fields.SetContainer)},
                     {QStringLiteral("setTile"), ScreentopSettingValue(fields.SetTile)}};
    entries.append(entry);
  }
  result.FrameCount = int(coords.size());
  result.Text = WriteEntries(entries);
  return result;
}

// ---------------------------------------------------------------------------
// Settings

QString ScreentopSettingsFile(const QString& scriptFile) {
  if (scriptFile.isEmpty()) return AppDataFolder() + QStringLiteral("mod_SGG.ini");
  const QFileInfo info(scriptFile);
  // completeBaseName drops just the last suffix, so "my.deck.txt" gives "my.deck_screentop.txt".
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_screentop.txt");
}

namespace {
const QString kMainSection = QStringLiteral("main");

// Exactly one of the two member pointers is set in a row. The loops test variant and otherwise use
// anchor, so a row with both null would dereference a null member pointer.
struct TSettingRow {
  const char* key;
  QString TScreentopVariantFields::*variant;
  QString TScreentopAnchorFields::*anchor;
};
// A row added here is both read and written. The keys are what saved files contain, so renaming
// one makes its stored value unreachable and the default returns.
const TSettingRow kRows[] = {
    {"kind_var", &TScreentopVariantFields::Kind, nullptr},
    {"name_var", &TScreentopVariantFields::Name, nullptr},
    {"front_asset", &TScreentopVariantFields::FrontAsset, nullptr},
    {"front_range", &TScreentopVariantFields::FrontRange, nullptr},
    {"front_offset", &TScreentopVariantFields::FrontOffset, nullptr},
    {"back_asset", &TScreentopVariantFields::BackAsset, nullptr},
    {"back_range", &TScreentopVariantFields::BackRange, nullptr},
    {"back_offset", &TScreentopVariantFields::BackOffset, nullptr},
    {"kind_anc", nullptr, &TScreentopAnchorFields::Kind},
    {"name_anc", nullptr, &TScreentopAnchorFields::Name},
    {"cap_anc", nullptr, &TScreentopAnchorFields::Capacity},
    {"rot_anc", nullptr, &TScreentopAnchorFields::AutoRotate},
    {"con_anc", nullptr, &TScreentopAnchorFields::SetContainer},
    {"til_anc", nullptr, &TScreentopAnchorFields::SetTile},
    {"frames_anc", nullptr, &TScreentopAnchorFields::Frames},
    {"cont_w", nullptr, &TScreentopAnchorFields::ContainerWidth},
    {"cont_h", nullptr, &TScreentopAnchorFields::ContainerHeight},
    {"off_x", nullptr, &TScreentopAnchorFields::OffsetX},
    {"off_y", nullptr, &TScreentopAnchorFields::OffsetY},
};
}  // namespace

void ReadScreentopSettings(const QString& file, TScreentopVariantFields& variants, TScreentopAnchorFields& anchors) {
  // Starting from fresh defaults keeps values of a previously opened deck from surviving where the
  // file lacks a key. A key that is present with an empty value does replace the default.
  variants = TScreentopVariantFields();
  anchors = TScreentopAnchorFields();
  const TIniValues values = IniReadSection(file, kMainSection);
  // The first matching key wins, whatever its case, and out is left untouched when none matches.
  auto find = [&](const QString& key, QString& out) {
    for (const auto& [k, v] : values)
      if (k.compare(key, Qt::CaseInsensitive) == 0) {
        out = v;
        return true;
      }
    return false;
  };
  for (const TSettingRow& row : kRows) {
    QString& field = row.variant ? variants.*row.variant : anchors.*row.anchor;
    find(QString::fromLatin1(row.key), field);
  }
  QString relative;
  if (find(QStringLiteral("relative_anc"), relative)) {
    int n = 0;
    // A number counts as true when it is not 0; a text that is no number counts only if it reads
    // TRUE in any case.
    anchors.Relative = IniParseInt(relative, n) ? n != 0 : UpperCase(relative) == QLatin1String("TRUE");
  }
}

bool WriteScreentopSettings(const QString& file, const TScreentopVariantFields& variants,
                            const TScreentopAnchorFields& anchors) {
  TIniValues values;
  for (const TSettingRow& row : kRows)
    values.append({QString::fromLatin1(row.key), row.variant ? variants.*row.variant : anchors.*row.anchor});
  // The flag is a bool and has no place in the table of QString members, so it is written and read
  // separately.
  values.append({QStringLiteral("relative_anc"), IniBoolText(anchors.Relative)});
  return IniWriteValues(file, kMainSection, values);
}
