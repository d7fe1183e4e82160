// "Modify object": the directive wizard opened on one object of the editor,
// which draws the object again at every change of the wizard's form.
#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmWizKey.h"

void TfrmVisual::ModifyObject(int index) {
  if (index < 0 || index >= ObjectCount() || Rendering()) return;
  const TVisualObject& o = Block().Objects[index];
  // The wizard's edits are one undo step.
  const TVisualChange change(*this, QStringLiteral("Modify ") + ItemCaption(index));
  const QString keyword = QLatin1String(VisualToolRow(o.Type).Keyword);
  const int row = KeywordIndex(keyword);
  if (row == 0) return;

  TComposeOptions options;
  options.WithKeyword = false;
  options.WithInlineComment = false;
  options.IgnoreFrame = true;
  const QString params = ComposeObjectLine(o, Block(), context_, options);
  // The tag, key or picture the line names: renamed in the wizard, it leaves
  // the deck's tables (VisualObject_Render).
  if (keyword == QLatin1String("HTMLFONT"))
    lastHtmlName_ = CommaItem(params, 0);
  else if (keyword == QLatin1String("HTMLKEY") || keyword == QLatin1String("HTMLIMAGE"))
    lastHtmlName_ = CommaItem(params, 1);

  TfrmWizKey wizard(this);
  wizard.SetKeywordIndex(row);
  wizard.SetVisualObject(index);
  wizard.SetVisualMode(RealTimeUpdate());
  wizard.SetDeck(deck_);
  wizard.SetParameterText(params);
  int lineIndex = -1;
  const QStringList script = PreviewScript(index, lineIndex);
  if (!script.isEmpty()) wizard.SetPreviewScript(script, deck_->WorkFolder, lineIndex);
  wizard.SetPreviewCard(currentCard_);
  wizard.BuildParameterPanels();
  wizard.SetOpenPicker(false);
  wizard.SetVisualEditor(this);
  if (OnWizard) OnWizard(wizard);
  wizard.exec();

  lastHtmlName_.clear();
  RerenderForCard();
  SelectObject(index);
}

namespace {

// The fields a parameter edit may reach: far more than any directive has.
constexpr int kMaxParameterFields = 256;

}  // namespace

QStringList TfrmVisual::ParameterFields(int index) const {
  if (index < 0 || index >= ObjectCount()) return {};
  TComposeOptions options;
  options.WithKeyword = false;
  options.WithInlineComment = false;
  options.IgnoreFrame = true;
  QStringList written;
  ReadDirectiveParameters(ComposeObjectLine(Block().Objects[index], Block(), context_, options), &written);
  return written;
}

bool TfrmVisual::SetObjectParameter(int index, int field, const QString& value) {
  if (index < 0 || index >= ObjectCount() || field < 0 || field >= kMaxParameterFields || Rendering()) return false;
  QStringList fields = ParameterFields(index);
  const QString old = fields.value(field);
  const TVisualObject& shown = Block().Objects[index];
  const int firstCoord = (VisualToolRow(shown.Type).HasRange ? 1 : 0) + (shown.HasDataField() ? 1 : 0);
  const bool coordinate = VisualToolHasCoords(shown.Type) && field >= firstCoord && field < firstCoord + 4;
  QString typed = value;
  if (coordinate) {
    // A plain number is in the unit the field shows, not the deck's.
    QString lineUnit;
    for (int k = firstCoord; k < firstCoord + 4 && lineUnit.isEmpty(); ++k)
      if (fields.value(k).trimmed() != QLatin1String("0")) lineUnit = fields.value(k);
    typed = TypedCoordinate(value, old, lineUnit, context_.Dpi);
  }
  // A field written in quotes stays in quotes; others are quoted when they need it.
  const QString text = old.startsWith(QLatin1Char('"')) ? AddQuotes(typed) : QuoteParameter(typed);
  if (text == old) return false;
  // The fields between the line's last one and this one, and the rest of
  // its group (a point's two values, a box's four), take the directive's
  // defaults: an empty field is no value for every parameter (an angle left
  // empty before a picture's flags is refused).
  const int row = KeywordIndex(QLatin1String(VisualToolRow(shown.Type).Keyword));
  const int groupEnd = ParameterGroupEnd(row, field);
  fields = WithMissingValues(row, fields, groupEnd);
  while (fields.size() <= field) fields.append(QString());
  fields[field] = text;
  // An optional value of its own left empty at the end (a flag taken away)
  // says nothing; the empty values of a group (a picture's own size) stay.
  const auto alone = [row](int i) {
    return ParameterGroupEnd(row, i) == i + 1 && (i == 0 || ParameterGroupEnd(row, i - 1) <= i);
  };
  while (fields.size() > RequiredParameterCount(row) && fields.last().isEmpty() && alone(int(fields.size()) - 1))
    fields.removeLast();
  const TVisualChange change(*this, QStringLiteral("Edit parameter"));
  // A coordinate typed for an object placed on a frame takes it off the frame.
  if (coordinate) doc_->EditObject(index, [](TVisualObject& o) { o.FrameIndex = -1; });
  VisualObject_Render(index, fields.join(QLatin1Char(',')), false, true);
  return true;
}
