#include "ui/u_HelpPages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QRegularExpression>
#include <QResource>
#include <QTextDocument>
#include <algorithm>

#include "foundation/u_Const.h"
#include "foundation/u_DataFiles.h"
#include "foundation/u_StrCase.h"
#include "ui/u_HelpSearch.h"

// The compiled-in pages (docs/help/*.md as ":/help/<name>.md"); outside any
// namespace, as Qt's resource initialisers must be called.
static void InitHelpPageResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(help_pages);
    return true;
  }();
  Q_UNUSED(done);
}

namespace {

const QString kPictureScheme = QStringLiteral("help-picture");
const QString kPicturesRoot = QStringLiteral(":/help-pictures/");
// Pictures taller than this (in pixels) are shown scaled down to it.
constexpr int kPictureHeight = 320;

QString Escaped(const QString& text) {
  return text.toHtmlEscaped();
}

int KeywordRowOf(const QString& name) {
  const QString upper = UpperCase(name);
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (upper == QLatin1String(KeywordRow(row).Name)) return row;
  return 0;
}

int FunctionRowOf(const QString& name) {
  for (int row = 1; row <= FUNCTION_COUNT; ++row)
    if (SameText(name, QLatin1String(FunctionRow(row).Name))) return row;
  return 0;
}

// ---------------------------------------------------------------------------
// Pages made from the vocabulary tables, for keywords whose page is not written

QString DirectivePage(int row) {
  const TKeyword& k = KeywordRow(row);
  QString html = QStringLiteral("<h2>") + QLatin1String(k.Name) + QStringLiteral("</h2>");
  html += QStringLiteral("<p><b>Syntax:</b> <code>") + Escaped(KeywordSyntax(row)) + QStringLiteral("</code></p>");
  const int slots = KeywordSlotCount(row);
  if (slots > 0) {
    html += QStringLiteral(
        "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
        "<tr><th>#</th><th>Parameter</th><th>Default</th><th></th></tr>");
    for (int slot = 1; slot <= slots; ++slot) {
      const TParaDefault& p = ParaDefaultRow(k.Params[slot - 1]);
      QStringList defaults;
      for (int i = 0; i < p.Count && i < 4; ++i) defaults.append(VocabText(p.Defaults[i]));
      html += QStringLiteral("<tr><td>") + QString::number(FirstParamOfSlot(row, slot)) + QStringLiteral("</td><td>") +
              Escaped(SlotDescription(row, slot)) + QStringLiteral("</td><td>") +
              Escaped(defaults.join(QStringLiteral(", "))) + QStringLiteral("</td><td>") +
              (slot <= k.Mandatory ? QStringLiteral("required") : QStringLiteral("optional")) +
              QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
  }
  const QStringList flags = DirectiveFlagHelp(QLatin1String(k.Name));
  if (!flags.isEmpty()) {
    html += QStringLiteral("<p><b>Flags</b></p><ul>");
    for (const QString& f : flags) html += QStringLiteral("<li>") + Escaped(f) + QStringLiteral("</li>");
    html += QStringLiteral("</ul>");
  }
  return html;
}

// The body of a page made from the tables; empty when the name is no page.
// MACRO, END and the editor have no table: their pages are always written.
QString TablePage(const QString& pageName) {
  const QString upper = UpperCase(pageName);
  if (upper == QLatin1String("UNIT") || upper == QLatin1String("END")) return QString();  // pages "UNITX" and "ENDX"
  QString name = pageName;
  if (upper == QLatin1String("UNITX")) name.chop(1);
  if (const int row = KeywordRowOf(name)) return DirectivePage(row);
  if (const int row = FunctionRowOf(name)) {
    const TFunction& f = FunctionRow(row);
    return QStringLiteral("<h2>") + QLatin1String(f.Name) + QStringLiteral("</h2><p><b>Syntax:</b> <code>") +
           Escaped(VocabText(f.Syntax)) + QStringLiteral("</code></p>");
  }
  return QString();
}

// ---------------------------------------------------------------------------
// The library of pages: the written ones and those of the tables

struct THelpEntry {
  QString Name;      // as the file (or the keyword) spells it
  QString Title;     // what the index shows
  QString Markdown;  // empty for a page made from the tables
  QString Family;
  QString TableText;  // the plain text of a page made from the tables
};

struct THelpLibrary {
  QString PagesFolder;     // empty: the compiled-in pages
  QString PicturesFolder;  // empty: the shipped picture file
  bool Loaded = false;
  bool PicturesTried = false;
  QMap<QString, THelpEntry> Entries;  // by upper-case name
  QList<THelpSearchPage> Search;      // the pages as the search sees them
  QStringList SmallWords;             // words the search leaves out of a query
  QHash<QString, QStringList> Alike;  // the pages' words for a query's word
};

THelpLibrary& Library() {
  static THelpLibrary library;
  return library;
}

QString PagesFolder() {
  const THelpLibrary& lib = Library();
  if (!lib.PagesFolder.isEmpty()) return lib.PagesFolder;
  InitHelpPageResources();
  return QStringLiteral(":/help/");
}

void AddTablePage(THelpLibrary& lib, const QString& pageName, const QString& title) {
  const QString key = UpperCase(pageName);
  if (lib.Entries.contains(key)) return;
  THelpEntry e;
  e.Name = pageName;
  e.Title = title;
  QTextDocument doc;
  doc.setHtml(TablePage(pageName));
  e.TableText = doc.toPlainText();
  lib.Entries.insert(key, e);
}

// The designers' words and small words of the search, beside the pages'
// folder (docs/search-words.txt beside docs/help), or compiled in.
QString SearchWordsText(const THelpLibrary& lib) {
  QFile f(lib.PagesFolder.isEmpty() ? QStringLiteral(":/help-search/search-words.txt")
                                    : QDir(lib.PagesFolder).filePath(QStringLiteral("../search-words.txt")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void IndexForSearch(THelpLibrary& lib) {
  const THelpWordsTable table = ReadHelpWordsTable(SearchWordsText(lib));
  lib.SmallWords = table.SmallWords;
  lib.Alike = table.Alike;
  QStringList written;
  for (const THelpEntry& e : lib.Entries)
    if (!e.Markdown.isEmpty()) written << e.Name;
  const QHash<QString, QStringList> parts = HelpNameParts(written);
  lib.Search.clear();
  for (const THelpEntry& e : lib.Entries) {
    THelpSearchPage page{e.Name, e.Title, {}, {}};
    const QList<QPair<double, QString>> fields =
        e.Markdown.isEmpty() ? HelpSearchTableFields(e.Name, e.Title, e.TableText)
                             : HelpSearchFields(e.Name, e.Title, e.Markdown, parts.value(e.Name));
    for (const auto& [weight, text] : fields) page.Fields.append({weight, HelpSearchWords(text)});
    for (const auto& [phrase, place] : table.Phrases.value(e.Name))
      page.Phrases.append({HelpSearchWords(phrase), HelpPhraseWeight(place)});
    lib.Search << page;
  }
}

THelpLibrary& LoadedLibrary() {
  THelpLibrary& lib = Library();
  if (lib.Loaded) return lib;
  lib.Loaded = true;
  const QDir folder(PagesFolder());
  for (const QString& file : folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
    QFile f(folder.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) continue;
    THelpEntry e;
    e.Name = file.chopped(3);
    e.Markdown = QString::fromUtf8(f.readAll());
    const THelpPage page = ParseHelpPage(e.Markdown);
    e.Title = page.Title.isEmpty() ? e.Name : page.Title;
    e.Family = page.Family;
    lib.Entries.insert(UpperCase(e.Name), e);
  }
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString name = QLatin1String(KeywordRow(row).Name);
    AddTablePage(lib, HelpPageName(name), name);
  }
  for (int row = 1; row <= FUNCTION_COUNT; ++row) {
    const QString name = QLatin1String(FunctionRow(row).Name);
    AddTablePage(lib, name, name);
  }
  IndexForSearch(lib);
  return lib;
}

const THelpEntry* EntryOf(const QString& pageName) {
  const THelpLibrary& lib = LoadedLibrary();
  const auto it = lib.Entries.constFind(UpperCase(pageName));
  return it == lib.Entries.constEnd() ? nullptr : &*it;
}

// ---------------------------------------------------------------------------
// Markdown to the help window's HTML

// In a table cell "\|" is a pipe, inside code spans too (as GitHub reads
// tables); Qt's Markdown reader keeps the backslash of one in a code span.
QString PipesInCells(const QString& html) {
  static const QRegularExpression cell(QStringLiteral("<t([dh])[ >].*?</t\\1>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  QString out;
  qsizetype done = 0;
  for (auto it = cell.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(html).mid(done, m.capturedStart() - done);
    out += m.captured().replace(QLatin1String("\\|"), QLatin1String("|"));
    done = m.capturedEnd();
  }
  out += QStringView(html).mid(done);
  return out;
}

// The body of the HTML that Qt's Markdown reader makes of a piece of a page.
QString MarkdownHtml(const QString& markdown) {
  QTextDocument doc;
  doc.setMarkdown(markdown);
  const QString html = doc.toHtml();
  const qsizetype bodyTag = html.indexOf(QLatin1String("<body"));
  const qsizetype start = bodyTag < 0 ? -1 : html.indexOf(u'>', bodyTag);
  const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
  if (start < 0 || end < start) return QString();
  return PipesInCells(html.mid(start + 1, end - start - 1));
}

QString ExampleHtml(const QString& pageName, const THelpExample& example, const QPalette& palette) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"8\"><tr><td valign=\"top\" bgcolor=\"") +
                 palette.color(QPalette::AlternateBase).name() + QStringLiteral("\"><pre>") +
                 Escaped(example.Code) + QStringLiteral("</pre></td>");
  const QString pictureName = HelpPictureName(pageName, example.Number);
  // An example without a card picture may have the picture of its printed page.
  const QImage picture = HelpPicture(pictureName);
  if (!picture.isNull()) {
    const int height = std::min(picture.height(), kPictureHeight);
    const int width = picture.height() > 0 ? picture.width() * height / picture.height() : picture.width();
    html += QStringLiteral("<td valign=\"top\"><img src=\"") + kPictureScheme + u':' + pictureName +
            QStringLiteral("\" width=\"") + QString::number(width) + QStringLiteral("\" height=\"") +
            QString::number(height) + QStringLiteral("\"></td>");
  }
  html += QStringLiteral("</tr></table>");
  // What the example writes to the build log (a label function's result).
  const QString log = HelpExampleLog(pageName, example.Number);
  if (!log.isEmpty())
    html += QStringLiteral("<p>The build log shows:</p><table cellspacing=\"0\" cellpadding=\"8\"><tr><td bgcolor=\"") +
            palette.color(QPalette::AlternateBase).name() + QStringLiteral("\"><pre>") + Escaped(log) +
            QStringLiteral("</pre></td></tr></table>");
  return html;
}

QString RenderPage(const QString& pageName, const QString& markdown, const QPalette& palette) {
  const THelpPage page = ParseHelpPage(markdown);
  QString html;
  QString pending;  // Markdown not yet converted
  auto flush = [&] {
    if (!pending.trimmed().isEmpty()) html += MarkdownHtml(pending);
    pending.clear();
  };
  const QStringList lines = markdown.split(u'\n');
  int example = 0;
  bool familyShown = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.startsWith(QLatin1String("```"))) {
      // A fenced block runs to the next fence (or the end of the page).
      qsizetype close = i + 1;
      while (close < lines.size() && !lines[close].startsWith(QLatin1String("```"))) ++close;
      const QString info = line.mid(3).trimmed();
      const QString code = lines.mid(i + 1, close - i - 1).join(u'\n');
      flush();
      if ((info == QLatin1String("plyvane") || info == QLatin1String("plyvane-nopicture")) &&
          example < page.Examples.size()) {
        html += ExampleHtml(pageName, page.Examples[example++], palette);
      } else {
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"8\"><tr><td bgcolor=\"") +
                palette.color(QPalette::AlternateBase).name() + QStringLiteral("\"><pre>") + Escaped(code) +
                QStringLiteral("</pre></td></tr></table>");
      }
      i = close;
      continue;
    }
    if (!familyShown && line.startsWith(QLatin1String("Family:"))) {
      flush();
      familyShown = true;
      html += QStringLiteral("<p style=\"font-size:small; color:") +
              palette.color(QPalette::PlaceholderText).name() + QStringLiteral("\">") +
              Escaped(line.trimmed()) + QStringLiteral("</p>");
      continue;
    }
    pending += line + u'\n';
    // A parameter table says where the way its values are written is told.
    if (line.trimmed() == QLatin1String("## Parameters") && page.Family != QLatin1String("basics"))
      pending += QStringLiteral(
                     "\nHow ranges, sequences, labels, expressions, units and colours are written: see [Language "
                     "basics](") +
                 HelpBasicsPage() + QStringLiteral(".md).\n\n");
  }
  flush();
  return html;
}

const QRegularExpression& LinkPattern() {
  static const QRegularExpression pattern(QStringLiteral("\\]\\(([A-Za-z0-9_]+)\\.md\\)"));
  return pattern;
}

}  // namespace

// ---------------------------------------------------------------------------

QString THelpPage::Section(const QString& heading) const {
  const qsizetype at = Headings.indexOf(heading);
  return at < 0 ? QString() : Sections[at];
}

THelpPage ParseHelpPage(const QString& markdown) {
  THelpPage page;
  QString description;
  QString section;
  QString paragraph;  // the last prose paragraph, the intro of a block that follows it
  bool blankBefore = true;
  bool inFence = false;
  bool exampleFence = false;
  // After an example's block: its "Gives:" list may follow (kGivesNext: the
  // next prose line may open it; kGivesHead: "Gives:" read, the list may
  // start; kGivesList: in the list).
  enum { kNoGives, kGivesNext, kGivesHead, kGivesList } gives = kNoGives;
  THelpExample example;
  auto closeSection = [&] {
    if (!page.Headings.isEmpty()) page.Sections.append(section.trimmed());
    section.clear();
  };
  auto addExample = [&] {
    example.Number = int(page.Examples.size()) + 1;
    if (example.Code.endsWith(u'\n')) example.Code.chop(1);
    page.Examples.append(example);
  };
  for (const QString& raw : markdown.split(u'\n')) {
    const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
    if (line.startsWith(QLatin1String("```"))) {
      if (!inFence) {
        gives = kNoGives;
        const QString info = line.mid(3).trimmed();
        exampleFence = info == QLatin1String("plyvane") || info == QLatin1String("plyvane-nopicture");
        example = THelpExample();
        example.Picture = info == QLatin1String("plyvane");
        example.Intro = paragraph.trimmed();
        paragraph.clear();
      } else if (exampleFence) {
        addExample();
        gives = kGivesNext;
      }
      inFence = !inFence;
      section += line + u'\n';
      continue;
    }
    if (inFence) {
      if (exampleFence) example.Code += line + u'\n';
      section += line + u'\n';
      continue;
    }
    // The "Gives:" paragraph and its list belong to the example before them,
    // not to the prose that introduces the next one.
    if (gives != kNoGives && !line.trimmed().isEmpty()) {
      const QString text = line.trimmed();
      if (gives == kGivesNext && text == QLatin1String("Gives:")) {
        gives = kGivesHead;
      } else if (gives != kGivesNext && text.startsWith(QLatin1String("- "))) {
        page.Examples.last().Promises.append(text.mid(2).trimmed());
        gives = kGivesList;
      } else if (gives == kGivesList && line.startsWith(u' ')) {
        page.Examples.last().Promises.last() += u' ' + text;  // an item's continuation line
      } else {
        gives = kNoGives;
      }
      if (gives != kNoGives) {
        section += line + u'\n';
        continue;
      }
    }
    if (line.startsWith(QLatin1String("## "))) {
      closeSection();
      page.Headings.append(line.mid(3).trimmed());
      paragraph.clear();
      blankBefore = true;
      continue;
    }
    if (line.startsWith(QLatin1String("# ")) && page.Title.isEmpty() && page.Headings.isEmpty()) {
      page.Title = line.mid(2).trimmed();
      continue;
    }
    if (page.Headings.isEmpty() && page.Family.isEmpty() && line.startsWith(QLatin1String("Family:"))) {
      page.Family = line.mid(7).trimmed();
      continue;
    }
    (page.Headings.isEmpty() ? description : section) += line + u'\n';
    if (line.trimmed().isEmpty()) {
      blankBefore = true;
    } else {
      if (blankBefore) paragraph.clear();
      paragraph += line + u'\n';
      blankBefore = false;
    }
    for (auto it = LinkPattern().globalMatch(line); it.hasNext();) page.Links.append(it.next().captured(1));
  }
  // An unclosed block still counts: the check of the pages names it.
  if (inFence && exampleFence) addExample();
  closeSection();
  page.Description = description.trimmed();
  return page;
}

QStringList HelpFamilies() {
  return {QStringLiteral("basics"), QStringLiteral("deck"),    QStringLiteral("shapes"), QStringLiteral("text"),
          QStringLiteral("images"), QStringLiteral("colour"),  QStringLiteral("data"),   QStringLiteral("labels"),
          QStringLiteral("frames"), QStringLiteral("control"), QStringLiteral("output"), QStringLiteral("play-test"),
          QStringLiteral("editor")};
}

QString HelpBasicsPage() {
  return QStringLiteral("language");
}

QString HelpPageName(const QString& keyword) {
  const QString upper = UpperCase(keyword);
  if (upper == QLatin1String("UNIT") || upper == QLatin1String("END")) return upper + QLatin1Char('X');
  return keyword;
}

QStringList DirectiveFlagHelp(const QString& directive) {
  const int row = KeywordRowOf(directive);
  if (row == 0) return {};
  const QString help = VocabText(KeywordFlagsRow(row).FlagHelp);
  return help.isEmpty() ? QStringList() : help.split(QLatin1Char('|'));
}

bool HelpPageText(const QString& pageName, QString& html) {
  return HelpPageText(pageName, QGuiApplication::palette(), html);
}

bool HelpPageText(const QString& pageName, const QPalette& palette, QString& html) {
  const QString upper = UpperCase(pageName);
  if (upper == QLatin1String("UNIT") || upper == QLatin1String("END")) return false;  // pages "UNITX" and "ENDX"
  const THelpEntry* entry = EntryOf(pageName);
  if (!entry) return false;
  const QString body = entry->Markdown.isEmpty() ? TablePage(entry->Name) : RenderPage(entry->Name, entry->Markdown, palette);
  html = QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
  return true;
}

bool HelpPageMarkdown(const QString& pageName, QString& markdown) {
  const THelpEntry* entry = EntryOf(pageName);
  if (!entry || entry->Markdown.isEmpty()) return false;
  markdown = entry->Markdown;
  return true;
}

QString HelpPictureName(const QString& pageName, int exampleNumber) {
  return pageName + u'_' + QString::number(exampleNumber) + QStringLiteral(".png");
}

bool LoadHelpPictures(const QString& rccFile) {
  Library().PicturesTried = true;
  return !rccFile.isEmpty() && QResource::registerResource(rccFile);
}

namespace {

// Where a file drawn for the pages' examples is read: the pictures folder
// given, or the shipped picture file; empty for a name with a folder part,
// which would reach other resources.
QString HelpPictureFile(const QString& fileName) {
  THelpLibrary& lib = Library();
  if (!lib.PicturesFolder.isEmpty()) return QDir(lib.PicturesFolder).filePath(fileName);
  if (!lib.PicturesTried) LoadHelpPictures(ShippedDataFile(QStringLiteral("help-pictures.rcc")));
  return fileName.contains(u'/') ? QString() : kPicturesRoot + fileName;
}

}  // namespace

QImage HelpPicture(const QString& fileName) {
  const QString file = HelpPictureFile(fileName);
  return file.isEmpty() ? QImage() : QImage(file);
}

QString HelpExampleLog(const QString& pageName, int exampleNumber) {
  QFile file(HelpPictureFile(pageName + u'_' + QString::number(exampleNumber) + QStringLiteral(".txt")));
  // The drawing step keeps a dozen lines; the bound guards a stray file.
  constexpr qint64 kMaxLogBytes = 64 * 1024;
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(kMaxLogBytes)).trimmed() : QString();
}

QStringList HelpPageNames() {
  QStringList names;
  for (const THelpEntry& e : LoadedLibrary().Entries) names.append(e.Name);
  return names;
}

QString HelpPageFamily(const QString& pageName) {
  const THelpEntry* entry = EntryOf(pageName);
  return entry ? entry->Family : QString();
}

QString HelpPageTitle(const QString& pageName) {
  const THelpEntry* entry = EntryOf(pageName);
  return entry ? entry->Title : pageName;
}

QStringList SearchHelpPages(const QString& text) {
  const THelpLibrary& lib = LoadedLibrary();
  return RankHelpPages(lib.Search, text, lib.SmallWords, lib.Alike);
}

void SetHelpSources(const QString& pagesFolder, const QString& picturesFolder) {
  THelpLibrary& lib = Library();
  lib.PagesFolder = pagesFolder;
  lib.PicturesFolder = picturesFolder;
  lib.Loaded = false;
  lib.Entries.clear();
  lib.Search.clear();
}

QString HelpKeywordForLine(const QString& line) {
  const QString upper = line.trimmed().toUpper();
  qsizetype end = 0;
  while (end < upper.size() && (upper[end].isLetterOrNumber() || upper[end] == QLatin1Char('_'))) ++end;
  const QString word = upper.left(end);
  if (word == QLatin1String("MACRO") || word == QLatin1String("END")) return word;
  if (KeywordRowOf(word) != 0) return word;
  qsizetype best = -1;
  QString function;
  for (int row = 1; row <= FUNCTION_COUNT; ++row) {
    const QString name = QLatin1String(FunctionRow(row).Name);
    const qsizetype at = upper.indexOf(name + QLatin1Char('('));
    if (at >= 0 && (best < 0 || at < best)) {
      best = at;
      function = name;
    }
  }
  return best >= 0 ? function : QStringLiteral("editor");
}

QString HelpKeywordForLogLine(const QString& logLine, const QStringList& scriptLines) {
  static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d{1,9}): "));
  const QRegularExpressionMatch m = numbered.match(logLine);
  if (m.hasMatch()) {
    const int line = m.captured(1).toInt();
    if (line >= 1 && line <= scriptLines.size()) {
      const QString keyword = HelpKeywordForLine(scriptLines[line - 1]);
      if (keyword != QLatin1String("editor")) return keyword;
    }
  }
  const qsizetype open = logLine.indexOf(QLatin1Char('<'));
  return open >= 0 ? HelpKeywordForLine(logLine.mid(open + 1)) : QStringLiteral("editor");
}
