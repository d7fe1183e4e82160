// Values past the program's bounds are refused by validation on their line,
// before a build sizes anything by them; values at the bounds pass.
#include "ValidateFixture.h"
#include "foundation/u_Limits.h"

using plyvane::test::ValidateTest;

namespace {

// One row of the table: a script as separate lines, the validity expected of the deck afterwards
// and the start of the message looked for. Rows at a bound leave the message empty and check the
// validity alone.
struct BoundCase {
  const char* name;
  QStringList script;
  bool valid;
  QString message;  // a line the log shows ("" when none is looked for)
};

}  // namespace

TEST_F(ValidateTest, ValuesPastTheBoundsAreTooLargeOnTheirLine) {
  const QString most = QString::number(MaxCardCount);
  // The smallest refused count; with the row at the bound it pins the limit from both sides, so an
  // off-by-one in the comparison shows.
  const QString past = QString::number(MaxCardCount + 1);
  const BoundCase cases[] = {
      {"card count",
       {"CARDSIZE=6,9", "CARDS=2147483647"},
       false,
       "2: CARDS: the card count <2147483647> is too large, at most " + most + " cards"},
      {"card count in hexadecimal",
       {"CARDS=0x7FFFFFFF"},
       false,
       "1: CARDS: the card count <0x7FFFFFFF> is too large, at most " + most + " cards"},
      {"card count past 32 bits",
       {"CARDS=99999999999"},
       false,
       "1: CARDS: the card count <99999999999> is too large, at most " + most + " cards"},
      {"card count at the bound", {"CARDS=" + most, "RECTANGLE=1,0,0,1,1,#000000"}, true, ""},
      {"card count one past the bound", {"CARDS=" + past}, false, ""},
      {"card of a range",
       {"RECTANGLE=99999999,0,0,1,1,#000000"},
       false,
       "1: Card number <99999999> is too large, a deck holds at most " + most + " cards"},
      {"card of a span",
       {"CARDS=2", "ELLIPSE=1-2,0,0,1,1,#000000", "RECTANGLE=5#" + most + ",0,0,1,1,#000000"},
       false,
       "3: Card number <" + QString::number(MaxCardCount + 4) + "> is too large"},
      {"oversampling", {"OVERSAMPLE=100000"}, false, "1: OVERSAMPLE: the factor <100000> is too large, at most 16"},
      {"oversampling past what a number holds",
       {"OVERSAMPLE=1e400"},
       false,
       "1: OVERSAMPLE: the factor <1e400> is too large, at most 16"},
      {"oversampling at the bound", {"CARDSIZE=1,1", "DPI=100", "OVERSAMPLE=16"}, true, ""},
      {"card bitmap",
       {"CARDSIZE=1000000000,1000000000", "DPI=2000000000"},
       false,
       "2: The card bitmap is too large at this resolution"},
      {"card bitmap of size and factor",
       {"DPI=600", "CARDSIZE=100,100", "OVERSAMPLE=8"},
       false,
       "3: The card bitmap is too large at this resolution"},
      // 30 x 45 pixels at 300 DPI grow to 10,000 x 15,000 at 100,000 DPI.
      {"card bitmap of pixels at a huge resolution",
       {"UNIT=PX", "CARDSIZE=30,45", "DPI=100000"},
       false,
       "3: The card bitmap is too large at this resolution, at most 32767 pixels a side and 100 million pixels"},
      {"card bitmap of 5000 x 7500 pixels", {"UNIT=PX", "CARDSIZE=5000,7500", "DPI=300"}, true, ""},
      {"canvas bitmap",
       {"CARDSIZE=6,9", "CANVASSIZE=600000,900000"},
       false,
       "2: The canvas bitmap is too large at this resolution"},
      {"loop", {"CARDS=1", "FOR=A,1,2000000000", "NEXT"}, false, "2: FOR: the loop of 2000000000 passes is too large"},
      {"loop with a step", {"CARDS=1", "FOR=A,1,2000000000,10000", "NEXT"}, true, ""},
      // The build holds an end past 32 bits at the counter's bounds and
      // rounds a fraction: the loop is as long as those values make it.
      {"loop to an end past 32 bits",
       {"CARDS=1", "FOR=A,1,99999999999", "NEXT"},
       false,
       "2: FOR: the loop of 2147483647 passes is too large"},
      {"loop down to an end past 32 bits",
       {"CARDS=1", "FOR=A,1,-99999999999,-1", "NEXT"},
       false,
       "2: FOR: the loop of 2147483650 passes is too large"},
      {"loop to a fractional end",
       {"CARDS=1", "FOR=A,0.4,2000000.5", "NEXT"},
       false,
       "2: FOR: the loop of 2000001 passes"},
      {"loop past 32 bits with a step", {"CARDS=1", "FOR=A,1,99999999999,10000", "NEXT"}, true, ""},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share the fixture's list of shown lines, so it is emptied before each run and a
    // message of an earlier row cannot satisfy this one.
    shown.ClearLines();
    const QStringList log = Validate(c.script.join(QLatin1Char('\n')));
    EXPECT_EQ(deck->Validated, c.valid) << log.join('\n').toStdString();
    if (!c.message.isEmpty()) {
      bool found = false;
      // A prefix is enough, so a row may leave off the tail of a message, such as the limits that
      // follow "too large".
      for (const QString& line : log) found = found || line.startsWith(c.message);
      EXPECT_TRUE(found) << log.join('\n').toStdString();
    }
    // A refused count leaves nothing that a build would size by.
    if (!c.valid) {
      EXPECT_LE(deck->Script.CardsCount, MaxCardCount);
    }
  }
}

TEST_F(ValidateTest, NulCharactersAndOverlongExpressionsAreRefused) {
  // The character is joined on as a QChar, so the string really holds code 0 between the braces.
  // The expected message shows a blank in its place.
  const QString nul = QStringLiteral("RECTANGLE={") + QChar(0) + QStringLiteral("},0,0,1,1,#000000");
  QStringList log = Validate(QStringLiteral("CARDS=2\n") + nul);
  EXPECT_FALSE(deck->Validated);
  EXPECT_TRUE(log.contains(QStringLiteral("2: Invalid character (code 0) in line: RECTANGLE={ },0,0,1,1,#000000")))
      << log.join('\n').toStdString();

  // The sum starts at one character and grows by two, so it ends one or two characters past
  // MaxExpressionLength. It stays a correct sum throughout, which leaves its length as the only
  // reason to refuse it.
  QString sum = QStringLiteral("1");
  while (sum.size() <= MaxExpressionLength) sum += QStringLiteral("+1");
  shown.ClearLines();
  log = Validate(QStringLiteral("CARDSIZE={") + sum + QStringLiteral("},9"));
  EXPECT_FALSE(deck->Validated);
  // Here contains() compares whole lines, so unlike in the table above the text must match to its
  // end.
  EXPECT_TRUE(log.contains(QStringLiteral("1: CARDSIZE: the expression is too long, at most ") +
                           QString::number(MaxExpressionLength) + QStringLiteral(" characters")))
      << log.join('\n').toStdString();
}
