#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The installed font families as the font checks see them. Scripts name
// Windows families ("Arial", "Times New Roman"); on Linux such a name counts
// as installed when fontconfig maps it to a metric-compatible family that is
// installed (Arial -> Liberation Sans), since text set in it keeps its metrics.
class IFontCatalog {
 public:
  virtual ~IFontCatalog() = default;
  // Family names of the installed fonts, without foundry suffixes.
  virtual QStringList Families() = 0;
  // The families that stand in for `family` with the same metrics, not
  // counting `family` itself; empty when there are none. For a generic name
  // (IsGenericFontFamily) the family that stands for it.
  virtual QStringList MetricAliases(const QString& family) = 0;
};

// A catalog with a fixed list, for tests and for callers that know their fonts.
class TFixedFontCatalog : public IFontCatalog {
 public:
  TFixedFontCatalog(QStringList families, QHash<QString, QStringList> aliases = {})
      : families_(std::move(families)), aliases_(std::move(aliases)) {}
  QStringList Families() override { return families_; }
  QStringList MetricAliases(const QString& family) override;

 private:
  QStringList families_;
  QHash<QString, QStringList> aliases_;  // keys compared without regard to a-z case
};

// The catalog in use: the system's (fontconfig's fonts and those the program
// loaded itself) unless another was installed.
IFontCatalog& FontCatalog();
// Installs a catalog; nullptr puts the system's back.
void SetFontCatalog(std::unique_ptr<IFontCatalog> catalog);
// The system catalog caches the family list; call after loading or
// unloading font files.
void FontCatalogChanged();

// "DejaVu Sans [PfEd]" -> "DejaVu Sans": Qt names a family offered by two
// foundries with the foundry in brackets.
QString StripFoundry(const QString& family);

// "Sans", "Serif" and "Monospace" (a-z case ignored): fontconfig's generic
// families. Unless a family of that very name is installed, such a name
// stands for the family fontconfig matches it with, which the system
// catalog gives as its alias.
bool IsGenericFontFamily(const QString& family);

// The installed family fontconfig draws in place of `family`: its best
// match with the default substitutions, as any program asking for the name
// gets. Empty when fontconfig matches nothing.
QString ClosestInstalledFamily(const QString& family);

// True when the family, or one of its metric-compatible aliases, is installed
// (names compared without regard to a-z case, foundry suffixes ignored).
bool IsFamilyInstalled(const QString& family);

// A family list with fallbacks, "Cinzel; Georgia; serif": the text holds ";".
bool IsFontFamilyList(const QString& text);
// The items of a family list, trimmed, in order; CSS's generic names
// "serif", "sans-serif" and "monospace" become "Serif", "Sans" and
// "Monospace". An empty item stays empty (the check refuses it).
QStringList FontFamilyListItems(const QString& text);
// The first item of the list that `map` turns into an installed family,
// mapped; empty when none is installed.
QString FirstInstalledFamily(const QString& list, const std::function<QString(const QString&)>& map);
// A FONT line whose family is such a list: FONT is the keyword, its first
// parameter (unquoted) holds the ";" and no later parameter holds one. The
// ";" of other lines keep their meaning (groups of parameters picked per
// card); FONT's first parameter never was one of those groups.
// FONTRANGE and HTMLFONT take such a list as their second parameter, a
// FONTRANGE list holding names only (no number, label or "|" sequence).
bool IsFontFamilyListLine(const QString& keyword, const QString& params);
// The family a list draws with: its first installed family, or its first
// family (mapped) when none is installed.
QString ListedFamily(const QString& list, const std::function<QString(const QString&)>& map);
