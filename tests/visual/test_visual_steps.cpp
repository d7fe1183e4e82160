// Every path of the visual editor that writes the block takes it inside an
// undo step: whatever the cases of this binary did, no case took the
// writable block with no step open (a write there would escape undo).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visual/u_VisualDocument.h"

namespace {

std::vector<std::string>& CasesWritingOutsideSteps() {
  static std::vector<std::string> cases;
  return cases;
}

// Notes each case after which more blocks were taken outside a step than before it.
class TStepWatch : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { before_ = TVisualDocument::BlocksTakenOutsideSteps(); }
  void OnTestEnd(const testing::TestInfo& info) override {
    if (TVisualDocument::BlocksTakenOutsideSteps() != before_)
      CasesWritingOutsideSteps().push_back(std::string(info.test_suite_name()) + "." + info.name());
  }
  int before_ = 0;
};

class TStepCheck : public testing::Environment {
  void SetUp() override { testing::UnitTest::GetInstance()->listeners().Append(new TStepWatch); }
  void TearDown() override {
    std::string names;
    for (const std::string& name : CasesWritingOutsideSteps()) names += " " + name;
    EXPECT_TRUE(names.empty()) << "the visual block was taken for writing outside an undo step in:" << names;
  }
};

[[maybe_unused]] testing::Environment* const kStepCheck = testing::AddGlobalTestEnvironment(new TStepCheck);

}  // namespace
