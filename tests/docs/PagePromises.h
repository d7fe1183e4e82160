#pragma once

#include <QString>
#include <QStringList>

// What a help page's example gives, as the "Gives:" list after its block
// states it (src/ui/u_HelpPages.h shows where the list stands), checked
// against a build of the example: the lines it logged, the card pictures
// "/CREATEPNG" wrote beside it, the pictures of its printed pages and the
// files it wrote. One promise an item, in one of these forms (a final "."
// is allowed):
//
//   3 cards                               the build writes 3 card pictures
//   card 2 at 25%,50% is #C0392B          the colour at that point of card 2,
//                                         in % of its width and height
//   card 2 at 25%,50% is not #FFFFFF
//   card 1 is 236x118 pixels
//   2 pages                               the cards are printed on 2 pages
//   page 1 at 10%,10% is #FFFFFF          as for a card, on a printed page
//   page 1 is 591x413 pixels
//   the log shows `Card 1: Ember Fox`     a line the build logged holds the text
//   the log does not show `Ember Fox`
//   the file `names.txt`                  the build wrote the file beside the script
//   the file `names.txt` holds `Tide Wisp`   ... and a line of it holds the text
//   no file `names.txt`
//   the deck is not built
//   exit status 3                         the program run on the example alone (in a
//                                         folder of its own) ends so
//
// Printed pages are drawn by a line the runner adds to the example
// (PromisePagesLine); they are drawn as the help window shows the pages of
// an example without a card picture.

struct TExampleBuild {
  QStringList Log;  // the lines the example's build logged
  QString Folder;   // the script's folder, where the build wrote its files
  QString Stem;     // the script's file name without ".voz"
  bool Built = false;
  int ExitStatus = -1;  // of a run of the example alone; -1 when there was none
};

// What the build gave where a promise states otherwise; empty when the
// promise holds. A promise in none of the forms says so.
QString BrokenPromise(const QString& promise, const TExampleBuild& build);

// Whether the promises speak of the cards: the example is then built with
// "/CREATEPNG", which writes them, else with "/EXEC".
bool PromisesCards(const QStringList& promises);
// Whether the promises speak of printed pages: the example is then built
// with PromisePagesLine() added at its end.
bool PromisesPages(const QStringList& promises);
QString PromisePagesLine();
// Whether a promise states an exit status: the example is then also run alone.
bool PromisesExitStatus(const QStringList& promises);
// Whether the line is one the promises say the log shows (an error line an
// example shows on purpose), or a line that says the deck was not built
// when they say so.
bool PromisedLogLine(const QStringList& promises, const QString& line);
