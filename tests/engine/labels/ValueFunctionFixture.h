#pragma once

#include <initializer_list>

#include "LabelPassFixture.h"
#include "TestSupport.h"

// Label function calls run through the engine's expansion, as a parameter
// text holding them is expanded: call text in, text out. A table of cases
// runs twice, the second time with a locale whose decimal separator is a
// comma, which script numbers must ignore.
struct ValueCallCase {
  const char* call;
  const char* result;
};

class ValueFunctionTable : public LabelPassFixture {
 protected:
  QString Call(const char* text) { return engine.ExpandFunctions(deck.OwnLine(), QString::fromUtf8(text)); }

  // A call that fails: its result, the valid flag cleared and one log line
  // that starts with `message`.
  void ExpectFailure(const char* call, const char* result, const QString& message) {
    engine.SetValid(true);
    shown.ClearLines();
    EXPECT_EQ(Call(call), QString::fromUtf8(result)) << call;
    EXPECT_FALSE(engine.Valid()) << call;
    ASSERT_EQ(Log().size(), 1) << call;
    EXPECT_TRUE(Log()[0].startsWith(message)) << Log()[0].left(100).toStdString();
  }

  void ExpectCalls(std::initializer_list<ValueCallCase> cases) {
    RunCalls(cases, "");
    plyvane::test::CommaLocaleScope comma;
    if (comma.active()) RunCalls(cases, " (de_DE)");
  }

 private:
  void RunCalls(std::initializer_list<ValueCallCase> cases, const char* where) {
    for (const ValueCallCase& c : cases) EXPECT_EQ(Call(c.call), QString::fromUtf8(c.result)) << c.call << where;
    EXPECT_TRUE(engine.Valid()) << where;
    EXPECT_EQ(Log(), QStringList()) << where;
  }
};
