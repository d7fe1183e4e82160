#pragma once

#include <functional>
#include <initializer_list>

#include "ValidateFixture.h"
#include "foundation/u_FontCatalog.h"

namespace plyvane::test {

// The windows of validation, also recording the hints and the Render window.
class TChecksUi : public TRecordingUi {
 public:
  bool HintPending(int n) const override { return !hints.contains(n); }
  void ShowHintPanel(int n) override { hints.append(n); }
  void AddRendering(const QString& caption) override { renderings.append(caption); }

  QList<int> hints;
  QStringList renderings;
};

// One script and what validating it gives: the log lines and, optionally,
// what the deck holds afterwards.
struct CheckCase {
  QStringList script;
  QStringList log;
  std::function<void(const TDeck&)> expect = nullptr;
};

// Directive checks on a headless deck: placeholders off (a missing image is
// reported), and a fixed font catalog in which "Arial" is reachable only
// through its metric-compatible alias.
class ChecksTest : public ValidateTest {
 protected:
  void SetUp() override {
    ValidateTest::SetUp();
    placeholders = DMBase().UsePlaceholders;
    DMBase().SetUsePlaceholders(false);
    engine.SetValidationUi(&ui);
    SetFontCatalog(std::make_unique<TFixedFontCatalog>(QStringList{"Liberation Sans", "DejaVu Sans"},
                                                       QHash<QString, QStringList>{{"Arial", {"Liberation Sans"}}}));
  }
  void TearDown() override {
    SetFontCatalog(nullptr);
    DMBase().SetUsePlaceholders(placeholders);
    ValidateTest::TearDown();
  }

  void RunCases(std::initializer_list<CheckCase> cases) {
    for (const CheckCase& c : cases) {
      ui.hints.clear();
      ui.renderings.clear();
      EXPECT_EQ(Validate(c.script), c.log) << c.script.join(" | ").toStdString();
      if (c.expect) c.expect(*deck);
    }
  }

  // "1: Wrong directive <" + the directive's syntax + "> : " + the line.
  static QString WrongDirective(const char* directive, const QString& line, int origin = 1) {
    return QString::number(origin) + QStringLiteral(": Wrong directive <") +
           KeywordSyntax(IndexOfKeywordName(QString::fromUtf8(directive))) + QStringLiteral("> : ") + line;
  }

  TChecksUi ui;
  bool placeholders = true;
};

}  // namespace plyvane::test
