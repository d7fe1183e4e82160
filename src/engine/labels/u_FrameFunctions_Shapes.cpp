// Grid shapes and paths: frames of one group picked by a line, a
// rectangle, a disk, a triangle or a path of neighbours between frames of
// that group.

#include "deck/u_TDeck.h"
#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

// Frame names may be written in angle brackets, which are taken off before the deck looks them up.
QString Name(const TFrameWork& w, int i) {
  return StripAngleBrackets(w.Trimmed(i));
}

// False after the group message when the named frames are of two groups.
bool SameGroup(TFrameWork& w, const char* function, std::initializer_list<std::pair<int, int>> pairs) {
  // The pairs are parameter numbers. The first pair of unequal groups is reported and ends the
  // check, so a call gives one message at most.
  for (const auto& [a, b] : pairs) {
    if (w.GroupOf(w.Param(a)) != w.GroupOf(w.Param(b))) {
      w.Fail(QString::fromLatin1(function) + QStringLiteral(" function must use frames from the same group"));
      return false;
    }
  }
  return true;
}

// The common end of the functions below: the slash rule is applied once, after the last frame is
// defined.
QString DefineAll(TFrameWork& w, const QStringList& frames) {
  for (const QString& f : frames) w.Define(QString(), f);
  w.ApplySlashRule();
  return w.Joined();
}

}  // namespace

// The groups are compared before the deck is asked for the line; on a mismatch no frame is defined
// and the joined result is returned as it stands.
QString FrameLineFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameLine);
  if (!SameGroup(w, "FRAMELINE", {{1, 2}})) return w.Joined();
  return DefineAll(w, deck.Frames.FrameLineFrames(Name(w, 1), Name(w, 2)));
}

// Works as the line does, with the two frames handed to the rectangle search.
QString FrameRectFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameRect);
  if (!SameGroup(w, "FRAMERECT", {{1, 2}})) return w.Joined();
  return DefineAll(w, deck.Frames.FrameRectFrames(Name(w, 1), Name(w, 2)));
}

// Flags are checked before the groups, so a call with a wrong flag stops with that message alone.
QString FrameDiskFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameDisk);
  const QString flags = UpperCase(w.Param(3));
  if (!w.FlagsOk(flags)) return w.Joined();
  if (!SameGroup(w, "FRAMEDISK", {{1, 2}})) return w.Joined();
  return DefineAll(w, deck.Frames.FrameDiskFrames(Name(w, 1), Name(w, 2), flags.contains(u'A'), flags.contains(u'R'),
                                                  flags.contains(u'C'), flags.contains(u'H')));
}

// Joins two parts, the triangle search and the three sides. "I" leaves out the first and "O" the
// second; with both letters the list is empty.
QString FrameTriFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameTri);
  const QString flags = UpperCase(w.Param(4));
  if (!w.FlagsOk(flags)) return w.Joined();
  // Two pairs are enough for three corners: if 1 equals 2 and 2 equals 3, then 1 equals 3.
  if (!SameGroup(w, "FRAMETRI", {{1, 2}, {2, 3}})) return w.Joined();
  QStringList frames;
  if (!flags.contains(u'I')) frames = deck.Frames.FrameTriangleFrames(Name(w, 1), Name(w, 2), Name(w, 3));
  // The sides are added after the triangle frames, in the order 1 to 2, 2 to 3 and 3 to 1, which
  // closes the outline.
  if (!flags.contains(u'O')) {
    frames += deck.Frames.FrameLineFrames(Name(w, 1), Name(w, 2));
    frames += deck.Frames.FrameLineFrames(Name(w, 2), Name(w, 3));
    frames += deck.Frames.FrameLineFrames(Name(w, 3), Name(w, 1));
  }
  return DefineAll(w, frames);
}

// "F" and "L" switch something off and are passed negated, so a call without flags passes true for
// both. "D", "S", "E" and "T" are passed as they are.
QString FramePathFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFramePath);
  const QString flags = UpperCase(w.Param(3));
  if (!w.FlagsOk(flags)) return w.Joined();
  if (!SameGroup(w, "FRAMEPATH", {{1, 2}})) return w.Joined();
  const QStringList path = deck.Frames.FramePathFrames(
      Name(w, 1), Name(w, 2), !flags.contains(u'F'), !flags.contains(u'L'), flags.contains(u'D'), flags.contains(u'S'),
      flags.contains(u'E'), flags.contains(u'T'), StripAngleBrackets(w.Trimmed(4)), deck.OwnLine().Values().Counters,
      &deck.OwnLine().Labels());
  return DefineAll(w, path);
}
