// THREADS: what the cards drawn so far leave for the cards after them, as
// the fingerprint a copy of the program reports it, and the reports that
// carry it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_CarriedState.h"
#include "engine/cardloop/u_CopyReports.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/TRect.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Random.h"
#include "foundation/u_TarCounters.h"

namespace plyvane::test {
namespace {

// Another value of the field: every field of the state lists, whatever its type.
void ChangeField(const TDeckFieldRef& ref) {
  std::visit(
      [](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>)
          *p = !*p;
        else if constexpr (std::is_same_v<T, QString>)
          *p += u'x';
        else if constexpr (std::is_same_v<T, TColor>)
          p->value += 1;
        else if constexpr (std::is_same_v<T, QPoint>)
          p->rx() += 1;
        else if constexpr (std::is_same_v<T, TQuad>)
          (*p)[0] += 1;
        else if constexpr (std::is_same_v<T, std::optional<double>>)
          *p = p->value_or(0) + 1;
        else
          *p += 1;
      },
      ref);
}

struct TStateFixture {
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  TBuildRun run;
  TStateFingerprint Now() { return CarriedStateFingerprint(run, *deck); }
};

// Every setting of the deck and every field of the drawing state that
// carries from card to card changes what the cards leave; a field the card
// loop sets again at every card changes nothing, and what the last element
// left changes the whole but not what carries.
TEST(ThreadsState, EveryFieldThatCarriesChangesTheFingerprintAndNoOtherDoes) {
  TStateFixture s;
  const TStateFingerprint start = s.Now();
  EXPECT_EQ(s.Now(), start);
  for (const TDeckField& field : DeckFields()) {
    // What the copies are told to build, not what the script holds.
    const bool howBuilt =
        std::strcmp(field.Name, "RenderRange") == 0 || std::strcmp(field.Name, "RangeFromScript") == 0;
    SCOPED_TRACE(field.Name);
    TStateFixture f;
    ChangeField(field.Ref(*f.deck));
    EXPECT_EQ(f.Now().SameCarried(start), howBuilt);
  }
  for (const TDrawStateField& field : DrawStateFields()) {
    SCOPED_TRACE(field.Name);
    TStateFixture f;
    ChangeField(field.Ref(f.run.Style));
    EXPECT_EQ(f.Now() == start, bool(field.Scopes & kResetC));
  }
  const std::function<void(TStateFixture&)> carried[] = {
      [](TStateFixture& f) { f.run.Result.Values.Counters.IntCounters[2].Value = 7; },
      [](TStateFixture& f) { f.run.Result.Values.Counters.FloatCounters[0].IsDice = true; },
      [](TStateFixture& f) { f.run.Result.Values.Colors.ColorRegisterZ = QStringLiteral("#00FF00"); },
      [](TStateFixture& f) { f.deck->WorkFolder = QStringLiteral("/elsewhere"); },
      [](TStateFixture& f) { f.run.StoreCards = false; },
      [](TStateFixture& f) { f.run.KeptShrinks.insert(3, 0.5); },
      [](TStateFixture& f) { f.run.Bitmap(kTargetCard).Font.Name = QStringLiteral("Serif"); },
      [](TStateFixture& f) { f.run.ChromaColors.append(clBlack); },
      [](TStateFixture& f) { f.deck->Lines.Add(QStringLiteral("TEXT=,a,0,0,1,1")); },
      [](TStateFixture& f) { GlobalCounters().IntCounters[0].Value += 1; },
  };
  const TarCounters global = GlobalCounters();
  for (const auto& change : carried) {
    TStateFixture f;
    change(f);
    EXPECT_FALSE(f.Now().SameCarried(start));
    GlobalCounters() = global;
  }
  const std::function<void(TStateFixture&)> lastElement[] = {
      [](TStateFixture& f) { f.run.ElementBounds = TRect(1, 2, 3, 4); },
      [](TStateFixture& f) { f.run.TextBounds = TRect(1, 2, 3, 4); },
      [](TStateFixture& f) { f.run.Result.Values.Counters.TextRight = 9; },
      [](TStateFixture& f) { f.run.Result.Values.Colors.LastColor = QStringLiteral("#123456"); },
  };
  for (const auto& change : lastElement) {
    TStateFixture f;
    change(f);
    EXPECT_TRUE(f.Now().SameCarried(start));
    EXPECT_NE(f.Now(), start);
  }
  // The random numbers to come carry too.
  const quint32 seed = ProgramRandom().Seed();
  ProgramRandom().SetSeed(seed + 1);
  EXPECT_FALSE(s.Now().SameCarried(start));
  ProgramRandom().SetSeed(seed);
  EXPECT_EQ(TStateFingerprint::FromText(start.Text()), start);
  EXPECT_FALSE(TStateFingerprint::FromText(start.Text().left(63)));
}

// What a copy writes on its standard output, read back as the process that
// started it reads it.
QList<QByteArray> ReportedLines(const std::function<void()>& report) {
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(file.handle(), STDOUT_FILENO);
  report();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  QFile read(file.fileName());
  EXPECT_TRUE(read.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = read.readAll().split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The reports come back as written, whatever their texts hold; a line of
// another mark is not one, and a report that does not read, or more than a
// copy may report, makes the copy's work count for nothing.
TEST(ThreadsState, ACopysReportsReadBackAsWritten) {
  const TThreadsGiven given = NewThreadsGiven();
  EXPECT_EQ(given.Mark.size(), 32);
  EXPECT_NE(NewThreadsGiven().Mark, given.Mark);
  TStateFixture s;
  const TStateFingerprint start = s.Now();
  s.run.Result.Values.Counters.IntCounters[0].Value = 3;
  const TStateFingerprint end = s.Now();
  const TLogWrite texts[] = {
      {4, 7, QStringLiteral("/tmp/log dir/cards.txt"), false, QStringLiteral("card 7: «é» a,b\tc  ")},
      {5, 8, QStringLiteral("cards.txt"), true, QString()},
      {6, 9, QStringLiteral("cards.txt"), false, QString()},
  };
  QImage picture(5, 4, QImage::Format_RGB32);
  picture.fill(0xFF102030u);
  const QList<QByteArray> lines = ReportedLines([&] {
    ReportRangeStart(given, 7, start);
    for (const TLogWrite& w : texts) ReportLogWrite(given, w);
    ReportCardPixels(given, 7, picture);
    ReportRangeEnd(given, 9, end);
  });
  ASSERT_EQ(lines.size(), 6);
  TCopyReports reports;
  for (const QByteArray& line : lines) TakeCopyReport(line, given.Mark, reports);
  TakeCopyReport("0123456789abcdef0123456789abcdef start 1 " + start.Text().toLatin1(), given.Mark, reports);
  TakeCopyReport("a line of a program the copy started", given.Mark, reports);
  EXPECT_FALSE(reports.Unusable) << reports.Why.toStdString();
  EXPECT_EQ(reports.Start, start);
  EXPECT_EQ(reports.StartCard, 7);
  EXPECT_EQ(reports.End, end);
  EXPECT_EQ(reports.EndCard, 9);
  ASSERT_EQ(reports.Logs.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reports.Logs[i].Card, texts[i].Card);
    EXPECT_EQ(reports.Logs[i].LineIndex, texts[i].LineIndex);
    EXPECT_EQ(reports.Logs[i].File, texts[i].File);
    EXPECT_EQ(reports.Logs[i].Delete, texts[i].Delete);
    EXPECT_EQ(reports.Logs[i].Text, texts[i].Text);
  }
  // The pixels as the hand-over bitmap holds them: the fourth byte aside.
  QImage read = picture.convertToFormat(QImage::Format_ARGB32);
  read.setPixel(0, 0, 0x00102030u);
  EXPECT_EQ(reports.Pixels.value(7), CardPixelsHash(read, given.Mark));
  read.setPixel(1, 0, 0xFF102031u);
  EXPECT_NE(reports.Pixels.value(7), CardPixelsHash(read, given.Mark));
  EXPECT_NE(CardPixelsHash(picture, NewThreadsGiven().Mark), CardPixelsHash(picture, given.Mark));

  // A text that is no base 64, a field left out.
  QByteArray spoilt = lines[1];
  spoilt[spoilt.size() - 2] = '*';
  for (const QByteArray& wrong : {spoilt, lines[1].left(lines[1].lastIndexOf(' '))}) {
    TCopyReports read;
    TakeCopyReport(wrong, given.Mark, read);
    EXPECT_TRUE(read.Unusable) << wrong.toStdString();
  }
  // A megabyte a line: the bound is passed within some sixty of them.
  const TLogWrite large{1, 1, QStringLiteral("cards.txt"), false, QString(1 << 20, u'x')};
  const QByteArray line = ReportedLines([&] { ReportLogWrite(given, large); }).value(0);
  TCopyReports tooMuch;
  for (qint64 bytes = 0; bytes <= MaxTextFileBytes + line.size() && !tooMuch.Unusable; bytes += line.size())
    TakeCopyReport(line, given.Mark, tooMuch);
  EXPECT_TRUE(tooMuch.Unusable);
  EXPECT_LT(tooMuch.Logs.size(), 100);
}

}  // namespace
}  // namespace plyvane::test
