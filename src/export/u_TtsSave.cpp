/*
 * Adds renumbered copies of one object to a JSON save text by splicing characters, so everything
 * outside the copies keeps its order and spacing. BuildTTSObjectFile reads the file and hands its
 * text to BuildTTSObjectText, which parses it, finds the object with LocateObject, appends the
 * edited copies behind it and parses the result again. The bracket and string scanners keep no
 * state and rely on that first parse for balanced brackets and closed strings. The file is
 * replaced only after the text step reports Written. The settings functions and the fuzz entry
 * stand apart from this path.
 */
#include "export/u_TtsSave.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <cstdint>

#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TStringListD.h"

namespace {

// A save file has no business being larger than this; larger ones are refused.
constexpr qint64 kMaxSaveFileBytes = 256LL * 1024 * 1024;
// Copies added in one run at most.
constexpr qint64 kMaxCopies = 10000;

// Index just past the string that starts at the quote at `i` (escapes skipped).
int StringEnd(const QString& t, int i) {
  for (int j = i + 1; j < t.size(); ++j) {
    // Stepping over the character after a backslash keeps an escaped quote from ending the string.
    if (t[j] == QLatin1Char('\\'))
      ++j;
    else if (t[j] == QLatin1Char('"'))
      return j + 1;
  }
  return int(t.size());
}

// The position of the bracket that closes the one at `open`, or -1.
int MatchingClose(const QString& t, int open) {
  // Braces and brackets share one counter, which is enough because the text has already parsed as
  // JSON. The scan has to start on the opening bracket itself, so that the depth returns to 0 at
  // its partner.
  int depth = 0;
  for (int i = open; i < t.size();) {
    const QChar c = t[i];
    if (c == QLatin1Char('"')) {
      i = StringEnd(t, i);
      continue;
    }
    if (c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
    if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
      if (--depth == 0) return i;
    }
    ++i;
  }
  return -1;
}

struct TOpen {
  QChar bracket;
  int pos;
};

// Finds the object `levels` object levels above the first string that holds
// `name`: its start and end, and whether its container is a list.
bool LocateObject(const QString& t, const QString& name, int levels, int& start, int& end, bool& inList) {
  // The brackets still open at the current position, outermost last to go. When the name turns up,
  // this is the chain of its containers.
  QList<TOpen> stack;
  for (int i = 0; i < t.size();) {
    const QChar c = t[i];
    if (c == QLatin1Char('"')) {
      const int e = StringEnd(t, i);
      if (t.mid(i + 1, e - i - 2).contains(name)) {
        int seen = 0;
        for (int s = int(stack.size()) - 1; s >= 0; --s) {
          // Lists do not count as levels. With the chain { [ { { and levels 2, the innermost brace
          // is level 1 and the one at index 2 is the object; the [ before it sets inList.
          if (stack[s].bracket != QLatin1Char('{')) continue;
          if (++seen < levels) continue;
          start = stack[s].pos;
          end = MatchingClose(t, start);
          inList = s > 0 && stack[s - 1].bracket == QLatin1Char('[');
          return end > start;
        }
        // The first string with the name decides: if too few objects enclose it, later occurrences
        // are not tried.
        return false;
      }
      i = e;
      continue;
    }
    if (c == QLatin1Char('{') || c == QLatin1Char('[')) stack.append({c, i});
    if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && !stack.isEmpty()) stack.removeLast();
    ++i;
  }
  return false;
}

// The value of the first member `key` of the object text replaced by `value`.
void ReplaceMemberValue(QString& t, const QString& key, const QString& value) {
  // The key is matched at any depth, so the first one in text order wins. Without a match the text
  // stays as it is. The new value goes in unquoted and must itself be valid JSON.
  const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
  for (int i = 0; i < t.size();) {
    if (t[i] != QLatin1Char('"')) {
      ++i;
      continue;
    }
    const int e = StringEnd(t, i);
    int colon = e;
    while (colon < t.size() && t[colon].isSpace()) ++colon;
    // A string equal to the key counts only when a colon follows; otherwise it is a value and is
    // passed over.
    if (t.mid(i, e - i) == quoted && colon < t.size() && t[colon] == QLatin1Char(':')) {
      // The value runs to the "," or "}" that ends the member.
      int v = colon + 1;
      int depth = 0;
      while (v < t.size()) {
        const QChar c = t[v];
        if (c == QLatin1Char('"')) {
          v = StringEnd(t, v);
          continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
          // At depth 0 this bracket closes the object that holds the member, so it must stay in
          // the text.
          if (depth == 0) break;
          --depth;
        }
        if (c == QLatin1Char(',') && depth == 0) break;
        ++v;
      }
      t.replace(colon + 1, v - colon - 1, QLatin1Char(' ') + value);
      return;
    }
    i = e;
  }
}

// Every name replaced in one pass by its counterpart.
QString ReplaceNames(const QString& text, const QStringList& from, const QStringList& to) {
  // Replaced text is not scanned again, so turning a1 into a2 cannot trigger a second rule for a2.
  // Where several names match at one position, the earlier in the list wins. Both lists need the
  // same length.
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size();) {
    int hit = -1;
    for (int n = 0; n < from.size(); ++n)
      if (!from[n].isEmpty() && QStringView(text).mid(i).startsWith(from[n])) {
        hit = n;
        break;
      }
    if (hit < 0) {
      out.append(text[i++]);
      continue;
    }
    out.append(to[hit]);
    i += int(from[hit].size());
  }
  return out;
}

QString ToCrLf(QString text) {
  // Pairs are folded to LF first; otherwise the next step would turn each CR LF into two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

}  // namespace

QString RandomTablePosition(const TTtsRandom& random) {
  // Maps a number in [0, 1) to the table range: 0 gives -15 and 0.5 gives 0.
  return FloatToStrG(random() * 30 - 15);
}

// Output is assigned only on success. An empty first name, or one that is not in the text, returns
// with neither Written nor Error set.
TTtsResult BuildTTSObjectText(const QString& input, const TTtsRequest& request, const TTtsRandom& random,
                              QString& output) {
  TTtsResult result;
  const TStringListD list = SplitSequence(request.ImageNames);
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names.append(list[i]);
  if (names.isEmpty() || names.first().isEmpty()) return result;

  const QString text = ToCrLf(input);
  QJsonParseError error;
  QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    result.Error = QStringLiteral("The file is not a valid save file (") + error.errorString() +
                   QStringLiteral(" at character ") + QString::number(error.offset) + QLatin1Char(')');
    return result;
  }
  const int levels = request.Kind == TTtsObjectKind::Card ? 3 : 2;
  int start = 0, end = 0;
  bool inList = false;
  if (!text.contains(names.first())) return result;
  if (!LocateObject(text, names.first(), levels, start, end, inList)) {
    result.Error = QStringLiteral("No object holds the image <") + names.first() + QLatin1Char('>');
    return result;
  }
  // Copies are joined on with commas and carry no key, which is valid only between list elements.
  if (!inList) {
    result.Error = QStringLiteral("The object of <") + names.first() + QStringLiteral("> does not stand in a list");
    return result;
  }

  // The difference is taken in 64 bits so that extreme values cannot overflow. A maximum at or
  // below the current number passes and adds no copies.
  if (qint64(request.Maximum) - request.Current > kMaxCopies) {
    result.Error = QStringLiteral("Too many copies (at most ") + QString::number(kMaxCopies) + QLatin1Char(')');
    return result;
  }
  const QString object = text.mid(start, end - start + 1);
  QString out = text.left(end + 1);
  const QString current = QString::number(request.Current);
  // Current 1 and Maximum 3 give copies 2 and 3. The 64-bit counter can step past the largest int
  // and end the loop.
  for (qint64 k = qint64(request.Current) + 1; k <= request.Maximum; ++k) {
    QString copy = object;
    if (request.RandomPosition) {
      ReplaceMemberValue(copy, QStringLiteral("posX"), RandomTablePosition(random));
      ReplaceMemberValue(copy, QStringLiteral("posZ"), RandomTablePosition(random));
    }
    QStringList renamed;
    for (const QString& name : names) {
      QString r = name;
      // Only the first occurrence of the current number changes: with current 1, img1 becomes img3
      // for copy 3. A name without the number stays the same.
      const int at = r.indexOf(current);
      if (at >= 0) r.replace(at, current.size(), QString::number(k));
      renamed.append(r);
    }
    copy = ReplaceNames(copy, names, renamed);
    out += QStringLiteral(",\r\n    ") + copy;
    ++result.Added;
  }
  out += text.mid(end + 1);

  QJsonDocument::fromJson(out.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    result.Added = 0;
    result.Error = QStringLiteral("The copies would not make a valid save file");
    return result;
  }
  // The copies are made on the text with CR LF; the file keeps its own
  // line breaks.
  TTextFormat kept;
  // Taken from the input, because the working text has CR LF throughout by now.
  kept.lineEnding = LineEndingOf(input);
  const QString lineBreak = kept.lineBreak();
  if (lineBreak != QLatin1String("\r\n")) out.replace(QStringLiteral("\r\n"), lineBreak);
  output = out;
  result.Written = true;
  return result;
}

TTtsResult BuildTTSObjectFile(const TTtsRequest& request, const TTtsRandom& random) {
  TTtsResult result;
  QFile in(request.SaveFile);
  if (!in.open(QIODevice::ReadOnly)) {
    result.Error = QStringLiteral("Unable to read <") + request.SaveFile + QLatin1Char('>');
    return result;
  }
  if (in.size() > kMaxSaveFileBytes) {
    result.Error = QStringLiteral("The file <") + request.SaveFile + QStringLiteral("> is too large");
    return result;
  }
  const QString text = QString::fromUtf8(in.readAll());
  // Closed before the write, since Windows may refuse to replace a file that is still open.
  in.close();
  QString output;
  result = BuildTTSObjectText(text, request, random, output);
  if (!result.Written) return result;
  if (!WriteFileAtomic(request.SaveFile, output.toUtf8())) {
    // The text step had set Written and Added for a result that never reached the disk.
    result.Written = false;
    result.Added = 0;
    result.Error = QStringLiteral("Unable to write <") + request.SaveFile + QLatin1Char('>');
  }
  return result;
}

// ---------------------------------------------------------------------------
// Settings

TTtsSettings ReadTtsSettings(const QString& file) {
  TTtsSettings s;
  const QString main = QStringLiteral("main");
  s.SaveFile = ReadIniString(file, main, QStringLiteral("ttsfile"), QString());
  s.ImageFile = ReadIniString(file, main, QStringLiteral("imagefile"), QString());
  s.Current = ReadIniString(file, main, QStringLiteral("currnumber"), QString());
  s.Maximum = ReadIniString(file, main, QStringLiteral("maxnumber"), QString());
  int n = 0;
  const QString random = ReadIniString(file, main, QStringLiteral("randompos"), QStringLiteral("1"));
  // A number counts as true unless it is 0; text that is no number counts only as "true", in any
  // case.
  s.RandomPosition = IniParseInt(random, n) ? n != 0 : random.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  if (IniParseInt(ReadIniString(file, main, QStringLiteral("object"), QStringLiteral("0")), n))
    s.Object = n == 1 ? 1 : 0;
  return s;
}

bool WriteTtsSettings(const QString& file, const TTtsSettings& s) {
  // Section and keys must match those in ReadTtsSettings, or a saved value falls back to its
  // default.
  return IniWriteValues(file, QStringLiteral("main"),
                        {{QStringLiteral("ttsfile"), s.SaveFile},
                         {QStringLiteral("imagefile"), s.ImageFile},
                         {QStringLiteral("currnumber"), s.Current},
                         {QStringLiteral("maxnumber"), s.Maximum},
                         {QStringLiteral("randompos"), IniBoolText(s.RandomPosition)},
                         {QStringLiteral("object"), IniIntText(s.Object)}});
}

int FuzzTtsSave(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the kind and the number of copies; the rest is the file.
  TTtsRequest request;
  request.ImageNames = QStringLiteral("img1|b1");
  request.Current = 1;
  request.Maximum = 1 + data[0] % 4;
  // The top bit picks the kind and the remainder by 4 gives 0 to 3 copies: 0x82 means a card with
  // Maximum 3. The constant random value keeps runs repeatable.
  request.Kind = data[0] & 0x80 ? TTtsObjectKind::Card : TTtsObjectKind::TileToken;
  QString out;
  BuildTTSObjectText(
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), request, [] { return 0.5; },
      out);
  return 0;
}
