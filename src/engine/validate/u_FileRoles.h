#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <span>

#include "foundation/u_Const.h"

class TDeck;

// The one table of the files a script names for reading and for writing,
// derived from the vocabulary: every directive parameter and label function
// that names a file says what the deck does with it (the `file` column of
// src/resources/vocabulary/parameters.tsv, `file` and `written` of
// functions.tsv), so that no reader and no writer can be left out. Readers
// read the file; writers write it by one of a few naming rules, each the rule
// the writer follows itself. Before any card is drawn, NoteScriptReads notes
// the files the readers name (where the name is known without building a
// card) as files the run reads, so that every writer, asking OutputRefusal
// before it writes, refuses them ("<file> is the script or a file it reads:
// it is not overwritten") whatever line comes first. A name made by labels
// is noted by its reader when the card is drawn, and a writer's name made by
// labels or numbering is refused when it writes.
struct TFileRole {
  const char* Name;  // the directive, or the label function without "("
  int Item;          // 1-based parameter holding the file name; 0: every parameter
  bool Function;     // a label function, found anywhere in a line
  TFileUse Use;      // what the deck does with the file

  // A PDF the outputs stage reads after SAVEPDF and the other writers have
  // written theirs: the PDF of an earlier line's writer (WritesPdf) is the
  // deck's own work, read on purpose (SAVEPDF's cards merged with a cover).
  bool ReadsEarlierOutputs() const { return Use == FILE_USE_READ_AFTER_OUTPUTS; }
  // A writer that may replace a file; one that only creates a missing file
  // (DOWNLOAD, IMAGEENC) never does.
  bool Replaces() const { return Use > FILE_USE_CREATE; }
  // A writer of a PDF, which a later line may merge: only its file is left
  // out of the files a ReadsEarlierOutputs reader on a line below reads. Any
  // other writer naming that file (a log line, a store, a label's text)
  // would destroy the user's PDF, and is refused.
  bool WritesPdf() const { return Use == FILE_USE_WRITE_PDF || Use == FILE_USE_WRITE_SAVED_PDF; }
  // A directive whose files follow from a literal name, the line and the
  // run's switches (the output folder, the writer's own ending) is refused
  // by validation, before any card is drawn; one that numbers its files, or
  // a label function, when it writes.
  bool RefusedAtValidation() const { return Replaces() && !Function && Use != FILE_USE_WRITE_NUMBERED; }
};
std::span<const TFileRole> FileReaders();
std::span<const TFileRole> FileWriters();

// The files a writer's line writes for the name it gives (`params`: the
// line's parameters, from 1), by the writer's own rule; for PLYVANE, those
// of the copy of the program it runs (CopyOutputFiles).
QStringList WrittenFiles(const TFileRole& writer, const TDeck& deck, const QStringList& params, const QString& name);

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
