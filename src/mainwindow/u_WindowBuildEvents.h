#pragma once

#include "engine/cardloop/u_BuildEvents.h"

class TfrmMain;

// The main window as its engine's validations and builds see it: questions
// and messages in the window's dialogs (through its user-interface host),
// its busy state and card meters, its list of saved files, each deck's
// canvas view, and the switches of its build panel.
class TWindowBuildEvents : public TUiHostBuildEvents {
 public:
  TWindowBuildEvents(TfrmMain& window, IUiHost& host) : TUiHostBuildEvents(host), window_(window) {}

  IBuildProgress* CardMeter() override;
  IBuildProgress* StepMeter() override;
  void FileSaved(const QString& file) override;
  bool CanvasShown(const TDeck& deck) const override;
  bool CanvasRealTime(const TDeck& deck) const override;
  void SetCanvasShown(const TDeck& deck, bool shown) override;
  void ShowCanvas(const TDeck& deck) override;
  bool ShowsBuiltCards() const override { return true; }
  bool BuildingSingleCard() const override;
  bool PartialBuild() const override;
  bool HighlightAll() const override;
  bool BoxHints() const override;
  QString IconFontName() const override;
  int BuildsSinceStart() const override;
  int BuildsOfAllRuns() const override;
  int SectionLoopNumber() const override;

 private:
  TfrmMain& window_;
};
