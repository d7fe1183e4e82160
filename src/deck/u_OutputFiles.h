#pragma once

#include <QString>
#include <QStringList>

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

// The command line's "/OUTPUT=" text: its folder part (absolute, ending in
// "/"; a relative one counts from `currentFolder`, or from the process's
// current folder when that is empty) and its file name part; quotes around
// the whole are taken off. An empty text gives both empty.
void SplitOutputSwitch(const QString& typed, const QString& currentFolder, QString& folder, QString& name);

// The name of the PDF "/CREATEPDF" writes: after the "/OUTPUT=" name part
// `name`, or the script when there is none, with the copy's instance id.
QString CommandLinePdfName(const QString& script, const QString& name, const QString& instanceId);

// PLYVANE: the files a copy of the program writes when it runs `script`
// (absolute; the copy runs in the script's folder, from which a relative
// path counts) with the output word `output` (BMP, JPG, PNG, GIF, GIFA, TIF
// or PDF, any case; any other writes nothing) and the "/OUTPUT=" text `path`
// (`hasPath` false: none). Its PDF or its animated GIF; or its card files,
// "<script>_<number>.<ending>" in the output folder, numbered to the width of
// the copy's card count, which is known only to the copy: the first card's
// file and every file of that form there is now.
QStringList CopyOutputFiles(const QString& script, const QString& output, const QString& path, bool hasPath);
