#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QImage;
class QPalette;

// The keyword help pages: one Markdown page per directive and function plus
// "MACRO", "ENDX" (the page of END), "UNITX" (the page of UNIT) and "editor",
// written in docs/help/ and compiled into the program. A keyword whose page
// is not written yet gets a page made from the vocabulary tables (syntax,
// parameters with their defaults, flag letters). Names are matched without
// regard to case.
//
// The pictures of the pages' examples are drawn by the program itself at
// build time and shipped as one resource file ("help-pictures.rcc" in the
// program's data folder); a page whose picture is missing shows none.

// One example of a page: a complete script in a fenced block whose info
// string is "plyvane" (its first card drawn as a picture beside the code) or
// "plyvane-nopicture" (the first page its cards are printed on drawn instead,
// when it has one). What the example gives may follow the block as a
// paragraph "Gives:" and a list, one promise an item, which the tests check
// against a build of the example:
//
//   Gives:
//
//   - 2 cards
//   - card 1 at 25%,50% is #C0392B
//   - the log shows `Card 1: Ember Fox costs 2`
struct THelpExample {
  QString Intro;  // the prose just before the block
  QString Code;
  bool Picture = true;
  int Number = 0;        // 1-based over the page's examples
  QStringList Promises;  // the items of its "Gives:" list, without the "- "
};

// A page split along the headings of the help page format.
struct THelpPage {
  QString Title;           // the "# " heading
  QString Family;          // the "Family:" line's value
  QString Description;     // the prose between the family line and the first "## " heading
  QStringList Headings;    // the "## " headings in order
  QStringList Sections;    // the text under each of them, same order
  QList<THelpExample> Examples;
  QStringList Links;       // the page names of "[text](NAME.md)" links, in order
  QString Section(const QString& heading) const;
};

// Splits a page's Markdown text.
THelpPage ParseHelpPage(const QString& markdown);

// The families of the help page format, in the order the index shows them.
QStringList HelpFamilies();
// The page that opens the language basics: first of its family in the
// index, and every parameter table links to it.
QString HelpBasicsPage();

// The page name of a keyword: "UNIT" and "END" have the pages "UNITX" and "ENDX".
QString HelpPageName(const QString& keyword);
// The page as HTML for the help window, coloured from the palette; false when
// there is no page of that name. Example pictures are "help-picture:" URLs
// (HelpPicture loads them).
bool HelpPageText(const QString& pageName, QString& html);
bool HelpPageText(const QString& pageName, const QPalette& palette, QString& html);
// The written page's Markdown; false when the page is not written.
bool HelpPageMarkdown(const QString& pageName, QString& markdown);
// The picture of a page's example ("RECTANGLE_1.png", the page's file name,
// "_" and the example's number); a null image when there is none.
QImage HelpPicture(const QString& fileName);
// The file name of an example's picture.
QString HelpPictureName(const QString& pageName, int exampleNumber);
// The lines an example's build wrote to the log, drawn with the pictures
// ("RANGEADD_1.txt"); empty when it wrote none.
QString HelpExampleLog(const QString& pageName, int exampleNumber);

// Every page: the written ones and those of the vocabulary's keywords, by name.
QStringList HelpPageNames();
// A page's family; "" for a page made from the tables.
QString HelpPageFamily(const QString& pageName);
// What the index shows for a page: its heading, or the keyword ("END" for "ENDX").
QString HelpPageTitle(const QString& pageName);
// The pages a search text finds, best first (u_HelpSearch.h says how they
// are ranked).
QStringList SearchHelpPages(const QString& text);

// Where pages and pictures come from: by default the compiled-in pages and
// the shipped picture file; tests name folders instead (empty: the default).
void SetHelpSources(const QString& pagesFolder, const QString& picturesFolder);
// Registers a picture resource file in place of the shipped one; false when
// it cannot be read.
bool LoadHelpPictures(const QString& rccFile);

// The flag letters of a directive as "letter) meaning" items; empty when it has none.
QStringList DirectiveFlagHelp(const QString& directive);
// The keyword F1 shows for a script line: its directive, "MACRO" or "END"
// for lines starting with those words, a function named on the line (the
// leftmost), else "editor".
QString HelpKeywordForLine(const QString& line);
// The keyword whose page F1 opens for a line of the build log: a message
// about a script line ("12: Invalid color <x>") names the line, and the
// keyword is that of the script's line 12; a message that quotes a directive
// or a function ("Wrong directive <COMMENT=...>") gives that one; "editor"
// otherwise.
QString HelpKeywordForLogLine(const QString& logLine, const QStringList& scriptLines);
