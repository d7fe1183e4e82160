#include "engine/validate/u_FileRoles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <vector>

#include "deck/u_OutputFiles.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_ValidateLines.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"

namespace {

// The rows of the vocabulary whose file use `wanted` accepts: every
// directive parameter at its place on the line, and every label function's.
std::vector<TFileRole> VocabularyRoles(bool (*wanted)(TFileUse)) {
  std::vector<TFileRole> rows;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const TKeyword& keyword = KeywordRow(row);
    int item = 1;
    for (int slot = 0; slot < KEYWORD_SLOT_COUNT && keyword.Params[slot] != 0; ++slot) {
      const TParaDefault& para = ParaDefaultRow(keyword.Params[slot]);
      if (wanted(TFileUse(para.File))) rows.push_back({keyword.Name, item, false, TFileUse(para.File)});
      item += ParaValueCount(para);
    }
  }
  for (int row = 1; row <= FUNCTION_COUNT; ++row) {
    const TFunction& function = FunctionRow(row);
    if (wanted(TFileUse(function.File)))
      rows.push_back({function.Name, function.FileParameter, true, TFileUse(function.File)});
    if (wanted(TFileUse(function.Written)))
      rows.push_back({function.Name, function.WrittenParameter, true, TFileUse(function.Written)});
  }
  return rows;
}

bool IsRead(TFileUse use) {
  return use == FILE_USE_READ || use == FILE_USE_READ_AFTER_OUTPUTS;
}

bool IsWritten(TFileUse use) {
  return use >= FILE_USE_CREATE;
}

const std::vector<TFileRole>& Readers() {
  static const std::vector<TFileRole> readers = VocabularyRoles(&IsRead);
  return readers;
}

const std::vector<TFileRole>& Writers() {
  static const std::vector<TFileRole> writers = VocabularyRoles(&IsWritten);
  return writers;
}

// The file of a name as written, from the deck's folder.
QString FileKey(const TDeck& deck, const QString& name) {
  return ResolveFileName(deck.WorkFolder, NormalizeSeparators(SanitizePath(name)));
}

// PLYVANE's script as its check finds it: "*" (start without waiting) and
// what a path may not hold taken off, from the deck's folder.
QString CopyScript(const TDeck& deck, const QString& written) {
  QString name = written.trimmed();
  name.remove(u'*');
  return FindExistingFile(deck.WorkFolder, SanitizePath(name));
}

// The parameters of each call of `function` in `line`: the text between
// "NAME(" and its closing bracket, split at commas outside quotes and
// brackets.
QList<QStringList> CallArguments(const QString& line, const QString& function) {
  QList<QStringList> calls;
  const QString opening = function + u'(';
  for (qsizetype at = line.indexOf(opening, 0, Qt::CaseInsensitive); at >= 0;
       at = line.indexOf(opening, at + 1, Qt::CaseInsensitive)) {
    // A longer name that ends in this one ("XFILEREAD(") is another function.
    if (at > 0 && (line[at - 1].isLetterOrNumber() || line[at - 1] == u'_')) continue;
    QStringList args;
    QString arg;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = at + opening.size(); i < line.size(); ++i) {
      const QChar ch = line[i];
      if (ch == u'"') quoted = !quoted;
      if (!quoted && ch == u'(') ++depth;
      if (!quoted && ch == u')' && depth-- == 0) break;
      if (!quoted && depth == 0 && ch == u',') {
        args.append(arg);
        arg.clear();
        continue;
      }
      arg.append(ch);
    }
    args.append(arg);
    calls.append(args);
  }
  return calls;
}

// The parameter lists a row finds in a line: the directive's, or those of
// each call of the function.
QList<QStringList> RoleArguments(const TFileRole& role, const QString& keyword, const QString& line,
                                 const QString& parameters) {
  if (role.Function) return CallArguments(line, QLatin1String(role.Name));
  if (keyword == QLatin1String(role.Name)) return {SplitParameters(parameters).ToQStringList()};
  return {};
}

// The names a row finds in a line's parameter list (each item of a "|"
// sequence), as written.
QStringList NamedFiles(const TFileRole& role, const QStringList& args) {
  // A copy of the program writes its files wherever the line leaves the
  // output folder out: where its script is.
  if (role.Use == FILE_USE_WRITE_COPY_OUTPUT && (args.size() < role.Item || args[role.Item - 1].trimmed().isEmpty()))
    return {QString()};
  QStringList names;
  for (int i = 0; i < args.size(); ++i) {
    if (role.Item != 0 && i != role.Item - 1) continue;
    for (const QString& item : args[i].split(u'|')) {
      const QString name = StripQuotes(item.trimmed()).trimmed();
      // A name made by labels or expressions is known when its card is
      // drawn: its reader notes it then.
      if (name.isEmpty() || name.contains(u'[') || name.contains(u'{')) continue;
      names.append(name);
      // A workbook's sheet is named after the file: "cards.xlsx!Heroes".
      if (const qsizetype bang = name.indexOf(u'!'); bang > 0) names.append(name.left(bang));
    }
  }
  return names;
}

// The directives of both tables.
const QSet<QString>& DirectiveNames() {
  static const QSet<QString> names = [] {
    QSet<QString> all;
    for (const std::span<const TFileRole> table :
         {std::span<const TFileRole>(Readers()), std::span<const TFileRole>(Writers())})
      for (const TFileRole& role : table)
        if (!role.Function) all.insert(QLatin1String(role.Name));
    return all;
  }();
  return names;
}

}  // namespace

std::span<const TFileRole> FileReaders() {
  return Readers();
}

std::span<const TFileRole> FileWriters() {
  return Writers();
}

QStringList WrittenFiles(const TFileRole& writer, const TDeck& deck, const QStringList& params, const QString& name) {
  switch (writer.Use) {
    case FILE_USE_WRITE_SAVED_PDF:
      return {PdfOutputFile(deck, name)};
    case FILE_USE_WRITE_PICTURE:
      return {SaveOutputFile(deck, name)};
    case FILE_USE_WRITE_ARCHIVE:
      return {SaveArchiveFile(deck, name)};
    case FILE_USE_WRITE_ANIMATION:
      return {AnimatedGifFile(deck, AnimatedGifName(name))};
    case FILE_USE_WRITE_DECK_PICTURE:
      return {DeckPictureFile(deck, name)};
    case FILE_USE_WRITE_COPY_OUTPUT: {
      // A script named by labels is known when its line runs.
      const QString written = params.value(0);
      if (written.contains(u'[') || written.contains(u'{')) return {};
      const QString script = CopyScript(deck, written);
      if (script.isEmpty()) return {};
      return CopyOutputFiles(QFileInfo(script).absoluteFilePath(), params.value(1), name, params.size() >= writer.Item);
    }
    default:
      return {FileKey(deck, name)};
  }
}

QList<TWriteRefusal> NoteScriptReads(const TDeck& deck) {
  const TDMBase& base = DMBase();
  // The PDFs written by the lines above the one read, for the PDFs of the
  // outputs stage.
  QSet<QString> written;
  // The files of writers refused at validation, by line, asked once every
  // read is noted; a name that stands for several files (a copy's card
  // files) is refused once, for the first of them that is read.
  struct TAsked {
    int Line;
    QString Name;
    QString File;
  };
  QList<TAsked> asked;
  for (int i = 0; i < deck.Lines.Count(); ++i) {
    const QString line = deck.Lines[i];
    // Most lines of a long script are neither: one look at the keyword.
    const bool calls = line.contains(u'(');
    if (!calls && !DirectiveNames().contains(UpperCase(line.section(u'=', 0, 0).trimmed()))) continue;
    if (base.IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    for (const TFileRole& role : Readers()) {
      for (const QStringList& args : RoleArguments(role, split.Keyword, line, split.Parameters)) {
        for (const QString& name : NamedFiles(role, args)) {
          const QString file = FileKey(deck, name);
          if (file.isEmpty() || (role.ReadsEarlierOutputs() && written.contains(file))) continue;
          NoteRunInput(file);
        }
      }
    }
    for (const TFileRole& role : Writers()) {
      if (!role.Replaces()) continue;
      for (const QStringList& args : RoleArguments(role, split.Keyword, line, split.Parameters)) {
        for (const QString& name : NamedFiles(role, args)) {
          const QStringList files = WrittenFiles(role, deck, args, name);
          if (role.RefusedAtValidation())
            for (const QString& file : files) asked.append({i, name, file});
          if (!role.WritesPdf()) continue;
          for (const QString& file : files) written.insert(file);
          written.insert(FileKey(deck, name));
          // SAVEPDF gives its file the ".pdf" ending.
          written.insert(FileKey(deck, ChangeFileExt(name, QStringLiteral(".pdf"))));
        }
      }
    }
  }
  QList<TWriteRefusal> refused;
  QSet<std::pair<int, QString>> said;
  for (const TAsked& a : asked) {
    if (a.File.isEmpty() || said.contains({a.Line, a.Name})) continue;
    if (const QString why = ReadInputRefusal(a.File); !why.isEmpty()) {
      refused.append({a.Line, why});
      said.insert({a.Line, a.Name});
    }
  }
  return refused;
}
