// Frames are looked up by name and by place through an index that the list
// keeps; the answers are those of a walk over the list, order included,
// whatever was added, changed, renamed or deleted before.
#include <gtest/gtest.h>

#include "deck/u_TListFrame.h"
#include "foundation/u_Function_Substitute.h"
#include "platform/u_MaskMatch.h"

namespace {

// The answers as a walk over the whole list gives them.
QStringList WalkMatches(const TListFrame& frames, const QString& mask) {
  QStringList out;
  for (int i = 0; i < frames.Count(); ++i)
    if (MatchesMask(frames.GetFrame(i).Name(), mask)) out << QString::number(i);
  return out;
}

int WalkIndexOfName(const TListFrame& frames, const QString& name) {
  for (int i = 0; i < frames.Count(); ++i)
    if (frames.GetFrame(i).Name() == name.toUpper()) return i;
  return -1;
}

QString WalkNameOfCoords(const TListFrame& frames, const QString& text) {
  QString plain = text;
  plain.remove(u' ');
  for (int i = frames.Count() - 1; i >= 0; --i) {
    QString coords = frames.GetFrame(i).CoordText();
    coords.remove(u' ');
    if (plain.contains(coords)) return frames.GetFrame(i).Name();
  }
  return QString();
}

void ExpectWalkAnswers(TListFrame& frames) {
  TarCounters counters;
  TLabelStore labels;
  const TListFrame& list = frames;
  for (const char* name : {"A", "b", "B1", "C", "X", "", "NONE", "A*", "?1", "[AB]*"}) {
    const QString mask = QString::fromLatin1(name).toUpper();
    EXPECT_EQ(frames.MatchFrames(mask, counters, &labels), WalkMatches(list, mask)) << name;
    EXPECT_EQ(frames.IndexOfName(QString::fromLatin1(name)), WalkIndexOfName(list, QString::fromLatin1(name))) << name;
  }
  for (const char* text : {"1,2,3,4", "11,2,3,4", "1, 2, 3, 4", "0,0,1,1", "x 11,2,3,45 y", "5,5,1,1", "", "1,2,3",
                           "2,3,4,5,6", "7,7,7,7|1,2,3,4"})
    EXPECT_EQ(list.FrameNameOfCoords(QString::fromLatin1(text)), WalkNameOfCoords(list, QString::fromLatin1(text)))
        << text;
}

}  // namespace

TEST(FrameLookups, AnswersMatchAWalkOverTheListAfterEveryKindOfChange) {
  TListFrame frames;
  const auto add = [&](const char* name, const char* x, const char* y, const char* w, const char* h) {
    frames.AddOrUpdateFrame(QString::fromLatin1(name), QString::fromLatin1(x), QString::fromLatin1(y),
                            QString::fromLatin1(w), QString::fromLatin1(h), true, QString());
  };
  add("a", "1", "2", "3", "4");
  add("B", "11", "2", "3", "4");
  add("b1", "1", "2", "3", "4");  // the same place as A: the later frame is the one found there
  add("A", "0", "0", "1", "1");   // a second A
  add("C", "2", "3", "4", "5");
  add("X", "1", "2", "3", "45");
  ExpectWalkAnswers(frames);

  // Changed in place, deleted, renamed, and through the list's own reference.
  frames.AddOrUpdateFrame(QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("1"),
                          QStringLiteral("1"), false, QString());
  ExpectWalkAnswers(frames);
  frames.DeleteFramesByName(QStringLiteral("b1"));
  ExpectWalkAnswers(frames);
  frames.RenameFrames(QStringLiteral("X"), QStringLiteral("A"));
  ExpectWalkAnswers(frames);
  frames.GetFrame(0).SetX(QStringLiteral("7"));
  frames.GetFrame(0).SetY(QStringLiteral("7"));
  frames.GetFrame(0).SetWidth(QStringLiteral("7"));
  frames.GetFrame(0).SetHeight(QStringLiteral("7"));
  ExpectWalkAnswers(frames);
  frames.DeleteFrame(1);
  add("B1", "1", "2", "3", "4");
  ExpectWalkAnswers(frames);
  frames.Clear();
  ExpectWalkAnswers(frames);
  add("A", "1", "2", "3", "4");
  ExpectWalkAnswers(frames);
}
