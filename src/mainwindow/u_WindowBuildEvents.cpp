/*
 * Answers the engine's questions during a build by passing them on to the main window, or to the
 * canvas view of the deck in question. Nothing is cached here, so each answer reflects the
 * window's state at the moment of the call.
 */
#include "mainwindow/u_WindowBuildEvents.h"

#include <QAction>

#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ProgressMeters.h"

IBuildProgress* TWindowBuildEvents::CardMeter() {
  // The window keeps ownership of the meter; callers must not delete it.
  return window_.cardMeter_.get();
}

IBuildProgress* TWindowBuildEvents::StepMeter() {
  return window_.cardMeter2_.get();
}

void TWindowBuildEvents::FileSaved(const QString& file) {
  window_.AddSavedFile(file);
}

bool TWindowBuildEvents::CanvasShown(const TDeck& deck) const {
  // A deck without a canvas view counts as not shown.
  return deck.CanvasView() && deck.CanvasView()->IsShown();
}

bool TWindowBuildEvents::CanvasRealTime(const TDeck& deck) const {
  return deck.CanvasView() && deck.CanvasView()->RealTime();
}

void TWindowBuildEvents::SetCanvasShown(const TDeck& deck, bool shown) {
  // Without a canvas view the request is dropped silently.
  if (deck.CanvasView()) deck.CanvasView()->SetShown(shown);
}

void TWindowBuildEvents::ShowCanvas(const TDeck& deck) {
  if (deck.CanvasView()) deck.CanvasView()->ShowCanvas();
}

bool TWindowBuildEvents::BuildingSingleCard() const {
  return window_.BuildingSingleCard();
}

bool TWindowBuildEvents::PartialBuild() const {
  return window_.PartialBuild();
}

bool TWindowBuildEvents::HighlightAll() const {
  return window_.HighlightAll();
}

bool TWindowBuildEvents::BoxHints() const {
  const QAction* hints = window_.Action(QStringLiteral("actBoxHints"));
  // An unknown action name gives null, which reads as hints off.
  return hints && hints->isChecked();
}

QString TWindowBuildEvents::IconFontName() const {
  return window_.IconFontName();
}

int TWindowBuildEvents::BuildsSinceStart() const {
  return window_.BuildsSinceStart();
}

int TWindowBuildEvents::BuildsOfAllRuns() const {
  return window_.BuildsOfAllRuns();
}

int TWindowBuildEvents::SectionLoopNumber() const {
  return window_.SectionLoopNumber();
}
