#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"

// Main-window tests start from no settings file, in a folder of the test's
// own; the windows are shown offscreen, their questions recorded in `asked`
// and answered with `answer`.
class MainWindowTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    folder = plyvane::test::ScratchDir() + QLatin1Char('/') +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
  }

  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return answer;
    });
    w->show();
    return w;
  }

  QString folder;
  QStringList asked;
  TUiAnswer answer = TUiAnswer::No;
};
