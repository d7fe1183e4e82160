/*
 * Checks what the host answers to input rows when there is no window to ask in, and which answers
 * each set of buttons offers.
 */
#include <gtest/gtest.h>

#include "foundation/IUiHost.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

TEST(UiHostInputs, WithoutWindowsTheStoredAnswersAreConfirmed) {
  TInputRequest request;
  for (const char* value : {"12", "two words", "\"quoted words\"", ""}) {
    TInputRow row;
    row.Name = "N";
    row.Value = QString::fromUtf8(value);
    request.Rows.append(row);
  }
  THeadlessUiHost host;
  const TInputAnswers answers = host.AskInputs(request);
  EXPECT_TRUE(answers.Confirmed);
  EXPECT_FALSE(answers.BuildAfter);
  EXPECT_EQ(answers.Texts, (QStringList{"12", "two words", "\"quoted words\"", ""}));
  // Texts keeps the stored values as they stand, while Values quotes one that holds a space. A
  // value already in quotes gets no second pair, and an empty one stays empty.
  EXPECT_EQ(answers.Values, (QStringList{"12", "\"two words\"", "\"quoted words\"", ""}));
  EXPECT_TRUE(host.AskInputs({}).Confirmed);
}

TEST(UiHostInputs, AnswersOfferedByTheButtons) {
  struct Case {
    TUiButtons buttons;
    TUiAnswer answer;
    bool offered;
  };
  // Each set of buttons is tried with one answer it offers and one it lacks.
  const Case cases[] = {
      {TUiButtons::Ok, TUiAnswer::Ok, true},          {TUiButtons::Ok, TUiAnswer::Cancel, false},
      {TUiButtons::OkCancel, TUiAnswer::Cancel, true}, {TUiButtons::OkCancel, TUiAnswer::Yes, false},
      {TUiButtons::YesNo, TUiAnswer::No, true},        {TUiButtons::YesNo, TUiAnswer::Cancel, false},
      {TUiButtons::YesNoCancel, TUiAnswer::Cancel, true}, {TUiButtons::YesNoCancel, TUiAnswer::Ok, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAnswerOffered(c.buttons, c.answer), c.offered);
}

}  // namespace
