#pragma once

#include <QString>
#include <functional>

// Numbered copies of one object of a Tabletop Simulator save file (a JSON
// text). The object is the one whose image name occurs first in the file: a
// tile or token holds the name two object levels deep (its custom image
// entry), a card three (an entry of its custom deck). Copies for the numbers
// after the current one up to the maximum follow the object in its list, with
// the number inside their image names replaced.
//
// The file is read as JSON text: braces and quotes inside strings are not
// taken for structure, a file that is not valid JSON is refused, and the
// result is checked to parse before it replaces the file (through a
// temporary file renamed over it).

enum class TTtsObjectKind { TileToken = 0, Card = 1 };

struct TTtsRequest {
  QString SaveFile;
  QString ImageNames;  // one name or several separated by "|"; the first locates the object
  int Current = 0;
  int Maximum = 0;
  bool RandomPosition = true;
  TTtsObjectKind Kind = TTtsObjectKind::TileToken;
};

struct TTtsResult {
  int Added = 0;         // copies added
  bool Written = false;  // the file was replaced
  QString Error;         // why nothing was written, empty when the name was simply not found
};

// A random table coordinate in [-15, 15), "." as decimal point.
using TTtsRandom = std::function<double()>;
QString RandomTablePosition(const TTtsRandom& random);

// The save file's text with the copies added (CR LF line ends), or an error.
TTtsResult BuildTTSObjectText(const QString& text, const TTtsRequest& request, const TTtsRandom& random,
                              QString& output);
// Reads the file, adds the copies and replaces the file.
TTtsResult BuildTTSObjectFile(const TTtsRequest& request, const TTtsRandom& random);

// Settings of the dialog: "mod_TTS.ini" in the data folder, section "main".
struct TTtsSettings {
  QString SaveFile, ImageFile, Current, Maximum;
  bool RandomPosition = true;
  int Object = 0;
};
TTtsSettings ReadTtsSettings(const QString& file);
bool WriteTtsSettings(const QString& file, const TTtsSettings& settings);

// Fuzz entry point: the save-file edit on arbitrary text.
int FuzzTtsSave(const uint8_t* data, size_t size);
