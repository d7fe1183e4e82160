// The visual editor window's picture: the canvas set up from the deck, the
// grid and rulers, and each object drawn by the engine into its layer.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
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

namespace {

// Pixels of the key colour become transparent.
QImage KeyedOut(const QImage& image, QRgb key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = key & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0xFFFFFF) == k) row[x] = 0;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

void TfrmVisual::SetDeck(TDeck* deck, TEngine* engine) {
  deck_ = deck;
  engine_ = engine;
  renderer_.reset();
  userWait_.reset();
  buildGuard_.reset();
  if (deck_ && engine_) {
    buildGuard_ = std::make_unique<TBuildGuard>();
    userWait_ = std::make_unique<TBuildGuard::TUserWait>();
  }
}

void TfrmVisual::SetCardWidth(double cm) {
  cardWidth_ = cm;
}

void TfrmVisual::SetCardHeight(double cm) {
  cardHeight_ = cm;
}

void TfrmVisual::SetCardPixelWidth(int px) {
  cardPixelWidth_ = std::max(1, px);
  renderer_.reset();
}

void TfrmVisual::SetCardPixelHeight(int px) {
  cardPixelHeight_ = std::max(1, px);
  renderer_.reset();
}

void TfrmVisual::SetCardCount(int n) {
  doc_->SetCardCount(std::clamp(n, 1, MaxRangeCards));
  context_.CardCount = CardCount();
  currentCard_ = std::clamp(currentCard_, 1, CardCount());
  UpdateCardNavigation();
}

void TfrmVisual::SetCurrentCard(int card) {
  currentCard_ = std::clamp(card, 1, CardCount());
  UpdateCardNavigation();
}

void TfrmVisual::SetupCanvas(const QStringList& labelNames, const QStringList& labelValues) {
  if (cardWidth_ <= 0) cardWidth_ = 6;
  if (cardHeight_ <= 0) cardHeight_ = 9;
  // Before the window is shown its view has no size yet: the view takes
  // what the two panels leave of the window.
  QSize v = view_->viewport()->size();
  if (!isVisible() && layout()) {
    const QMargins m = layout()->contentsMargins();
    const int panels = 2 * kPanelWidth + (properties_ ? properties_->minimumWidth() + layout()->spacing() : 0);
    v = QSize(width() - panels - m.left() - m.right() - 2 * layout()->spacing() - 2 * view_->frameWidth(),
              height() - m.top() - m.bottom() - 2 * view_->frameWidth());
  }
  // At zoom 1 the card shows at 100 screen pixels a centimetre, or in whole
  // hundreds of pixels as large as the view holds beside a scroll bar.
  const double w = cardWidth_, h = cardHeight_;
  const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
  double wc, hc;
  if (w * 100 < v.width() && h * 100 < v.height()) {
    wc = Round(w * 100);
    hc = Round(h * 100);
  } else if (w > h) {
    wc = std::max(100, ((v.width() - bar) / 100) * 100);
    hc = Round(wc * h / w);
  } else {
    hc = std::max(100, ((v.height() - bar) / 100) * 100);
    wc = Round(hc * w / h);
  }
  // The scene is the card at 100 pixels a centimetre, whatever the window:
  // the objects' places and the percentages written from them (exact
  // fractions where a place is not a whole percentage) do not depend on the
  // view, which maps the scene to the screen with its zoom.
  canvasWidth_ = std::max(1, Round(w * 100));
  canvasHeight_ = std::max(1, Round(h * 100));
  baseScale_ = std::max(1.0, wc) / canvasWidth_;
  QPixmap card(int(std::ceil(canvasWidth_)), int(std::ceil(canvasHeight_)));
  card.fill(Qt::white);
  cardArea_->setPixmap(card);
  cardArea_->setPos(0, 0);
  scene_->setSceneRect(0, 0, canvasWidth_, canvasHeight_);
  SetZoom(trbZoom_->value() / 10.0);
  canvasReady_ = true;
  DrawGrid(DecorWidth(), DecorHeight(), GridStepX(), GridStepY());
  const int t = int(std::ceil(DecorHeight() / 20.0));
  // The rulers count in inches, in hundreds of pixels at the deck's DPI, or
  // in centimetres (also for millimetre decks).
  const TLengthUnit unit = deck_ ? deck_->DeckUnit() : TLengthUnit{};
  const TLengthUnit ruler = unit.Code == kUnitMm ? TLengthUnit{} : unit;
  const int step = unit.Code == kUnitPx ? 100 : 1;
  DrawRuler(t, true, FromCentimeters(ruler, w) / step, step);
  DrawRuler(t, false, FromCentimeters(ruler, h) / step, step);

  context_.CardWidthPx = canvasWidth_;
  context_.CardHeightPx = canvasHeight_;
  context_.CardWidthCm = w;
  context_.CardHeightCm = h;
  context_.FrameUnit = FrameLengthUnit(unit);
  context_.CardCount = CardCount();
  context_.LabelNames = labelNames;
  context_.LabelValues = labelValues;
  context_.GridStepsX = GridStepX();
  context_.GridStepsY = GridStepY();
  labelValues_ = labelValues;
}

void TfrmVisual::LoadVisualLines(const QStringList& body) {
  context_.GridStepsX = GridStepX();
  context_.GridStepsY = GridStepY();
  if (!context_.DrawnRect && deck_) {
    // Lines whose coordinates are not all percentages are placed where the engine draws them.
    context_.DrawnRect = [this](int type, const QString& params, float& l, float& t, float& r, float& b) {
      l = t = r = b = 0;
      if (!engine_ || !deck_) return;
      if (!renderer_)
        renderer_ = std::make_unique<TVisualRenderer>(*engine_, *deck_, cardPixelWidth_, cardPixelHeight_);
      ++rendering_;
      const TVisualPicture p = renderer_->RenderDirectiveBitmap(
          type, ::LabelsToExpressions(params, context_.LabelNames), TVisualBlock(), context_, -1, currentCard_);
      --rendering_;
      l = float(p.Drawn.left());
      t = float(p.Drawn.top());
      r = float(p.Drawn.left() + p.Drawn.width());
      b = float(p.Drawn.top() + p.Drawn.height());
      DrawnRectToCanvas(0, 0, canvasWidth_, canvasHeight_, cardPixelWidth_, cardPixelHeight_, l, t, r, b);
    };
  }
  doc_->Load(::LoadVisualLines(body, context_));
  RebuildFrameList();
  cursor_ = TPlacementCursor();
  RefreshObjects();
  ApplyCardVisibility();
  FinishRendering();
}

void TfrmVisual::SetupFromDeck(TDeck& deck, TEngine& engine, const QStringList& body) {
  SetDeck(&deck, &engine);
  // The editor draws each object once at the card's own size, the size the
  // validated card and DPI give (as a build sizes its cards), whatever size
  // the deck's last build (or none) left.
  deck.SetOversample(1);
  deck.ComputePixelSizes();
  SetCardWidth(deck.Geometry.CardWidth);
  SetCardHeight(deck.Geometry.CardHeight);
  SetCardPixelWidth(deck.CardPixelWidth());
  SetCardPixelHeight(deck.CardPixelHeight());
  SetCardCount(std::max(1, deck.Script.CardsCount));
  SetCurrentCard(1);
  const TVisualContext c = VisualContextFromDeck(deck, 1, 1);
  context_.CommentPrefix = c.CommentPrefix;
  context_.SubstituteLabels = c.SubstituteLabels;
  context_.DeckUnit = c.DeckUnit;
  context_.Dpi = c.Dpi;
  SetupCanvas(c.LabelNames, c.LabelValues);
  LoadVisualLines(body);
}

void TfrmVisual::SetupFromBlock(TDeck& deck, TEngine& engine, int block) {
  blockNumber_ = block;
  // A block the script does not hold yet gets the options the boxes show.
  if (deck.VisualBlockStart(block) != -1) ShowBlockOptions(deck.VisualBlockText(block));
  // The deck gives the body as text, every line ended by a line break.
  TStringList body;
  body.SetText(deck.VisualBlockLines(block));
  SetupFromDeck(deck, engine, body.ToQStringList());
  // An untouched block writes back as read, so each object's last written
  // line is the line it came from.
  scriptLines_.clear();
  const int first = deck.VisualBlockStart(block);
  if (first < 0) return;
  TVisualBlock above = Block();
  above.TrailingLines.clear();
  above.TrailingComment.clear();
  above.ReadTrailingComment.clear();
  for (int i = 0; i < Block().Objects.size(); ++i) {
    above.Objects = Block().Objects.mid(0, i + 1);
    scriptLines_.insert(ObjectId(i), first + 1 + int(::GetVisualLines(above, context_).size()));
  }
}

int TfrmVisual::ScriptLineOfObject(int index) const {
  return scriptLines_.value(ObjectId(index), 0);
}

QStringList TfrmVisual::PreviewScript(int index, int& lineIndex) const {
  lineIndex = -1;
  if (!deck_ || !deck_->Editor() || blockNumber_ < 0 || index < 0 || index >= Block().Objects.size()) return {};
  const QStringList script = deck_->Editor()->Lines();
  const int first = deck_->VisualBlockStart(blockNumber_), last = deck_->VisualBlockEnd(blockNumber_);
  if (first < 0 || last <= first || last >= script.size()) return {};
  // The frames and the objects above the object, as the block writes them.
  TVisualBlock above = Block();
  above.Objects = Block().Objects.mid(0, index);
  above.TrailingLines.clear();
  above.TrailingComment.clear();
  above.ReadTrailingComment.clear();
  QStringList lines = script.mid(0, first + 1) + ::GetVisualLines(above, context_);
  lineIndex = int(lines.size());
  lines.append(QString());
  return lines + script.mid(last);
}

QStringList TfrmVisual::GetVisualLines() const {
  return ::GetVisualLines(Block(), context_);
}

// ---------------------------------------------------------------------------
// Grid and rulers

void TfrmVisual::DrawGrid(int wc, int hc, double sx, double sy) {
  if (wc <= 0 || hc <= 0) return;
  QImage image(wc, hc, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::red, 1));
  const int a = wc / 100;
  const int nx = std::min(int(std::ceil(sx)), 1000), ny = std::min(int(std::ceil(sy)), 1000);
  for (int i = 1; i < nx; ++i) {
    for (int j = 1; j < ny; ++j) {
      const int x = Round(wc * i / sx), y = Round(hc * j / sy);
      // Lines leave out their last pixel.
      const int x0 = std::max(x - a, 0), x1 = std::min(x + a, wc - 1);
      if (x1 - 1 >= x0) p.drawLine(x0, std::max(y, 0), x1 - 1, std::min(y, hc - 1));
      const int y0 = std::max(y - a, 0), y1 = std::min(y + a, hc - 1);
      if (y1 - 1 >= y0) p.drawLine(std::max(x, 0), y0, std::min(x, wc - 1), y1 - 1);
    }
  }
  p.end();
  grid_->setPixmap(QPixmap::fromImage(image));
  grid_->setPos(0, 0);
  grid_->setScale(canvasWidth_ / wc);
  grid_->setVisible(cboShowGrid_->isChecked());
}

void TfrmVisual::DrawRuler(int t, bool horizontal, double length, int numberStep) {
  const int wc = DecorWidth(), hc = DecorHeight();
  const int w = horizontal ? wc : std::max(1, t), h = horizontal ? std::max(1, t) : hc;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(10);
  p.setFont(font);
  const int extent = horizontal ? wc : hc;
  struct {
    double n;
    int tick;
    bool numbers;
  } series[] = {{length * 10, t / 4, false}, {length * 2, t / 3, false}, {length, t / 2, true}};
  for (const auto& s : series) {
    const int count = std::min(Trunc(s.n), 100000);
    for (int i = 1; i <= count; ++i) {
      const int pos = Round(extent * i / s.n) - 1;
      if (s.tick > 1) {
        if (horizontal)
          p.drawLine(pos, 0, pos, s.tick - 1);
        else
          p.drawLine(0, pos, s.tick - 1, pos);
      }
      if (s.numbers) {
        const QString number = QString::number(qint64(i) * numberStep);
        if (horizontal)
          p.drawText(QPoint(pos - t / 20, t / 2 + p.fontMetrics().ascent()), number);
        else
          p.drawText(QPoint(t / 2, pos - t / 10 + p.fontMetrics().ascent()), number);
      }
    }
  }
  p.end();
  QGraphicsPixmapItem* item = horizontal ? hRuler_ : vRuler_;
  item->setPixmap(QPixmap::fromImage(KeyedOut(image, 0xFFFFFFFF)));
  item->setPos(0, 0);
  item->setScale(canvasWidth_ / wc);
  item->setVisible((horizontal ? cboHRuler_ : cboVRuler_)->isChecked());
}

// ---------------------------------------------------------------------------
// Rendering

QString TfrmVisual::LayerKey(int index) const {
  const TVisualObject& o = Block().Objects[index];
  const QString line = TVisualRenderer::RenderLine(o, Block(), context_);
  QString key = QString::number(o.Type) + QLatin1Char('\n') + line + QLatin1Char('\n') +
                TVisualRenderer::StateSignature(o.Type, Block(), context_, index);
  for (const float edge : {o.Left, o.Top, o.Right, o.Bottom}) key += QString::number(double(edge), 'g', 9) + u' ';
  if (o.NeedsCardRender() || (line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'))))
    key += QStringLiteral("card ") + QString::number(currentCard_);
  return key;
}

void TfrmVisual::ApplyFromRender(TVisualObject& o, const TVisualPicture& picture, const QString& params) {
  (void)params;
  // Coordinates the editor writes itself are its own; only an object whose
  // coordinates are expressions is placed where the engine drew it.
  if (o.VerbatimCoords.isEmpty() || picture.Drawn.isEmpty()) return;
  float l = float(picture.Drawn.left()), t = float(picture.Drawn.top());
  float r = float(picture.Drawn.left() + picture.Drawn.width());
  float b = float(picture.Drawn.top() + picture.Drawn.height());
  DrawnRectToCanvas(0, 0, canvasWidth_, canvasHeight_, cardPixelWidth_, cardPixelHeight_, l, t, r, b);
  o.Left = l;
  o.Top = t;
  o.Right = r;
  o.Bottom = b;
}

void TfrmVisual::RenderLayer(int index) {
  const TVisualObject& o = Block().Objects[index];
  const quint32 id = ObjectId(index);
  TLayer* layer = layers_.value(id, nullptr);
  if (!layer) {
    layer = new TLayer;
    layer->Item = scene_->addPixmap(QPixmap());
    layer->Item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    layers_.insert(id, layer);
  }
  const QString line = TVisualRenderer::RenderLine(o, Block(), context_);
  int type = o.Type;
  QString params = line;
  // A picture tool without its file shows a placeholder with its name: a
  // black box would look like a drawn shape.
  const QString missing = MissingPictureText(o, deck_ ? deck_->WorkFolder : QString());
  if (!missing.isEmpty() && o.VerbatimCoords.isEmpty()) {
    const int w = std::max(1, int(std::ceil(o.Width()))), h = std::max(1, int(std::ceil(o.Height())));
    layer->DrawMode = 0;
    layer->Half = false;
    layer->Item->setOpacity(1.0);
    layer->Item->setPixmap(QPixmap::fromImage(PlaceholderPicture(w, h, missing)));
    return;
  }
  // A data tool without data shows a black rectangle over its area.
  if (VisualToolIsPlaceholder(type) && o.Data.isEmpty()) {
    type = VisualToolOfKeyword(QStringLiteral("RECTANGLE"));
    params = ToPlaceholderRectangle(line);
  }
  int mode = VisualToolDrawMode(o.Type);
  QImage picture;
  if (engine_ && deck_) {
    if (!renderer_) renderer_ = std::make_unique<TVisualRenderer>(*engine_, *deck_, cardPixelWidth_, cardPixelHeight_);
    renderer_->OnRender = OnRender;
    ++rendering_;
    UpdateActions();
    const TVisualPicture p = renderer_->RenderDirectiveBitmap(type, params, Block(), context_, index, currentCard_);
    --rendering_;
    // The object may have gone while the engine let events run; nothing
    // frees objects while rendering, but its index is checked again.
    if (IndexOfId(id) != index) return;
    doc_->EditObject(index, [&](TVisualObject& drawn) { ApplyFromRender(drawn, p, line); });
    if (!p.Drawn.isEmpty()) picture = p.Bitmap.copy(p.Drawn);
    if (mode == 2) mode = p.TransparentBack ? 1 : 0;
  }
  if (mode == 3) {
    const QString flags = UpperCase(CommaItem(o.Rest, 2));
    mode = flags.contains(QLatin1Char('T')) || flags.contains(QLatin1Char('B')) ? 1 : 0;
  }
  const TVisualObject& placed = Block().Objects[index];
  const int w = std::max(1, int(std::ceil(placed.Width()))), h = std::max(1, int(std::ceil(placed.Height())));
  QImage image;
  if (picture.isNull()) {
    image = QImage(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  } else {
    image = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = mode == 1 ? KeyedOut(image, kVisualKeyColor) : image.convertToFormat(QImage::Format_ARGB32);
  }
  // A text whose letters run into its box's edge is cut on the card: the
  // editor marks it (the card itself is drawn as the engine draws it).
  const bool cut = HasTextStyle(o.Type) && !picture.isNull() && InkReachesEdge(picture);
  if (cut) MarkCutText(image);
  layer->Item->setToolTip(cut ? QStringLiteral("The text does not fit its box") : QString());
  layer->DrawMode = mode;
  layer->Half = false;
  layer->Item->setOpacity(mode == 4 ? 127.0 / 255 : 1.0);
  layer->Item->setPixmap(QPixmap::fromImage(image));
}

void TfrmVisual::PlaceLayer(int index) {
  if (index < 0 || index >= Block().Objects.size()) return;
  TLayer* layer = layers_.value(ObjectId(index), nullptr);
  if (!layer) return;
  const TVisualObject& o = Block().Objects[index];
  layer->Item->setPos(o.Left, o.Top);
  const QSizeF size = layer->Item->pixmap().size();
  QTransform t;
  if (size.width() > 0 && size.height() > 0)
    t.scale(std::max(1.0, double(o.Width())) / size.width(), std::max(1.0, double(o.Height())) / size.height());
  layer->Item->setTransform(t);
  layer->Item->setZValue(index + 1);
}

void TfrmVisual::RefreshObjects() {
  // Layers of objects that are gone go with them.
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (IndexOfId(it.key()) < 0) {
      scene_->removeItem(it.value()->Item);
      delete it.value()->Item;
      delete it.value();
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
  view_->setUpdatesEnabled(false);
  NumberObjects();
  for (int i = 0; i < Block().Objects.size(); ++i) {
    if (!VisualToolHasCoords(Block().Objects[i].Type)) continue;
    TLayer* layer = layers_.value(ObjectId(i), nullptr);
    const QString key = LayerKey(i);
    if (!layer || layer->Key != key) {
      RenderLayer(i);
      if (i >= Block().Objects.size() || IndexOfId(ObjectId(i)) != i) break;
      layer = layers_.value(ObjectId(i), nullptr);
      // Drawing may have placed the object where the engine drew it.
      if (layer) layer->Key = LayerKey(i);
    }
    PlaceLayer(i);
  }
  view_->setUpdatesEnabled(true);
  view_->viewport()->update();
  ApplyCardVisibility();
  Q_EMIT ObjectsChanged();
  FinishRendering();
}

void TfrmVisual::VisualObject_Render(int index, const QString& line, bool reselect, bool rebind) {
  if (index < 0 || index >= Block().Objects.size()) return;
  bool coords = false;
  doc_->EditObject(index, [&](TVisualObject& o) {
    QStringList written;
    const QStringList fields = ReadDirectiveParameters(line, &written);
    QString text = line;
    const bool hasRange = VisualToolRow(o.Type).HasRange;
    QString rangeLabel, labelRangeValue;
    QString range = hasRange ? fields.value(0) : QString();
    if (hasRange && o.HasDataField() && IsLabelCountRange(range)) {
      range = RangeText(1, CardCount());
      text = ReplaceLabelCountRange(text, range);
    }
    if (hasRange && IsSquareBracketed(range)) {
      const int li = int(context_.LabelNames.indexOf(UpperCase(range)));
      if (li < 0) {
        range = QStringLiteral("1-") + QString::number(CardCount());
      } else {
        text = ReplaceText(text, context_.LabelNames[li], labelValues_.value(li));
        range = StripQuotes(labelValues_.value(li));
      }
    } else if (hasRange) {
      rangeLabel = LabelRangeArgument(range);
      const qsizetype comma = rangeLabel.indexOf(QLatin1Char(','));
      if (comma >= 0) {
        labelRangeValue = rangeLabel.mid(comma + 1).trimmed();
        rangeLabel = rangeLabel.left(comma).trimmed();
      }
    }
    const QString mask = !rangeLabel.isEmpty() || !hasRange ? ::RangeMask(deck_, RangeText(1, CardCount()), CardCount())
                                                            : ::RangeMask(deck_, range, CardCount());
    const int first = !hasRange ? 0 : (o.HasDataField() ? 2 : 1);
    coords = VisualToolHasCoords(o.Type);
    const int restFrom = coords ? first + 4 : first;
    QStringList restFields;
    for (const QString& f : ReadDirectiveParameters(text).mid(restFrom)) restFields.append(QuoteParameter(f));
    if (rebind) {
      if (o.HasDataField()) {
        BindData(o, fields.value(1));
      }
      const int ri = int(context_.LabelNames.indexOf(
          UpperCase(QLatin1Char('[') + StripSquareBrackets(rangeLabel) + QLatin1Char(']'))));
      if (!rangeLabel.isEmpty() && ri >= 0) {
        o.RangeLabel = rangeLabel;
        o.RangeLabelValue = labelValues_.value(ri);
        o.LabelRangeValue = labelRangeValue;
      } else {
        o.RangeLabel.clear();
        o.RangeLabelValue.clear();
        o.LabelRangeValue.clear();
      }
      o.Rest = restFields.join(QLatin1Char(','));
      o.RangeMask = mask;
      // The range given is the line's range from now on, as it was typed.
      if (hasRange) KeepWrittenRange(o, written.value(0), context_);
    }
    // A renamed HTML tag, image or key must not leave its old entry in the deck.
    const QString keyword = QLatin1String(VisualToolRow(o.Type).Keyword);
    const bool htmlFont = keyword == QLatin1String("HTMLFONT");
    if (deck_ && (htmlFont || ((keyword == QLatin1String("HTMLIMAGE") || keyword == QLatin1String("HTMLKEY")) &&
                               fields.size() > 1))) {
      const QString name = fields.value(htmlFont ? 0 : 1);
      if (name != lastHtmlName_) {
        if (!lastHtmlName_.isEmpty()) {
          if (htmlFont)
            deck_->HtmlFonts->Delete(lastHtmlName_);
          else if (keyword == QLatin1String("HTMLIMAGE"))
            deck_->HtmlKeys->DeleteImageAsStored(lastHtmlName_);
          else
            deck_->HtmlKeys->DeleteKeyAsStored(lastHtmlName_);
        }
        lastHtmlName_ = name;
      }
    }
    if (coords) {
      float l, t, r, b;
      const QString expressions = ::LabelsToExpressions(text, context_.LabelNames);
      bool verbatim = false;
      for (const QString& f : fields.mid(first, 4)) verbatim = verbatim || IsVerbatimCoordinate(f);
      bool placed = PercentRectOfLine(context_, o.Type, expressions, l, t, r, b);
      if (!placed && !verbatim && context_.DrawnRect) {
        context_.DrawnRect(o.Type, expressions, l, t, r, b);
        placed = r > l && b > t;
      }
      if (placed) {
        o.Left = l;
        o.Top = t;
        o.Right = r;
        o.Bottom = b;
      }
      // Coordinates the editor cannot place it keeps as written, locked.
      o.VerbatimCoords = verbatim || !placed ? written.mid(first, 4).join(QLatin1Char(',')) : QString();
      // The line given is the object's line from now on: its coordinates
      // stand as given until the object moves.
      if (rebind && placed && !verbatim && written.size() >= first + 4) {
        o.WrittenCoords = written.mid(first, 4);
        o.ReadLeft = o.Left, o.ReadTop = o.Top, o.ReadRight = o.Right, o.ReadBottom = o.Bottom;
      }
      if (!o.VerbatimCoords.isEmpty()) o.Locked = true;
      const int geometry = VisualToolRow(o.Type).Geometry;
      if (geometry == 2 || geometry == 3) o.Direction = uint8_t(LineDirection(fields, first, geometry == 2));
    }
  });
  RefreshObjects();
  if (reselect) {
    ClearSelection();
    if (coords && IndexOfId(ObjectId(index)) == index && !Block().Objects[index].Locked) SelectObject(index);
  }
}

void TfrmVisual::RerenderForCard() {
  RefreshObjects();
}

void TfrmVisual::ApplyCardVisibility() {
  // The check marks of the list follow the card.
  doc_->RenewRows();
  for (int i = 0; i < Block().Objects.size(); ++i) {
    const TVisualObject& o = Block().Objects[i];
    // An object hidden with the list's eye is on the card but not in view.
    const bool shown = doc_->Model()->Shown(i) && !doc_->HiddenInEditor(i);
    if (TLayer* layer = layers_.value(ObjectId(i), nullptr)) {
      layer->Item->setVisible(shown);
      layer->Item->setAcceptedMouseButtons(shown && !o.Locked ? Qt::AllButtons : Qt::NoButton);
      if (!shown && SelectedIndex() == i) ClearSelection();
    }
  }
}

void TfrmVisual::FinishRendering() {
  UpdateActions();
  if (closePending_ && !Rendering()) {
    closePending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TfrmVisual::UpdateActions() {
  // Nothing may free or reload the objects while the engine draws them.
  const bool idle = !Rendering();
  for (const char* name : {"actObjectDel",    "actObjectDup",  "actGroupDup",  "actUndo",        "actRedo",
                           "actConfirm",      "actCancel",     "actCardAdd",   "actCardDel",     "actObjectMod",
                           "actCmdMoveFirst", "actCmdMovePUp", "actCmdMoveUp", "actCmdMoveDown", "actCmdMovePDown",
                           "actCmdMoveLast",  "actFirst",      "actPrior",     "actNext",        "actLast"}) {
    if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(idle);
  }
  for (QToolButton* b : toolButtons_) b->setEnabled(idle);
}
