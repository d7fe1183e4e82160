#include "platform/GdiFont.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Em heights beyond this are clamped: they are far larger than any card and
// would only make the glyph caches explode.
constexpr int MaxEmHeight = 16384;

// "DejaVu Sans [PfEd]" -> "DejaVu Sans": Qt names a family that two foundries
// offer with the foundry in brackets.
QString WithoutFoundry(const QString& family) {
  QString s = family.trimmed();
  if (s.endsWith(QLatin1Char(']'))) {
    const qsizetype open = s.lastIndexOf(QLatin1String(" ["));
    if (open > 0) s = s.left(open).trimmed();
  }
  return s;
}

// fontconfig's families, the program's own fonts through Qt, and fontconfig's
// alias rules.
class TSystemFontSource : public IGdiFontSource {
 public:
  QStringList Families() override {
    QStringList families;
    QSet<QString> seen;
    auto add = [&](const QString& f) {
      const QString name = WithoutFoundry(f);
      if (name.isEmpty() || seen.contains(UpperCase(name))) return;
      seen.insert(UpperCase(name));
      families << name;
    };
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (fonts) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* s = nullptr;
        // A font may carry its family name in several languages.
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &s) == FcResultMatch; ++k) {
          add(QString::fromUtf8(reinterpret_cast<const char*>(s)));
        }
      }
      FcFontSetDestroy(fonts);
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    // Font files the program loaded itself are known to Qt only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      for (const QString& f : QFontDatabase::families()) add(f);
    }
    return families;
  }

  QStringList MetricAliases(const QString& family) override {
    QStringList result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    // After substitution the pattern lists the family, then the families
    // bound to it strongly (the metric-compatible stand-ins), then the weak
    // generic fallbacks that every name receives.
    FcValue value;
    FcValueBinding binding;
    for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
      if (binding == FcValueBindingWeak) break;
      if (value.type != FcTypeString) continue;
      const QString alias = QString::fromUtf8(reinterpret_cast<const char*>(value.u.s));
      if (!SameText(alias, family) && !result.contains(alias)) result << alias;
    }
    FcPatternDestroy(pattern);
    return result;
  }
};

// What the current source said, kept until the source changes.
struct TFontState {
  QMutex mutex;
  std::unique_ptr<IGdiFontSource> source;
  bool familiesLoaded = false;
  QStringList families;
  QHash<QString, TFontResolution> resolutions;  // by upper-cased name
};

TFontState& State() {
  static TFontState state;
  return state;
}

IGdiFontSource& SourceLocked(TFontState& st) {
  if (!st.source) st.source = std::make_unique<TSystemFontSource>();
  return *st.source;
}

const QStringList& FamiliesLocked(TFontState& st) {
  if (!st.familiesLoaded) {
    st.families.clear();
    for (const QString& f : SourceLocked(st).Families()) {
      const QString name = WithoutFoundry(f);
      if (!name.isEmpty()) st.families << name;
    }
    std::sort(st.families.begin(), st.families.end(),
              [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    st.familiesLoaded = true;
  }
  return st.families;
}

// The installed spelling of a family, or an empty text.
QString FindInstalled(const QStringList& families, const QString& name) {
  for (const QString& f : families) {
    if (SameText(f, name)) return f;
  }
  return QString();
}

TFontResolution ResolveLocked(TFontState& st, const QString& rawName, int depth) {
  const QString name = WithoutFoundry(rawName);
  const QString key = UpperCase(name);
  auto cached = st.resolutions.constFind(key);
  if (cached != st.resolutions.constEnd()) return *cached;

  const QStringList& families = FamiliesLocked(st);
  TFontResolution r;
  if (!name.isEmpty()) {
    r.Family = FindInstalled(families, name);
    if (!r.Family.isEmpty()) {
      r.Installed = true;
    } else {
      for (const QString& alias : SourceLocked(st).MetricAliases(name)) {
        r.Family = FindInstalled(families, WithoutFoundry(alias));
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
    // Windows' font mapper falls back on it, else the first family there is.
    if (depth == 0) {
      const TFontResolution arial = ResolveLocked(st, QStringLiteral("Arial"), 1);
      if (arial.Installed) r.Family = arial.Family;
    }
    if (r.Family.isEmpty() && !families.isEmpty()) r.Family = families.first();
  }
  st.resolutions.insert(key, r);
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
  const QString key = font.family() + QLatin1Char('|') + QString::number(font.bold()) + QString::number(font.italic());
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
  Height = -MulDiv(points, GdiScreenPixelsPerInch, 72);
}

int GdiFont::Size() const {
  return -MulDiv(Height, 72, GdiScreenPixelsPerInch);
}

// ---- Installed families -----------------------------------------------------

QStringList TFixedGdiFontSource::MetricAliases(const QString& family) {
  for (const auto& entry : aliases_) {
    if (SameText(entry.first, family)) return entry.second;
  }
  return {};
}

void SetGdiFontSource(std::unique_ptr<IGdiFontSource> source) {
  TFontState& st = State();
  QMutexLocker lock(&st.mutex);
  st.source = std::move(source);
  st.familiesLoaded = false;
  st.resolutions.clear();
}

void GdiFontsChanged() {
  TFontState& st = State();
  QMutexLocker lock(&st.mutex);
  st.familiesLoaded = false;
  st.resolutions.clear();
}

TFontResolution ResolveFontFamily(const QString& name) {
  TFontState& st = State();
  QMutexLocker lock(&st.mutex);
  return ResolveLocked(st, name, 0);
}

QStringList InstalledFontFamilies() {
  TFontState& st = State();
  QMutexLocker lock(&st.mutex);
  return FamiliesLocked(st);
}

// ---- GdiFontMetrics -----------------------------------------------------------

GdiFontMetrics::GdiFontMetrics(const GdiFont& font) : logical_(font) {
  resolution_ = ResolveFontFamily(font.Name);
  font_ = QFont(resolution_.Family.isEmpty() ? font.Name : resolution_.Family);
  font_.setBold(font.Bold);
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
