// Stages 1 to 4 and 10: the block structures of a script, handled before
// macros, links and labels: VISUAL blocks, SECTION blocks, INCLUDE lines and
// the character grids of FRAME blocks.

#include <QFileInfo>
#include <QSet>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_ValidateSeams.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

bool IsVisualToolDirective(const QString& keyword) {
  for (int row = 0; row < VISUAL_TOOL_COUNT; ++row)
    if (keyword == VocabText(VisualToolRow(row).Keyword)) return true;
  return false;
}

// Included files may include others, but a file may not turn up again among
// the files that led to it, and a script made of includes must stay a
// script: a run that keeps growing is stopped.
constexpr int kMaxIncludedLines = 1000000;
// Label substitution in an INCLUDE name runs while braces remain; a name
// whose braces keep producing new braces, or that grows past any path a
// file system takes, is given up.
constexpr int kMaxNameRounds = 10;
constexpr int kMaxNameLength = 4096;

// One working line on its way through the INCLUDE pass, with the files
// whose inclusion produced it (outermost first).
struct TIncludedLine {
  QString Text;
  QString Origin;
  QStringList Chain;
};

// The name an INCLUDE line gives, labels, braced expressions and label
// functions expanded. False when its braces never settle.
bool ExpandIncludeName(TEngine& engine, TDeck& deck, QString& name) {
  QSet<QString> seen;
  for (int round = 0; HasBraces(name); ++round) {
    if (round >= kMaxNameRounds || seen.contains(name)) return false;
    seen.insert(name);
    const QString next = SubstituteLabels(name, GlobalCounters(), &deck.Labels(), false);
    if (next == name) break;
    name = next;
    if (name.size() > kMaxNameLength) return false;
  }
  if (CallsLabelFunction(name, true)) name = engine.ExpandFunctions(deck.OwnLine(), name);
  name = SanitizePath(name);
  return true;
}

// A FRAME block: its grid rows and the letters listed on its FRAME line.
struct TFrameGrid {
  QStringList Rows;
  QStringList Letters;
  int Widest = 0;

  void Clear() {
    Rows.clear();
    Letters.clear();
    Widest = 0;
  }
};

struct TGridRect {
  QChar Letter;
  int Left = 0;  // column, from 1
  int Top = 0;   // row, from 1
  int Width = 0;
  int Height = 0;
};

// A coordinate in percent of the grid, to one decimal.
QString GridPercent(double value) {
  return FloatToStrG(Round(value * 10) / 10.0) + QLatin1Char('%');
}

// The rectangles of a grid: a listed letter gives one per cell; any other
// character gives the bounding box of each region of cells that hold it,
// neighbours being left, right, up and down.
QList<TGridRect> GridRectangles(TFrameGrid& grid) {
  QList<TGridRect> rects;
  QStringList& rows = grid.Rows;
  const int rowCount = int(rows.size());
  auto cellAt = [&](int row, int column) -> QChar {
    if (row < 0 || row >= rowCount || column < 1 || column > rows[row].size()) return QChar();
    return rows[row][column - 1];
  };
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 1; c <= rows[r].size(); ++c) {
      const QChar ch = rows[r][c - 1];
      if (ch == QLatin1Char(' ')) continue;
      if (grid.Letters.contains(QString(ch))) {
        rects.append({ch, c, r + 1, 1, 1});
        continue;
      }
      // Grow the region; every cell taken is blanked so that none is taken twice.
      QList<QPoint> cells{QPoint(c, r)};
      rows[r][c - 1] = QLatin1Char(' ');
      int minC = c, maxC = c, minR = r, maxR = r;
      for (int k = 0; k < cells.size(); ++k) {
        const QPoint cell = cells[k];
        minC = std::min(minC, cell.x());
        maxC = std::max(maxC, cell.x());
        minR = std::min(minR, cell.y());
        maxR = std::max(maxR, cell.y());
        const QPoint next[] = {{cell.x() - 1, cell.y()}, {cell.x() + 1, cell.y()}, {cell.x(), cell.y() - 1},
                               {cell.x(), cell.y() + 1}};
        for (const QPoint& n : next) {
          if (cellAt(n.y(), n.x()) != ch) continue;
          rows[n.y()][n.x() - 1] = QLatin1Char(' ');
          cells.append(n);
        }
      }
      rects.append({ch, minC, minR + 1, maxC - minC + 1, maxR - minR + 1});
    }
  }
  return rects;
}

// The frame lines of a grid: "<A>=x%,y%,w%,h%".
QStringList FrameGridLines(TFrameGrid& grid) {
  QStringList lines;
  if (grid.Rows.isEmpty() || grid.Widest == 0) return lines;
  const double cellW = 100.0 / grid.Widest;
  const double cellH = 100.0 / grid.Rows.size();
  for (const TGridRect& r : GridRectangles(grid)) {
    lines.append(QLatin1Char('<') + r.Letter + QStringLiteral(">=") + GridPercent(cellW * (r.Left - 1)) +
                 QLatin1Char(',') + GridPercent(cellH * (r.Top - 1)) + QLatin1Char(',') +
                 GridPercent(cellW * r.Width) + QLatin1Char(',') + GridPercent(cellH * r.Height));
  }
  return lines;
}

}  // namespace

bool TEngine::ValidateVisualBlocks(TValidation& run) {
  TDeck& deck = run.Deck;
  int block = 0;
  bool result = true;
  for (int k = 0; k < deck.Lines.Count(); ++k) {
    const QString line = Trim(deck.Lines[k]);
    if (DMBase().IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    const bool open = deck.VisualBlockStart(block) >= 0;
    if (split.Keyword == QLatin1String("VISUAL")) {
      if (open) {
        run.ValidationFail(QStringLiteral("You must use a <ENDVISUAL> to close the current visual structure, before "
                                          "using again a <VISUAL> directive"),
                           k);
        return false;
      }
      deck.SetVisualBlockStart(block, k);
      deck.SetVisualBlockText(block, split.Parameters);
    } else if (split.Keyword == QLatin1String("ENDVISUAL")) {
      if (!open) {
        run.ValidationFail(QStringLiteral("You must use a <VISUAL> to open a new visual structure, before using "
                                          "again a <ENDVISUAL> directive"),
                           k);
        return false;
      }
      deck.SetVisualBlockEnd(block, k);
      deck.AddVisualBlock();
      ++block;
    } else if (!split.Keyword.isEmpty() && open && deck.VisualBlockEnd(block) < 0 &&
               !IsAngleBracketed(split.Keyword) && !IsVisualToolDirective(split.Keyword)) {
      run.AddAtLine(QStringLiteral("Unsupported directive in visual section: ") + line, k);
      result = false;
    }
  }
  if (result && deck.VisualBlockStart(block) >= 0 && deck.VisualBlockEnd(block) < 0) {
    // Said of the VISUAL line left open.
    run.AddAtLine(QStringLiteral("You must use a <ENDVISUAL> to close the current visual structure"),
                  deck.VisualBlockStart(block));
    result = false;
  }
  return result;
}

bool TEngine::ValidateSections(TValidation& run) {
  TDeck& deck = run.Deck;
  TDMBase& base = DMBase();
  IValidationUi& ui = run.Ui();
  ui.ShowSections(false);
  ui.ClearSections();
  ui.ClearRenderings();
  run.SetStatus(QStringLiteral("Validating sections..."));
  // An empty custom comment mark would leave the lines of an OFF section
  // active; they are disabled with an apostrophe then.
  QString prefix = base.CommentPrefix();
  if (prefix.isEmpty()) prefix = QStringLiteral("'");
  QString state;         // "Y" per open SECTION that is ON, "N" per OFF, innermost last
  QList<int> openLines;  // the working line of each open SECTION, parallel to state
  bool result = true;
  for (int k = 0; k < deck.Lines.Count(); ++k) {
    const QString line = Trim(deck.Lines[k]);
    if (base.IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    if (split.Keyword == QLatin1String("SECTION")) {
      ui.ShowSections(true);
      const TStringListD list = SplitParameters(split.Parameters);
      const int count = list.Count();
      auto abort = [&](const QString& message) {
        run.ValidationFail(message, k);
        run.Add(QStringLiteral("Validation aborted"));
        return false;
      };
      if (count < 2 || count > 4) return abort(WrongDirectiveText(QStringLiteral("SECTION"), line));
      // Blanks around the name are not part of it: "A " is section A, which
      // "/(A)=OFF" and the cycle build switch.
      const QString name = Trim(list[0]);
      QString onOff = UpperCase(list[1]);
      if (ProgramRunState().IsSectionOverridden(name))
        onOff = ProgramRunState().IsSectionOn(name) ? QStringLiteral("ON") : QStringLiteral("OFF");
      bool on = false;
      if (onOff == QLatin1String("ON")) {
        on = true;
      } else if (onOff != QLatin1String("OFF")) {
        return abort(WrongDirectiveText(QStringLiteral("SECTION"), line));
      }
      bool nFlag = false;
      bool oFlag = false;
      deck.SetSectionAuto(false);
      if (count >= 3) {
        const QString flags = UpperCase(list[2]);
        if (!AreDirectiveFlagsAllowed(QStringLiteral("SECTION"), 1, flags))
          return abort(QStringLiteral("Invalid SECTION flags <") + list[2] + QStringLiteral(">, only ") +
                       FlagLetterList(QStringLiteral("SECTION")) + QStringLiteral(" are accepted"));
        nFlag = flags.contains(QLatin1Char('N'));
        oFlag = flags.contains(QLatin1Char('O'));
        deck.SetSectionAuto(flags.contains(QLatin1Char('A')));
        // The cycle's merged PDF file is said of the last SECTION line with A.
        if (deck.Script.SectionAuto)
          deck.OutputRequests().NoteOutputLine(TOutputRequests::OutputKey("SECTION", QStringLiteral("A")),
                                               deck.LineOrigin(k));
      }
      state += on ? QLatin1Char('Y') : QLatin1Char('N');
      openLines.append(k);
      const int repeat = count >= 4 ? StrToIntDef(Trim(list[3]), 1) : 1;
      int index = ui.IndexOfSection(name);
      if (index < 0) index = ui.AddSection(name, nFlag, repeat, oFlag);
      ui.SetSectionChecked(index, on);
    } else if (split.Keyword == QLatin1String("ENDSECTION")) {
      if (!state.isEmpty()) {
        state.chop(1);
        openLines.removeLast();
      } else if (result) {
        run.AddAtLine(QStringLiteral("Warning: SECTION and ENDSECTION are not balanced: ") + line, k);
      }
    } else if (state.contains(QLatin1Char('N'))) {
      deck.Lines.Put(k, prefix + deck.Lines[k]);
    }
  }
  // Said of the first SECTION line that no ENDSECTION closes.
  if (result && !state.isEmpty())
    run.AddAtLine(QStringLiteral("Warning: SECTION and ENDSECTION are not balanced "), openLines.first());
  return result;
}

bool TEngine::ExpandIncludes(TValidation& run, int step) {
  TDeck& deck = run.Deck;
  TDMBase& base = DMBase();
  run.SetStatus(QStringLiteral("Validating includes..."));
  // The script itself counts as the first file of every chain, so that a
  // script that includes itself is caught at once.
  QStringList scriptChain;
  if (!deck.FileName.isEmpty() && QFileInfo::exists(deck.FileName))
    scriptChain.append(QFileInfo(deck.FileName).canonicalFilePath());
  QList<TIncludedLine> lines;
  for (int j = 0; j < deck.Lines.Count(); ++j) lines.append({Trim(deck.Lines[j]), deck.LineOrigin(j), scriptChain});

  auto storeLines = [&](const QList<TIncludedLine>& from) {
    deck.Lines.Clear();
    deck.LineOrigins.Clear();
    for (const TIncludedLine& line : from) {
      deck.Lines.Add(line.Text);
      deck.LineOrigins.Add(line.Origin);
    }
  };
  // A failure leaves the lines of the round that failed, so that the
  // message names the right line.
  auto abort = [&](const QString& message, int line) {
    storeLines(lines);
    run.ValidationFail(message, line);
    run.Add(QStringLiteral("Validation aborted"));
    return false;
  };
  int inserted = 0;
  do {
    QList<TIncludedLine> next;
    inserted = 0;
    for (int j = 0; j < lines.size(); ++j) {
      const TIncludedLine& current = lines[j];
      const QString text = CutInlineComment(current.Text);
      if (Trim(text).isEmpty() || base.IsCommentLine(text)) continue;
      const TScriptLine split = SplitScriptLineUpper(text);
      if (split.Keyword != QLatin1String("INCLUDE")) {
        next.append({text, current.Origin, current.Chain});
        continue;
      }
      QString name = StripQuotes(split.Parameters);
      if (!ExpandIncludeName(*this, deck, name))
        return abort(QStringLiteral("Include file name does not settle: ") + split.Parameters, j);
      const QString found = FindScriptFile(run, name);
      QString content, error;
      if (!found.isEmpty() && !ReadTextFile(found, content, nullptr, &error))
        return abort(QStringLiteral("Unable to read include file <") + found + QStringLiteral(">: ") + error, j);
      if (found.isEmpty()) {
        if (step == 2) return abort(QStringLiteral("Include file not found: ") + ExtractFileName(name), j);
        next.append({text, current.Origin, current.Chain});
        continue;
      }
      const QString file = QFileInfo(found).canonicalFilePath();
      if (current.Chain.contains(file))
        return abort(QStringLiteral("Include file includes itself: ") + ExtractFileName(found), j);
      ValidationAddUsedFile(deck, found, QStringLiteral("INCLUDE"), j);
      TStringList fileLines;
      fileLines.SetText(content);
      if (next.size() + fileLines.Count() > kMaxIncludedLines)
        return abort(QStringLiteral("Too many lines from included files: ") + ExtractFileName(found), j);
      QStringList chain = current.Chain;
      chain.append(file);
      // Each line keeps the INCLUDE line's number and names its own place.
      const QString line = OriginLine(current.Origin) + QChar(kOriginPlaceMark) + file + u':';
      for (int i = 0; i < fileLines.Count(); ++i)
        next.append({Trim(fileLines[i]), line + QString::number(i + 1), chain});
      ++inserted;
    }
    lines = next;
  } while (inserted > 0);
  storeLines(lines);
  return true;
}

bool TEngine::ValidateFrameBlocks(TValidation& run) {
  TDeck& deck = run.Deck;
  run.SetStatus(QStringLiteral("Validating frameblocks..."));
  TStringList lines;
  TStringList origins;
  TFrameGrid grid;
  bool inBlock = false;
  int blockLine = -1;
  bool result = true;
  for (int k = 0; k < deck.Lines.Count(); ++k) {
    const QString text = CutInlineComment(Trim(deck.Lines[k]));
    if (Trim(text).isEmpty() || DMBase().IsCommentLine(text)) continue;
    const TScriptLine split = SplitScriptLineUpper(text);
    if (split.Keyword == QLatin1String("FRAME")) {
      if (inBlock) {
        run.AddAtLine(QStringLiteral("<FRAME> directive without a <ENDFRAME> one"), k);
        result = false;
        continue;
      }
      grid.Clear();
      const TStringListD letters = SplitParameters(split.Parameters);
      for (int i = 0; i < letters.Count(); ++i) grid.Letters.append(UpperCase(letters[i]));
      inBlock = true;
      blockLine = k;
    } else if (split.Keyword == QLatin1String("ENDFRAME")) {
      if (!inBlock) {
        run.AddAtLine(QStringLiteral("<ENDFRAME> directive before <FRAME>"), k);
        result = false;
        continue;
      }
      for (const QString& frame : FrameGridLines(grid)) {
        lines.Add(frame);
        origins.Add(deck.LineOrigin(k));
      }
      grid.Clear();
      inBlock = false;
    } else if (inBlock) {
      const QString row = UpperCase(Trim(text));
      grid.Rows.append(row);
      grid.Widest = std::max(grid.Widest, int(row.size()));
    } else {
      lines.Add(text);
      origins.Add(deck.LineOrigin(k));
    }
  }
  // A block the script never closes would take every line after it for a
  // row of its grid.
  if (inBlock) {
    run.AddAtLine(QStringLiteral("<FRAME> directive without a <ENDFRAME> one"), blockLine);
    result = false;
  }
  deck.Lines = lines;
  deck.LineOrigins = origins;
  return result;
}
