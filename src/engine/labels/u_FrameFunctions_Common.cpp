// What every frame function shares: naming, zoom, definition of the frames
// it makes, the "/" rule, messages and the frame count bound.

#include "deck/u_TDeck.h"
#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Small.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"

// Turns the text parameters of a frame function call into names, numbers and frames. A TFrameWork
// serves one call: its helpers read the parameters, FlagsOk and CountOk decide whether to go on,
// and Define hands frames to the engine under the base name plus a suffix from TFrameNaming.
// SetBaseUpper has to run before the first Define and ApplySlashRule after the last, because both
// work on the base name. The order of the letters passed here settles which naming flag wins when
// several are given.
TFrameNaming TFrameNaming::FromFlags(const QString& flags, const QString& letters) {
  TFrameNaming n;
  for (QChar c : letters) {
    if (flags.contains(c)) {
      n.Letter = c;
      break;
    }
  }
  for (QChar c : {u'.', u'-', u'_'}) {
    if (flags.contains(c)) {
      n.Separator = c;
      break;
    }
  }
  return n;
}

// Without a letter the suffix is empty and the frames of a call share one name. C and 2 pad with
// zeros when there is no separator, since column 1 row 11 and column 11 row 1 would otherwise both
// read 111; with a width of 2 they read 0111 and 1101.
QString TFrameNaming::Suffix(int k, int c, int r, int rowFromBottom, int row2) const {
  const auto padded = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QChar(u'0')); };
  const int padC = PadC > 0 ? PadC : PadCR, padR = PadR > 0 ? PadR : PadCR;
  switch (Letter.unicode()) {
    case u'L':
      return SpreadsheetColumnName(k);
    case u'N':
      return QString::number(k);
    case u'P':
      return padded(k, PadK);
    case u'C':
      if (!Separator.isEmpty()) return QString::number(c) + Separator + QString::number(r);
      return padded(c, padC) + padded(r, padR);
    case u'E':
      return SpreadsheetColumnName(c) + QString::number(r);
    case u'R':
      return SpreadsheetColumnName(c) + QString::number(rowFromBottom);
    case u'2':
      if (!Separator.isEmpty()) return QString::number(c) + Separator + QString::number(row2);
      return padded(c, PadCR) + padded(row2, PadCR);
    default:
      return QString();
  }
}

// ---------------------------------------------------------------------------

TFrameZoom::TFrameZoom(TDeck& deck, const QString& text) {
  const TStringListD seq = SplitSequence(text);
  for (int i = 0; i < seq.Count(); ++i) {
    const QString item = SubstituteLabels(seq[i], deck.OwnLine().Values().Counters, &deck.OwnLine().Labels(), false);
    items_.append(StrToFloatDef(item, 100));
  }
  // Item takes a remainder by the list size, so the list must not stay empty.
  if (items_.isEmpty()) items_.append(100);
}

// Starts over at the end of the list: with two items, indexes 0, 1, 2 give the first, second and
// first again. The index must not be negative.
double TFrameZoom::Item(int index) const {
  return items_[index % items_.size()];
}

TFloatRect TFrameZoom::Apply(const TFloatRect& r, double zoomXPercent, double zoomYPercent) {
  if (zoomXPercent == 100 && zoomYPercent == 100) return r;
  return ScaleRectAboutCenter(r, zoomXPercent, zoomYPercent);
}

// ---------------------------------------------------------------------------

QString RectTextZero(const TFloatRect& r) {
  return FloatToDotStrZero(r.x) + u',' + FloatToDotStrZero(r.y) + u',' + FloatToDotStrZero(r.width) + u',' +
         FloatToDotStrZero(r.height);
}

QString RectTextG(const TFloatRect& r) {
  return FloatToStrG(r.x) + u',' + FloatToStrG(r.y) + u',' + FloatToStrG(r.width) + u',' + FloatToStrG(r.height);
}

TFloatRect CentredRect(double cx, double cy, double w, double h) {
  return {cx - w / 2, cy - h / 2, w, h};
}

// ---------------------------------------------------------------------------

TFrameWork::TFrameWork(TEngine& engine, TDeck& deck, const TFrameCall& call, int row)
    : engine_(engine), deck_(deck), call_(call), row_(row), base_(call.BaseName) {}

// Counts from 1 and gives empty text outside the list, so optional parameters can be read without
// checking the count first.
QString TFrameWork::Param(int i) const {
  return i >= 1 && i <= call_.Params.Count() ? call_.Params[i - 1] : QString();
}

QString TFrameWork::Joined() const {
  QString s;
  for (int i = 0; i < call_.Params.Count(); ++i) s += call_.Params[i];
  return s;
}

void TFrameWork::SetBaseUpper() {
  base_ = UpperCase(base_);
}

QString TFrameWork::Substituted(const QString& text) {
  return SubstituteLabels(text, deck_.OwnLine().Values().Counters, &deck_.OwnLine().Labels(), false);
}

double TFrameWork::PosX(const QString& text) {
  return deck_.OwnLine().ParsePosX(text);
}
double TFrameWork::PosY(const QString& text) {
  return deck_.OwnLine().ParsePosY(text);
}

// Text that IsBraced rejects comes back as it was, outer blanks included.
QString TFrameWork::Braced(const QString& text) {
  return IsBraced(text.trimmed()) ? Substituted(text.trimmed()) : text;
}

bool TFrameWork::IntOf(const QString& text, int& value) {
  return TryStrToInt(Substituted(text).trimmed(), value);
}

double TFrameWork::NumberOf(const QString& text, double def) {
  return StrToFloatDef(Substituted(text).trimmed(), def);
}

QStringList TFrameWork::FindSet(const QString& param) {
  return deck_.Frames.FindFrames(StripAngleBrackets(param.trimmed()), deck_.OwnLine().Values().Counters,
                                 &deck_.OwnLine().Labels());
}

QString TFrameWork::GroupOf(const QString& param) const {
  return deck_.Frames.FrameGroup(StripAngleBrackets(param.trimmed()));
}

bool TFrameWork::FlagsOk(const QString& flags) {
  return CheckFrameFlags(engine_, FrameFunctionInfo(row_), flags);
}

// Returns the joined parameters so that a caller can log, mark the result invalid and leave in one
// statement.
QString TFrameWork::Fail(const QString& message) {
  engine_.LogLine(message);
  engine_.SetValid(false);
  return Joined();
}

QString TFrameWork::WrongFunction() {
  const QString name = VocabText(FrameFunctionInfo(row_).Name);
  engine_.LogLine(WrongFunctionMessage(FunctionSyntaxByName(name)) + call_.Value);
  engine_.SetValid(false);
  return Joined();
}

// Takes a double so that callers can pass products too large for an int, such as 100000 columns
// times 100000 rows; a NaN fails the comparison too. It belongs before the first Define, as the
// message says that none were made.
bool TFrameWork::CountOk(double frames) {
  if (frames <= kMaxFramesPerCall) return true;
  Fail(VocabText(FrameFunctionInfo(row_).Name) + QStringLiteral(" would make more than ") +
       QString::number(kMaxFramesPerCall) + QStringLiteral(" frames, none made"));
  return false;
}

void TFrameWork::Define(const QString& suffix, const QString& coords, bool add, const QString& group) {
  engine_.DefineFrame(deck_, u'<' + base_ + suffix + u'>', group, add, coords);
  made_.append(coords);
}

void TFrameWork::DefineNamed(const QString& name, const QString& coords, const QString& group) {
  engine_.DefineFrame(deck_, u'<' + name + u'>', group, true, coords);
  made_.append(coords);
}

void TFrameWork::ApplySlashRule() {
  if (!base_.contains(u'/')) return;
  QString plain = base_;
  plain.remove(u'/');
  // For base A/B the frames named AB go first and the new ones then take that name; in the other
  // order the delete would hit the new frames as well.
  deck_.Frames.DeleteFramesByName(plain);
  deck_.Frames.RenameFrames(base_, plain);
}
