// The XLSX / XLSM loader: the parts of an Office Open XML workbook that the
// linked-data readers need (sheet names and order, shared and inline strings
// with their rich-text runs, cell values and kinds, fonts and fills).

#include <QHash>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <optional>

#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_WorkbookBudget.h"
#include "linkdata/u_WorkbookFormat.h"
#include "linkdata/u_ZipPackage.h"

namespace {

using XlsxXml = QXmlStreamReader;

// The 64 colours of the legacy indexed palette; 64 and 65 are the system's
// text and window colours.
constexpr std::array<quint32, 66> kIndexedPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, 0x000000, 0xFFFFFF};

// Splits 0xRRGGBB into its channels: 0xFF9900 gives 255, 153, 0.
TColor RgbToColor(quint32 rgb) {
  return RGBColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Lightens (tint > 0) towards white or darkens (tint < 0) towards black, each
// channel by the tint's share of its distance.
TColor ApplyTint(TColor c, double tint) {
  if (tint == 0 || !std::isfinite(tint)) return c;
  tint = std::clamp(tint, -1.0, 1.0);
  // A channel of 55 with tint 0.5 becomes 55 + 200 * 0.5 = 155; one of 200 with tint -0.25 becomes
  // 200 * 0.75 = 150.
  auto channel = [tint](int v) { return Round(tint < 0 ? v * (1 + tint) : v + (255 - v) * tint); };
  return RGBColor(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

// What the part readers share. LoadXlsx fills it in order: the archive is opened first, the theme
// is read before styles and strings, whose colours are resolved on reading, and date1904 is set
// before the first sheet, whose date texts depend on it.
struct TPackage {
  TZipReader zip;
  QList<TColor> theme;  // in the order colour references number them
  bool date1904 = false;
};

// A colour element ("color", "fgColor"): rgb, theme (+ tint) or indexed.
std::optional<TColor> ReadColorAttributes(const XlsxXml& x, const TPackage& pkg) {
  const auto a = x.attributes();
  std::optional<TColor> c;
  // The first attribute present decides, even if its value is unusable: an rgb that does not parse
  // gives no colour and does not fall through to theme. No colour means that the caller keeps its
  // own default.
  if (a.hasAttribute(QLatin1String("rgb"))) {
    TColor v;
    if (HexToColor(a.value(QLatin1String("rgb")).toString(), v)) c = v;
  } else if (a.hasAttribute(QLatin1String("theme"))) {
    const int i = a.value(QLatin1String("theme")).toInt();
    // An index beyond the theme's list, as with a package that has no theme, gives no colour.
    if (i >= 0 && i < pkg.theme.size()) c = pkg.theme[i];
  } else if (a.hasAttribute(QLatin1String("indexed"))) {
    const int i = a.value(QLatin1String("indexed")).toInt();
    if (i >= 0 && i < int(kIndexedPalette.size())) c = RgbToColor(kIndexedPalette[size_t(i)]);
  } else if (a.value(QLatin1String("auto")) == QLatin1String("1") ||
             a.value(QLatin1String("auto")) == QLatin1String("true")) {
    c = clBlack;
  }
  // The tint applies to whichever source gave the colour, not just to theme colours.
  if (c && a.hasAttribute(QLatin1String("tint"))) {
    double tint = 0;
    if (TryStrToFloat(a.value(QLatin1String("tint")).toString(), tint)) c = ApplyTint(*c, tint);
  }
  return c;
}

// An on/off element counts as on by its presence: "<b/>" without a val is true, and only "0" or
// "false" turn it off.
bool BoolAttribute(const XlsxXml& x) {
  const auto v = x.attributes().value(QLatin1String("val"));
  return v.isEmpty() || !(v == QLatin1String("0") || v == QLatin1String("false"));
}

// A font as written in styles.xml ("font") or a run's properties ("rPr"):
// only what is present in the element.
struct TFontSpec {
  // Name, size and colour are optional so that Over can tell "not given" from a value. The flags
  // need no such state, because an absent element means off.
  std::optional<QString> name;
  std::optional<double> size;
  std::optional<TColor> color;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool superscript = false;
  bool subscript = false;

  // Lays this font over a base: name, size and colour fall back to the base when absent, but the
  // flags always replace it. A run with properties but no "b" in a bold cell therefore comes out
  // not bold.
  TCellFont Over(const TCellFont& base) const {
    TCellFont f = base;
    if (name) f.Name = *name;
    if (size) f.Size = *size;
    if (color) f.Color = *color;
    f.Bold = bold;
    f.Italic = italic;
    f.Underline = underline;
    f.StrikeOut = strike;
    f.Superscript = superscript;
    f.Subscript = subscript;
    return f;
  }
};

// Reads the children of the current "font" or "rPr" element up to its end.
TFontSpec ReadFontSpec(XlsxXml& x, const TPackage& pkg) {
  TFontSpec f;
  // The loop ends at the end tag of the element the reader stands on, so the caller can go on with
  // the next sibling.
  while (x.readNextStartElement()) {
    const auto n = x.name();
    if (n == QLatin1String("b")) {
      f.bold = BoolAttribute(x);
    } else if (n == QLatin1String("i")) {
      f.italic = BoolAttribute(x);
    } else if (n == QLatin1String("strike")) {
      f.strike = BoolAttribute(x);
    } else if (n == QLatin1String("u")) {
      // A "u" without val compares as an empty text, which differs from "none", and so underlines.
      f.underline = x.attributes().value(QLatin1String("val")) != QLatin1String("none");
    } else if (n == QLatin1String("vertAlign")) {
      const auto v = x.attributes().value(QLatin1String("val"));
      f.superscript = v == QLatin1String("superscript");
      f.subscript = v == QLatin1String("subscript");
    } else if (n == QLatin1String("sz")) {
      double s = 0;
      // Sizes that do not parse or lie outside 0 to 10000 stay unset, and the base font's size
      // holds.
      if (TryStrToFloat(x.attributes().value(QLatin1String("val")).toString(), s) && s > 0 && s < 10000) f.size = s;
    } else if (n == QLatin1String("color")) {
      f.color = ReadColorAttributes(x, pkg);
    } else if (n == QLatin1String("name") || n == QLatin1String("rFont")) {
      f.name = x.attributes().value(QLatin1String("val")).toString();
    }
    // Each child has to be consumed to its end tag; otherwise the next call would descend into it
    // instead of moving to its sibling.
    x.skipCurrentElement();
  }
  return f;
}

// The UTF-16 code of an escape "_xHHHH_" at `i`, or -1 when none is there.
int OoxmlEscapeAt(const QString& s, qsizetype i) {
  // An escape is seven characters long, so the one at i + 6 has to exist. At the start of
  // "_x000D_" the four digits "000D" give 13.
  if (i < 0 || i + 6 >= s.size() || s[i] != QLatin1Char('_') || s[i + 1] != QLatin1Char('x') ||
      s[i + 6] != QLatin1Char('_'))
    return -1;
  bool ok = false;
  const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
  return ok ? int(code) : -1;
}

// "_x000D_" and the like: characters XML cannot hold, escaped by the format.
// An escape of no character (0, half a surrogate pair without its other
// half) gives the replacement character: a NUL would end the line the cell
// is written in. Two escapes of a whole surrogate pair give its character.
QString DecodeOoxmlEscapes(const QString& s) {
  // Text without "_x" holds no escape and is returned as it is.
  if (!s.contains(QLatin1String("_x"))) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const int code = OoxmlEscapeAt(s, i);
    if (code < 0) {
      out += s[i];
      continue;
    }
    // A high surrogate is half a character, so the seven characters after this escape are tried as
    // its low half.
    const int low = QChar::isHighSurrogate(char32_t(code)) ? OoxmlEscapeAt(s, i + 7) : -1;
    if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
      out += QChar(char16_t(code));
      out += QChar(char16_t(low));
      // Two escapes are 14 characters: 13 here and one from the loop's own step.
      i += 13;
    } else {
      out += CodePointText(code);
      // Skipping the whole escape keeps its closing underscore from starting another.
      // "_x005F_x000D_" thus gives the literal text "_x000D_": the first escape yields the
      // underscore and the rest is copied.
      i += 6;
    }
  }
  return out;
}

// One run as the file gives it, not yet merged with a cell's font. Its start counts from 1 in the
// decoded text.
struct TRunSpec {
  int start = 1;
  bool formatted = false;  // the run has properties of its own
  TFontSpec font;
};

// A string before it is tied to a cell. Runs stay unresolved because cells with different fonts
// can refer to the same shared string.
struct TRichString {
  QString text;
  QList<TRunSpec> runs;  // empty for plain strings
};

// Reads an "si" or "is" element: plain "t", or "r" runs; phonetic runs
// ("rPh") are readings, not text.
TRichString ReadRichString(XlsxXml& x, const TPackage& pkg) {
  TRichString s;
  while (x.readNextStartElement()) {
    const auto n = x.name();
    if (n == QLatin1String("t")) {
      // Appends rather than assigns, so several "t" elements join into one text.
      s.text += DecodeOoxmlEscapes(x.readElementText());
    } else if (n == QLatin1String("r")) {
      TRunSpec run;
      // Taken before the run's own text is added: after "ab" the next run starts at 3. Since the
      // text is already decoded, an escape counts as the characters it stands for.
      run.start = int(s.text.size()) + 1;
      while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("rPr")) {
          run.formatted = true;
          run.font = ReadFontSpec(x, pkg);
        } else if (x.name() == QLatin1String("t")) {
          s.text += DecodeOoxmlEscapes(x.readElementText());
        } else {
          x.skipCurrentElement();
        }
      }
      s.runs.append(run);
    } else {
      x.skipCurrentElement();
    }
  }
  return s;
}

// The runs of a rich string in the fonts they show with in a cell of `cellFont`.
// Leading runs in the cell's own font are the unformatted start of the text.
QList<TTextRun> ResolveRuns(const TRichString& s, const TCellFont& cellFont) {
  QList<TTextRun> runs;
  for (const TRunSpec& r : s.runs) {
    TTextRun run;
    run.Start = r.start;
    // A run without properties shows in the cell's font; one with properties is laid over it by
    // the rules of TFontSpec::Over.
    run.Font = r.formatted ? r.font.Over(cellFont) : cellFont;
    runs.append(run);
  }
  TidyRuns(runs, cellFont, int(s.text.size()));
  return runs;
}

// Target of a relationship, as a path inside the package.
QString ResolveTarget(const QString& base, const QString& target) {
  QString t = target;
  // A leading slash means a path from the package root, so the base plays no part.
  if (t.startsWith(QLatin1Char('/'))) return t.mid(1);
  // With base "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
  // "../docProps/app.xml" gives "docProps/app.xml".
  QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String(".")) continue;
    if (p == QLatin1String("..")) {
      // A ".." at the root has nothing to remove and is dropped, so the path cannot leave the
      // package.
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts.append(p);
  }
  return parts.join(QLatin1Char('/'));
}

// One entry of a ".rels" part; the target is already resolved to a path inside the package.
struct TRelationship {
  QString type;
  QString target;
};

// Maps relationship ids to their targets, resolved against `base`, the folder of the part that
// owns the relationships. A missing part gives an empty map, and FindRelationTarget then answers
// with its default.
QHash<QString, TRelationship> ReadRelationships(const TPackage& pkg, const QString& part, const QString& base) {
  QHash<QString, TRelationship> rels;
  QByteArray bytes;
  if (!pkg.zip.ReadEntry(part, bytes)) return rels;
  XlsxXml x(bytes);
  while (!x.atEnd()) {
    if (x.readNext() == XlsxXml::StartElement && x.name() == QLatin1String("Relationship")) {
      const auto a = x.attributes();
      // External targets are addresses outside the package and cannot be read as entries.
      if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
      rels.insert(a.value(QLatin1String("Id")).toString(),
                  {a.value(QLatin1String("Type")).toString(),
                   ResolveTarget(base, a.value(QLatin1String("Target")).toString())});
    }
  }
  return rels;
}

// Compares only the end of the type, because the transitional and strict variants of the format
// use different namespaces before the same last word. Hash order is not defined, so this suits
// types that occur once per part.
QString FindRelationTarget(const QHash<QString, TRelationship>& rels, const QString& typeSuffix, const QString& def) {
  for (auto it = rels.begin(); it != rels.end(); ++it)
    if (it->type.endsWith(typeSuffix)) return it->target;
  return def;
}

// Collects the theme's colour scheme into pkg.theme. Without a theme part the list stays empty and
// theme references give no colour.
void ReadTheme(TPackage& pkg, const QString& part) {
  QByteArray bytes;
  if (!pkg.zip.ReadEntry(part, bytes)) return;
  XlsxXml x(bytes);
  QList<TColor> scheme;  // dk1, lt1, dk2, lt2, accents, links as the theme lists them
  bool inScheme = false;
  while (!x.atEnd()) {
    const auto t = x.readNext();
    if (t == XlsxXml::StartElement) {
      const auto n = x.name();
      if (n == QLatin1String("clrScheme")) {
        // The same colour elements also occur in other sections of a theme; only those inside
        // clrScheme are numbered.
        inScheme = true;
      } else if (inScheme && (n == QLatin1String("srgbClr") || n == QLatin1String("sysClr"))) {
        const auto a = x.attributes();
        TColor c = clBlack;
        // A system colour has a name in val, so its last known RGB value is read from lastClr.
        HexToColor((n == QLatin1String("srgbClr") ? a.value(QLatin1String("val")) : a.value(QLatin1String("lastClr")))
                       .toString(),
                   c);
        // Appended whether or not the text parsed: a skipped entry would shift the number of every
        // colour after it.
        scheme.append(c);
      }
    } else if (t == XlsxXml::EndElement && x.name() == QLatin1String("clrScheme")) {
      // The first scheme is the one in use, so reading stops at its end.
      break;
    }
  }
  // Colour references count light before dark: 0 is lt1, 1 dk1, 2 lt2, 3 dk2.
  if (scheme.size() >= 4) {
    scheme.swapItemsAt(0, 1);
    scheme.swapItemsAt(2, 3);
  }
  pkg.theme = scheme;
}

// One cell format, at the same index as its xf record in cellXfs, which is the number a cell's "s"
// attribute gives. The font is kept here as the base for rich-text runs.
struct TXf {
  int style = 0;  // index into TWorkbook::Styles
  TCellKind kind = TCellKind::Number;
  TCellFont font;
};

// Works in two passes: the first gathers formats, fonts, fills and raw xf records from the XML,
// the second joins them into styles. Joining after the parse means that the order of the sections
// does not matter. pkg.theme has to be filled before the call.
QList<TXf> ReadStyles(const TPackage& pkg, const QString& part, TWorkbook& book) {
  QList<TXf> xfs;
  QByteArray bytes;
  QHash<int, QString> formats;
  QList<TCellFont> fonts;
  QList<TColor> fills;
  struct RawXf {
    int numFmt = 0;
    int font = 0;
    int fill = 0;
  };
  QList<RawXf> raw;
  if (pkg.zip.ReadEntry(part, bytes)) {
    XlsxXml x(bytes);
    bool inCellXfs = false;
    while (!x.atEnd()) {
      const auto t = x.readNext();
      // Checked before the line that skips everything but start elements, which would otherwise
      // hide the end tag.
      if (t == XlsxXml::EndElement && x.name() == QLatin1String("cellXfs")) inCellXfs = false;
      if (t != XlsxXml::StartElement) continue;
      const auto n = x.name();
      if (n == QLatin1String("numFmt")) {
        formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                       x.attributes().value(QLatin1String("formatCode")).toString());
      } else if (n == QLatin1String("font")) {
        // Fonts are laid over a default TCellFont, so what the file leaves out has a defined
        // value.
        fonts.append(ReadFontSpec(x, pkg).Over(TCellFont()));
      } else if (n == QLatin1String("fill")) {
        // White unless a solid fill names a readable colour.
        TColor color = clWhite;
        bool solid = false;
        while (x.readNextStartElement()) {
          if (x.name() == QLatin1String("patternFill")) {
            // Only in a solid fill is fgColor the colour of the whole cell; in other patterns it
            // colours the pattern's marks and is ignored.
            solid = x.attributes().value(QLatin1String("patternType")) == QLatin1String("solid");
            while (x.readNextStartElement()) {
              if (x.name() == QLatin1String("fgColor") && solid) {
                if (auto c = ReadColorAttributes(x, pkg)) color = *c;
              }
              x.skipCurrentElement();
            }
          } else {
            x.skipCurrentElement();
          }
        }
        // Each fill adds one entry, gradients and empty ones included, because fillId counts
        // positions.
        fills.append(color);
      } else if (n == QLatin1String("cellXfs")) {
        inCellXfs = true;
      } else if (n == QLatin1String("xf") && inCellXfs) {
        const auto a = x.attributes();
        raw.append({a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt(),
                    a.value(QLatin1String("fillId")).toInt()});
      }
    }
  }
  // With no styles part or no records, one all-zero record still gives a first format, which cells
  // without a usable "s" fall back to.
  if (raw.isEmpty()) raw.append(RawXf());
  for (const RawXf& r : raw) {
    TXf xf;
    TCellStyle style;
    // An index outside the list leaves the style's default font, and likewise its background on
    // the next line.
    if (r.font >= 0 && r.font < fonts.size()) style.Font = fonts[r.font];
    if (r.fill >= 0 && r.fill < fills.size()) style.Background = fills[r.fill];
    // A code given in the file takes precedence over the built-in meaning of the same id.
    if (formats.contains(r.numFmt)) {
      xf.kind = KindOfFormatCode(formats.value(r.numFmt));
      style.Decimals = DecimalsOfFormatCode(formats.value(r.numFmt));
    } else {
      xf.kind = KindOfBuiltinFormat(r.numFmt);
      // Built-in ids bring no code to count decimals in, so they are listed: id 2 gives 2, id 9
      // gives 0, and id 14, in neither list, gives -1 for the general form.
      style.Decimals = (r.numFmt == 2 || r.numFmt == 4 || r.numFmt == 10 || r.numFmt == 11 || r.numFmt == 7 ||
                        r.numFmt == 8 || r.numFmt == 39 || r.numFmt == 40)
                           ? 2
                       : (r.numFmt == 1 || r.numFmt == 3 || r.numFmt == 9 || r.numFmt == 37 || r.numFmt == 38 ||
                          r.numFmt == 5 || r.numFmt == 6)
                           ? 0
                           : -1;
    }
    xf.font = style.Font;
    xf.style = book.AddStyle(style);
    xfs.append(xf);
  }
  // Style 0 of the workbook is the sheet's default look.
  if (!xfs.isEmpty()) book.Styles[0] = book.Styles[xfs.first().style];
  return xfs;
}

// Returns the strings in file order, as cells refer to them by position. A missing part gives an
// empty list, as in a workbook without shared strings.
QList<TRichString> ReadSharedStrings(const TPackage& pkg, const QString& part) {
  QList<TRichString> strings;
  QByteArray bytes;
  if (!pkg.zip.ReadEntry(part, bytes)) return strings;
  XlsxXml x(bytes);
  while (!x.atEnd()) {
    if (x.readNext() == XlsxXml::StartElement && x.name() == QLatin1String("si"))
      strings.append(ReadRichString(x, pkg));
  }
  return strings;
}

// "BC12" -> column 54 (0-based) and row 11; false when the reference does not read.
bool ParseCellRef(QStringView ref, int& col, int& row) {
  // The outputs are written only on success, so a failed call leaves the caller's values alone.
  qsizetype i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    const char16_t u = UpCase(ref[i]).unicode();
    if (u < u'A' || u > u'Z') return false;
    // Letters count in base 26 without a zero: "BC" is 2 * 26 + 3 = 55, less one is column 54.
    c = c * 26 + (u - u'A' + 1);
    // Testing the limit after each letter also keeps a long run of letters from overflowing; the
    // row digits below are treated the same way.
    if (c > kMaxSheetColumns) return false;
    ++i;
  }
  if (i == 0) return false;
  qint64 r = 0;
  const qsizetype digits = i;
  while (i < ref.size() && ref[i].isDigit()) {
    r = r * 10 + (ref[i].unicode() - u'0');
    if (r > kMaxSheetRows) return false;
    ++i;
  }
  // Refuses a reference without digits ("BC"), with anything after them ("BC12x") or with row 0.
  if (i == digits || i != ref.size() || r < 1) return false;
  col = int(c - 1);
  row = int(r - 1);
  return true;
}

void ReadSheet(const TPackage& pkg, const QString& part, const QList<TXf>& xfs, const QList<TRichString>& shared,
               const TWorkbook& book, TSheet& sheet, TWorkbookBudget& budget) {
  // A part that does not read leaves the sheet empty but named.
  QByteArray bytes;
  if (!pkg.zip.ReadEntry(part, bytes)) return;
  const TXf defaultXf = xfs.isEmpty() ? TXf() : xfs.first();
  // Stands in for cells the file leaves out before a written one, so that a cell's list index is
  // its column.
  TCell filler;
  filler.Style = defaultXf.style;
  XlsxXml x(bytes);
  int rowIndex = -1;
  while (!x.atEnd()) {
    if (x.readNext() != XlsxXml::StartElement) continue;
    if (x.name() != QLatin1String("row")) continue;
    bool ok = false;
    const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
    // A row without a usable number follows the one before it; starting from -1, the first such
    // row is row 0.
    rowIndex = (ok && r >= 1) ? r - 1 : rowIndex + 1;
    // Ends the sheet at the row limit, before the list is grown to reach an index that far out.
    if (rowIndex >= kMaxSheetRows) break;
    while (sheet.Rows.size() <= rowIndex) sheet.Rows.append(TRowCells());
    // This reference stays valid while the cells are read, because Rows grows only between rows.
    TRowCells& row = sheet.Rows[rowIndex];
    int colIndex = -1;
    while (x.readNextStartElement()) {
      if (x.name() != QLatin1String("c")) {
        x.skipCurrentElement();
        continue;
      }
      const auto a = x.attributes();
      int col = 0;
      int refRow = 0;
      // Only the column of the reference is used; the enclosing row element decides the row.
      // Without a usable reference the cell goes right after the previous one.
      colIndex = ParseCellRef(a.value(QLatin1String("r")), col, refRow) ? col : colIndex + 1;
      const QString type = a.value(QLatin1String("t")).toString();
      // A missing "s" reads as 0, the first format.
      const int xfIndex = a.value(QLatin1String("s")).toInt();
      const TXf& xf = (xfIndex >= 0 && xfIndex < xfs.size()) ? xfs[xfIndex] : defaultXf;
      QString v;
      TRichString inlineString;
      bool hasInline = false;
      // The children are read completely before the type is looked at, because a cell's value may
      // stand in "v" or in "is".
      while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("v")) {
          v = x.readElementText();
        } else if (x.name() == QLatin1String("is")) {
          inlineString = ReadRichString(x, pkg);
          hasInline = true;
        } else {
          x.skipCurrentElement();
        }
      }
      // Comes after the children have been consumed, so the reader is already at the cell's end
      // and can go on with the next.
      if (colIndex >= kMaxSheetColumns) continue;
      TCell cell;
      cell.Style = xf.style;
      // Points into the shared list or at inlineString, which both outlive its use below; the
      // shared text is not copied just to look at it.
      const TRichString* rich = nullptr;
      if (type == QLatin1String("s")) {
        bool okIndex = false;
        const int si = v.toInt(&okIndex);
        // An index that does not parse or lies outside the list leaves rich null and the cell
        // without text.
        if (okIndex && si >= 0 && si < shared.size()) rich = &shared[si];
      } else if (type == QLatin1String("inlineStr")) {
        if (hasInline) rich = &inlineString;
      } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        // "str" is the text result of a formula and "e" an error, whose code, such as "#N/A", is
        // kept as text.
        cell.Kind = type == QLatin1String("e") ? TCellKind::Error : TCellKind::Text;
        cell.Text = DecodeOoxmlEscapes(v);
      } else if (type == QLatin1String("b")) {
        cell.Kind = TCellKind::Boolean;
        cell.Value = (v.trimmed() == QLatin1String("1") || SameText(v.trimmed(), QStringLiteral("true"))) ? 1 : 0;
        cell.Text = FormatCellValue(cell.Value, cell.Kind, -1);
      } else if (type == QLatin1String("d")) {
        double serial = 0;
        if (IsoDateTimeToSerial(v, serial)) {
          // An ISO date cell takes its kind from the format only if that is a time or date-time;
          // any other format gives Date.
          cell.Kind = xf.kind == TCellKind::Time || xf.kind == TCellKind::DateTime ? xf.kind : TCellKind::Date;
          cell.Value = serial;
          cell.Text = FormatCellValue(serial, cell.Kind, -1, pkg.date1904);
        } else {
          cell.Kind = TCellKind::Text;
          cell.Text = v;
        }
      } else if (!v.isEmpty()) {
        double value = 0;
        if (TryStrToFloat(v, value)) {
          // A number in a text-formatted cell is still a number, so the Text kind is not taken
          // over from the format.
          cell.Kind = xf.kind == TCellKind::Text ? TCellKind::Number : xf.kind;
          cell.Value = value;
          cell.Text = FormatCellValue(value, cell.Kind, book.Styles[xf.style].Decimals, pkg.date1904);
        } else {
          cell.Kind = TCellKind::Text;
          cell.Text = v;
        }
      }
      if (rich) {
        // Shared and inline strings meet here; an empty one counts as no content.
        cell.Kind = rich->text.isEmpty() ? TCellKind::Empty : TCellKind::Text;
        cell.Text = rich->text;
        if (!rich->runs.isEmpty()) cell.Runs = ResolveRuns(*rich, xf.font);
      }
      // A shared string counts for every cell it fills.
      if (!budget.Add(colIndex >= row.size() ? colIndex + 1 - row.size() : 0, cell.Text.size())) return;
      while (row.size() < colIndex) row.append(filler);
      // At this point the row has at least colIndex cells. Equal means the cell goes at the end;
      // more means that the column came before, out of order or twice, and the later cell replaces
      // the earlier.
      if (row.size() == colIndex)
        row.append(cell);
      else
        row[colIndex] = cell;
    }
  }
}

}  // namespace

// Follows the package's relationships from the root to the workbook part and on to theme, styles,
// strings and sheets. Only the archive and the workbook part have to read; the others fall back to
// usual names and may be absent.
bool LoadXlsx(const QString& fileName, TWorkbook& book, QString* error) {
  book.Clear();
  TPackage pkg;
  if (!pkg.zip.Open(fileName, error)) return false;
  const auto rootRels = ReadRelationships(pkg, QStringLiteral("_rels/.rels"), QString());
  const QString workbookPart =
      FindRelationTarget(rootRels, QStringLiteral("/officeDocument"), QStringLiteral("xl/workbook.xml"));
  // The folder of the workbook part, against which its relationship targets are resolved; empty
  // when it lies at the root.
  const QString base = workbookPart.contains(QLatin1Char('/'))
                           ? workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')))
                           : QString();
  // A part's relationships lie in "_rels" beside it: "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels". Without a slash, lastIndexOf gives -1 and mid(0) keeps the whole
  // name.
  const QString relsPart = (base.isEmpty() ? QString() : base + QLatin1Char('/')) + QStringLiteral("_rels/") +
                           workbookPart.mid(workbookPart.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
  QByteArray bytes;
  if (!pkg.zip.ReadEntry(workbookPart, bytes, error)) return false;
  const auto rels = ReadRelationships(pkg, relsPart, base);
  ReadTheme(pkg, FindRelationTarget(rels, QStringLiteral("/theme"), base + QStringLiteral("/theme/theme1.xml")));
  struct SheetRef {
    QString name;
    QString part;
  };
  // Sheets are only listed during the parse and read later, when the date system, styles and
  // strings are known.
  QList<SheetRef> sheets;
  XlsxXml x(bytes);
  while (!x.atEnd()) {
    if (x.readNext() != XlsxXml::StartElement) continue;
    const auto a = x.attributes();
    if (x.name() == QLatin1String("workbookPr")) {
      const auto d = a.value(QLatin1String("date1904"));
      pkg.date1904 = d == QLatin1String("1") || d == QLatin1String("true");
    } else if (x.name() == QLatin1String("sheet")) {
      // Matches the local name "id", so the prefix bound to the relationships namespace does not
      // matter and "sheetId" is not taken for it.
      QString id;
      for (const auto& attr : a)
        if (attr.name() == QLatin1String("id")) id = attr.value().toString();
      const auto rel = rels.value(id);
      // Chart sheets and other kinds have a different type and are left out. An unknown id gives
      // an empty relationship, which fails the same test.
      if (rel.type.endsWith(QLatin1String("/worksheet")))
        sheets.append({a.value(QLatin1String("name")).toString(), rel.target});
    }
  }
  if (x.hasError()) {
    if (error) *error = QStringLiteral("Damaged workbook: ") + x.errorString();
    // Nothing has been added to the book yet, so it is still as Clear left it.
    return false;
  }
  const QList<TXf> xfs =
      ReadStyles(pkg, FindRelationTarget(rels, QStringLiteral("/styles"), base + QStringLiteral("/styles.xml")), book);
  const QList<TRichString> shared = ReadSharedStrings(
      pkg, FindRelationTarget(rels, QStringLiteral("/sharedStrings"), base + QStringLiteral("/sharedStrings.xml")));
  TWorkbookBudget budget;
  for (const SheetRef& ref : sheets) {
    if (budget.Refused()) break;
    TSheet sheet;
    sheet.Name = ref.name;
    ReadSheet(pkg, ref.part, xfs, shared, book, sheet, budget);
    book.Sheets.append(sheet);
  }
  // The part readers treat a failed ReadEntry as an absent part, so a refusal by the archive has
  // to be asked for here. It takes precedence over the cell budget's.
  const QString refusal = !pkg.zip.BudgetRefusal().isEmpty() ? pkg.zip.BudgetRefusal() : budget.Refusal();
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    book.Clear();
    return false;
  }
  return true;
}
