#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>

#include "output/u_CardFileStyle.h"

class TDeck;
class TLineContext;
class TLog;

// Card images written as files: one file per stored card (the Save images
// command and the command line's image switches), the animated GIF and the
// multi-page TIFF of a deck, and the transparency rules that PNG and GIF
// files take from "#" colour texts.

// Image file formats in the order of their codes (Save images dialog,
// command line format index).
enum class TImageFormat : int { Bmp = 0, Jpg = 1, Png = 2, Gif = 3, Tif = 4, TifCmyk = 5 };

// The file extension of a format, with its dot.
QString ImageFormatExtension(TImageFormat format);

// One colour rule: pixels of (or near) a colour get an alpha.
struct TAlphaRule {
  QRgb Color = 0;      // opaque RGB
  int Alpha = 0;       // 0 fully transparent .. 255 opaque
  int Likeness = 0;    // CIE76 distance; 0 = exact RGB match
  bool Graded = false; // nearer colours more transparent
};

// The rules of a transparency text: "#" groups read in order, parsing
// stopping at the first group that does not start with "#".
//   #rrggbb            the colour fully transparent
//   #xxrrggbb          alpha xx (hex) for the colour
//   #xxrrggbbzzz[G]    alpha xx for colours within likeness zzz (decimal),
//                      graded with G
//   #xx                alpha xx for the whole image (only where allowed)
// Other group lengths are ignored.
struct TTransparency {
  QList<TAlphaRule> Rules;
  bool WholeAlphaSet = false;
  int WholeAlpha = 255;
  bool IsEmpty() const { return Rules.isEmpty() && !WholeAlphaSet; }
};
// `parseColor` turns "#rrggbb" into an opaque RGB value (the deck's colour
// reader, so that colour names and registers work as in every directive).
TTransparency ParseTransparency(const QString& text, const std::function<QRgb(const QString&)>& parseColor,
                                bool allowWholeAlpha);
// Gives every pixel of an ARGB32 image its alpha by the rules: the whole
// image alpha first, then every matching rule in order (the last one wins).
void ApplyTransparency(QImage& image, const TTransparency& transparency);

// How a picture is written, beyond its format.
struct TImageWriteOptions {
  double Dpi = 0;          // resolution written into the file
  int JpegQuality = 90;
  bool JpegCmyk = false;
  int JpegColorSpace = 0;  // TJpegColorSpace code
  QByteArray IccProfile;
  bool PngCompression = false;  // PngLevel and PngFilter apply
  int PngLevel = 7;
  int PngFilter = 1;  // 0 NONE, 1 SUB, 2 UP, 3 AVERAGE, 4 PAETH
  bool GifTransparent = false;
  QRgb GifTransparentColor = qRgb(255, 255, 255);
  bool JpegAlternate = false;  // the default encoder settings (SAVE flag A)
};

// Writes the picture in the format; PNG keeps the picture's alpha (an
// opaque alpha channel when the picture has none). False with a message.
bool WriteImageFile(const QImage& image, const QString& file, TImageFormat format, const TImageWriteOptions& options,
                    QString* error = nullptr);

// What the Save images command and the command line's image switches ask.
struct TSaveImagesRequest {
  QString Path;              // a file name (its name part is the base) or a folder
  QString PngTransparency;   // "/PNGTRANS=" text
  QString NameLabel;         // label whose sequence names the files
  bool Sequential = false;   // number the saved cards 1, 2, ... instead of by card number
  TImageFormat Format = TImageFormat::Bmp;
  QString OutputFolder;      // wins over the path's folder when given
};

struct TSaveImagesResult {
  bool Ok = true;
  QStringList Files;
  QString Error;  // the first failure
};

// The names of a request's files: base + "_" + the number zero-padded to
// the width of the card count + extension, or by the name label's sequence.
class TImageFileNames {
 public:
  // Reads the folder, base and name sequence from the deck and makes the
  // folder; false with the message when it cannot be made.
  bool Prepare(TLineContext& ctx, const TSaveImagesRequest& request, QString* error);
  QString Name(int number) const;
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
  QString base_;
  QString extension_;
  QString nameSequence_;
  bool labelNaming_ = false;
  int width_ = 1;
};

// How a request writes one card's picture: the format, its options and the
// PNG transparency. Write runs on any thread; it returns a null text when
// the file was written, else the message naming the file.
struct TCardFileWriter {
  TImageFormat Format = TImageFormat::Bmp;
  TImageWriteOptions Options;
  TTransparency Transparency;
  TCardPictureStyle Style;  // PNG files: the deck's CARDFILESTYLE
  QString Write(QImage picture, const QString& file) const;
};
TCardFileWriter CardFileWriter(TLineContext& ctx, const TSaveImagesRequest& request);

// A card's file written while the card loop went on: its name, the error
// (null when written), and the picture it was made from, told by the stored
// bytes' fingerprint or, for a row left without picture, by none.
struct TCardFileDone {
  QString Name;
  QString Error;
  bool Stored = false;
  size_t Fingerprint = 0;
};
using TCardFilesDone = QHash<int, TCardFileDone>;  // by card number
size_t StoredPictureFingerprint(const QByteArray& bytes);

// Writes one file per row of the store in the deck's range (the deck's first
// and last card, clamped to the card count), named as TImageFileNames says;
// a row without a picture gives the empty card.
// A card whose file `done` holds for the very picture and name stored now
// is not written again: its result is taken as it is. Logs "Saving
// images..." and, at the end, "Saving done" when every file was written, else
// what was not (SavingEndText).
TSaveImagesResult SaveImages(TLineContext& ctx, const TSaveImagesRequest& request, TLog* log,
                             const TCardFilesDone* done = nullptr);

// The last log line of a save of `cards` images of which `written` were
// written: "Saving done" only when all were.
QString SavingEndText(int written, int cards);

// The stored cards between the deck's first and last card, in store order:
// card numbers and a reader for each card's picture.
QList<int> StoredCardsInRange(TDeck& deck);
// Why a built deck holds no card to save, naming the value that gave none:
// the deck's card count, or the range of cards asked for when it holds none
// of them; empty when neither is the cause (the build said why).
QString NoCardsCause(const TDeck& deck);
QImage StoredCardImage(TDeck& deck, int card);
// What a card's own file shows: its stored picture, or, for a row the build
// left without one (a card built while STORE was off), the empty card: the
// card's size at the deck's DPI in the colour of the paper it is printed on.
QImage EmptyCardPicture(const TDeck& deck, int card);
QImage CardPictureForFile(TDeck& deck, int card);

// The animated GIF of the stored cards in range: frame delay in
// milliseconds, optional transparent colour ("#RRGGBB"; white when not a
// colour). False with a message.
struct TAnimatedGifRequest {
  QString File;
  QString TransparentColor = QStringLiteral("#FFFFFF");
  bool Transparent = false;
  bool PackPalette = false;
  bool OnePalette = false;
  int DelayMs = 1000;
};
bool CreateAnimatedGif(TDeck& deck, const TAnimatedGifRequest& request, QString* error = nullptr);

// Every stored card in range as one multi-page TIFF at the deck's DPI.
bool SaveDeckAsMultiPageTiff(TDeck& deck, const QString& file, bool rgb, QString* error = nullptr);
