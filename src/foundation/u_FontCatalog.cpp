/*
 * Answers whether a font family name counts as installed and picks a usable family from a ";"
 * list. Questions go through FontCatalog(), which gives the catalog set by SetFontCatalog or,
 * failing that, a single system one that asks fontconfig and Qt. The system catalog lists the
 * families on first use and remembers alias answers until FontCatalogChanged drops both.
 * IsFamilyInstalled tries the name itself before its aliases, and the list functions build on it
 * after passing items through the caller's `map`.
 */
#include "u_FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QGuiApplication>

#include "u_StrCase.h"

namespace {

// fontconfig's families, the program's own fonts through Qt when a GUI
// application runs, and fontconfig's alias rules.
class TSystemFontCatalog : public IFontCatalog {
 public:
  // The first call, and the first after Invalidate, pays for the listing; later ones return the
  // cached list.
  QStringList Families() override {
    if (!loaded_) Load();
    return families_;
  }

  QStringList MetricAliases(const QString& family) override {
    // fontconfig's substitution costs a fraction of a millisecond and every
    // text drawn asks again; its rules do not change while the program runs.
    const QString key = UpperCase(family);
    // Upper-casing the key lets "arial" and "Arial" share one entry.
    auto known = aliases_.constFind(key);
    if (known != aliases_.constEnd()) return *known;
    const QStringList result = QueryMetricAliases(family);
    // An empty answer is stored too, so a family without aliases is asked for only once.
    aliases_.insert(key, result);
    return result;
  }

  // The old names stay in families_ until Load clears them; the flag alone makes them stale. The
  // aliases go as well, since the match for a generic name depends on which fonts are installed.
  void Invalidate() {
    loaded_ = false;
    aliases_.clear();
  }

 private:
  // A pattern asking for the family, with fontconfig's substitution rules
  // applied; nullptr when it cannot be made. The caller destroys it.
  static FcPattern* SubstitutedPattern(const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    const QByteArray name = family.toUtf8();
    // fontconfig copies the string, so `name` may go out of scope when this returns.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    return pattern;
  }

  static QStringList QueryMetricAliases(const QString& family) {
    if (IsGenericFontFamily(family)) return QueryGenericFamily(family);
    QStringList result;
    FcPattern* pattern = SubstitutedPattern(family);
    if (!pattern) return result;
    // The substituted pattern lists the family, then the families bound to
    // it strongly (the metric-compatible ones), then weak generic fallbacks
    // that every name gets.
    FcValue value;
    FcValueBinding binding;
    // Index 0 holds the requested family itself, so the walk starts at 1. The first weak binding
    // ends it, because the generic fallbacks from there on do not share the family's metrics.
    for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
      if (binding == FcValueBindingWeak) break;
      if (value.type != FcTypeString) continue;
      // The string belongs to the pattern, so it is copied into a QString before FcPatternDestroy
      // frees it.
      const QString alias = QString::fromUtf8(reinterpret_cast<const char*>(value.u.s));
      if (!SameText(alias, family) && !result.contains(alias)) result << alias;
    }
    FcPatternDestroy(pattern);
    return result;
  }

 public:
  // A generic name stands for the family fontconfig picks for it: its best
  // match, as any program asking fontconfig for "Sans" gets.
  static QStringList QueryGenericFamily(const QString& family) {
    QStringList result;
    FcPattern* pattern = SubstitutedPattern(family);
    if (!pattern) return result;
    // FcFontMatch expects both substitutions to have run: the configured rules first, then these
    // defaults for properties the pattern leaves open.
    FcDefaultSubstitute(pattern);
    FcResult matched = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &matched);
    FcChar8* s = nullptr;
    // `s` points into `font`, so the text is copied before the font pattern is destroyed.
    if (font && FcPatternGetString(font, FC_FAMILY, 0, &s) == FcResultMatch)
      result << QString::fromUtf8(reinterpret_cast<const char*>(s));
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    return result;
  }

 private:
  // fontconfig's names go in before Qt's, so a family known to both keeps fontconfig's spelling.
  void Load() {
    families_.clear();
    QSet<QString> seen;
    // Drops foundry suffixes and repeats regardless of case: once "DejaVu Sans" is in, "DejaVu
    // Sans [PfEd]" adds nothing.
    auto add = [&](const QString& f) {
      const QString name = StripFoundry(f);
      if (name.isEmpty() || seen.contains(UpperCase(name))) return;
      seen.insert(UpperCase(name));
      families_ << name;
    };
    // An empty pattern matches every font, and the object set limits the answer to family names.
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
    // Fonts the program loaded from its own folder are known to Qt only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      for (const QString& f : QFontDatabase::families()) add(f);
    }
    // Set even when nothing was found, so a list made too early, say before the GUI application
    // exists, stays as it is until Invalidate.
    loaded_ = true;
  }

  bool loaded_ = false;
  // Stripped names, no two equal when upper-cased; current only while loaded_ is true.
  QStringList families_;
  QHash<QString, QStringList> aliases_;  // by upper-cased family
};

TSystemFontCatalog& SystemCatalog() {
  static TSystemFontCatalog catalog;
  return catalog;
}

// Holds null until SetFontCatalog fills it; null means the system catalog is in use.
std::unique_ptr<IFontCatalog>& InstalledCatalog() {
  static std::unique_ptr<IFontCatalog> catalog;
  return catalog;
}

// Strips the suffix from the list's entries but not from `name`, which is compared as given.
bool ContainsFamily(const QStringList& families, const QString& name) {
  for (const QString& f : families) {
    if (SameText(StripFoundry(f), name)) return true;
  }
  return false;
}

}  // namespace

// Scans instead of looking up, because the hash keeps its keys in the case they were given.
QStringList TFixedFontCatalog::MetricAliases(const QString& family) {
  for (auto it = aliases_.cbegin(); it != aliases_.cend(); ++it) {
    if (SameText(it.key(), family)) return it.value();
  }
  return {};
}

IFontCatalog& FontCatalog() {
  if (InstalledCatalog()) return *InstalledCatalog();
  return SystemCatalog();
}

// The previous catalog is destroyed here, so a reference obtained earlier from FontCatalog() must
// not be kept across this call.
void SetFontCatalog(std::unique_ptr<IFontCatalog> catalog) {
  InstalledCatalog() = std::move(catalog);
}

// Acts on the system catalog even while another is installed, so its cache is fresh when it comes
// back into use.
void FontCatalogChanged() {
  SystemCatalog().Invalidate();
}

QString StripFoundry(const QString& family) {
  QString s = family.trimmed();
  if (s.endsWith(QLatin1Char(']'))) {
    // For "DejaVu Sans [PfEd]" the " [" is found at 11 and the first 11 characters remain. A name
    // that is nothing but "[X]" has no " [" and stays whole.
    const qsizetype open = s.lastIndexOf(QLatin1String(" ["));
    if (open > 0) s = s.left(open).trimmed();
  }
  return s;
}

bool IsGenericFontFamily(const QString& family) {
  const QString name = family.trimmed();
  return SameText(name, QLatin1String("Sans")) || SameText(name, QLatin1String("Serif")) ||
         SameText(name, QLatin1String("Monospace"));
}

// Asks fontconfig directly, bypassing both the installed catalog and the alias cache.
QString ClosestInstalledFamily(const QString& family) {
  const QStringList match = TSystemFontCatalog::QueryGenericFamily(family);
  return match.isEmpty() ? QString() : match.first();
}

bool IsFamilyInstalled(const QString& family) {
  const QString name = StripFoundry(family);
  if (name.isEmpty()) return false;
  IFontCatalog& catalog = FontCatalog();
  const QStringList families = catalog.Families();
  if (ContainsFamily(families, name)) return true;
  // With only Liberation Sans present, "Arial" fails the direct test and passes here through its
  // alias.
  for (const QString& alias : catalog.MetricAliases(name)) {
    if (ContainsFamily(families, alias)) return true;
  }
  return false;
}

bool IsFontFamilyList(const QString& text) {
  return text.contains(QLatin1Char(';'));
}

QStringList FontFamilyListItems(const QString& text) {
  QStringList items;
  // split keeps empty parts, so "Arial;" gives two items, the second empty.
  for (const QString& part : text.split(QLatin1Char(';'))) {
    const QString item = part.trimmed();
    if (SameText(item, QLatin1String("serif")))
      items.append(QStringLiteral("Serif"));
    else if (SameText(item, QLatin1String("sans-serif")))
      items.append(QStringLiteral("Sans"));
    else if (SameText(item, QLatin1String("monospace")))
      items.append(QStringLiteral("Monospace"));
    else
      items.append(item);
  }
  return items;
}

QString FirstInstalledFamily(const QString& list, const std::function<QString(const QString&)>& map) {
  for (const QString& item : FontFamilyListItems(list)) {
    if (item.isEmpty()) continue;
    // The installed test runs on the mapped name, and that name is returned, not the item as
    // written.
    const QString family = map(item);
    if (IsFamilyInstalled(family)) return family;
  }
  return QString();
}

bool IsFontFamilyListLine(const QString& keyword, const QString& params) {
  const QString key = keyword.trimmed();
  const bool font = SameText(key, QLatin1String("FONT"));
  if (!font && !SameText(key, QLatin1String("FONTRANGE")) && !SameText(key, QLatin1String("HTMLFONT"))) return false;
  const QStringList parts = params.split(QLatin1Char(','));
  // Index of the family parameter: first for FONT, second for FONTRANGE and HTMLFONT.
  const qsizetype at = font ? 0 : 1;
  if (parts.size() <= at) return false;
  const QString& family = parts[at];
  if (!family.contains(QLatin1Char(';')) || family.contains(QLatin1Char('"'))) return false;
  for (qsizetype i = 0; i < parts.size(); ++i)
    if (i != at && parts[i].contains(QLatin1Char(';'))) return false;
  if (font) return true;
  // FONTRANGE's ";" may join a font and its size into a group picked per
  // card ("Arial;12|Serif;14"): a list holds names only.
  for (const QString& item : family.split(QLatin1Char(';'))) {
    bool number = false;
    item.trimmed().toDouble(&number);
    // In "Arial;12|Serif;14" the items are "Arial", "12|Serif" and "14"; the second already fails
    // on its "|". HTMLFONT lists pass through the same test.
    if (number || item.trimmed().isEmpty() || item.contains(QLatin1Char('{')) || item.contains(QLatin1Char('[')) ||
        item.contains(QLatin1Char('|')))
      return false;
  }
  return true;
}

QString ListedFamily(const QString& list, const std::function<QString(const QString&)>& map) {
  const QString installed = FirstInstalledFamily(list, map);
  return installed.isEmpty() ? map(FontFamilyListItems(list).value(0)) : installed;
}
