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

// The readers as the vocabulary marks them: every directive parameter whose
// definition names a file the deck reads, at its place on the line, and
// every label function's.
const std::vector<TFileRole>& Readers() {
  static const std::vector<TFileRole> readers = [] {
    std::vector<TFileRole> rows;
    for (int row = 1; row <= KEYWORD_COUNT; ++row) {
      const TKeyword& keyword = KeywordRow(row);
      int item = 1;
      for (int slot = 0; slot < KEYWORD_SLOT_COUNT && keyword.Params[slot] != 0; ++slot) {
        const TParaDefault& para = ParaDefaultRow(keyword.Params[slot]);
        if (para.File != FILE_USE_NONE)
          rows.push_back({keyword.Name, item, false, para.File == FILE_USE_READ_AFTER_OUTPUTS});
        item += ParaValueCount(para);
      }
    }
    for (int row = 1; row <= FUNCTION_COUNT; ++row) {
      const TFunction& function = FunctionRow(row);
      if (function.File != FILE_USE_NONE)
        rows.push_back({function.Name, function.FileParameter, true, function.File == FILE_USE_READ_AFTER_OUTPUTS});
    }
    return rows;
  }();
  return readers;
}

// The file of a writer whose literal name is the file, from the deck's
// folder.
QString FileKey(const TDeck& deck, const QString& name) {
  return ResolveFileName(deck.WorkFolder, NormalizeSeparators(SanitizePath(name)));
}

QString AnimatedGif(const TDeck& deck, const QString& name) {
  return AnimatedGifFile(deck, AnimatedGifName(name));
}

QString SavedPdf(const TDeck& deck, const QString& name) {
  return PdfOutputFile(deck, name);
}

// SAVEPAGES numbers its pages, and the label functions write when the build
// starts: they are refused when they write.
constexpr TFileRole kWriters[] = {
    {"LOG", 2, false, false, true},
    {"MERGEPDF", 1, false, false, true, nullptr, true},
    {"MODULEPDF", 1, false, false, true, nullptr, true},
    {"SAVE", 2, false, false, true, &SaveOutputFile},
    {"SAVE", 8, false, false, true, &SaveArchiveFile},  // the zip archive it adds the picture to
    {"SAVEGIFA", 1, false, false, true, &AnimatedGif},
    {"SAVEHAND", 1, false, false, true, &DeckPictureFile},
    {"SAVEPAGES", 1, false},
    {"SAVEPDF", 1, false, false, true, &SavedPdf, true},
    {"SAVESHOWCASE", 1, false, false, true, &DeckPictureFile},
    {"STORESAVE", 1, false, false, true},
    {"PDFMERGE", 1, true, false, false, nullptr, true},
    {"PDFMODULE", 1, true, false, false, nullptr, true},
    {"SAVELABEL", 1, true},
};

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

// The names a row finds in a line (each item of a "|" sequence), as written.
QStringList NamedFiles(const TFileRole& role, const QString& keyword, const QString& line, const QString& parameters) {
  QList<QStringList> lists;
  if (role.Function) {
    lists = CallArguments(line, QLatin1String(role.Name));
  } else if (keyword == QLatin1String(role.Name)) {
    lists.append(SplitParameters(parameters).ToQStringList());
  }
  QStringList names;
  for (const QStringList& args : lists) {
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
  }
  return names;
}

// The directives of both tables.
const QSet<QString>& DirectiveNames() {
  static const QSet<QString> names = [] {
    QSet<QString> all;
    for (const std::span<const TFileRole> table :
         {std::span<const TFileRole>(Readers()), std::span<const TFileRole>(kWriters)})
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
  return kWriters;
}

QList<TWriteRefusal> NoteScriptReads(const TDeck& deck) {
  const TDMBase& base = DMBase();
  // The PDFs written by the lines above the one read, for the PDFs of the
  // outputs stage.
  QSet<QString> written;
  // The files of writers refused at validation, by line, asked once every
  // read is noted.
  QList<std::pair<int, QString>> asked;
  for (int i = 0; i < deck.Lines.Count(); ++i) {
    const QString line = deck.Lines[i];
    // Most lines of a long script are neither: one look at the keyword.
    const bool calls = line.contains(u'(');
    if (!calls && !DirectiveNames().contains(UpperCase(line.section(u'=', 0, 0).trimmed()))) continue;
    if (base.IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    for (const TFileRole& role : Readers()) {
      for (const QString& name : NamedFiles(role, split.Keyword, line, split.Parameters)) {
        const QString file = FileKey(deck, name);
        if (file.isEmpty() || (role.ReadsEarlierOutputs && written.contains(file))) continue;
        NoteRunInput(file);
      }
    }
    for (const TFileRole& role : kWriters) {
      for (const QString& name : NamedFiles(role, split.Keyword, line, split.Parameters)) {
        const QString file = role.WrittenFile ? role.WrittenFile(deck, name) : FileKey(deck, name);
        if (role.RefusedAtValidation) asked.append({i, file});
        if (!role.WritesPdf) continue;
        written.insert(file);
        written.insert(FileKey(deck, name));
        // SAVEPDF gives its file the ".pdf" ending.
        written.insert(FileKey(deck, ChangeFileExt(name, QStringLiteral(".pdf"))));
      }
    }
  }
  QList<TWriteRefusal> refused;
  for (const auto& [line, file] : asked) {
    if (file.isEmpty()) continue;
    if (const QString why = ReadInputRefusal(file); !why.isEmpty()) refused.append({line, why});
  }
  return refused;
}
