#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "foundation/u_TimeLimit.h"

TEST(TimeLimit, AResultInTimeIsReturnedAndALateOneIsGivenUp) {
  EXPECT_EQ(RunWithTimeLimit(5000, [] { return QStringLiteral("pages"); }), QStringLiteral("pages"));

  // Work that outlasts the limit: the caller goes on at the limit, and the
  // worker still finishes on its own with what it owns.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  QElapsedTimer clock;
  clock.start();
  const std::optional<int> late = RunWithTimeLimit(50, [finished] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    finished->store(true);
    return 7;
  });
  EXPECT_FALSE(late.has_value());
  EXPECT_LT(clock.elapsed(), 1500);
  while (!finished->load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
