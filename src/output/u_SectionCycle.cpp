/*
 * Builds a script once for each section of its cycle, with that section switched on and the others
 * of the cycle off. ValidateAndBuildSections opens the run, validates it through CollectSections
 * to learn the sections, and then either makes a single build or hands the list to
 * RunSectionCycle. For each section SectionPassText rewrites the script text in memory, and each
 * pass validates and builds that text on the same deck and engine. A local events object carries
 * the repetition number into the passes and gathers the names of the saved files, which
 * MergeCyclePdfFiles can join after the last pass.
 */
#include "output/u_SectionCycle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "output/u_ScriptRun.h"
#include "platform/PdfAssembly.h"

namespace {

// The sections window as validation fills it, kept as a list.
class TSectionCollector : public IValidationUi {
 public:
  void ClearSections() override { sections.clear(); }
  int IndexOfSection(const QString& name) const override {
    for (int i = 0; i < sections.size(); ++i)
      if (SameText(sections[i].Name, name)) return i;
    return -1;
  }
  // Returns the new item's position, which is the index SetSectionChecked takes. TSectData holds N
  // before O, so the arguments change order here. A repeat of 0 or less becomes 1; the upper limit
  // is applied in RunSectionCycle.
  int AddSection(const QString& name, bool nFlag, int repeat, bool oFlag) override {
    sections.append({name, TSectData{nFlag, oFlag, std::max(repeat, 1)}, false});
    return int(sections.size()) - 1;
  }
  void SetSectionChecked(int index, bool on) override {
    if (index >= 0 && index < sections.size()) sections[index].On = on;
  }

  QList<TSectionItem> sections;
};

// What the builds of a cycle run without a window tell it: the files they
// saved; and what they ask of it: the repetition number of the pass.
class TCycleBuildEvents : public TUiHostBuildEvents {
 public:
  using TUiHostBuildEvents::TUiHostBuildEvents;
  int SectionLoopNumber() const override { return loop; }
  void FileSaved(const QString& file) override { saved.append(file); }

  int loop = 0;
  QStringList saved;
};

}  // namespace

bool IsSectionLine(const QString& line, QStringList* parameters) {
  if (DMBase().IsCommentLine(line.trimmed())) return false;
  const qsizetype eq = line.indexOf(u'=');
  // Without "=" the whole line is the keyword, so a bare SECTION counts too. With several "=" the
  // first one splits the line and the rest stay in the parameters.
  const QString keyword = eq < 0 ? line : line.left(eq);
  if (UpperCase(keyword.trimmed()) != QLatin1String("SECTION")) return false;
  if (parameters) {
    parameters->clear();
    const TStringListD list = SplitParameters(eq < 0 ? QString() : line.mid(eq + 1).trimmed());
    for (int i = 0; i < list.Count(); ++i) parameters->append(list[i]);
  }
  return true;
}

QString RewriteSectionLine(const QString& line, const QString& name, bool on, bool upperCase) {
  QStringList p;
  if (!IsSectionLine(line, &p) || p.size() < 2 || p.size() > 4) return line;
  // The names are compared without regard to case, and the line then takes the spelling of `name`,
  // not its own.
  if (UpperCase(p[0].trimmed()) != UpperCase(name)) return line;
  QString text = (upperCase ? QStringLiteral("SECTION") : QStringLiteral("section")) + u'=' + QuoteIfNeeded(name) +
                 u',' +
                 (upperCase ? (on ? QStringLiteral("ON") : QStringLiteral("OFF"))
                            : (on ? QStringLiteral("on") : QStringLiteral("off")));
  // With name B, on and lower case, "SECTION=b,OFF,N,2" becomes "section=B,on,N,2".
  for (qsizetype i = 2; i < p.size(); ++i) text += u',' + p[i];
  return text;
}

QString SectionPassText(const QString& script, const QList<TSectionItem>& sections, int current, bool upperCase) {
  QStringList lines = script.split(u'\n');
  for (QString& line : lines) {
    if (!IsSectionLine(line)) continue;
    // A rewritten line keeps its section name, so the other entries of the list pass it by. This
    // counts on each name being listed once: for a name listed twice the later entry would decide.
    for (int j = 0; j < sections.size(); ++j)
      if (!sections[j].Data.NotInCycle) line = RewriteSectionLine(line, sections[j].Name, j == current, upperCase);
  }
  return lines.join(u'\n');
}

int RunSectionCycle(const QString& script, const QList<TSectionItem>& sections, bool upperCase,
                    const std::function<void(const QString& text, int loop)>& buildPass) {
  int passes = 0;
  for (int i = 0; i < sections.size(); ++i) {
    if (sections[i].Data.NotInCycle) continue;
    const QString text = SectionPassText(script, sections, i, upperCase);
    // A count of 0 builds once and a count of 5000 builds 1000 times.
    const int loops = std::clamp(sections[i].Data.Loops, 1, MaxSectionLoops);
    // The repetitions of a section share one text and differ in the loop number alone. Two
    // sections with counts 1 and 3 give 4 passes, with loop numbers 1, 1, 2, 3.
    for (int loop = 1; loop <= loops; ++loop, ++passes) buildPass(text, loop);
  }
  return passes;
}

QList<TSectionItem> CollectSections(TEngine& engine, TDeck& deck, const QString& script) {
  TSectionCollector collector;
  IValidationUi& previous = engine.ValidationUi();
  engine.SetValidationUi(&collector);
  engine.ValidateDeck(deck, script);
  // The collector is a local object, so the engine must get its former window back before this
  // method returns. The deck keeps the state of this validation, which ValidateAndBuildSections
  // reads next.
  engine.SetValidationUi(&previous);
  return collector.sections;
}

void TCycleReport::AddPass(const QString& section, int loop, int cards, const QStringList& files) {
  QString line = QStringLiteral("Section <") + section + u'>';
  if (loop > 1) line += QStringLiteral(" (") + QString::number(loop) + u')';
  // Zero cards still count as a built pass; a negative number marks one that was not built, and
  // its files are neither listed nor counted.
  if (cards < 0) {
    line += QStringLiteral(": not built");
  } else {
    ++built_;
    line += QStringLiteral(": ") +
            (cards == 1 ? QStringLiteral("1 card") : QString::number(cards) + QStringLiteral(" cards"));
    for (const QString& file : files) line += QStringLiteral(", ") + QFileInfo(file).fileName();
    files_ += files.size();
  }
  passes_.append(line);
}

QStringList TCycleReport::Lines() const {
  const qsizetype passes = passes_.size();
  // The noun follows the number of passes, not of built ones: one of two built with one file gives
  // "Cycle build: 1 of 2 passes built, 1 file saved".
  QString summary = QStringLiteral("Cycle build: ") + QString::number(built_) + QStringLiteral(" of ") +
                    QString::number(passes) +
                    (passes == 1 ? QStringLiteral(" pass built") : QStringLiteral(" passes built"));
  summary += QStringLiteral(", ") + QString::number(files_) +
             (files_ == 1 ? QStringLiteral(" file saved") : QStringLiteral(" files saved"));
  return passes_ + QStringList{summary};
}

QString MergeCyclePdfFiles(const QString& script, const QStringList& saved) {
  // Only the last suffix is replaced, so "cards.v2.txt" gives "cards.v2.pdf" in the script's
  // folder.
  const QString result = script.isEmpty() ? QDir::current().filePath(QStringLiteral("deck.pdf"))
                                          : QFileInfo(script).path() + u'/' + QFileInfo(script).completeBaseName() +
                                                QStringLiteral(".pdf");
  TPdfMerge merge;
  QString error;
  for (const QString& file : saved) {
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) continue;
    const int pages = merge.SourcePageCount(file, &error);
    // A file whose pages cannot be counted is left out, and the merge goes on with the next one.
    if (pages <= 0) continue;
    QList<int> all;
    for (int p = 1; p <= pages; ++p) all << p;
    merge.Append(file, all, 0, &error);
  }
  // Having no pages to merge is not a failure: the empty text keeps the caller from setting
  // mergeFailed.
  if (merge.PageCount() == 0) return QString();
  const QString locked = QStringLiteral("Unable to create <") + result +
                         QStringLiteral(">\nPlease check if the file is already open in your PDF Viewer");
  if (QFileInfo::exists(result) && !QFile::remove(result)) return locked;
  return merge.Save(result, &error) ? QString() : locked;
}

TScriptRunResult ValidateAndBuildSections(const QString& script, const TScriptRunOptions& options, bool cycle,
                                          TLog& log, TScriptRun& run, bool& mergeFailed) {
  mergeFailed = false;
  QString text;
  if (!OpenScriptRun(script, options, log, run, text)) return TScriptRunResult::Unreadable;
  TDeck& deck = *run.Deck;
  const QList<TSectionItem> sections = CollectSections(*run.Engine, deck, text);
  const bool anyInCycle =
      std::any_of(sections.begin(), sections.end(), [](const TSectionItem& s) { return !s.Data.NotInCycle; });
  // The deck is already validated by CollectSections, so the single build can start at once. A
  // script whose sections are all marked N takes this way even when a cycle was asked for.
  if (!deck.Validated || !(cycle || deck.Script.SectionAuto) || !anyInCycle)
    return BuildValidatedRun(script, options, log, run);

  // Each pass builds the deck again: the files of the last one are written after it.
  run.Outputs->SetCardFiles(nullptr);
  run.Outputs->SetPdfPages(nullptr);
  TCycleBuildEvents events(*run.Host);
  run.Engine->SetBuildEvents(&events);
  TScriptRunResult result = TScriptRunResult::Built;
  // The sections window's "Uppercase", as the window would write the lines.
  const bool upperCase = ReadSettingBool(QStringLiteral("form_section"), QStringLiteral("section_uppercase"), true);
  RunSectionCycle(text, sections, upperCase, [&](const QString& pass, int loop) {
    // Set before the validation, so that SectionLoopNumber gives this pass's number during both
    // validation and build.
    events.loop = loop;
    run.Engine->ValidateDeck(deck, pass);
    const TScriptRunResult built = BuildValidatedRun(script, options, log, run);
    // The first result other than Built is kept, and the remaining passes still run.
    if (built != TScriptRunResult::Built && result == TScriptRunResult::Built) result = built;
  });
  // The engine must let go of `events` before it goes out of scope; the saved names stay readable
  // for the merge below.
  run.Engine->SetBuildEvents(run.Events.get());
  if (ReadSettingBool(QStringLiteral("form_section"), QStringLiteral("section_pdfmerge"), false)) {
    const QString message = MergeCyclePdfFiles(deck.FileName, events.saved);
    if (!message.isEmpty()) {
      // The SECTION line whose flag A started the cycle asked for it; the
      // command line's "/CYCLEBUILD" belongs to no line.
      const QString asked =
          deck.OutputRequests().OutputOrigin(TOutputRequests::OutputKey("SECTION", QStringLiteral("A")));
      const TOutputOrigin line(&log, deck.Script.SectionAuto && !asked.isEmpty() ? asked : kNoLineOrigin);
      log.Add(message);
      mergeFailed = true;
    }
  }
  // A failed merge does not change the result; it is reported through mergeFailed alone.
  return result;
}
