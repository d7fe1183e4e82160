// Stage 0: before anything rewrites the working lines, collect TODO
// comments, apply COMMENT, note SAVE and LABELMERGE and read CARDSIZE early
// so that the passes after it work with the script's card size. Also the
// range helpers of the checker and the download of missing files.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "deck/u_BranchStacks.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Download.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

// A CARDSIZE length, evaluated in the deck's unit; false when it cannot be an expression.
bool ReadLength(TDeck& deck, const QString& written, double& cm) {
  const QString text = deck.UnitLengthsInDeckUnit(written);
  if (!IsBracedCalcChars(text)) return false;
  cm = ToCentimeters(deck.DeckUnit(), EvalBracedExpression(text, deck.Values().Counters));
  return true;
}

// The content of an image file must match its extension; other files pass.
bool IsValidImageFile(const QString& file) {
  const QString ext = LowerFileExt(file);
  struct Kind {
    const char* ext;
    const char* format;
  };
  static const Kind kinds[] = {{".bmp", "bmp"}, {".jpg", "jpeg"}, {".jpeg", "jpeg"}, {".png", "png"},
                               {".gif", "gif"}, {".tif", "tiff"}, {".tiff", "tiff"}};
  for (const Kind& k : kinds) {
    if (ext != QLatin1String(k.ext)) continue;
    return QImageReader::imageFormat(file) == QByteArray(k.format);
  }
  return true;
}

}  // namespace

namespace {

// The side of a condition ("[Wood]+[Stone]+[Gold]=0") whose labels are
// joined by + - * / outside braces: the condition compares the joined values
// as text, an item of a sequence such as "0|0+0|0+1|0", which is seldom what
// its author meant. The condition keeps that meaning; validation says so.
void WarnOfTextArithmetic(TValidation& run, const QString& condition, int line) {
  const qsizetype size = condition.size();
  int braces = 0;
  qsizetype sideStart = 0;
  bool joined = false;
  auto skipBlanks = [&](qsizetype k) {
    while (k < size && condition[k] == u' ') ++k;
    return k;
  };
  for (qsizetype k = 0; k <= size; ++k) {
    const QChar ch = k < size ? condition[k] : QChar(u'=');
    if (ch == u'{') ++braces;
    if (ch == u'}') braces = std::max(braces - 1, 0);
    if (braces > 0) continue;
    if (ch == u'=' || ch == u'<' || ch == u'>') {
      if (joined) {
        const QString side = condition.mid(sideStart, k - sideStart).trimmed();
        run.ValidationWarning(QStringLiteral("IF condition <") + side + QStringLiteral("> compared as text: write {") +
                                  side + QStringLiteral("} to compute"),
                              line);
        return;
      }
      sideStart = k + 1;
      continue;
    }
    if (ch != u']') continue;
    const qsizetype sign = skipBlanks(k + 1);
    if (sign < size && QStringLiteral("+-*/").contains(condition[sign])) {
      const qsizetype next = skipBlanks(sign + 1);
      joined = joined || (next < size && condition[next] == u'[');
    }
  }
}

}  // namespace

bool TEngine::PrescanScript(TValidation& run) {
  TDeck& deck = run.Deck;
  TDMBase& base = DMBase();
  deck.SetUsesSaveOrLabelMerge(false);
  QString sections;  // "Y" per open SECTION that is ON, "N" per OFF
  TBranchStacks branches;
  bool result = true;
  for (int i = 0; i < deck.Lines.Count(); ++i) {
    const QString line = deck.Lines[i];
    if (base.IsCommentLine(line)) {
      if (UpperCase(line.mid(1, 4)) == QLatin1String("TODO")) deck.TodoList.Add(line.mid(5));
      continue;
    }
    if (HasUnquotedSemicolon(line)) continue;
    // A NUL character is no text a script can mean; the readers of ranges
    // and lists would have to guess where the line ends.
    if (line.contains(QChar(0))) {
      run.ValidationFail(QStringLiteral("Invalid character (code 0) in line: ") + QString(line).replace(QChar(0), u' '),
                         i);
      result = false;
      continue;
    }
    const TScriptLine split = SplitScriptLineUpper(line);
    const QString& key = split.Keyword;
    const QString& params = split.Parameters;
    if (key == QLatin1String("COMMENT")) {
      const TStringListD list = SplitParameters(params);
      const QString mark = UpperCase(list.Count() > 0 ? list[0].left(1) : QString());
      bool ok = (list.Count() == 1 || list.Count() == 2) && !mark.isEmpty();
      if (ok) {
        run.Scratch = mark;
        if (mark == QLatin1String("'")) {
          base.SetCommentStyle(0);
        } else if (mark == QLatin1String(";")) {
          base.SetCommentStyle(1);
        } else {
          base.SetCommentStyle(2);
          base.SetCustomComment(mark);
        }
        base.SetInlineComment(false);
        if (list.Count() == 2) {
          ok = UpperCase(list[1]) == QLatin1String("INLINE");
          if (ok) base.SetInlineComment(true);
        }
      }
      if (!ok) {
        run.ValidationFail(WrongDirectiveText(QStringLiteral("COMMENT"), line), i);
        run.Add(QStringLiteral("Validation aborted"));
        result = false;
        break;
      }
    } else if (TBranchStacks::IsBranchKeyword(key)) {
      if (key == QLatin1String("IF") || key == QLatin1String("ELSEIF")) WarnOfTextArithmetic(run, params, i);
      // What the condition's evaluation says is said of its line.
      run.Engine.SetEngineText(deck.LineOrigin(i));
      branches.Run(key, params, deck.OwnLine(), GlobalCounters());
      run.Engine.SetEngineText(QString());
    } else if (key == QLatin1String("SAVE") || key == QLatin1String("LABELMERGE")) {
      deck.SetUsesSaveOrLabelMerge(true);
    } else if (key == QLatin1String("SECTION")) {
      const TStringListD list = SplitParameters(params);
      if (list.Count() == 2 || list.Count() == 3) {
        const QString state = UpperCase(list[1]);
        if (state == QLatin1String("ON")) sections += QLatin1Char('Y');
        if (state == QLatin1String("OFF")) sections += QLatin1Char('N');
      }
    } else if (key == QLatin1String("ENDSECTION")) {
      sections.chop(1);
    } else if (key == QLatin1String("CARDSIZE") && branches.Active() && !CallsLabelFunction(params, true) &&
               !HasBracket(params) && !sections.contains(QLatin1Char('N'))) {
      // A size that labels or functions make is read later by the label pass.
      const TStringListD list = SplitParameters(params);
      if (list.Count() != 2) {
        run.ValidationFail(WrongDirectiveText(QStringLiteral("CARDSIZE"), line), i);
        result = false;
        continue;
      }
      if (list[0].size() > MaxExpressionLength || list[1].size() > MaxExpressionLength) {
        run.ValidationFail(QStringLiteral("CARDSIZE: the expression is too long, at most ") +
                               QString::number(MaxExpressionLength) + QStringLiteral(" characters"),
                           i);
        result = false;
        continue;
      }
      double cm = 0;
      if (ReadLength(deck, list[0], cm)) {
        deck.SetCardWidth(cm);
      } else {
        run.ValidationFail(QStringLiteral("Invalid expression <") + list[0] + QLatin1Char('>'), i);
        result = false;
      }
      if (ReadLength(deck, list[1], cm)) {
        deck.SetCardHeight(cm);
      } else {
        run.ValidationFail(QStringLiteral("Invalid expression <") + list[1] + QLatin1Char('>'), i);
        result = false;
      }
    }
  }
  return result;
}

int RangeMaxCard(TValidation& run, const QString& range, int line, int running, int offset) {
  if (!IsValidRange(range)) {
    run.ValidationError(QStringLiteral("Wrong range <") + range + QLatin1Char('>'), line);
    return running;
  }
  const qint64 highest = qint64(offset) + run.Deck.OwnLine().HighestCard(range);
  if (highest > MaxCardCount) {
    ReportCardTooLarge(run, highest, line);
    return running;
  }
  return int(std::clamp<qint64>(std::max<qint64>(running, highest), INT_MIN, INT_MAX));
}

void ReportCardTooLarge(TValidation& run, qint64 card, int line) {
  run.ValidationFail(QStringLiteral("Card number <") + QString::number(card) +
                         QStringLiteral("> is too large, a deck holds at most ") + QString::number(MaxCardCount) +
                         QStringLiteral(" cards"),
                     line);
}

int SequenceRangeMaxCard(TValidation& run, const QString& ranges, int line, int running, int offset) {
  const TStringListD items = SplitSequence(ranges);
  int result = running;
  for (int i = 0; i < items.Count(); ++i) result = RangeMaxCard(run, items[i], line, result, offset);
  return result;
}

void DownloadIfMissing(TValidation& run, const QString& address, const QString& target, int line) {
  TDeck& deck = run.Deck;
  IBuildEvents& events = run.Engine.BuildEvents();
  if (events.BuildingSingleCard()) return;
  const QString file = ResolveFileName(deck.WorkFolder, target);
  if (!FindExistingFile(deck.WorkFolder, target).isEmpty()) return;
  const QString lineText = line >= 0 && line < deck.Lines.Count() ? deck.Lines[line] : QString();
  if (!IsWebAddress(address)) {
    run.ValidationError(QStringLiteral("The filename must start with <http://> or with <https://> : ") + lineText,
                        line);
    return;
  }
  // A script fetches files into its own folder; elsewhere only with consent.
  const QString deckFolder = deck.FileName.isEmpty() ? deck.WorkFolder : ExtractFilePath(deck.FileName);
  if (!file.isEmpty() && !MayWriteOutsideFolder(file, deckFolder, QStringLiteral("DOWNLOAD"))) {
    run.ValidationWarning(
        QStringLiteral("DOWNLOAD refused: <") + file + QStringLiteral("> lies outside the folder of the script"), line);
    return;
  }
  // Validating a script sends nothing over the network on its own: inside
  // its folder too, the user allows each transfer (or the setting does).
  if (!file.isEmpty() && IsInsideFolder(file, deckFolder) && !DMBase().AllowOutsideFiles &&
      !events.AskYesNo(QStringLiteral("DOWNLOAD wants to fetch <") + address + QStringLiteral("> into <") +
                       QDir::toNativeSeparators(file) + QStringLiteral(">. Do you allow it?"))) {
    run.ValidationWarning(QStringLiteral("DOWNLOAD refused: <") + address + QStringLiteral("> was not fetched"), line);
    return;
  }
  if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) {
    run.ValidationError(QStringLiteral("Unable to create folder for file <") + file + QStringLiteral("> : ") + lineText,
                        line);
    return;
  }
  if (!DownloadFile(address, file)) {
    run.ValidationError(QStringLiteral("Error during download of <") + address + QLatin1Char('>'), line);
    return;
  }
  if (!IsValidImageFile(file)) {
    QFile::remove(file);
    run.ValidationError(QStringLiteral("Error during download of <") + address + QLatin1Char('>'), line);
  }
}
