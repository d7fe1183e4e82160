#include "engine/validate/u_ValidateImageFiles.h"

#include "deck/u_TDeck.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Paths.h"
#include "foundation/u_TColor.h"
#include "foundation/u_ValueClasses.h"
#include "platform/ImageCodecs.h"

namespace {

bool FileFound(const TDeck& deck, const QString& name) {
  if (!FindExistingFile(deck.WorkFolder, name).isEmpty()) return true;
  return !deck.ZipFolder.isEmpty() && !FindExistingFile(deck.ZipFolder, name).isEmpty();
}

// Placeholders cycle through 28 fill and text colours, so that the missing
// pictures of one card tell apart.
struct TPlaceholderColors {
  TColor Fill;
  TColor Text;
};
constexpr TColor Rgb(int rgb) {
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
constexpr TColor kWhite = Rgb(0xFFFFFF);
constexpr TColor kBlack = Rgb(0x000000);
constexpr TPlaceholderColors kPlaceholderColors[28] = {
    {Rgb(0x000000), kWhite}, {Rgb(0xFF0000), kWhite}, {Rgb(0x00FF00), kWhite}, {Rgb(0x0000FF), kWhite},
    {Rgb(0x00FFFF), kWhite}, {Rgb(0xFF00FF), kWhite}, {Rgb(0xFFFF00), kBlack}, {Rgb(0x404040), kWhite},
    {Rgb(0x808080), kWhite}, {Rgb(0xC0C0C0), kBlack}, {Rgb(0x660000), kWhite}, {Rgb(0x990000), kWhite},
    {Rgb(0xCC0000), kBlack}, {Rgb(0x006600), kWhite}, {Rgb(0x009900), kWhite}, {Rgb(0x00CC00), kBlack},
    {Rgb(0x000066), kWhite}, {Rgb(0x000099), kWhite}, {Rgb(0x0000CC), kWhite}, {Rgb(0x66FF00), kBlack},
    {Rgb(0x99FF00), kBlack}, {Rgb(0xCCFF00), kBlack}, {Rgb(0x0066FF), kWhite}, {Rgb(0x0099FF), kWhite},
    {Rgb(0x00CCFF), kBlack}, {Rgb(0xFF0066), kWhite}, {Rgb(0xFF0099), kWhite}, {Rgb(0xFF00CC), kWhite},
};

bool MakePlaceholder(TDeck& deck, const QString& name) {
  const QString path = ResolveFileName(deck.WorkFolder, name);
  if (path.isEmpty()) return false;
  const TPlaceholderColors& colors = kPlaceholderColors[deck.MissingImages.Count() % 28];
  if (!CreatePlaceholderImage(path, true, colors.Text, colors.Fill)) return false;
  deck.MissingImages.AddObject(name, new TObjInt(int(FileCrc32(path))));
  return true;
}

bool CheckFiles(TValidation& run, const QString& text, int line, bool images) {
  TDeck& deck = run.Deck;
  if (images && (text.contains(GroupStartChar) || text.contains(GroupEndChar))) return true;
  const QString origin = deck.LineReference(line);
  const TStringListD items = SplitSequence(text);
  bool all = true;
  for (int i = 0; i < items.Count(); ++i) {
    QString name = items[i].trimmed();
    if (images) name = StripQuotes(DecodeFileCharCodes(name).trimmed()).trimmed();
    if (name.isEmpty() || HasBrace(name)) continue;
    if (images && (IsWebAddress(name) || ExtractFileName(NormalizeSeparators(name)).isEmpty())) continue;
    if (FileFound(deck, name)) continue;
    if (images && DMBase().UsePlaceholders && MakePlaceholder(deck, name)) {
      run.AddWithPrefix(QStringLiteral("Create placeholder image for file <") + name + QLatin1Char('>'), origin);
      continue;
    }
    run.AddWithPrefix(QStringLiteral("Missing image file <") + name + QLatin1Char('>'), origin);
    all = false;
  }
  return all;
}

}  // namespace

bool ValidationCheckImageFiles(TValidation& run, const QString& text, int line) {
  return CheckFiles(run, text, line, true);
}

bool ValidationCheckVectorFiles(TValidation& run, const QString& text, int line) {
  return CheckFiles(run, text, line, false);
}
