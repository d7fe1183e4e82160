#pragma once

#include <QString>

class TDeck;

// Where the deck's writers put the file a line names. Each rule is the one
// its writer follows when it writes, and validation asks the same rule to
// know, before any card is drawn, the file a literal name stands for.

// SAVE, SAVEHAND and SAVESHOWCASE: a name without a folder goes to the
// output folder (the deck's folder when there is none), a relative name
// with a folder counts from the deck's folder.
QString PlacedOutputFile(const TDeck& deck, const QString& file);

// SAVE's picture: the name as written when it ends in a picture ending it
// knows (jpg, jpeg, png, gif, tif, tiff, bmp, any case), otherwise the name
// with ".bmp" in place of its ending; SaveOutputFile reads "\" as "/" and
// places it as PlacedOutputFile says.
QString SavePictureName(const QString& name);
QString SaveOutputFile(const TDeck& deck, const QString& name);

// SAVEHAND and SAVESHOWCASE: the name as written, placed.
QString DeckPictureFile(const TDeck& deck, const QString& name);

// SAVEPDF: the name with the ".pdf" ending, relative names counting from
// the deck's folder. A leading "?" (replace an existing file only when the
// user agrees) is taken off and reported through `ask`.
QString PdfOutputFile(const TDeck& deck, QString name, bool* ask = nullptr);

// SAVEGIFA: the name the line's parameter gives the animation (its own
// ending ".gif"), and the file written under that name.
QString AnimatedGifName(const QString& parameter);
QString AnimatedGifFile(const TDeck& deck, const QString& name);

// SAVE's zip archive (parameter 8): relative names counting from the deck's
// folder, as a clean absolute path.
QString SaveArchiveFile(const TDeck& deck, const QString& name);
