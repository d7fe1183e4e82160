/*
 * Manages a build's line context, temporary files and layers kept by name. One of the Start
 * functions has to run before Line(), which otherwise ends the program, and each replaces the
 * context made before. Layers are stored and found under upper-case names.
 */
#include "engine/cardloop/u_TBuildRun.h"

#include <QFile>
#include <QPainter>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "deck/u_TDeckState.h"
#include "deck/u_TObjLayer.h"
#include "foundation/u_StrCase.h"

TBuildRun::TBuildRun() {
  NamedLayers.SetOwnsObjects(true);
  NamedLayers.SetSorted(true);
  NamedLayers.SetDuplicates(TDuplicates::Error);
}

TLineContext& TBuildRun::Line() const {
  // Only the lines of a build or of the visual editor's drawing read it.
  if (!line_) qFatal("A line ran outside a build's or the visual editor's lines");
  return *line_;
}

void TBuildRun::StartBuildLines(TDeck& deck) {
  line_ = std::make_unique<TLineContext>(deck, Result.Values, Ranges, Placement, Result.Traces);
}

void TBuildRun::StartObjectLines(TDeck& deck) {
  line_ = std::make_unique<TLineContext>(deck, deck.Values(), Ranges, Placement, deck.Traces);
}

// All five parts come from the given line, so the run's own Ranges and Placement are not put into
// this context.
void TBuildRun::StartLines(const TLineContext& line) {
  line_ = std::make_unique<TLineContext>(line.Deck(), line.Values(), line.Ranges(), line.Placement(), line.Traces());
}

TBuildRun::~TBuildRun() {
  DeleteTemporaryFiles();
}

void TBuildRun::DeleteTemporaryFiles() {
  for (qsizetype i = TemporaryFiles.size() - 1; i >= 0; --i)
    if (QFile::exists(TemporaryFiles[i])) QFile::remove(TemporaryFiles[i]);
  // The destructor calls this too, and after an earlier call it finds an empty list.
  TemporaryFiles.clear();
}

void TBuildRun::StoreNamedLayer(const QString& name, const QImage& layer, const TRect& source, const TRect& target,
                                const TDrawLayerState& settings, const TAlphaSpec& alpha) {
  const QString key = UpperCase(name);
  int i = 0;
  // A layer already kept is reused, because the list treats a second entry under the same key as
  // an error.
  TObjLayer* kept = NamedLayers.Find(key, i) ? static_cast<TObjLayer*>(NamedLayers.Objects(i)) : nullptr;
  const bool isNew = kept == nullptr;
  if (isNew) kept = new TObjLayer(layer.width(), layer.height());
  kept->SourceRect = source;
  kept->TargetRect = target;
  kept->SetOffsetX(settings.LayerOffsetX);
  kept->SetOffsetY(settings.LayerOffsetY);
  kept->SetAngle(settings.LayerAngle);
  kept->Alpha = alpha;
  kept->SetWidthPercent(settings.LayerWidthPercent);
  kept->SetHeightPercent(settings.LayerHeightPercent);
  // The kept bitmap keeps its size; a larger layer is cut. An empty layer
  // (or kept bitmap) has nothing to paint: no painter is begun on it.
  if (!kept->Bitmap.isNull() && !layer.isNull()) {
    QPainter painter(&kept->Bitmap);
    // Source copies pixels with their alpha; the default blending would let the earlier drawing
    // show through the new layer's transparent parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, layer);
    painter.end();
  }
  // The list owns the layer from here; one found above is already in it.
  if (isNew) NamedLayers.AddObject(key, kept);
}

TObjLayer* TBuildRun::NamedLayer(const QString& name) const {
  int i = 0;
  if (!NamedLayers.Find(UpperCase(name), i)) return nullptr;
  return static_cast<TObjLayer*>(NamedLayers.Objects(i));
}
