#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

// Built-in layouts: named sets of frames that LAYOUT=<name> gives a script,
// read from the program's data file "layouts.txt" (the user's copy in the
// data folder first). The file is line oriented:
//
//   ; a comment
//   [poker]
//   <TITLE> = 6%, 4%, 70%, 8%
//
// "[name]" starts a layout; each frame line under it gives a frame's name and
// its left, top, width and height, each a number in the deck's unit or a
// percentage of the card ("40%"), exactly as a frame line of a script.

struct TLayoutFrame {
  QString Name;  // upper case, without the angle brackets
  QString X, Y, Width, Height;
};

struct TLayout {
  QString Name;  // as the file writes it
  QList<TLayoutFrame> Frames;
};

class TLayoutTable {
 public:
  // The layouts of a file's text. Lines it cannot read are skipped and
  // described in Errors ("line N: ..."); past MaxLayouts layouts or
  // MaxLayoutFrames frames in one layout the rest is left out, with an error.
  static TLayoutTable Parse(const QString& text);
  // The layouts of a file; a file that is missing (an empty name), larger
  // than MaxLayoutFileBytes or unreadable gives no layouts and one error.
  static TLayoutTable Load(const QString& file);

  // The layout of that name (a-z case ignored); nullptr when there is none.
  const TLayout* Find(const QString& name) const;
  // The names in file order, joined by "/" as messages list choices.
  QString NameList() const;
  const QList<TLayout>& Layouts() const { return layouts_; }
  const QStringList& Errors() const { return errors_; }
  // The file Load read, for messages; empty for a parsed text.
  const QString& FileName() const { return file_; }

 private:
  QList<TLayout> layouts_;
  QStringList errors_;
  QString file_;
};

// The program's layouts, loaded from DataFile("layouts.txt") on first use.
const TLayoutTable& BuiltInLayouts();
// Puts a table in place of the file's (tests); nullptr puts the file's back.
void SetBuiltInLayouts(std::unique_ptr<TLayoutTable> table);

// The layouts reader's fuzz entry point: the bytes as a layouts file's text.
int FuzzLayouts(const uint8_t* data, size_t size);
