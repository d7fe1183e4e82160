#include "platform/GdiFont.h"

#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "foundation/u_FontCatalog.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Em heights beyond this are clamped: they are far larger than any card and
// would only make the glyph caches explode.
constexpr int MaxEmHeight = 16384;

// The installed spelling of a family, or an empty text.
QString FindInstalled(const QStringList& families, const QString& name) {
  for (const QString& f : families) {
    if (SameText(StripFoundry(f), name)) return StripFoundry(f);
  }
  return QString();
}

TFontResolution Resolve(IFontCatalog& catalog, const QStringList& families, const QString& rawName, bool fallBack) {
  const QString name = StripFoundry(rawName);
  TFontResolution r;
  if (!name.isEmpty()) {
    r.Family = FindInstalled(families, name);
    if (!r.Family.isEmpty()) {
      r.Installed = true;
    } else {
      for (const QString& alias : catalog.MetricAliases(name)) {
        r.Family = FindInstalled(families, StripFoundry(alias));
        if (!r.Family.isEmpty()) {
          r.Installed = true;
          r.ViaAlias = true;
          break;
        }
      }
    }
  }
  if (!r.Installed) {
    // Text still has to be drawn in something: what "Arial" leads to, as
    // Windows' font mapper falls back on it, else the first family by name.
    if (fallBack) {
      const TFontResolution arial = Resolve(catalog, families, QStringLiteral("Arial"), false);
      if (arial.Installed) r.Family = arial.Family;
    }
    if (!r.Family.isEmpty()) return r;
    for (const QString& f : families) {
      const QString name = StripFoundry(f);
      if (!name.isEmpty() && (r.Family.isEmpty() || CompareText(name, r.Family) < 0)) r.Family = name;
    }
  }
  return r;
}

// The family's Windows ascent and descent in em units, as GDI sizes text by
// them: OS/2 usWinAscent/usWinDescent, else hhea, else Qt's own figures.
struct TUnitMetrics {
  double ascent = 0.9;
  double descent = 0.2;
};

// Big-endian fields of a font table; the caller has checked the size.
int TableU16(const QByteArray& table, int offset) {
  return (int(quint8(table.at(offset))) << 8) | int(quint8(table.at(offset + 1)));
}
int TableS16(const QByteArray& table, int offset) {
  return int(qint16(quint16(TableU16(table, offset))));
}

TUnitMetrics ReadUnitMetrics(const QFont& font) {
  TUnitMetrics m;
  QFont probe(font);
  probe.setPixelSize(256);
  const QRawFont raw = QRawFont::fromFont(probe);
  const double upem = raw.isValid() ? raw.unitsPerEm() : 0.0;
  if (upem > 0) {
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 78) {
      const int winAscent = TableU16(os2, 74);
      const int winDescent = TableU16(os2, 76);
      if (winAscent + winDescent > 0) {
        m.ascent = winAscent / upem;
        m.descent = winDescent / upem;
        return m;
      }
    }
    const QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() >= 8) {
      const int asc = TableS16(hhea, 4);
      const int desc = -TableS16(hhea, 6);
      if (asc + desc > 0) {
        m.ascent = asc / upem;
        m.descent = desc / upem;
        return m;
      }
    }
  }
  const QFontMetricsF fm(probe);
  if (fm.ascent() + fm.descent() > 0) {
    m.ascent = fm.ascent() / 256.0;
    m.descent = fm.descent() / 256.0;
  }
  return m;
}

TUnitMetrics UnitMetrics(const QFont& font) {
  static QMutex mutex;
  static QHash<QString, TUnitMetrics> cache;
  const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) + QString::number(font.italic());
  {
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
  }
  const TUnitMetrics m = ReadUnitMetrics(font);
  QMutexLocker lock(&mutex);
  if (cache.size() > 512) cache.clear();
  cache.insert(key, m);
  return m;
}

// GDI turns scaled metrics into whole pixels by rounding halves up.
int ScaleToPixels(double units, int em) {
  return int(std::floor(units * em + 0.5));
}

// Text as one line of GDI output measures it: line breaks take no room and a
// tab is as wide as a blank.
QString OneLine(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar ch : text) {
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) continue;
    s += (ch == QLatin1Char('\t')) ? QLatin1Char(' ') : ch;
  }
  return s;
}

QString FromCode(char32_t code) {
  return QString::fromUcs4(&code, 1);
}

}  // namespace

// ---- GdiFont ----------------------------------------------------------------

void GdiFont::SetSize(int points) {
  // A height of 0 would be the default 12-point height: a size that rounds
  // to 0 points draws at the smallest height instead of a large one.
  Height = points == 0 ? -1 : -MulDiv(points, GdiScreenPixelsPerInch, 72);
}

int GdiFont::Size() const {
  return -MulDiv(Height, 72, GdiScreenPixelsPerInch);
}

// ---- Installed families -----------------------------------------------------

TFontResolution ResolveFontFamily(const QString& name) {
  IFontCatalog& catalog = FontCatalog();
  return Resolve(catalog, catalog.Families(), name, true);
}

QStringList InstalledFontFamilies() {
  QStringList families;
  for (const QString& f : FontCatalog().Families()) {
    const QString name = StripFoundry(f);
    if (!name.isEmpty() && FindInstalled(families, name).isEmpty()) families << name;
  }
  std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  return families;
}

// ---- GdiFontMetrics -----------------------------------------------------------

GdiFontMetrics::GdiFontMetrics(const GdiFont& font) : logical_(font) {
  resolution_ = ResolveFontFamily(font.Name);
  font_ = QFont(resolution_.Family.isEmpty() ? font.Name : resolution_.Family);
  font_.setBold(font.Bold);
  if (font.Weight > 0) font_.setWeight(QFont::Weight(std::clamp(font.Weight, 1, 1000)));
  font_.setItalic(font.Italic);
  font_.setUnderline(font.Underline);
  font_.setStrikeOut(font.StrikeOut);
  font_.setKerning(false);
  const TUnitMetrics unit = UnitMetrics(font_);

  qint64 em = 16;
  if (font.Height < 0) {
    em = -qint64(font.Height);
  } else if (font.Height > 0) {
    // A cell height: the em is the part of it the family gives the em square.
    em = Round64(font.Height / (unit.ascent + unit.descent));
  }
  em_ = int(std::clamp<qint64>(em, 1, MaxEmHeight));
  font_.setPixelSize(em_);
  ascent_ = ScaleToPixels(unit.ascent, em_);
  descent_ = ScaleToPixels(unit.descent, em_);
  if (ascent_ + descent_ < 1) ascent_ = 1;
}

QFont GdiFontMetrics::Font(bool antialias) const {
  QFont f(font_);
  f.setStyleStrategy(antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                               : QFont::NoAntialias);
  return f;
}

int GdiFontMetrics::TextWidth(const QString& text) const {
  if (text.isEmpty()) return 0;
  return QFontMetrics(font_).horizontalAdvance(OneLine(text));
}

int GdiFontMetrics::CharWidth(char32_t code) const {
  if (code < 32) code = U' ';
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return QFontMetrics(font_).horizontalAdvance(FromCode(code));
}

bool GdiFontMetrics::CharABC(char32_t code, int& a, int& b, int& c) const {
  const int advance = CharWidth(code);
  a = 0;
  b = advance;
  c = 0;
  if (code < 32 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  const QFontMetrics fm(font_);
  const QChar ch(char16_t(code & 0xFFFF));
  if (!fm.inFont(ch)) return false;
  a = fm.leftBearing(ch);
  c = fm.rightBearing(ch);
  b = advance - a - c;
  return true;
}
