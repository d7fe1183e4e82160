// Lists that one directive fills and another part of the program reads later:
// trace lines of the log window, TAG tables, link-pass lookups, FONTCHANGE,
// HTMLKEY, and the DISPLAY, STORESAVE, SAVEPDF and MERGEPDF queues.
#include "deck/u_TDeck.h"
#include "deck/u_DeckExtras.h"

#include <cmath>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

namespace {

QString ItemOrEmpty(const TStringList& list, int index) {
  return index >= 0 && index < list.Count() ? list[index] : QString();
}

// Position of the key in a list whose keys compare exactly, or -1.
int IndexOfExact(const TStringList& list, const QString& key) {
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] == key) return i;
  return -1;
}

int WholeDigits(double value) {
  return int(QString::number(qint64(std::min(std::fabs(std::trunc(value)), 9.0e18))).size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Trace lines

void TDeck::AddCounterTrace(const QString& name, const QString& value, int card) {
  Traces.CounterTrace.Add(QString::number(card) + QStringLiteral(") ") + name + QStringLiteral(" ==> ") + value);
}

void TDeck::AddLabelRangeTrace(const QString& text) {
  Traces.LabelRangeTrace.Add(StripGroupMarkers(text));
}

void TDeck::AddColorsTrace(int card) {
  const QString letters = QStringLiteral("ZYXWV");
  for (QChar letter : letters) {
    const QString expression = QLatin1Char('#') + QString(6, letter);
    Traces.ColorsTrace.Add(QString::number(card) + QStringLiteral(") ") + expression + QStringLiteral(" = ") +
                           ColorToHtml(ParseColor(expression)));
  }
}

QString TDeck::HtmlKeyLogText() {
  Traces.HtmlKeyTrace.Clear();
  for (int i = 0; i < HtmlKeys.Count(); ++i) {
    const auto* entry = static_cast<const TObjStrBool*>(HtmlKeys.Objects(i));
    if (!entry) continue;
    Traces.HtmlKeyTrace.Add(HtmlKeys[i] + QStringLiteral(" \"") + CompactRange(entry->Cards()) +
                            QStringLiteral("\" (") + QString::number(entry->Uses()) + QLatin1Char(')'));
  }
  return Traces.HtmlKeyTrace.Text();
}

// ---------------------------------------------------------------------------
// Tags

void TDeck::SetCardTag(int card, const QString& name, double value) {
  const QString tag = UpperCase(name);
  if (TagNames.IndexOf(tag) < 0) TagNames.Add(tag);
  const QString key = CardKey(card) + tag;
  int i = 0;
  if (TagValues.Find(key, i))
    static_cast<TObjFloat*>(TagValues.Objects(i))->SetValue(value);
  else
    TagValues.AddObject(key, new TObjFloat(value));
}

double TDeck::GetCardTag(int card, const QString& name) const {
  int i = 0;
  if (!TagValues.Find(CardKey(card) + UpperCase(name), i)) return 0;
  return static_cast<const TObjFloat*>(TagValues.Objects(i))->Value();
}

QString TDeck::TagName(int index) const {
  return ItemOrEmpty(TagNames, index);
}

void TDeck::AddTagRule(const QString& tag, const QString& schema, const QString& schemaName) {
  TagRules.AddObject(UpperCase(tag), new TObjStringDuo(schema, schemaName));
}

QString TDeck::TagSchemaPart(int index, int part) const {
  if (index < 0 || index >= TagRules.Count()) return QString();
  const auto* rule = static_cast<const TObjStringDuo*>(TagRules.Objects(index));
  switch (part) {
    case 1: return TagRules[index];
    case 2: return rule->First;
    case 3: return rule->Second;
    default: return QString();
  }
}

void TDeck::AddTagFilter(const QString& tag, const QString& valueText, const QString& cardText) {
  int card = 0;
  double value = 0;
  if (!TryStrToInt(cardText, card) || !TryStrToFloat(valueText, value)) return;
  TagFilters.AddObject(UpperCase(tag), new TObjIntFloat(card, value));
}

void TDeck::ClearTags() {
  TagValues.Clear();
  TagRules.Clear();
  TagFilters.Clear();
  TagNames.Clear();
}

QString TDeck::CardListText() const {
  QStringList lines;
  if (TagValues.IsEmpty()) {
    for (int card = 1; card <= Run.CardsCount; ++card) lines.append(QStringLiteral("CARD ") + QString::number(card));
    return lines.join(QStringLiteral("\r\n"));
  }
  int widest = 0;
  int digits = 1;
  for (int i = 0; i < TagValues.Count(); ++i) {
    int card = 0;
    if (!TryStrToInt(TagValues[i].left(8), card)) continue;
    widest = std::max(widest, int(QString::number(card).size()));
    digits = std::max(digits, WholeDigits(static_cast<const TObjFloat*>(TagValues.Objects(i))->Value()));
  }
  for (int i = 0; i < TagValues.Count(); ++i) {
    int card = 0;
    if (!TryStrToInt(TagValues[i].left(8), card)) continue;
    const double value = static_cast<const TObjFloat*>(TagValues.Objects(i))->Value();
    QString line = TagValues[i].mid(8);
    line += value != 0 ? QStringLiteral(" (") + PadNumber(digits, value) + QStringLiteral(") ") : QStringLiteral(" ");
    line += PadLeft(QString::number(card), widest, QLatin1Char('0'));
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------
// Link pass lists

void TDeck::AddLinkListEntry(const QString& label, const QString& field, int kind) {
  if (kind < 0 || kind >= int(LinkLists.size())) return;
  LinkLists[kind].Add(UpperCase(label) + QLatin1Char(',') + UpperCase(field));
}

int TDeck::FindLinkListEntry(const QString& field, int kind) const {
  if (kind < 0 || kind >= int(LinkLists.size())) return -1;
  const TStringList& list = LinkLists[kind];
  for (int i = list.Count() - 1; i >= 0; --i) {
    const int comma = list[i].indexOf(QLatin1Char(','));
    if (comma >= 0 && UpperCase(list[i].mid(comma + 1)) == field) return i;
  }
  return -1;
}

QString TDeck::LinkListLabel(int index, int kind) const {
  if (kind < 0 || kind >= int(LinkLists.size())) return QString();
  const QString entry = ItemOrEmpty(LinkLists[kind], index);
  const int comma = entry.indexOf(QLatin1Char(','));
  return comma >= 0 ? entry.left(comma) : QString();
}

void TDeck::ClearLinkLists() {
  for (TStringList& list : LinkLists) list.Clear();
}

void TDeck::AddLinkFilter(const QString& condition) {
  if (SameText(condition, QStringLiteral("CLEAR"))) {
    LinkFilters.Clear();
    return;
  }
  if (LinkFilters.IndexOf(condition) < 0) LinkFilters.Add(condition);
}

QString TDeck::LinkMulDisField(int index) const {
  return ItemOrEmpty(LinkMulDisFields, index);
}

QString TDeck::LinkExecCommand(int index) const {
  return ItemOrEmpty(LinkExecCommands, index);
}

// ---------------------------------------------------------------------------
// FONTCHANGE, HTMLKEY

void TDeck::SetFontChange(const QString& name, const QString& target) {
  const int i = FontChangeNames.IndexOf(name);
  if (i >= 0 && i < FontChangeTargets.Count()) {
    FontChangeTargets.Put(i, target);
    return;
  }
  FontChangeNames.Add(name);
  FontChangeTargets.Add(target);
}

QString TDeck::MapFontName(const QString& name) const {
  const int i = FontChangeNames.IndexOf(name);
  return i >= 0 && i < FontChangeTargets.Count() ? FontChangeTargets[i] : name;
}

void TDeck::AddHtmlKey(const QString& key, const QString& text, const QString& replace, const QString& fontTag,
                       const QString& from, const QString& to, bool caseSensitive, bool regularExpression,
                       bool singleLine, bool fontOnFound) {
  const QString k = caseSensitive || regularExpression ? key : UpperCase(key);
  const int i = IndexOfExact(HtmlKeys, k);
  if (i >= 0) {
    static_cast<TObjStrBool*>(HtmlKeys.Objects(i))
        ->Redefine(text, replace, fontTag, from, to, caseSensitive, regularExpression, singleLine, fontOnFound);
    return;
  }
  HtmlKeys.AddObject(k, new TObjStrBool(text, replace, fontTag, from, to, QString(), caseSensitive,
                                        regularExpression, singleLine, fontOnFound, 0));
}

void TDeck::DeleteHtmlKey(const QString& key, bool exact) {
  const int i = IndexOfExact(HtmlKeys, exact ? key : UpperCase(key));
  if (i >= 0) HtmlKeys.Delete(i);
}

// ---------------------------------------------------------------------------
// Output queues

void TDeck::AddDisplayItem(const QString& outputFile, const TDisplayData& values) {
  DisplayItems.AddObject(outputFile, new TDisplayData(values));
}

TDisplayData* TDeck::DisplayItem(int index) const {
  if (index < 0 || index >= DisplayItems.Count()) return nullptr;
  return static_cast<TDisplayData*>(DisplayItems.Objects(index));
}

QString TDeck::DisplayItemName(int index) const {
  return ItemOrEmpty(DisplayItems, index);
}

QString TDeck::DisplayItemByFile(const QString& name) const {
  const QString wanted = LowerCase(name);
  QString range;
  for (int i = 0; i < DisplayItems.Count(); ++i)
    if (LowerCase(RemoveFileExt(ExtractFileName(DisplayItems[i]))) == wanted) range = DisplayItem(i)->RangeText;
  return range;
}

QString TDeck::StoreSaveFile(int index) const {
  return ItemOrEmpty(StoreSaveFiles, index);
}

void TDeck::AddPdfOutput(const QString& file, const QString& iccProfile, bool pdfA, bool jpegCompression,
                         bool scaledImages, bool cmyk, bool openAfter, int compression) {
  auto* pdf = new TPDFData;
  pdf->SetIccProfile(iccProfile);
  pdf->SetPdfA(pdfA);
  pdf->SetJpegCompression(jpegCompression);
  pdf->SetScaledImages(scaledImages);
  pdf->SetCmyk(cmyk);
  pdf->SetOpenPdf(openAfter);
  pdf->SetCompression(compression);
  PdfOutputs.AddObject(file, pdf);
}

QString TDeck::PdfOutputName(int index) const {
  return ItemOrEmpty(PdfOutputs, index);
}

TPDFData* TDeck::PdfOutput(int index) const {
  if (index < 0 || index >= PdfOutputs.Count()) return nullptr;
  return static_cast<TPDFData*>(PdfOutputs.Objects(index));
}

void TDeck::AddMergeJob(const QString& result, const QString& sources, const QString& ranges,
                        const QString& rotations, const QString& key) {
  MergeResults.Add(result);
  MergeSources.Add(sources);
  MergeRanges.Add(ranges);
  MergeRotations.Add(rotations);
  MergeKeys.Add(key);
}

void TDeck::AddMergePdf(const QString& result, const QString& sources, const QString& ranges,
                        const QString& rotations) {
  const QString key = QStringList{result, sources, ranges, rotations}.join(QLatin1Char('|'));
  for (int i = 0; i < MergeKeys.Count(); ++i)
    if (MergeKeys[i] == key) return;
  AddMergeJob(result, sources, ranges, rotations, key);
}

void TDeck::AddSavePages(const QString& file, const QString& cmyk, const QString& profile,
                         const QString& transparent, const QString& mask) {
  SavePagesFiles.Add(file);
  SavePagesCmyk.Add(cmyk);
  SavePagesProfiles.Add(profile);
  SavePagesTransparent.Add(transparent);
  SavePagesMasks.Add(mask);
}

void TDeck::ClearSavePages() {
  for (TStringList* list :
       {&SavePagesFiles, &SavePagesCmyk, &SavePagesProfiles, &SavePagesTransparent, &SavePagesMasks})
    list->Clear();
}

namespace {

// Every member of a form field, each text with its length, so that two keys
// are equal exactly when the fields are.
QString ModuleFieldKey(const TModulePDF& field) {
  QString key;
  for (const QString& text : {field.Result, field.Source, field.Text, field.FontName, field.Alignment})
    key += QString::number(text.size()) + u':' + text;
  for (const double value : {double(field.Page), double(field.FontSize), double(field.Type), double(field.FontColor.value),
                             double(field.BackColor.value), field.X, field.Y, field.Width, field.Height,
                             double(field.Multiline), double(field.Transparent)})
    key += u'|' + QString::number(value, 'g', 17);
  return key;
}

}  // namespace

// A PDFMODULE call runs in each of validation's label steps: a field equal in
// everything to one already queued is the same field, and is queued once.
void TDeck::AddModulePdf(const TModulePDF& field) {
  QSet<QString>& queued = DeckExtras(*this).ModuleFieldKeys;
  const QString key = ModuleFieldKey(field);
  if (queued.contains(key)) return;
  queued.insert(key);
  ModuleFields.AddObject(field.Result + QLatin1Char('|') + field.Source, new TModulePDF(field));
}

const TModulePDF* TDeck::ModulePdfField(int index) const {
  if (index < 0 || index >= ModuleFields.Count()) return nullptr;
  return dynamic_cast<const TModulePDF*>(ModuleFields.Objects(index));
}

namespace {

bool IsBandAlignment(const QString& alignment) {
  return alignment == QLatin1String("LEFT") || alignment == QLatin1String("CENTER") ||
         alignment == QLatin1String("RIGHT");
}

}  // namespace

void TDeck::AddHeaderLabel(const TPageLabelEntry& label) {
  if (IsBandAlignment(label.Alignment)) HeaderLabels.append(label);
}

void TDeck::AddFooterLabel(const TPageLabelEntry& label) {
  if (IsBandAlignment(label.Alignment)) FooterLabels.append(label);
}
