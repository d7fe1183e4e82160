#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "ui/u_ScriptEditor.h"
#include "visual/u_frmVisual.h"

// The visual editor opened on a validated deck of three 6 x 9 cm cards, with
// a headless host for its questions while the test runs.
class VisualEditorTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = &UiHost();
    SetUiHost(&host_);
  }
  void TearDown() override {
    editor_.reset();
    deck_.reset();
    script_.reset();
    SetUiHost(previous_ == &host_ ? nullptr : previous_);
  }

  // The deck at `dpi`, the `before` lines ahead of a VISUAL block made of
  // `body`, saved as `fileName` in the test's folder; the editor shown first
  // when `show`.
  void OpenEditor(int dpi, const QStringList& before, const QStringList& body, const QString& fileName, bool show) {
    QStringList script = {QStringLiteral("CARDS=3"), QStringLiteral("CARDSIZE=6,9"),
                          QStringLiteral("DPI=") + QString::number(dpi)};
    script += before;
    script.append(QStringLiteral("VISUAL"));
    script += body;
    script.append(QStringLiteral("ENDVISUAL"));
    ValidateDeck(script.join(QLatin1Char('\n')), fileName);
    NewEditor(show);
    editor_->SetupFromDeck(*deck_, *engine_, body);
  }

  // The editor opened as the main window opens it: on the first VISUAL block
  // of a script held in a script editor that the deck reads.
  void OpenScriptBlock(const QString& script) {
    if (!script_) script_ = std::make_unique<TScriptEditor>();
    script_->SetText(script);
    ValidateDeck(script, QStringLiteral("deck.voz"));
    deck_->SetEditor(script_.get());
    NewEditor(false);
    DMBase().SetVisualEditorOptions(deck_->VisualBlockText(0));
    editor_->SetupFromBlock(*deck_, *engine_, 0);
  }

  // What the main window does with a confirmed editor.
  void WriteBlockBack() {
    deck_->SetVisualBlockText(0, editor_->OptionsLine());
    deck_->ReplaceVisualBlock(0, editor_->GetVisualLines());
  }

  void ValidateDeck(const QString& script, const QString& fileName) {
    editor_.reset();
    log_.SetLines(&shown_);
    deck_ = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
    const QString folder = plyvane::test::ScratchDir();
    deck_->SetFileName(folder + u'/' + fileName);
    deck_->SetWorkFolder(folder);
    engine_ = std::make_unique<TEngine>(&log_);
    engine_->ValidateDeck(*deck_, script);
    ASSERT_TRUE(deck_->Validated) << shown_.Lines().join(QLatin1Char('\n')).toStdString();
  }

  void NewEditor(bool show) {
    editor_ = std::make_unique<TfrmVisual>();
    editor_->resize(1500, 1200);
    if (show) editor_->show();
  }

  THeadlessUiHost host_;
  IUiHost* previous_ = nullptr;
  TLog log_;
  TLogLinesList shown_;
  std::unique_ptr<TDeck> deck_;
  std::unique_ptr<TEngine> engine_;
  std::unique_ptr<TfrmVisual> editor_;
  std::unique_ptr<TScriptEditor> script_;
};
