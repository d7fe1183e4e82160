#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "foundation/u_LengthUnits.h"
#include "foundation/u_TStringListD.h"

class TDisplayData;
class TModulePDF;
class TPDFData;

// SAVEHAND and SAVESHOWCASE: a picture of several built cards, written
// after the build.
struct TDeckPictureRequest {
  bool Showcase = false;  // false: a hand of cards fanned out
  QString File;           // as the script wrote it
  QString Range;          // the cards shown; empty: every built card
  double Angle = 0;       // degrees between neighbours (hand), or each card's turn (showcase)
  int Reflection = 0;     // showcase: per cent opacity of the reflection's top
  double Trim = 0;        // cm of bleed cut off each side of every card first
  double Radius = -1;     // hand: the cards' corner radius in cm; below 0 the deck's CARDFILESTYLE
  bool FanRange = false;  // hand: the cards turned evenly from FirstAngle to LastAngle
  double FirstAngle = 0, LastAngle = 0;
  QString Fill;    // the background colour; empty: transparent
  QString Origin;  // the line's reference, for messages
};

// One MERGEPDF request, its texts as the line gave them (labels substituted).
struct TMergeRequest {
  QString Result;     // the PDF written
  QString Sources;    // the PDF files read, in order
  QString Ranges;     // the pages taken from each source
  QString Rotations;  // the turn of each source's pages, degrees
  QString Key;        // the four texts joined with "|": equal keys are one request
};

// The options of one SAVEPAGES request, as validation queued them.
struct TSavePagesEntry {
  QString File;         // a name without folder goes to the deck's folder
  QString Cmyk;         // "ON": JPEG pages stored as CMYK
  QString Profile;      // ICC profile file for JPEG pages, or empty
  QString Transparent;  // PNG: colour rules as SAVE's parameter 7
  QString Mask;         // PNG: a PNG whose alpha the pages take
};

// What validation finds the script asks for beyond its cards' pictures: the
// files written after the build (DISPLAY sheets, STORESAVE, SAVEPDF,
// MERGEPDF, SAVEPAGES, MODULEPDF, SAVEHAND, SAVESHOWCASE), the script line
// that asked for each, and the linked data's copy map. Validation fills a
// fresh one that the deck keeps until the next validation
// (TDeck::OutputRequests); a build works on a copy of its own
// (TBuildRun::Requests), to which the label functions of its card loop add,
// and the outputs read that copy.
struct TOutputRequests {
  TOutputRequests();
  // The copy holds copies of the queued requests, so that the two lists
  // are independent.
  TOutputRequests(const TOutputRequests& other);
  TOutputRequests& operator=(const TOutputRequests&) = delete;

  TStringList DisplayItems;  // by output file; owns TDisplayData
  TStringList StoreSaveFiles;
  TStringList PdfOutputs;  // owns TPDFData
  QList<TMergeRequest> MergeRequests;       // in script order
  QSet<QString> MergeKeys;                  // the key of every merge queued
  QList<TSavePagesEntry> SavePagesRequests;  // in script order
  TStringList ModuleFields;       // "result|source"; owns TModulePDF
  QSet<QString> ModuleFieldKeys;  // every MODULEPDF field queued, by its members
  QList<TDeckPictureRequest> DeckPictures;  // SAVEHAND and SAVESHOWCASE, in script order
  // The linked data's copy map, in card order: "-1" for a card rendered,
  // else the index (from 0) of the card it is a copy of.
  TStringList CopySources;
  // The origin of the script line that asked for each output written after
  // the build, by OutputKey; its messages name that line.
  QHash<QString, QString> OutputOrigins;

  void AddDisplayItem(const QString& outputFile, const TDisplayData& values);
  int DisplayItemCount() const { return DisplayItems.Count(); }
  TDisplayData* DisplayItem(int index) const;
  QString DisplayItemName(int index) const;
  // The range of the last DISPLAY request whose file's name without folder
  // and extension is `name` (a-z case ignored); empty when none is.
  QString DisplayItemByFile(const QString& name) const;

  // The key of an output written after the build: its directive and what
  // tells its requests apart (the file as given, or the request's number).
  static QString OutputKey(const char* directive, const QString& which) {
    return QLatin1String(directive) + u':' + which;
  }
  // Notes the origin of the working line that asks for the output; a later
  // line asking for the same output takes its place.
  void NoteOutputLine(const QString& key, const QString& lineOrigin) { OutputOrigins.insert(key, lineOrigin); }
  // The same for a line known by its origin (a label function's line); an
  // empty origin notes nothing.
  void NoteOutputOrigin(const QString& key, const QString& origin) {
    if (!origin.isEmpty()) OutputOrigins.insert(key, origin);
  }
  // The origin of the line that asked for the output; empty when none did.
  QString OutputOrigin(const QString& key) const { return OutputOrigins.value(key); }

  void AddStoreSaveFile(const QString& file) { StoreSaveFiles.Add(file); }
  int StoreSaveFileCount() const { return StoreSaveFiles.Count(); }
  QString StoreSaveFile(int index) const;

  void AddPdfOutput(const QString& file, const QString& iccProfile, bool pdfA, bool jpegCompression, bool scaledImages,
                    bool cmyk, bool openAfter, int compression);
  int PdfOutputCount() const { return PdfOutputs.Count(); }
  QString PdfOutputName(int index) const;
  TPDFData* PdfOutput(int index) const;

  // A MERGEPDF request; one equal in all four texts to a queued one is not
  // queued again.
  void AddMergePdf(const QString& result, const QString& sources, const QString& ranges, const QString& rotations);

  // A MODULEPDF field's position or size, a plain number in the deck's unit,
  // in screen pixels (96 an inch); none for another text (a per cent, a
  // unit, an expression), which the line refuses.
  static std::optional<double> ModulePdfPixels(TLengthUnit unit, const QString& text);
  // MODULEPDF fields, each kept under "result|source"; a field equal in
  // everything to one already queued is queued once.
  void AddModulePdf(const TModulePDF& field);
  int ModulePdfCount() const { return ModuleFields.Count(); }
  const TModulePDF* ModulePdfField(int index) const;

  void AddCopySource(const QString& text) { CopySources.Add(text); }
  // True for a card (index from 0) that is rendered, false for a copy of another card.
  bool IsCardRendered(int index) const;
};
