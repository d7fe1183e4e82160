/*
 * Turns the stored cards of a deck into picture files: one file per card, an animated GIF or a
 * TIFF of many pages. For single files, TImageFileNames settles the names and TCardFileWriter the
 * look and format, both from the deck before any card is written; WriteImageFile then picks the
 * encoder. SaveImages reads the store on the calling thread, hands decoding and encoding to a
 * bounded number of tasks and collects the results in card order. The store's current row is
 * shared state: reading a card moves it, so the functions that walk the deck set it back to the
 * first row when they finish.
 */
#include "output/u_ImageFiles.h"

#include <png.h>

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <future>
#include <thread>

#include "deck/u_CardImageCodec.h"
#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_PageColors.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_LabColor.h"
#include "foundation/u_Math.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "platform/Bitmap32.h"
#include "platform/ColorKey.h"
#include "platform/ImageCodecs.h"

namespace {

// A "$"-prefixed hexadecimal pair; -1 when it is not one.
int HexPair(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok, 16);
  // The length is checked as well, since toInt would also accept "F" or "0FF".
  return ok && text.size() == 2 ? v : -1;
}

int DecimalOrZero(const QString& text) {
  int v = 0;
  // Text that isn't a number gives 0, which ApplyTransparency treats as an exact colour match.
  return TryStrToInt(text, v) ? v : 0;
}

QImage ToArgb(const QImage& image) {
  return image.format() == QImage::Format_ARGB32 ? image : ToArgb32(image);
}

constexpr int kDefaultPngLevel = 6;

int PngFilterMask(int filter) {
  switch (filter) {
    // The values 0 to 4 select one filter for the whole file; 1 and anything out of range give
    // SUB.
    case 0: return PNG_FILTER_NONE;
    case 2: return PNG_FILTER_UP;
    case 3: return PNG_FILTER_AVG;
    case 4: return PNG_FILTER_PAETH;
    default: return PNG_FILTER_SUB;
  }
}

int DigitsOf(int n) {
  // A count of 120 gives 3. Negative counts are taken as 0, which still has one digit.
  return int(QString::number(qMax(n, 0)).size());
}

}  // namespace

QString ImageFormatExtension(TImageFormat format) {
  switch (format) {
    case TImageFormat::Bmp: return QStringLiteral(".bmp");
    case TImageFormat::Jpg: return QStringLiteral(".jpg");
    case TImageFormat::Png: return QStringLiteral(".png");
    case TImageFormat::Gif: return QStringLiteral(".gif");
    case TImageFormat::Tif:
    // Both TIFF kinds share an extension, so saving a deck in both to the same place gives the
    // same file names.
    case TImageFormat::TifCmyk: return QStringLiteral(".tiff");
  }
  return QStringLiteral(".bmp");
}

// Reads groups that each start with '#', telling them apart by length alone. "#80FF0000030G" has
// 12 characters after the sign: alpha 0x80 = 128, colour FF0000, likeness 30, and the G makes it
// graded. Reading stops at once when the text doesn't start with '#', and groups of other lengths
// are skipped.
TTransparency ParseTransparency(const QString& text, const std::function<QRgb(const QString&)>& parseColor,
                                bool allowWholeAlpha) {
  TTransparency result;
  int pos = 0;
  while (pos < text.size() && text[pos] == u'#') {
    int next = text.indexOf(u'#', pos + 1);
    if (next < 0) next = int(text.size());
    const QString group = text.mid(pos + 1, next - pos - 1);
    pos = next;
    const int n = int(group.size());
    // When whole alpha isn't allowed, a group of two falls through to the last branch and is
    // ignored.
    if (n == 2 && allowWholeAlpha) {
      const int alpha = HexPair(group);
      if (alpha >= 0) {
        result.WholeAlphaSet = true;
        result.WholeAlpha = alpha;
      }
      continue;
    }
    TAlphaRule rule;
    if (n == 6) {
      rule.Color = parseColor(u'#' + group);
    } else if (n == 8 || n == 11 || n == 12) {
      // HexPair gives -1 for an unreadable pair, which becomes alpha 0 here.
      rule.Alpha = qMax(HexPair(group.left(2)), 0);
      rule.Color = parseColor(u'#' + group.mid(2, 6));
      if (n >= 11) rule.Likeness = DecimalOrZero(group.mid(8, 3));
      rule.Graded = n == 12 && group[11] == u'G';
    } else {
      continue;
    }
    result.Rules.append(rule);
  }
  return result;
}

// Each pixel is tested against all rules with its original colour, and a later match overwrites
// the alpha of an earlier one, so the order of the rules matters. Without rules or whole alpha the
// image isn't touched, not even its format.
void ApplyTransparency(QImage& image, const TTransparency& transparency) {
  if (transparency.IsEmpty()) return;
  if (image.format() != QImage::Format_ARGB32) image = ToArgb32(image);
  // The rules' Lab colours are computed once, in the order of Rules, so both lists share the index
  // i.
  QList<LabColor> ruleLab;
  bool anyLikeness = false;
  for (const TAlphaRule& rule : transparency.Rules) {
    ruleLab.append(RgbToLab(rule.Color));
    anyLikeness = anyLikeness || rule.Likeness > 0;
  }
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = line[x];
      int alpha = transparency.WholeAlphaSet ? transparency.WholeAlpha : qAlpha(px);
      // Converting to Lab is needed only for rules with a likeness, so it is skipped when all
      // rules match exactly.
      const LabColor lab = anyLikeness ? RgbToLab(px) : LabColor();
      for (int i = 0; i < transparency.Rules.size(); ++i) {
        const TAlphaRule& rule = transparency.Rules[i];
        if (rule.Likeness <= 0) {
          // The top byte is masked off: only the colour has to match, whatever the pixel's alpha.
          if ((px & 0xFFFFFF) == (rule.Color & 0xFFFFFF)) alpha = rule.Alpha;
          continue;
        }
        const int d = LabDistance(lab, ruleLab[i]);
        if (d > rule.Likeness) continue;
        // A graded rule runs from its own alpha at distance 0 up to 255 at the edge of the
        // likeness. With alpha 55, likeness 20 and a distance of 10, it gives 10 * 200 / 20 + 55 =
        // 155.
        alpha = rule.Graded ? int(Round(double(d) * (255 - rule.Alpha) / rule.Likeness)) + rule.Alpha : rule.Alpha;
      }
      line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), qBound(0, alpha, 255));
    }
  }
}

// Empty images and files that OutputRefusal turns down are rejected before an encoder is called.
// `error` may be null; when it is given, a failure without a reason of its own gets the general
// message naming the file.
bool WriteImageFile(const QImage& image, const QString& file, TImageFormat format, const TImageWriteOptions& options,
                    QString* error) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    if (error) *error = QStringLiteral("Unable to create <") + file + QStringLiteral(">: empty image");
    return false;
  }
  auto fail = [&](const QString& why) {
    if (error) *error = why.isEmpty() ? QStringLiteral("Unable to create <") + file + u'>' : why;
    return false;
  };
  const QString refusal = OutputRefusal(file);
  if (!refusal.isEmpty()) return fail(refusal);
  QString why;
  switch (format) {
    case TImageFormat::Bmp:
      if (!SaveBmp24(image, file, options.Dpi)) return fail(QString());
      return true;
    case TImageFormat::Jpg: {
      // This way of writing takes only the resolution; quality, colour space and profile apply to
      // the other one.
      if (options.JpegAlternate) {
        if (!SaveJpegDpi(image, file, options.Dpi)) return fail(QString());
        return true;
      }
      TJpegWriteOptions jpeg;
      jpeg.quality = qBound(1, options.JpegQuality, 100);
      // JpegCmyk wins over JpegColorSpace, which is bounded before the cast so that no number
      // outside 0..6 reaches the enum.
      jpeg.colorSpace = options.JpegCmyk ? TJpegColorSpace::Cmyk
                                         : TJpegColorSpace(qBound(0, options.JpegColorSpace, 6));
      jpeg.dpiX = jpeg.dpiY = options.Dpi;
      jpeg.iccProfile = options.IccProfile;
      if (!SaveJpeg(image, file, jpeg, &why)) return fail(why);
      return true;
    }
    case TImageFormat::Png: {
      TPngWriteOptions png;
      png.alpha = true;
      png.dpi = options.Dpi;
      // Without PNGCOMP: one filter (SUB) for every row; trying every
      // filter on every row costs several times the time for files hardly
      // smaller.
      png.compressionLevel = options.PngCompression ? qBound(0, options.PngLevel, 9) : kDefaultPngLevel;
      png.filters = PngFilterMask(options.PngCompression ? options.PngFilter : 1);
      // The encoder reads opaque RGB32 pixels as they are.
      if (!SavePng(image.format() == QImage::Format_RGB32 ? image : ToArgb(image), file, png, &why)) return fail(why);
      return true;
    }
    case TImageFormat::Gif: {
      TGifWriteOptions gif;
      gif.transparent = options.GifTransparent;
      gif.transparentColor = QRgbToColor(options.GifTransparentColor);
      // Dithering is on only when no colour is to be transparent.
      gif.dither = !options.GifTransparent;
      if (!SaveGif(image, file, gif, &why)) return fail(why);
      return true;
    }
    case TImageFormat::Tif:
    case TImageFormat::TifCmyk: {
      // Both TIFF formats use the same call; the comparison tells it which of the two is wanted.
      const TBitmapResult r = SaveBitmapAsTiff(image, file, format == TImageFormat::Tif, options.Dpi);
      if (!r) return fail(r.error);
      return true;
    }
  }
  return fail(QString());
}

// Lists the cards the store holds between FirstCard and LastCard, in the store's own order.
// Numbers the store lacks are simply absent, and a missing or closed store gives an empty list.
QList<int> StoredCardsInRange(TDeck& deck) {
  QList<int> cards;
  TDMData* store = deck.Store();
  if (!store || !store->IsOpen()) return cards;
  const int count = deck.Script.CardsCount;
  // qBound needs its lower limit not to exceed the upper one, hence at least 1 for an empty deck.
  // In a deck of 54, a LastCard of 999 becomes 54.
  const int first = qBound(1, deck.FirstCard, qMax(count, 1));
  const int last = qBound(1, deck.LastCard, qMax(count, 1));
  store->First();
  while (!store->IsEof()) {
    const int n = store->CurrentCardNumber();
    if (n >= first && n <= last) cards.append(n);
    store->Next();
  }
  store->First();
  return cards;
}

// Gives a null string when the range does hold cards of the deck, so the cause must lie elsewhere.
// Otherwise the message quotes the range as it was asked for, not the bounded one.
QString NoCardsCause(const TDeck& deck) {
  const int count = deck.Script.CardsCount;
  if (count <= 0)
    return QStringLiteral("The deck counts %1 cards%2.")
        .arg(count)
        .arg(deck.Script.CardsGiven ? QStringLiteral(", as CARDS says") : QString());
  // Each end is bounded on one side only, so a range past the deck stays empty: 60-70 in a deck of
  // 54 gives first 60 and last 54.
  const int first = qMax(deck.FirstCard, 1), last = qMin(deck.LastCard, count);
  QString asked = QString::number(deck.FirstCard) + u'-' + QString::number(deck.LastCard);
  bool any = false;
  if (!deck.Script.RenderRange.isEmpty()) {
    asked = deck.Script.RenderRange;
    for (int card = first; card <= last && !any; ++card) any = deck.InRenderRange(card);
  } else {
    any = first <= last;
  }
  return any ? QString() : QStringLiteral("The cards asked for, %1, are none of the deck's %2.").arg(asked).arg(count);
}

// Makes the card the store's current row, as CardImage reads from there. A caller that is walking
// the rows loses its place.
QImage StoredCardImage(TDeck& deck, int card) {
  TDMData* store = deck.Store();
  if (!store || !store->LocateCard(card)) return QImage();
  return store->CardImage();
}

QImage EmptyCardPicture(const TDeck& deck, int card) {
  const int width = deck.Geometry.CardWidthPx, height = deck.Geometry.CardHeightPx;
  // Before the card size is known there is nothing to paint, and the null image makes
  // WriteImageFile report a failure.
  if (width <= 0 || height <= 0) return QImage();
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(ColorToQRgb(DeckPageColor(deck, card)));
  return picture;
}

QImage CardPictureForFile(TDeck& deck, int card) {
  const QImage stored = StoredCardImage(deck, card);
  return stored.isNull() ? EmptyCardPicture(deck, card) : stored;
}

// Has to succeed before Name is called. It fixes the folder, the start of the name, the number
// width and the extension, and creates the folder.
bool TImageFileNames::Prepare(TLineContext& ctx, const TSaveImagesRequest& request, QString* error) {
  TDeck& deck = ctx.Deck();
  width_ = DigitsOf(deck.Script.CardsCount);
  extension_ = ImageFormatExtension(request.Format);
  // The name label's sequence names the files when the label exists.
  nameSequence_.clear();
  labelNaming_ = false;
  if (!request.NameLabel.isEmpty()) {
    const QString label = AddSquareBrackets(request.NameLabel);
    // A label that doesn't exist leaves labelNaming_ false, so the files get numbered names.
    if (ctx.HasLabel(label)) {
      nameSequence_ = ctx.GetLabelValue(label);
      labelNaming_ = true;
    }
  }
  const QString scriptBase = QFileInfo(deck.FileName).completeBaseName();
  // isDir is true only for a folder that exists. Without an OutputFolder, a path to a folder not
  // yet made is therefore read as a file name: "out/cards.png" gives the folder "out" and names
  // starting with "cards", and its extension gives way to the format's.
  if (!request.OutputFolder.isEmpty() || QFileInfo(request.Path).isDir()) {
    folder_ = request.OutputFolder.isEmpty() ? request.Path : request.OutputFolder;
    folder_ = QDir::cleanPath(QFileInfo(folder_).absoluteFilePath());
    base_ = folder_ + u'/' + (labelNaming_ ? QString() : scriptBase);
  } else {
    const QFileInfo info(request.Path);
    folder_ = info.absolutePath();
    base_ = folder_ + u'/' + (labelNaming_ ? QString() : info.completeBaseName());
  }
  if (QDir().mkpath(folder_)) return true;
  if (error) *error = QStringLiteral("Unable to create folder <") + folder_ + u'>';
  return false;
}

QString TImageFileNames::Name(int number) const {
  if (labelNaming_) return base_ + PickSequenceItem(QString(), nameSequence_, number, true) + extension_;
  // The padding keeps names in card order when sorted: card 7 of a 120 card deck called "game"
  // becomes game_007.png.
  return base_ + u'_' + QString::number(number).rightJustified(width_, u'0') + extension_;
}

QString TCardFileWriter::Write(QImage picture, const QString& file) const {
  // A card without transparency or style is written from its own pixels, no copy.
  if (Format == TImageFormat::Png) {
    // Transparency comes before the style, because the style adds shadow pixels and smoothed
    // corners that the colour rules would otherwise change too.
    ApplyTransparency(picture, Transparency);
    picture = StyledCardPicture(picture, Style);
  }
  QString error;
  if (WriteImageFile(picture, file, Format, Options, &error)) return QString();
  // A null string means the file was written, and SaveImages tests for just that. A failure
  // without a message therefore has to return a string that is empty but not null.
  return error.isNull() ? QStringLiteral("") : error;
}

// Everything that needs the deck or the colour parser is resolved here, so Write uses only the
// writer's own fields and can run on other threads. Formats other than PNG keep the default
// transparency and style.
TCardFileWriter CardFileWriter(TLineContext& ctx, const TSaveImagesRequest& request) {
  TDeck& deck = ctx.Deck();
  TCardFileWriter writer;
  writer.Format = request.Format;
  writer.Options.Dpi = deck.Geometry.Dpi;
  if (request.Format == TImageFormat::Png) {
    writer.Transparency = ParseTransparency(
        request.PngTransparency, [&](const QString& c) { return ColorToQRgb(ctx.ParseColor(c)); }, false);
    // The style needs some resolution to turn centimetres into pixels, so 300 stands in when the
    // deck has none, about 118 pixels per cm. Options.Dpi keeps the deck's own value.
    const int dpi = deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
    writer.Style = CardPictureStyle(ctx, DeckExtras(deck).FileStyle, dpi / 2.54);
  }
  return writer;
}

size_t StoredPictureFingerprint(const QByteArray& bytes) {
  // The seed is fixed, so a value taken while the cards were drawn can be compared with one taken
  // later, without decoding either picture.
  return qHashBits(bytes.constData(), size_t(bytes.size()), 0);
}

QString SavingEndText(int written, int cards) {
  // Only a save that wrote every file it was asked for says it is done.
  if (cards == 0) return QStringLiteral("No image saved: the range holds no built card");
  // The test for no cards has to come first, since `written` is 0 then too. With 50 of 54 written,
  // the last message but one reports 4 of 54.
  if (written == 0)
    return cards == 1 ? QStringLiteral("No image saved: the image was not written")
                      : QStringLiteral("No image saved: none of the %1 images was written").arg(cards);
  if (written < cards)
    return QStringLiteral("Saving stopped short: %1 of %2 images not written").arg(cards - written).arg(cards);
  return QStringLiteral("Saving done");
}

TSaveImagesResult SaveImages(TLineContext& ctx, const TSaveImagesRequest& request, TLog* log,
                             const TCardFilesDone* done) {
  TDeck& deck = ctx.Deck();
  TSaveImagesResult result;
  if (log) {
    log->AddSeparator();
    log->Add(QStringLiteral("Saving images..."));
  }
  TImageFileNames names;
  if (!names.Prepare(ctx, request, &result.Error)) {
    result.Ok = false;
    if (log) log->Add(result.Error);
    return result;
  }
  // The tasks hold a reference to the writer. It is declared before `pending`, so it outlives
  // them: the futures of std::async wait for their task when destroyed.
  const TCardFileWriter writer = CardFileWriter(ctx, request);

  // The store is read in card order on this thread; expanding the stored
  // pixels, encoding and writing, which take most of the time, run for a few
  // cards at once. Results are reported in card order.
  struct TPending {
    QString name;
    std::future<QString> error;  // null: written
  };
  // A copy building part of a deck runs beside its siblings, one per core:
  // a few cards at once are enough, and keep the copies' memory small.
  const int window = IsPartBuildCopy() ? 2 : std::max(2, int(std::thread::hardware_concurrency()) * 2);
  std::deque<TPending> pending;
  auto finishOldest = [&] {
    TPending finished = std::move(pending.front());
    pending.pop_front();
    // get() waits for the oldest card even if later ones are done, which keeps log and Files in
    // card order.
    const QString error = finished.error.get();
    if (!error.isNull()) {
      // Ok is still true only at the first failure, so Error keeps that one while the log gets
      // them all.
      if (result.Ok) result.Error = error;
      result.Ok = false;
      if (log) log->Add(error);
      return;
    }
    result.Files << finished.name;
  };
  // Cards taken, whatever the numbering.
  int sequence = 0;
  for (int card : StoredCardsInRange(deck)) {
    ++sequence;
    // For cards 5, 6 and 9, sequential numbering names the files 1, 2 and 3.
    const QString name = names.Name(request.Sequential ? sequence : card);
    TDMData* store = deck.Store();
    const QByteArray stored = store && store->LocateCard(card) ? store->CardImageBytes() : QByteArray();
    // A place is freed before the next card is added, so no more than `window` cards hold their
    // pixels in memory.
    if (int(pending.size()) >= window) finishOldest();
    // Written while the cards were drawn, from the picture the row holds now.
    const auto early = done ? done->constFind(card) : TCardFilesDone::const_iterator();
    // The early file counts only if its name is the one wanted now and the row still holds the
    // same bytes, or was empty then and is empty now. Otherwise the card is written again.
    if (done && early != done->constEnd() && early->Name == name &&
        (early->Stored ? !stored.isEmpty() && StoredPictureFingerprint(stored) == early->Fingerprint
                       : stored.isEmpty())) {
      // The known result enters the queue as a finished future, so it is reported in its turn and
      // an early failure counts like any other.
      std::promise<QString> known;
      known.set_value(early->Error);
      pending.push_back({name, known.get_future()});
      continue;
    }
    if (stored.isEmpty() && log)
      log->Add(QStringLiteral("Card %1 holds no picture: <").arg(card) + name + QStringLiteral("> is an empty card"));
    const QImage empty = stored.isEmpty() ? EmptyCardPicture(deck, card) : QImage();
    // The bytes, the empty picture and the name are captured by value, because the loop moves on
    // to other rows while the task runs.
    pending.push_back({name, std::async(std::launch::async, [&writer, stored, empty, name] {
                         return writer.Write(stored.isEmpty() ? empty : DecodeCardImage(stored), name);
                       })});
  }
  while (!pending.empty()) finishOldest();
  if (deck.Store()) deck.Store()->First();
  if (log) log->Add(SavingEndText(int(result.Files.size()), sequence));
  return result;
}

bool CreateAnimatedGif(TDeck& deck, const TAnimatedGifRequest& request, QString* error) {
  const QList<int> cards = StoredCardsInRange(deck);
  if (cards.isEmpty()) {
    if (error) *error = QStringLiteral("No cards were created with this script.");
    return false;
  }
  TGifWriteOptions options;
  options.transparent = request.Transparent;
  options.transparentColor =
      IsColorChars(request.TransparentColor) ? HtmlToColor(request.TransparentColor) : clWhite;
  options.onePalette = request.OnePalette;
  options.packPalette = request.PackPalette;
  // Milliseconds become hundredths of a second, rounded down: 125 gives 12.
  options.delayCs = request.DelayMs / 10;
  options.loopCount = 0;
  const bool ok = SaveAnimatedGif(
      int(cards.size()), [&](int i) { return CardPictureForFile(deck, cards[i]); }, request.File, options, error);
  if (deck.Store()) deck.Store()->First();
  return ok;
}

bool SaveDeckAsMultiPageTiff(TDeck& deck, const QString& file, bool rgb, QString* error) {
  const QList<int> cards = StoredCardsInRange(deck);
  if (cards.isEmpty()) {
    if (error) *error = QStringLiteral("No cards were created with this script.");
    return false;
  }
  const TBitmapResult r = SaveImagesAsMultiPageTiff(
      int(cards.size()), [&](int i) { return CardPictureForFile(deck, cards[i]); }, file, rgb, deck.Geometry.Dpi);
  // Loading the pages moved the store's current row, so it is reset whether or not the file was
  // written.
  if (deck.Store()) deck.Store()->First();
  if (!r && error) *error = r.error;
  return bool(r);
}
