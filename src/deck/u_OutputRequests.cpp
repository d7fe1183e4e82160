/*
 * Queues the outputs a script asks for and hands them back by index. The Add methods fill the
 * lists, and the readers answer an index out of range with an empty text or null, so callers need
 * no check of their own for the names. DisplayItems, PdfOutputs and ModuleFields own the objects
 * behind their texts, which is why copying a queue must also copy those objects. MERGEPDF and
 * MODULEPDF requests are also noted in key sets that drop repeats.
 */
#include "deck/u_OutputRequests.h"

#include <cmath>

#include "deck/u_DeckRecords.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

QString RequestNameAt(const TStringList& list, int index) {
  return index >= 0 && index < list.Count() ? list[index] : QString();
}

// Replaces the objects a copied list shares with its original by copies of
// its own, which it owns.
template <class T>
void OwnQueuedCopies(TStringList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Objects(i)) list.PutObject(i, new T(*static_cast<const T*>(list.Objects(i))));
  // Ownership is set last, when each object in the list is already a copy made above.
  list.SetOwnsObjects(true);
}

// Every member of a form field, each text with its length, so that two keys
// are equal exactly when the fields are.
QString ModuleFieldKey(const TModulePDF& field) {
  // The lengths keep neighbouring texts apart: "ab", "c" gives "2:ab1:c" while "a", "bc" gives
  // "1:a2:bc". A member added to TModulePDF must be added here too, or fields differing only in it
  // would count as one.
  QString key;
  for (const QString& text : {field.Result, field.Source, field.Text, field.FontName, field.Alignment})
    key += QString::number(text.size()) + u':' + text;
  // 17 significant digits are enough to tell any two different doubles apart.
  for (const double value : {double(field.Page), double(field.FontSize), double(field.Type),
                             double(field.FontColor.value), double(field.BackColor.value), field.X, field.Y,
                             field.Width, field.Height, double(field.Multiline), double(field.Transparent)})
    key += u'|' + QString::number(value, 'g', 17);
  return key;
}

}  // namespace

TOutputRequests::TOutputRequests() {
  for (TStringList* owning : {&DisplayItems, &PdfOutputs, &ModuleFields}) owning->SetOwnsObjects(true);
}

// A member added to the struct must be added to this list as well, or copies would silently start
// with it empty. The key sets are copied along with their lists, so the copy goes on refusing
// requests queued before it was made.
TOutputRequests::TOutputRequests(const TOutputRequests& other)
    : DisplayItems(other.DisplayItems),
      StoreSaveFiles(other.StoreSaveFiles),
      PdfOutputs(other.PdfOutputs),
      MergeRequests(other.MergeRequests),
      MergeKeys(other.MergeKeys),
      SavePagesRequests(other.SavePagesRequests),
      ModuleFields(other.ModuleFields),
      ModuleFieldKeys(other.ModuleFieldKeys),
      DeckPictures(other.DeckPictures),
      CopySources(other.CopySources),
      OutputOrigins(other.OutputOrigins) {
  OwnQueuedCopies<TDisplayData>(DisplayItems);
  OwnQueuedCopies<TPDFData>(PdfOutputs);
  OwnQueuedCopies<TModulePDF>(ModuleFields);
}

void TOutputRequests::AddDisplayItem(const QString& outputFile, const TDisplayData& values) {
  DisplayItems.AddObject(outputFile, new TDisplayData(values));
}

TDisplayData* TOutputRequests::DisplayItem(int index) const {
  if (index < 0 || index >= DisplayItems.Count()) return nullptr;
  // The cast is unchecked: DisplayItems may hold only TDisplayData objects. The list keeps
  // ownership of the one returned.
  return static_cast<TDisplayData*>(DisplayItems.Objects(index));
}

QString TOutputRequests::DisplayItemName(int index) const {
  return RequestNameAt(DisplayItems, index);
}

QString TOutputRequests::DisplayItemByFile(const QString& name) const {
  const QString wanted = LowerCase(name);
  QString range;
  // The loop runs to the end so that the last match wins. "out/Sheet.png" is found as "sheet", but
  // not as "sheet.png", since `name` is not stripped.
  for (int i = 0; i < DisplayItems.Count(); ++i)
    if (LowerCase(RemoveFileExt(ExtractFileName(DisplayItems[i]))) == wanted) range = DisplayItem(i)->RangeText;
  return range;
}

QString TOutputRequests::StoreSaveFile(int index) const {
  return RequestNameAt(StoreSaveFiles, index);
}

void TOutputRequests::AddPdfOutput(const QString& file, const QString& iccProfile, bool pdfA, bool jpegCompression,
                                   bool scaledImages, bool cmyk, bool openAfter, int compression) {
  auto* pdf = new TPDFData;
  pdf->SetIccProfile(iccProfile);
  pdf->SetPdfA(pdfA);
  pdf->SetJpegCompression(jpegCompression);
  pdf->SetScaledImages(scaledImages);
  pdf->SetCmyk(cmyk);
  pdf->SetOpenPdf(openAfter);
  pdf->SetCompression(compression);
  // The list takes ownership of `pdf` here; callers must not delete what PdfOutput returns.
  PdfOutputs.AddObject(file, pdf);
}

QString TOutputRequests::PdfOutputName(int index) const {
  return RequestNameAt(PdfOutputs, index);
}

TPDFData* TOutputRequests::PdfOutput(int index) const {
  if (index < 0 || index >= PdfOutputs.Count()) return nullptr;
  return static_cast<TPDFData*>(PdfOutputs.Objects(index));
}

void TOutputRequests::AddMergePdf(const QString& result, const QString& sources, const QString& ranges,
                                  const QString& rotations) {
  const QString key = QStringList{result, sources, ranges, rotations}.join(QLatin1Char('|'));
  // The first of equal requests keeps its place in the order; later ones are dropped.
  if (MergeKeys.contains(key)) return;
  MergeKeys.insert(key);
  MergeRequests.append({result, sources, ranges, rotations, key});
}

// A PDFMODULE call runs in each of validation's label steps: a field equal in
// everything to one already queued is the same field, and is queued once.
std::optional<double> TOutputRequests::ModulePdfPixels(TLengthUnit unit, const QString& text) {
  double value = 0;
  // Infinity and NaN are refused along with texts that are no number.
  if (!TryStrToFloat(text, value) || !std::isfinite(value)) return std::nullopt;
  // 5.08 cm is 2 inches, which gives 192 pixels.
  return ToCentimeters(unit, value) / 2.54 * 96;
}

void TOutputRequests::AddModulePdf(const TModulePDF& field) {
  const QString key = ModuleFieldKey(field);
  if (ModuleFieldKeys.contains(key)) return;
  ModuleFieldKeys.insert(key);
  // Many fields can share one "result|source" text, so repeats are found through ModuleFieldKeys
  // and not through this list.
  ModuleFields.AddObject(field.Result + QLatin1Char('|') + field.Source, new TModulePDF(field));
}

const TModulePDF* TOutputRequests::ModulePdfField(int index) const {
  if (index < 0 || index >= ModuleFields.Count()) return nullptr;
  return dynamic_cast<const TModulePDF*>(ModuleFields.Objects(index));
}

bool TOutputRequests::IsCardRendered(int index) const {
  // An index beyond the map counts as rendered, so with an empty map every card is.
  if (index < 0 || index >= CopySources.Count()) return true;
  return CopySources[index] == QLatin1String("-1");
}
