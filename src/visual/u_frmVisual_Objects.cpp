// The visual editor window's objects, cards and undo steps: what the
// window's actions and buttons do to the document.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_VisualTags.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "u_frmVisual.h"
#include "ui/u_FormPlacement.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_VisualObjectList.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualShortcuts.h"
#include "visual/u_VisualTextStyle.h"
#include "visual/u_WizKeyText.h"

namespace {

QString ObjectToolCaption(int type) {
  return VocabText(VisualToolRow(type).Caption);
}

}  // namespace

// ---------------------------------------------------------------------------
// State

quint32 TfrmVisual::ObjectId(int index) const {
  return doc_->ObjectId(index);
}

// Ids stay with an object while its index shifts, so loops that delete or copy objects hold ids
// and ask for the index at each step.
int TfrmVisual::IndexOfId(quint32 id) const {
  return doc_->IndexOfId(id);
}

QString TfrmVisual::ItemCaption(int index) const {
  if (index < 0 || index >= Block().Objects.size()) return QString();
  return CommandText(Block().Objects[index], false);
}

// The selection is held by doc_, not by the window. This gives the current object alone;
// SelectedIndexes gives the whole set.
int TfrmVisual::SelectedIndex() const {
  return doc_->CurrentIndex();
}

QList<int> TfrmVisual::SelectedIndexes() const {
  return doc_->SelectedIndexes();
}

void TfrmVisual::SelectObject(int index) {
  doc_->SelectObject(index);
}

void TfrmVisual::SetSelected(int index, bool on) {
  doc_->SetSelected(index, on);
}

void TfrmVisual::SelectObjects(const QList<int>& indexes) {
  doc_->SelectObjects(indexes);
}

// Takes the unlocked objects whose layer is visible; an object without a layer is left out.
void TfrmVisual::SelectAllObjects() {
  QList<int> all;
  for (int i = 0; i < Block().Objects.size(); ++i) {
    const QGraphicsPixmapItem* layer = ObjectLayer(i);
    if (layer && layer->isVisible() && !Block().Objects[i].Locked) all.append(i);
  }
  SelectObjects(all);
}

void TfrmVisual::ClearSelection() {
  doc_->ClearSelection();
}

// Layers are keyed by object id, so moving an object in the list needs no change to the map. An
// object with no layer gives null.
QGraphicsPixmapItem* TfrmVisual::ObjectLayer(int index) const {
  const TLayer* layer = layers_.value(ObjectId(index), nullptr);
  return layer ? layer->Item : nullptr;
}

int TfrmVisual::IndexOfLayer(const QGraphicsItem* item) const {
  if (!item) return -1;
  for (auto it = layers_.constBegin(); it != layers_.constEnd(); ++it)
    if (it.value()->Item == item) return IndexOfId(it.key());
  return -1;
}

QGraphicsItem* TfrmVisual::GridLayer() const {
  return grid_;
}

QGraphicsItem* TfrmVisual::RulerLayer(bool horizontal) const {
  return horizontal ? hRuler_ : vRuler_;
}

void TfrmVisual::RenewItem(int index) {
  doc_->RenewRow(index);
}

bool TfrmVisual::IsChecked(int index) const {
  return doc_->Model()->index(index).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// ---------------------------------------------------------------------------
// Objects

int TfrmVisual::KeywordIndex(const QString& name) {
  // Rows count from 1, which leaves 0 free to mean that the name is unknown. The comparison is
  // case-sensitive.
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (name == QLatin1String(KeywordRow(row).Name)) return row;
  return 0;
}

// Builds the directive's fields from the tool's defaults, hands them to AddObject and records one
// undo step. An empty place asks the cursor for the next free rectangle. Returns the new index, or
// -1 when the type is out of range, a rendering is running or no file was chosen.
int TfrmVisual::AddToolObject(int type, const QString& place) {
  if (type < 2 || type >= VISUAL_TOOL_COUNT || Rendering()) return -1;
  TVisualToolDefault d = VisualToolDefault(type);
  const QString keyword = QLatin1String(VisualToolRow(type).Keyword);
  // A vector picture, an HTML or RTF file: the line names its file.
  static const QHash<QString, QString> kFileKinds = {
      {QStringLiteral("VECTOR"), QStringLiteral("SVG (*.svg)")},
      {QStringLiteral("HTMLFILE"), QStringLiteral("HTML (*.htm *.html)")},
      {QStringLiteral("RTFFILE"), QStringLiteral("RTF (*.rtf)")}};
  if (kFileKinds.contains(keyword)) {
    QString file;
    if (ChooseToolFile) {
      file = ChooseToolFile(keyword);
    } else {
      file = QFileDialog::getOpenFileName(this, keyword, PictureBrowseFolder(deck_ ? deck_->ScriptFolder() : QString()),
                                          kFileKinds.value(keyword) + QStringLiteral(";;All files (*)"));
      if (!file.isEmpty() && deck_) file = deck_->PickedPath(file);
    }
    // Leaving here comes before the state is captured, so a cancelled choice adds neither an
    // object nor an undo step.
    if (file.isEmpty()) return -1;
    d.Data = file;
  }
  const QString range = RangeText(1, CardCount());
  // The line the object starts with has every value its directive needs:
  // the tool's own values, then the directive's defaults for the rest.
  {
    // The lead stands in for the fields before Rest, so that WithMissingValues sees each value at
    // its true position; mid() then takes the lead off again. With a range, a data field and four
    // coordinates the lead has 1 + 1 + 4 = 6 fields, and the first value of Rest sits at index 6.
    // The zeros are placeholders and never reach the object.
    QStringList lead;
    if (VisualToolRow(type).HasRange) lead.append(range);
    if (d.HasData) lead.append(QuoteIfNeeded(d.Data));
    if (VisualToolHasCoords(type)) lead += QStringList(4, QStringLiteral("0"));
    QStringList fields = lead;
    if (!d.Rest.isEmpty()) fields += ReadDirectiveParameters(d.Rest);
    fields = WithMissingValues(KeywordIndex(keyword), fields).mid(lead.size());
    if (!fields.isEmpty()) d.Rest = fields.join(QLatin1Char(','));
  }
  QString params;
  int preceding = -1;
  if (VisualToolHasCoords(type)) {
    // The coordinates go into the text in the order range, data, rectangle, rest. For a tool
    // without coordinates params stays empty, and AddObject gives the object the whole canvas.
    const QString r = place.isEmpty() ? cursor_.NextFreeRect(d.Width, d.Height, TakenPlaces()) : place;
    params = range + QLatin1Char(',');
    if (d.HasData) params += QuoteIfNeeded(d.Data) + QLatin1Char(',');
    params += r;
    if (!d.Rest.isEmpty()) params += QLatin1Char(',') + d.Rest;
    if (d.RenderAfterLast) preceding = ObjectCount() - 1;
  }
  // The state has to be taken before AddObject changes the document, since PushChange receives it
  // as the state to go back to.
  const TVisualEditorState before = CaptureState();
  // A new text lets what lies below it show through its box.
  const int index = ClearNewTextBox(AddObject(type, range, d.Data, d.Rest, QString(), QString(), QString(), QString(),
                                              d.Direction, params, 1, preceding, -1));
  PushChange(QStringLiteral("Add ") + ObjectToolCaption(type), before);
  return index;
}

// Gives the rectangles of the visible objects in percent of the card, for NextFreeRect to avoid.
// Objects whose layer is hidden take no room. A canvas without a size gives an empty list, which
// also keeps the divisions below from dividing by zero.
QList<QRectF> TfrmVisual::TakenPlaces() const {
  QList<QRectF> taken;
  if (canvasWidth_ <= 0 || canvasHeight_ <= 0) return taken;
  for (int i = 0; i < ObjectCount(); ++i) {
    const QGraphicsItem* layer = ObjectLayer(i);
    if (!layer || !layer->isVisible()) continue;
    const TVisualObject& o = Block().Objects[i];
    const QRectF r(o.Left * 100.0 / canvasWidth_, o.Top * 100.0 / canvasHeight_, o.Width() * 100.0 / canvasWidth_,
                   o.Height() * 100.0 / canvasHeight_);
    // A background or a frame over (nearly) the whole card is what new
    // objects are put on, not a place they avoid.
    constexpr double kBackground = 90 * 100;
    // The areas are in percent times percent, so a full card is 10000 and the limit is 9000. An
    // object of 95 by 95 percent (9025) is passed over; one of 100 by 80 (8000) counts as taken.
    if (r.width() * r.height() >= kBackground) continue;
    taken.append(r);
  }
  return taken;
}

void TfrmVisual::BindData(TVisualObject& o, const QString& data) const {
  // A label's name shows the label's value; anything else stands as written.
  const int li = int(context_.LabelNames.indexOf(UpperCase(data)));
  // LabelNames and labelValues_ run in parallel: the index found in one picks the value in the
  // other. DataLabel keeps the name, so the object still knows its label while Data holds the
  // value; for plain data it is emptied.
  if (li >= 0) {
    o.DataLabel = context_.LabelNames[li];
    o.Data = labelValues_.value(li);
  } else {
    o.Data = data;
    o.DataLabel.clear();
  }
}

// Turns the parts of a directive line into an object: it settles the range, then the data, the
// comment's tags and the rectangle, appends the object to the document and refreshes the window.
// It records no undo step itself; AddToolObject captures the state before the call and pushes the
// change after it.
int TfrmVisual::AddObject(int type, const QString& range, const QString& data, const QString& rest,
                          const QString& comment, const QString& inlineComment, const QString& verbatimRange,
                          const QString& verbatimCoords, uint8_t direction, const QString& params, int card,
                          int preceding, int frameIndex) {
  (void)card;
  (void)preceding;
  TVisualObject o;
  o.Type = uint8_t(type);
  QString r = range;
  QString p = params;
  // A range given through LABELRANGE is split into the label and what follows the first comma: an
  // argument of "[a],2" gives the label "[a]" and the value "2". FONT lines are left as they are.
  if (type != VisualToolOfKeyword(QStringLiteral("FONT")) && IndexOfText(QStringLiteral("LABELRANGE("), r) >= 0) {
    QString label = LabelRangeArgument(r);
    const qsizetype comma = label.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      o.LabelRangeValue = label.mid(comma + 1).trimmed();
      label = label.left(comma).trimmed();
    }
    // The brackets are taken off and put on again so that the name has one form for the lookup,
    // whichever way it was written.
    const int ri =
        int(context_.LabelNames.indexOf(UpperCase(QLatin1Char('[') + StripSquareBrackets(label) + QLatin1Char(']'))));
    if (ri >= 0) {
      o.RangeLabel = label;
      o.RangeLabelValue = labelValues_.value(ri);
    } else {
      o.LabelRangeValue.clear();
    }
    // Known label or not, the object goes on with the full range of cards, and the same range
    // replaces the LABELRANGE text in the parameters, so that the coordinates are worked out from
    // a line with a plain range.
    r = RangeText(1, CardCount());
    p = ReplaceLabelRange(p, r);
  }
  BindData(o, data);
  o.Rest = rest;
  o.VerbatimRange = verbatimRange;
  o.VerbatimCoords = verbatimCoords;
  // Must come after the LABELRANGE step, because it reads the range that step may have replaced.
  o.RangeMask = ::RangeMask(deck_, r, CardCount());
  o.Direction = direction;
  o.FrameIndex = frameIndex;
  o.InlineComment = inlineComment;
  if (!comment.isEmpty()) {
    // The same string passes through the five calls in this order, and what it holds at the end
    // becomes the comment.
    QString c = comment;
    o.Locked = ExtractLockedTag(c);
    o.Group = ExtractBracketPrefix(c);
    o.SnapPosition = ExtractSnapTag(c);
    o.SnapSize = ExtractSizeTag(c);
    o.Hidden = ExtractHiddenTag(c);
    o.Comment = c;
  } else {
    o.Comment = ObjectToolCaption(type);
    // A new object takes the block's options, whatever object the boxes
    // show; one without a place on the card has nothing to snap.
    o.SnapPosition = snapOption_ && VisualToolHasCoords(type);
    o.SnapSize = sizeOption_ && VisualToolHasCoords(type);
  }
  // Coordinates kept as written lock the object, whatever the comment's tags said. The lock also
  // keeps it from being selected at the end of this method.
  if (!verbatimCoords.isEmpty()) o.Locked = true;
  if (VisualToolHasCoords(type)) {
    // Label names become expressions first, then the rectangle is computed from the text. Only
    // when that fails is the DrawnRect callback asked, if one is set.
    const QString expressions = ::LabelsToExpressions(p, context_.LabelNames);
    if (!PercentRectOfLine(context_, type, expressions, o.Left, o.Top, o.Right, o.Bottom) && context_.DrawnRect)
      context_.DrawnRect(type, expressions, o.Left, o.Top, o.Right, o.Bottom);
  } else {
    o.Left = o.Top = 0;
    o.Right = float(canvasWidth_);
    o.Bottom = float(canvasHeight_);
  }
  // Taken before the append, so the number equals the index the object is about to get.
  // NumberObjects restores the same rule after a move.
  o.CommandIndex = ObjectCount();
  const int index = doc_->AppendObject(o);
  RefreshObjects();
  if (VisualToolHasCoords(type) && !Block().Objects[index].Locked) SelectObject(index);
  return index;
}

// Appends a copy at the end of the list, in the same place on the card as its original, and
// returns its index, or -1 when refused. What ties the original to its own script lines and group
// is emptied; type, data, rectangle and the remaining values carry over.
int TfrmVisual::DuplicateObject(int index) {
  if (index < 0 || index >= Block().Objects.size() || Rendering()) return -1;
  const TVisualEditorState before = CaptureState();
  TVisualObject copy = Block().Objects[index];
  // The copy is a new line: no lines of its own above it, the tool's caption as comment.
  copy.Lead.clear();
  copy.SourceComment.clear();
  copy.SourceLine.clear();
  copy.ReadCommentText.clear();
  copy.ReadLine.clear();
  copy.InlineComment.clear();
  copy.Comment = ObjectToolCaption(copy.Type);
  copy.Group.clear();
  // A copy of a locked object is free to move, unless its coordinates are kept as written, the
  // same rule as in AddObject.
  copy.Locked = !copy.VerbatimCoords.isEmpty();
  copy.SnapPosition = snapOption_;
  copy.SnapSize = sizeOption_;
  copy.CommandIndex = ObjectCount();
  const int added = doc_->AppendObject(copy);
  RefreshObjects();
  if (VisualToolHasCoords(copy.Type) && !copy.Locked) SelectObject(added);
  PushChange(QStringLiteral("Duplicate ") + ObjectToolCaption(copy.Type), before);
  return added;
}

void TfrmVisual::DeleteObject(int index) {
  if (index < 0 || index >= Block().Objects.size() || Rendering()) return;
  const TVisualEditorState before = CaptureState();
  // Read before the removal: afterwards the index names another object or none.
  const QString caption = ItemCaption(index);
  ClearSelection();
  doc_->RemoveObject(index);
  ClearSelection();
  RefreshObjects();
  PushChange(QStringLiteral("Delete ") + caption, before, false);
}

// The target is clamped while a bad source is refused: among five objects a target of 9 becomes 4.
// The objects are renumbered before the change is pushed, so that the step is recorded with
// numbers and stacking already in order.
void TfrmVisual::MoveObject(int from, int to) {
  const int n = int(Block().Objects.size());
  if (from < 0 || from >= n || Rendering()) return;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return;
  const TVisualEditorState before = CaptureState();
  doc_->MoveObject(from, to);
  RenumberObjects();
  SelectObject(to);
  RefreshObjects();
  PushChange(QStringLiteral("Move ") + ItemCaption(to), before);
}

void TfrmVisual::NumberObjects() {
  doc_->EditObjects([](QList<TVisualObject>& objects) {
    for (int i = 0; i < objects.size(); ++i) objects[i].CommandIndex = i;
  });
}

// Brings both orders in line with the list: the command numbers, and the stacking of the layers.
// The first object gets z value 1 and each later one lies above those before it.
void TfrmVisual::RenumberObjects() {
  NumberObjects();
  for (int i = 0; i < Block().Objects.size(); ++i)
    if (TLayer* layer = layers_.value(ObjectId(i), nullptr)) layer->Item->setZValue(i + 1);
}

// Codes 0 and 5 go to the ends of the list, 1 and 4 jump ten places but stop at the ends, 2 and 3
// go one place. From index 4 of 21 objects, code 1 gives 0 and code 4 gives 14. Code 2 on the
// first object gives -1, which the check after the switch drops.
void TfrmVisual::MoveSelected(int code) {
  const int i = SelectedIndex();
  const int last = int(Block().Objects.size()) - 1;
  if (i < 0 || Rendering()) return;
  int to = i;
  switch (code) {
    case 0:
      to = 0;
      break;
    case 1:
      to = std::max(i - 10, 0);
      break;
    case 2:
      to = i - 1;
      break;
    case 3:
      to = i + 1;
      break;
    case 4:
      to = std::min(i + 10, last);
      break;
    case 5:
      to = last;
      break;
    default:
      return;
  }
  if (to < 0 || to > last || to == i) return;
  MoveObject(i, to);
}

// Cards are added one at a time so that every object's range is extended with each of them, and
// the loop stops at MaxRangeCards. However many are added, they form one undo step.
void TfrmVisual::AddCards(int n) {
  const TVisualEditorState before = CaptureState();
  for (int k = 0; k < n && CardCount() < MaxRangeCards; ++k) {
    doc_->SetCardCount(CardCount() + 1);
    doc_->EditObjects([](QList<TVisualObject>& objects) {
      for (TVisualObject& o : objects) o.AppendCard(true);
    });
  }
  context_.CardCount = CardCount();
  UpdateCardNavigation();
  ApplyCardVisibility();
  PushChange(QStringLiteral("Add card"), before);
}

void TfrmVisual::DeleteLastCard() {
  if (CardCount() < 2) return;
  const TVisualEditorState before = CaptureState();
  // The window leaves the last card while that card still exists: on card 5 of 5 it goes to 4,
  // then the count drops to 4. Otherwise currentCard_ would point past the end.
  if (currentCard_ == CardCount()) GoToCard(currentCard_ - 1);
  doc_->SetCardCount(CardCount() - 1);
  doc_->EditObjects([](QList<TVisualObject>& objects) {
    for (TVisualObject& o : objects) o.DropLastCard();
  });
  context_.CardCount = CardCount();
  UpdateCardNavigation();
  ApplyCardVisibility();
  PushChange(QStringLiteral("Del card"), before);
}

// ---------------------------------------------------------------------------
// Undo

TVisualEditorState TfrmVisual::CaptureState() const {
  return doc_->CaptureState();
}

// The caller captures the state before its edit and calls this once the edit is complete.
void TfrmVisual::PushChange(const QString& text, const TVisualEditorState& before, bool modifies) {
  doc_->PushChange(text, before, modifies);
}

void TfrmVisual::BeginChange() {
  doc_->BeginChange();
}

void TfrmVisual::EndChange(const QString& text) {
  doc_->EndChange(text);
}

// Ties a change to a scope: the constructor opens it and the destructor closes it, so a method
// that returns early still ends what it began. The window is held by reference and must outlive
// this object.
TVisualChange::TVisualChange(TfrmVisual& window, QString text) : window_(window), text_(std::move(text)) {
  window_.BeginChange();
}

TVisualChange::~TVisualChange() {
  window_.EndChange(text_);
}

// Deleted frames get no row, so a row number is not an index into Block().Frames: with the second
// of three frames deleted, the third is row 1 but index 2.
void TfrmVisual::RebuildFrameList() {
  clbFrames_->clear();
  for (const TVisualFrame& f : Block().Frames) {
    if (!f.Deleted) clbFrames_->addItem(QLatin1Char('<') + f.Name + QLatin1Char('>'));
  }
}

void TfrmVisual::StateRestored() {
  // The frames list follows with the markers (ObjectsChanged), its check marks kept.
  context_.CardCount = CardCount();
  // The restored state may have fewer cards than the one on show: on card 5, going back to four
  // cards shows card 4. This comes before the refresh and the navigation, which need a valid card.
  currentCard_ = std::clamp(currentCard_, 1, CardCount());
  RefreshObjects();
  UpdateCardNavigation();
}

void TfrmVisual::Undo() {
  if (Rendering()) return;
  if (!UndoStack()->canUndo()) {
    QApplication::beep();
    return;
  }
  UndoStack()->undo();
}

void TfrmVisual::Redo() {
  if (Rendering()) return;
  if (!UndoStack()->canRedo()) {
    QApplication::beep();
    return;
  }
  UndoStack()->redo();
}

// ---------------------------------------------------------------------------
// Cards

void TfrmVisual::UpdateCardNavigation() {
  labCard_->setText(QString::number(currentCard_) + QStringLiteral(" / ") + QString::number(CardCount()));
  // The first two buttons lead back and the last two forward, so each pair is disabled at its end;
  // with a single card all four are.
  if (navButtons_.size() == 4) {
    navButtons_[0]->setEnabled(currentCard_ != 1);
    navButtons_[1]->setEnabled(currentCard_ != 1);
    navButtons_[2]->setEnabled(currentCard_ != CardCount());
    navButtons_[3]->setEnabled(currentCard_ != CardCount());
  }
}

// Out-of-range cards and the current one are ignored without a signal. The number is stored first
// because the following steps work from it, and CardChanged goes out last, when the window already
// shows the new card.
void TfrmVisual::GoToCard(int card) {
  if (Rendering() || card < 1 || card > CardCount() || card == currentCard_) return;
  currentCard_ = card;
  UpdateCardNavigation();
  ApplyCardVisibility();
  RerenderForCard();
  Q_EMIT CardChanged(card);
}

void TfrmVisual::actCardAddExecute() {
  if (!Rendering()) AddCards(1);
}

void TfrmVisual::actCardDelExecute() {
  if (Rendering()) return;
  // DeleteLastCard would refuse too, but silently; the check here is what tells the user why.
  if (CardCount() < 2) {
    UiHost().ShowMessage(QStringLiteral("You can't delete the last card"));
    return;
  }
  DeleteLastCard();
}

// ---------------------------------------------------------------------------
// Actions

QAction* TfrmVisual::Action(const QString& name) const {
  for (QAction* a : actions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

// Asks once for the whole selection, then deletes it together with the FONT lines that served only
// the texts in it.
void TfrmVisual::actObjectDelExecute() {
  const QList<int> selected = SelectedIndexes();
  if (selected.isEmpty() || Rendering()) return;
  QStringList names;
  for (const int i : selected) names.append(ObjectNameAtLine(Block().Objects[i], ScriptLineOfObject(i)));
  if (!UiHost().AskYesNo(DeleteQuestion(names))) return;
  // A text's FONT line goes with it when it served that text alone.
  bool textsAfter = false;
  // Looks at the script below the visual block. Text drawn there before another FONT line still
  // uses the block's last font, which FontServingOnly has to know before it gives a font up.
  if (deck_ && deck_->Editor() && blockNumber_ >= 0 && deck_->VisualBlockEnd(blockNumber_) >= 0)
    textsAfter = LinesDrawTextBeforeFont(deck_->Editor()->Lines().mid(deck_->VisualBlockEnd(blockNumber_) + 1));
  // Ids, not indexes: once object 2 is deleted, the former object 5 is number 4. A font found for
  // several texts is listed once.
  QList<quint32> ids;
  for (const int i : selected) ids.append(ObjectId(i));
  for (const int i : selected) {
    const int font = FontServingOnly(Block(), i, textsAfter);
    if (font >= 0 && !ids.contains(ObjectId(font))) ids.append(ObjectId(font));
  }
  // The list starts with every selected object, so a single id means one selected object and no
  // font along with it.
  if (ids.size() == 1) {
    DeleteObject(selected.first());
    return;
  }
  // The objects go as one undo step.
  const QString step = selected.size() == 1 ? QStringLiteral("Delete ") + ItemCaption(selected.first())
                                            : QStringLiteral("Delete %1 objects").arg(selected.size());
  BeginChange();
  // Each DeleteObject call pushes a change of its own; the surrounding BeginChange and EndChange
  // gather them under the one name.
  for (const quint32 id : ids) DeleteObject(IndexOfId(id));
  EndChange(step);
}

void TfrmVisual::ZoomToFit() {
  view_->fitInView(QRectF(0, 0, canvasWidth_, canvasHeight_), Qt::KeepAspectRatio);
  // The slider counts in tenths, so a zoom of 1.5 is 15. Its signals are held back because it only
  // has to follow the view here: the fitted zoom need not be a whole tenth, nor lie within the
  // slider's range.
  const QSignalBlocker block(trbZoom_);
  trbZoom_->setValue(std::clamp(Round(Zoom() * 10), trbZoom_->minimum(), trbZoom_->maximum()));
}

void TfrmVisual::ZoomToSelection() {
  QRectF area;
  for (const int i : SelectedIndexes()) {
    const TVisualObject& o = Block().Objects[i];
    // Each side counts as at least 1, or a flat object would give an empty area: a horizontal line
    // of 300 by 0 is taken as 300 by 1.
    if (ObjectLayer(i)) area |= QRectF(o.Left, o.Top, std::max(1.0f, o.Width()), std::max(1.0f, o.Height()));
  }
  if (area.isEmpty()) {
    ZoomToFit();
    return;
  }
  // A little room around the objects, and never past the largest zoom.
  const double room = std::max(area.width(), area.height()) * 0.05;
  view_->fitInView(area.adjusted(-room, -room, room, room), Qt::KeepAspectRatio);
  if (Zoom() > trbZoom_->maximum() / 10.0) SetZoom(trbZoom_->maximum() / 10.0);
  // Centred again because SetZoom may have changed the scale since the fit.
  view_->centerOn(area.center());
  const QSignalBlocker block(trbZoom_);
  trbZoom_->setValue(std::clamp(Round(Zoom() * 10), trbZoom_->minimum(), trbZoom_->maximum()));
}

void TfrmVisual::actObjectDupExecute() {
  const QList<int> selected = SelectedIndexes();
  if (selected.size() <= 1) {
    if (!selected.isEmpty()) DuplicateObject(selected.first());
    return;
  }
  QList<quint32> ids;
  for (const int i : selected) ids.append(ObjectId(i));
  BeginChange();
  QList<int> copies;
  // DuplicateObject may select each copy as it is made, so the ids are gathered beforehand and the
  // full set of copies is selected only after the loop.
  for (const quint32 id : ids) copies.append(DuplicateObject(IndexOfId(id)));
  SelectObjects(copies);
  EndChange(QStringLiteral("Duplicate %1 objects").arg(ids.size()));
}

void TfrmVisual::actGroupDupExecute() {
  const int i = SelectedIndex();
  if (i < 0 || Rendering()) return;
  const QString group = Block().Objects[i].Group;
  // The members are listed before the first copy is made, since the copies go to the end of the
  // very list being searched.
  QList<quint32> members;
  for (int k = 0; k < Block().Objects.size(); ++k)
    if (Block().Objects[k].Group == group) members.append(ObjectId(k));
  // The copies are one step of the undo list.
  BeginChange();
  for (const quint32 id : members) DuplicateObject(IndexOfId(id));
  EndChange(QStringLiteral("Duplicate group"));
}

void TfrmVisual::actObjectModExecute() {
  const int i = SelectedIndex();
  if (i >= 0 && !Rendering()) ModifyObject(i);
}

// Switches the selected object's layer between half opacity and its normal look. Only the picture
// on screen changes: the document is untouched and no undo step is made.
void TfrmVisual::actObjectTransExecute() {
  TLayer* layer = layers_.value(ObjectId(SelectedIndex()), nullptr);
  if (!layer) return;
  if (layer->Half) {
    layer->Half = false;
    // The way back depends on the layer: draw mode 4 is normally shown at 127/255, about half, and
    // the others at full opacity.
    layer->Item->setOpacity(layer->DrawMode == 4 ? 127.0 / 255 : 1.0);
  } else {
    layer->Half = true;
    layer->Item->setOpacity(128.0 / 255);
  }
}
