#pragma once

#include <QString>
#include <QVector>

// Which card images a build copies into other cards after its card loop:
// COPYCARD, DUPLEX and FOLD lines and the linked-data copy map fill the plan
// in a quick pass before the first card is drawn. Slots are indexed by card
// number minus 1.
struct TCopyPlan {
  QVector<int> Source;     // the card whose image the slot's card receives; 0 none
  QVector<bool> Turned;    // the copy is turned by 180 degrees
  QVector<QString> Key;    // the copy cache key of the final source (memory store)
  QVector<int> Line;       // the working line (from 1) that planned the copy; 0 linked data

  // Sized to the card count, every slot cleared.
  void Reset(int cardCount);
  int Count() const { return int(Source.size()); }
  // Writes the slot when it exists; false when it does not.
  bool Set(int slot, int source, bool turned, int line = 0);
  // The card whose own drawing the card finally receives, following the
  // chain of sources. 0 for a card that is part of a circle of copies (it
  // keeps its own image); a chain leading into a circle ends at the first
  // card of the circle it meets.
  int FinalSource(int card) const;
  // The working lines that planned the copies of the circle `card` is part
  // of (FinalSource(card) is 0), in ascending order, each once.
  QVector<int> CircleLines(int card) const;
};

// Where the DUPLEX backs go on their sheets, carried from one DUPLEX line to
// the next.
struct TDuplexSheet {
  int Placed = 0;       // fronts placed on the current sheet, with a back or without
  bool Turned = false;  // the last sheet is full: its page of backs ends just before the next front
};

// The places of the duplex pages (columns x rows cards, each at least 1),
// counted from the first card DUPLEX adds (0): the page of fronts and after
// it the page of their backs, each back in its front's row, in the mirrored
// column. A front whose back is 0 keeps its place, and the place behind it
// stays blank, so that the backs of other lines stay behind their own fronts.
struct TDuplexPlaces {
  qint64 Front = 0;
  qint64 Back = 0;
};
// The places of the `n`-th front (from 0) of all the DUPLEX lines.
TDuplexPlaces DuplexPlaces(qint64 n, int columns, int rows);

// The fronts of one DUPLEX line, copies counted, and whether they have backs.
struct TDuplexLineCards {
  qint64 Fronts = 0;
  bool Backs = false;
};
// How many cards the DUPLEX lines add, in the order written: up to the last
// front or the last back placed, whichever comes later.
qint64 DuplexAddedCards(const QVector<TDuplexLineCards>& lines, int columns, int rows);

// An integer parameter of a copy line; a text that is not one counts as 0
// and, when `message` is still empty, sets it to
// line + ": integer value is not valid <" + text + ">".
int ParseIntParam(const QString& text, int lineNumber, QString& message);

// The card numbers of a copy range: "$" permutation applied, spans listed,
// every item read with ParseIntParam.
QVector<int> CopyRangeCards(const QString& range, int lineNumber, QString& message);

// COPYCARD: every card of the destination range, in the order of that
// range, receives the source card at the same position of the source range,
// cycling over the sources. The first message of the line is returned.
QString PlanCopyCard(int lineNumber, const QString& destinations, const QString& sources, bool turned,
                     TCopyPlan& plan);

// DUPLEX: each front card is appended after the current deck size
// (`position`) `copies` times, and its back card goes to the horizontally
// mirrored place of the following sheet (columns x rows cards), as
// DuplexPlaces lays them out. `added` receives the range of the line's
// places, from the page of backs of a sheet an earlier line filled (blank
// where its fronts have no back: printed all the same) to the last card
// written. Returns the first message.
QString PlanDuplex(int lineNumber, const QString& fronts, const QString& backs, TDuplexSheet& sheet,
                   QString& added, TCopyPlan& plan, int& position, int copies, int columns, int rows);

// FOLD: fronts on the first half of each sheet, each back at the mirrored
// place of the other half: across the horizontal fold the mirrored row
// (turned by 180 degrees), across the vertical fold the mirrored column.
// `row` and `column` are the fold counters (both start at 1). An odd row
// (column) count plans nothing and gives the fold's message.
QString PlanFold(bool horizontal, int lineNumber, const QString& fronts, const QString& backs, int& row, int& column,
                 QString& added, TCopyPlan& plan, int copies, int& position, int columns, int rows);
