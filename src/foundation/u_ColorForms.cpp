#include "u_ColorForms.h"

#include <QColor>
#include <QHash>
#include <QStringList>

#include "u_Float.h"
#include "u_Function_Color.h"
#include "u_Math.h"
#include "u_NamedColors.h"
#include "u_StrCase.h"

namespace {

// Longer texts are no colour form; the bound keeps every reading short.
constexpr int kMaxColorFormLength = 64;

// Both name lists, keyed by the upper-cased name; built once.
const QHash<QString, TColorForm>& ColorNames() {
  static const QHash<QString, TColorForm> names = [] {
    QHash<QString, TColorForm> h;
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i) {
      const QColor c = QColor::fromString(NamedColorRowValue(i));
      h.insert(UpperCase(NamedColorRowName(i)), {RGBColor(c.red(), c.green(), c.blue()), 255, TColorFormKind::Name});
    }
    // The CSS names come last, so that they replace a table name of the same
    // spelling ("Orange" is #FFA500 as in CSS).
    for (const QString& n : QColor::colorNames()) {
      const QColor c = QColor::fromString(n);
      h.insert(UpperCase(n), {RGBColor(c.red(), c.green(), c.blue()), c.alpha(), TColorFormKind::Name});
    }
    // The CSS names that Qt's list of SVG names lacks.
    h.insert(QStringLiteral("TRANSPARENT"), {clBlack, 0, TColorFormKind::Name});
    h.insert(QStringLiteral("REBECCAPURPLE"), {RGBColor(0x66, 0x33, 0x99), 255, TColorFormKind::Name});
    return h;
  }();
  return names;
}

// A name as people write it: letter case, blanks, "_", "-" and brackets
// left out ("deep sky blue", "Deep_Sky-Blue" -> "DEEPSKYBLUE").
QString FoldColorName(const QString& text) {
  QString folded;
  for (const QChar ch : text) {
    if (ch == QLatin1Char(' ') || ch == QLatin1Char('_') || ch == QLatin1Char('-') || ch == QLatin1Char('(') ||
        ch == QLatin1Char(')'))
      continue;
    folded.append(ch);
  }
  return UpperCase(folded);
}

// Both name lists keyed by their folded names: the CSS names first, then a
// picker name with its qualifier in front ("Orange (Burnt)" as "burnt
// orange"), then as listed ("orange burnt"); the first name of a key wins.
const QHash<QString, TColorForm>& FoldedColorNames() {
  static const QHash<QString, TColorForm> names = [] {
    QHash<QString, TColorForm> h;
    auto add = [&h](const QString& name, const TColorForm& form) {
      const QString key = FoldColorName(name);
      if (!key.isEmpty() && !h.contains(key)) h.insert(key, form);
    };
    for (const QString& n : QColor::colorNames()) add(n, ColorNames().value(UpperCase(n)));
    add(QStringLiteral("rebeccapurple"), ColorNames().value(QStringLiteral("REBECCAPURPLE")));
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i) {
      const QString name = NamedColorRowName(i);
      const qsizetype open = name.indexOf(QLatin1String(" ("));
      if (open > 0 && name.endsWith(QLatin1Char(')'))) {
        const QString qualifier = name.mid(open + 2, name.size() - open - 3);
        add(qualifier + name.left(open), ColorNames().value(UpperCase(name)));
      }
    }
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i)
      add(NamedColorRowName(i), ColorNames().value(UpperCase(NamedColorRowName(i))));
    return h;
  }();
  return names;
}

std::optional<TColorForm> ReadShortHex(const QString& text) {
  int d[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    d[i] = QStringView(text).mid(i + 1, 1).toInt(&ok, 16);
    if (!ok) return std::nullopt;
  }
  return TColorForm{RGBColor(d[0] * 17, d[1] * 17, d[2] * 17), 255, TColorFormKind::ShortHex};
}

// "#RRGGBBAA": eight hexadecimal digits.
std::optional<TColorForm> ReadHexWithAlpha(const QString& text) {
  int d[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    d[i] = QStringView(text).mid(1 + 2 * i, 2).toInt(&ok, 16);
    if (!ok || !text[1 + 2 * i].isLetterOrNumber() || !text[2 + 2 * i].isLetterOrNumber()) return std::nullopt;
  }
  return TColorForm{RGBColor(d[0], d[1], d[2]), d[3], TColorFormKind::HexWithAlpha};
}

// A whole decimal number (digits and at most one "."), or none.
std::optional<double> ReadDecimal(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  int dots = 0;
  for (QChar c : text) {
    if (c == QLatin1Char('.')) {
      ++dots;
    } else if (!c.isDigit() || c.unicode() > 127) {
      return std::nullopt;
    }
  }
  if (dots > 1 || text == QLatin1String(".")) return std::nullopt;
  return StrToFloatDef(text, 0);
}

// "rgb(" / "rgba(" three channels 0..255, then an optional opacity 0..1 or
// 0%..100%, separated by blanks, "," or "/".
std::optional<TColorForm> ReadFunctional(const QString& lower) {
  const bool rgba = lower.startsWith(QLatin1String("rgba("));
  if (!rgba && !lower.startsWith(QLatin1String("rgb("))) return std::nullopt;
  if (!lower.endsWith(QLatin1Char(')'))) return std::nullopt;
  QString inner = lower.mid(rgba ? 5 : 4);
  inner.chop(1);
  const bool slash = inner.count(QLatin1Char('/')) == 1;
  if (inner.count(QLatin1Char('/')) > 1) return std::nullopt;
  inner.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('/'), QLatin1Char(' '));
  const QStringList parts = inner.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  if (slash && parts.size() != 4) return std::nullopt;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> v = ReadDecimal(parts[i]);
    if (!v || *v > 255) return std::nullopt;
    channel[i] = Round(*v);
  }
  int alpha = 255;
  if (parts.size() == 4) {
    QString a = parts[3];
    const bool percent = a.endsWith(QLatin1Char('%'));
    if (percent) a.chop(1);
    const std::optional<double> v = ReadDecimal(a);
    if (!v || *v > (percent ? 100 : 1)) return std::nullopt;
    alpha = Round(*v * 255 / (percent ? 100 : 1));
  }
  return TColorForm{RGBColor(channel[0], channel[1], channel[2]), alpha, TColorFormKind::Functional};
}

// A "|" item written "#RRGGBBAA".
bool IsHexWithAlpha(const QString& item) {
  const std::optional<TColorForm> form = item.size() == 9 ? ReadColorForm(item) : std::nullopt;
  return form && form->kind == TColorFormKind::HexWithAlpha;
}

}  // namespace

std::optional<TColorForm> ReadColorForm(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxColorFormLength) return std::nullopt;
  if (text[0] == QLatin1Char('#')) {
    if (text.size() == 4) return ReadShortHex(text);
    return text.size() == 9 ? ReadHexWithAlpha(text) : std::nullopt;
  }
  const QString upper = UpperCase(text);
  const auto it = ColorNames().constFind(upper);
  if (it != ColorNames().constEnd()) return *it;
  if (const std::optional<TColorForm> functional = ReadFunctional(LowerCase(text))) return functional;
  const auto folded = FoldedColorNames().constFind(FoldColorName(text));
  if (folded != FoldedColorNames().constEnd()) return *folded;
  return std::nullopt;
}

QString ExpandColorForm(const QString& text) {
  const std::optional<TColorForm> form = ReadColorForm(text);
  if (!form) return text;
  return ColorToHtml(form->color);
}

QString ColorFormsAsHex(const QString& text, bool withAlpha) {
  if (text.size() < 3) return text;
  QStringList items = text.split(QLatin1Char('|'));
  for (QString& item : items) {
    const std::optional<TColorForm> form = ReadColorForm(item);
    if (form && (withAlpha || form->alpha == 255)) item = QStringLiteral("#000000");
  }
  return items.join(QLatin1Char('|'));
}

bool HasTranslucentHexColor(const QString& text) {
  for (const QString& item : text.split(QLatin1Char('|')))
    if (IsHexWithAlpha(item) && ReadColorForm(item)->alpha != 255) return true;
  return false;
}

QString OpaqueHexColors(const QString& text) {
  QStringList items = text.split(QLatin1Char('|'));
  for (QString& item : items)
    if (IsHexWithAlpha(item)) item.truncate(7);
  return items.join(QLatin1Char('|'));
}

bool HasTranslucentGradientStop(const QString& text) {
  for (const QString& item : text.split(QLatin1Char('|'))) {
    // One colour alone blends where the parameter allows it, or is refused.
    if (IsHexWithAlpha(item)) continue;
    for (qsizetype i = item.indexOf(u'#'); i >= 0; i = item.indexOf(u'#', i + 1)) {
      qsizetype end = i + 1;
      while (end < item.size() && item[end].unicode() < 128 && item[end].isLetterOrNumber()) ++end;
      if (end - i - 1 != 8) continue;
      bool read = false;
      const int alpha = item.mid(i + 7, 2).toInt(&read, 16);
      if (read && alpha != 255) return true;
    }
  }
  return false;
}
