#pragma once

#include <QList>
#include <QString>
#include <span>

class TDeck;

// The one table of the files a script names for reading and for writing.
// Every directive parameter and label function that names a file the deck
// reads is a row of FileReaders, derived from the vocabulary (the `file`
// column of src/resources/vocabulary/parameters.tsv and functions.tsv);
// every directive and function that writes a file is a row of FileWriters. Before any card is drawn, NoteScriptReads notes the files the
// readers name (where the name is known without building a card) as files
// the run reads, so that every writer, asking OutputRefusal before it
// writes, refuses them ("<file> is the script or a file it reads: it is not
// overwritten") whatever line comes first. A name made by labels is noted by
// its reader when the card is drawn, and a writer's name made by labels or
// numbering is refused when it writes.
struct TFileRole {
  const char* Name;  // the directive, or the label function without "("
  int Item;          // 1-based parameter holding the file name; 0: every parameter
  bool Function;     // a label function, found anywhere in a line
  // A PDF the outputs stage reads after SAVEPDF and the other writers have
  // written theirs: the PDF of an earlier line's writer (WritesPdf) is the
  // deck's own work, read on purpose (SAVEPDF's cards merged with a cover).
  bool ReadsEarlierOutputs = false;
  // A writer whose file follows from a literal name and the run's switches
  // (the output folder, the writer's own ending) is refused by validation,
  // before any card is drawn; one that numbers its files, or a label
  // function, when it writes.
  bool RefusedAtValidation = false;
  // The file such a writer writes for a literal name, by the rule the writer
  // follows itself; none: the name from the deck's folder.
  QString (*WrittenFile)(const TDeck& deck, const QString& name) = nullptr;
  // A writer of a PDF, which a later line may merge: only its file is left
  // out of the files a ReadsEarlierOutputs reader on a line below reads. Any
  // other writer naming that file (a log line, a store, a label's text)
  // would destroy the user's PDF, and is refused.
  bool WritesPdf = false;
};
std::span<const TFileRole> FileReaders();
std::span<const TFileRole> FileWriters();

// A writer's line whose file is one the run reads, and why it is refused.
struct TWriteRefusal {
  int Line;  // the deck's working line
  QString Message;
};

// Notes the files the deck's lines name through a row of FileReaders (the
// deck's working folder resolving relative names), once validation has
// expanded its includes; returns the lines of writers refused at validation
// whose literal name is a file the run reads.
QList<TWriteRefusal> NoteScriptReads(const TDeck& deck);
