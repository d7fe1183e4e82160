#pragma once

#include <span>

class TDeck;

// The one table of the files a script names for reading and for writing.
// Every directive and label function that opens a file the script names is
// a row of FileReaders; every one that writes a file is a row of
// FileWriters. Before any card is drawn, NoteScriptReads notes the files the
// readers name (where the name is known without building a card) as files
// the run reads, so that every writer, asking OutputRefusal before it
// writes, refuses them ("<file> is the script or a file it reads: it is not
// overwritten") whatever line comes first. A name made by labels is noted by
// its reader when the card is drawn.
struct TFileRole {
  const char* Name;  // the directive, or the label function without "("
  int Item;          // 1-based parameter holding the file name; 0: every parameter
  bool Function;     // a label function, found anywhere in a line
  // A PDF the outputs stage reads after SAVEPDF and the other writers have
  // written theirs: the output of an earlier line is the deck's own work,
  // read on purpose (SAVEPDF's cards merged with a cover).
  bool ReadsEarlierOutputs = false;
};
std::span<const TFileRole> FileReaders();
std::span<const TFileRole> FileWriters();

// Notes the files the deck's lines name through a row of FileReaders (the
// deck's working folder resolving relative names), once validation has
// expanded its includes.
void NoteScriptReads(const TDeck& deck);
