#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "TinyHttpServer.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Download.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "linkdata/u_LinkPass.h"

using plyvane::test::DataPath;
using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::TinyHttpServer;
using plyvane::test::WriteBytes;

namespace {

// The validation around the pass, recording what it is told.
class TRecordingValidation : public ILinkValidation {
 public:
  explicit TRecordingValidation(TDeck& deck) : deck_(deck) {}
  void Fail(const QString& message, int line) override {
    log.append(message);
    valid = false;
  }
  void Error(const QString& message, int line) override { log.append(message); }
  void WrongDirective(const QString& directive, const QString& text, int line) override {
    Fail(WrongDirectiveMessage(KeywordSyntax(IndexOfKeywordName(directive))) + text, line);
  }
  void Add(const QString& message) override { log.append(message); }
  void SetStatus(const QString& text) override { status = text; }
  void QueueMissingCsv(const QString& file) override {
    if (!csvFiles.contains(file)) csvFiles.append(file);
  }
  void QueueMissingSheet(const QString& file, const QString& sheet) override {
    if (!sheetFiles.contains(file)) sheetFiles.append(file + QLatin1Char('!') + sheet);
  }
  QString ExpandFunctions(const QString& text) override { return text; }
  QString FindFile(const QString& name) override { return FindExistingFile(deck_.WorkFolder, name); }
  void AddUsedFile(const QString& file, const QString& directive, int line) override { usedFiles.append(file); }
  bool AskYesNo(const QString& question) override {
    questions.append(question);
    return allowDownloads;
  }

  bool valid = true;
  bool allowDownloads = true;  // the answer to every question
  QStringList questions;
  QStringList log;
  QString status;
  QStringList csvFiles;
  QStringList sheetFiles;
  QStringList usedFiles;

 private:
  TDeck& deck_;
};

// Runs the link pass over a script as validation does: step 1 with reset,
// step 1 again, step 2. The deck's folder is a scratch folder.
class LinkPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchDir();
    deck->SetFileName(folder + QStringLiteral("/deck.voz"));
    deck->SetWorkFolder(folder);
  }

  void Start(const QString& script) {
    deck->ResetForValidation();
    deck->LoadLines(script);
    validation = std::make_unique<TRecordingValidation>(*deck);
    validation->allowDownloads = allowDownloads;
  }
  // The working lines after the three runs; `ok` is true when all succeeded.
  QStringList Link(const QString& script, bool* ok = nullptr) {
    Start(script);
    const bool fine = pass.Run(*deck, *validation, 1, true, counts[0]) &&
                      pass.Run(*deck, *validation, 1, false, counts[1]) &&
                      pass.Run(*deck, *validation, 2, false, counts[2]);
    if (ok) *ok = fine && validation->valid;
    return deck->Lines.ToQStringList();
  }
  QStringList Step1(const QString& script) {
    Start(script);
    pass.Run(*deck, *validation, 1, true, counts[0]);
    return deck->Lines.ToQStringList();
  }
  QString Copy(const char* fixture) {
    const QString target = folder + QLatin1Char('/') + QLatin1String(fixture);
    QFile::remove(target);
    QFile::copy(DataPath(QStringLiteral("linkdata/") + QLatin1String(fixture)), target);
    return target;
  }
  QString WriteFile(const QString& name, const QString& text) {
    const QString path = folder + QLatin1Char('/') + name;
    WriteBytes(path, text.toUtf8());
    return path;
  }
  // The linked card count validation keeps: the largest of the three runs.
  int Cards() const { return std::max({counts[0], counts[1], counts[2]}); }
  bool LogHas(const QString& text) const {
    for (const QString& line : validation->log)
      if (line.contains(text)) return true;
    return false;
  }

  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  QString folder;
  TLinkPass pass;
  std::unique_ptr<TRecordingValidation> validation;
  bool allowDownloads = true;  // what the user answers when asked to fetch an online sheet
  int counts[3] = {0, 0, 0};
};

const QStringList kDeckLabels = {QStringLiteral("[Name]=Orc|Elf|Dwarf"), QStringLiteral("[Cost]=2|3.5|10"),
                                 QStringLiteral("[Text]=Fire\\44\\ ice|Bow|Axe")};

}  // namespace

TEST_F(LinkPassTest, ScriptWithoutLinksLosesOnlyItsComments) {
  bool ok = false;
  EXPECT_EQ(Link(QStringLiteral("; a comment\nRECTANGLE=1,0,0,1,1\n[A]=1"), &ok),
            QStringList({QStringLiteral("RECTANGLE=1,0,0,1,1"), QStringLiteral("[A]=1")}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Cards(), 0);
}

// The same deck in every format gives the same labels and card count.
TEST_F(LinkPassTest, SameLabelsFromCsvXlsxOdsAndXls) {
  for (const char* file : {"deck.csv", "deck.xlsx", "deck.ods", "deck.xls"}) {
    SCOPED_TRACE(file);
    Copy(file);
    bool ok = false;
    EXPECT_EQ(Link(QStringLiteral("LINK=") + QLatin1String(file) + QStringLiteral("\nTEXT=1-{(Name)},[Name]"), &ok),
              kDeckLabels + QStringList{QStringLiteral("TEXT=1-{(Name)},[Name]")});
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cards(), 3);
  }
}

// A missing file waits for step 2, is offered for creation once, and then
// ends validation.
TEST_F(LinkPassTest, MissingFileAbortsInStepTwo) {
  const QString script = QStringLiteral("LINK=cards.csv,Name,Cost\nLINK=cards.csv");
  EXPECT_EQ(Step1(script), QStringList({QStringLiteral("LINK=cards.csv,Name,Cost"), QStringLiteral("LINK=cards.csv")}));
  EXPECT_EQ(validation->csvFiles, QStringList{folder + QStringLiteral("/cards.csv")});
  EXPECT_EQ(deck->MissingLabels.ToQStringList(), QStringList({QStringLiteral("Name"), QStringLiteral("Cost")}));
  bool ok = true;
  Link(script, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(LogHas(QStringLiteral("Link file not found: cards.csv")));
  EXPECT_TRUE(LogHas(QStringLiteral("Validation aborted")));
}

// A LINK line of several files with one missing is tried again as a whole,
// so the files that are there are read once.
TEST_F(LinkPassTest, MultiFileLineReadsEveryFileOnce) {
  WriteFile(QStringLiteral("a.csv"), QStringLiteral("N\n1\n2\n"));
  EXPECT_EQ(Step1(QStringLiteral("LINK=a.csv|b.csv")), QStringList{QStringLiteral("LINK=a.csv|b.csv")});
  EXPECT_EQ(counts[0], 0);
  WriteFile(QStringLiteral("b.csv"), QStringLiteral("N\n3\n"));
  ASSERT_TRUE(pass.Run(*deck, *validation, 2, false, counts[2]));
  EXPECT_EQ(deck->Lines.ToQStringList(), QStringList({QStringLiteral("[N]=1|2"), QStringLiteral("[N]=3")}));
  EXPECT_EQ(counts[2], 3);
}

// Inline blocks, deferred or not, and SEQUENCE blocks.
TEST_F(LinkPassTest, InlineBlocksAndSequences) {
  const QString inlineBlock = QStringLiteral("LINK=\nName,Cost\nOrc,2\nElf,3\nENDLINK\nTEXT=1,[Name]");
  EXPECT_EQ(Link(inlineBlock), QStringList({QStringLiteral("[Name]=Orc|Elf"), QStringLiteral("[Cost]=2|3"),
                                            QStringLiteral("TEXT=1,[Name]")}));
  // Deferred by LINKPOST, the block keeps its closing line for step 2.
  EXPECT_EQ(Step1(QStringLiteral("LINKPOST=ON\n") + inlineBlock),
            QStringList({QStringLiteral("LINKPOST=ON"), QStringLiteral("LINK="), QStringLiteral("Name,Cost"),
                         QStringLiteral("Orc,2"), QStringLiteral("Elf,3"), QStringLiteral("ENDLINK"),
                         QStringLiteral("TEXT=1,[Name]")}));
  bool ok = false;
  EXPECT_EQ(
      Link(QStringLiteral("LINKPOST=ON\n") + inlineBlock, &ok),
      QStringList({QStringLiteral("[Name]=Orc|Elf"), QStringLiteral("[Cost]=2|3"), QStringLiteral("TEXT=1,[Name]")}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(counts[2], 2);

  Link(
      QStringLiteral("SEQUENCE\nSEPARATOR=:\nMULTI=2\ncolour: red\nENDSEQUENCE\n"
                     "SEQUENCE\nTRIMVALUE=ON\nSEPARATOR=:\nsize: big \nENDSEQUENCE\n"
                     "SEQUENCE=Name\nOrc\nElf\n\nENDSEQUENCE\nTEXT=1,x"));
  EXPECT_EQ(deck->Lines.ToQStringList(), QStringList{QStringLiteral("TEXT=1,x")});
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[COLOUR]")), QStringLiteral(" red| red"));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[SIZE]")), QStringLiteral("big"));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[NAME]")), QStringLiteral("Orc|Elf|"));
}

TEST_F(LinkPassTest, BlockMessages) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"LINK=\nA\n1", "LINK closing keyword <ENDLINK> not found"},
      {"SEQUENCE=A\n1", "SEQUENCE closing keyword <ENDSEQUENCE> not found"},
      {"ENDSEQUENCE", "SEQUENCE opening keyword <ENDSEQUENCE> not found"},
      {"IMAGEENC=a.png\nAAAA", "IMAGEENC closing keyword <ENDIMAGEENC> not found"},
      {"ENDIMAGEENC", "IMAGEENC opening keyword <ENDIMAGEENC> not found"},
      {"SEQUENCE=a,b\nENDSEQUENCE", "Wrong directive <"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Link(QString::fromUtf8(c.script));
    EXPECT_TRUE(LogHas(QString::fromUtf8(c.message)));
    EXPECT_FALSE(validation->valid);
  }
}

// Options: held in the deck, deferred when their value is a later label,
// reported when malformed.
TEST_F(LinkPassTest, OptionsApplyAndReport) {
  WriteFile(QStringLiteral("semi.csv"), QStringLiteral("Name;Cost\nOrc;2\nElf;3\n"));
  EXPECT_EQ(Link(QStringLiteral("[SEP]=;\nLINKSEP=[SEP]\nLINK=semi.csv")),
            QStringList({QStringLiteral("[SEP]=;"), QStringLiteral("[Name]=Orc|Elf"), QStringLiteral("[Cost]=2|3")}));
  EXPECT_EQ(deck->Link.LinkSep, QStringLiteral(";"));
  // A value that is still a label waits, and so does every later LINK line.
  EXPECT_EQ(Step1(QStringLiteral("LINKSEP=[LATER]\nLINK=semi.csv")),
            QStringList({QStringLiteral("LINKSEP=[LATER]"), QStringLiteral("LINK=semi.csv")}));

  struct Case {
    const char* script;
    const char* message;
    bool valid;
  };
  const Case cases[] = {
      {"LINKUNI=maybe", "Invalid LINKUNI switch value <maybe>, only ON/OFF are accepted", true},
      {"LINKCOLOR=BG,Colour,X", "Invalid LINKCOLOR parameter <X>, only F/B/N/S (or none) are accepted", false},
      {"LINKSORT=Cost,DX", "Invalid LINKSORT parameter <DX>, only D/N are accepted", false},
      {"LINKSTYLES=", "Wrong directive <", false},
      {"LINKFILTER=Cost", "Wrong directive <", false},
      {"LINKCSV=EBCDIC", "Wrong directive <", false},
      // A negative character code is no separator: refused as an empty one is.
      {"LINKSEP=\\-59\\", "Wrong directive <LINKSEP=separator> : LINKSEP=\\-59\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Link(QString::fromUtf8(c.script));
    EXPECT_TRUE(LogHas(QString::fromUtf8(c.message)));
    EXPECT_EQ(validation->valid, c.valid);
  }
  Link(QStringLiteral(
      "LINKSEP=\\9\\\nLINKSTYLES=<strong>\nLINKFILTER=Cost>=3\nLINKFILTER=Cost>=3\nLINKCOLOR=BG,Colour"));
  EXPECT_EQ(deck->Link.LinkSep, QStringLiteral("\t"));
  EXPECT_EQ(deck->InlineTags.value(0), QStringLiteral("<strong>"));
  EXPECT_EQ(deck->InlineTags.value(1), QStringLiteral("</b>"));
  EXPECT_EQ(deck->LinkFilters.Count(), 1);
  EXPECT_EQ(deck->LinkLists[1].ToQStringList(), QStringList{QStringLiteral("BG,COLOUR")});
}

// A LINKSEP code of no character (0, half a surrogate pair, past U+10FFFF)
// gives the replacement character, as a code does anywhere in a script, and
// that character then separates the fields; a character beyond U+FFFF, by
// its code or written, is no single separator and changes nothing.
TEST_F(LinkPassTest, SeparatorCodesOfNoCharacter) {
  const QString replacement(QChar::ReplacementCharacter);
  const struct {
    const char* code;
    QString separator;
  } cases[] = {
      {"0", replacement},       {"55296", replacement},          {"57343", replacement},
      {"1114112", replacement}, {"128512", QStringLiteral(",")}, {"59", QStringLiteral(";")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Link(QStringLiteral("LINKSEP=\\%1\\").arg(QLatin1String(c.code)));
    EXPECT_EQ(deck->Link.LinkSep, c.separator);
  }
  // The character itself as the first one.
  Link(QStringLiteral("LINKSEP=\U0001F600;"));
  EXPECT_EQ(deck->Link.LinkSep, QStringLiteral(","));
  bool ok = false;
  EXPECT_EQ(Link(QStringLiteral("LINKSEP=\\55296\\\nLINK\nName%1Cost\nOrc%1a,b\nENDLINK").arg(replacement), &ok),
            QStringList({QStringLiteral("[Name]=Orc"), QStringLiteral("[Cost]=a\\44\\b")}));
  EXPECT_TRUE(ok);
}

// LINKMULTI, LINKFILTER and LINKSORT through script lines; an unused
// LINKMULTI entry is reported.
TEST_F(LinkPassTest, RowOptionsFromTheScript) {
  WriteFile(QStringLiteral("c.csv"), QStringLiteral("Name,Cost,Copies\nBig one,10,2\nb,9,0\nc,100,1\n"));
  EXPECT_EQ(Link(QStringLiteral("LINKMULTI=Copies\nLINKMULCOPY=OFF\nLINKSORT=Cost,N\nLINK=c.csv")).value(0),
            QStringLiteral("[Name]=Big one|Big one|c"));
  EXPECT_EQ(Cards(), 3);
  EXPECT_EQ(Link(QStringLiteral("LINKFILTER=Cost<10\nLINK=c.csv,Name,Cost")),
            QStringList({QStringLiteral("[Name]=b"), QStringLiteral("[Cost]=9")}));
  Link(QStringLiteral("LINKMULTI=Nothing\nLINK=c.csv"));
  EXPECT_TRUE(LogHas(QStringLiteral("LINKMULTI field(s) not used:")));
}

// LABELMERGE adds the card counts of LINK lines; otherwise the larger wins.
TEST_F(LinkPassTest, MergeAddsCounts) {
  WriteFile(QStringLiteral("five.csv"), QStringLiteral("A\n1\n2\n3\n4\n5\n"));
  WriteFile(QStringLiteral("seven.csv"), QStringLiteral("B\n1\n2\n3\n4\n5\n6\n7\n"));
  Link(QStringLiteral("LINK=five.csv\nLINK=seven.csv"));
  EXPECT_EQ(Cards(), 7);
  EXPECT_EQ(Link(QStringLiteral("LABELMERGE=ON\nLINK=five.csv\nLINK=seven.csv")).first(),
            QStringLiteral("LABELMERGE=ON"));
  EXPECT_EQ(Cards(), 12);
}

TEST_F(LinkPassTest, MacroBodiesStayUntilUsed) {
  WriteFile(QStringLiteral("m.csv"), QStringLiteral("A\n1\n"));
  EXPECT_EQ(Link(QStringLiteral("MACRO=M\nLINK=m.csv\nLINKSEP=;\nEND\nLINK=m.csv")),
            QStringList({QStringLiteral("MACRO=M"), QStringLiteral("LINK=m.csv"), QStringLiteral("LINKSEP=;"),
                         QStringLiteral("END"), QStringLiteral("[A]=1")}));
}

// The deck notices when a linked file changes after validation.
TEST_F(LinkPassTest, LinkedFileChangeIsNoticed) {
  const QString file = WriteFile(QStringLiteral("t.csv"), QStringLiteral("A\n1\n"));
  Link(QStringLiteral("LINK=t.csv"));
  EXPECT_FALSE(deck->AnyFileChanged());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_TRUE(deck->AnyFileChanged());
}

// IMAGEENC writes a bare file name beside the script, never a path, and never
// over a file this run did not make.
TEST_F(LinkPassTest, ImageBlocksWriteOnlyTheirOwnFiles) {
  const QString block = QStringLiteral("\naGVsbG8=\nENDIMAGEENC");
  Link(QStringLiteral("IMAGEENC=pic.bin") + block);
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/pic.bin")), QByteArray("hello"));
  EXPECT_TRUE(deck->TempFiles.IndexOf(folder + QStringLiteral("/pic.bin")) >= 0);
  Link(QStringLiteral("IMAGEENC=pic.bin\nd29ybGQ=\nENDIMAGEENC"));
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/pic.bin")), QByteArray("world"));

  for (const char* name : {"../escape.bin", "/tmp/abs.bin", "sub\\x.bin"}) {
    SCOPED_TRACE(name);
    Link(QStringLiteral("IMAGEENC=") + QLatin1String(name) + block);
    EXPECT_TRUE(LogHas(QStringLiteral("Invalid IMAGEENC file name")));
    EXPECT_FALSE(validation->valid);
  }
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/../escape.bin")));
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/mine.txt"), "precious"));
  Link(QStringLiteral("IMAGEENC=mine.txt") + block);
  EXPECT_TRUE(LogHas(QStringLiteral("already exists")));
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/mine.txt")), QByteArray("precious"));
}

// Online sheets: fetched by key from the export address; an HTTP error is a
// failure, never a data file; with LINKCACHE the copy beside the script is
// read again without fetching.
TEST_F(LinkPassTest, OnlineSheets) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  const QByteArray workbook = ReadBytes(DataPath(QStringLiteral("linkdata/deck.xlsx")));
  TinyHttpServer server([&](const QByteArray& path) {
    if (path == "/export?key=good") return TinyHttpServer::Reply("200 OK", workbook);
    return TinyHttpServer::Reply("404 Not Found", "<html>no</html>");
  });
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(WriteIniString(SettingsFileName(), QStringLiteral("main"), QStringLiteral("sheet_url"),
                             server.Url("/export?key=#KEY#")));
  bool ok = false;
  EXPECT_EQ(Link(QStringLiteral("LINK=good"), &ok), kDeckLabels);
  EXPECT_TRUE(ok);
  EXPECT_EQ(validation->questions, QStringList(QStringLiteral("LINK wants to fetch the online sheet <good> from <") +
                                               server.Url("/export?key=good") + QStringLiteral(">. Do you allow it?")));

  // Nothing is fetched unless the user allows it, asked once for the three
  // runs of the pass: without a window nobody does.
  allowDownloads = false;
  const int requests = server.Requests();
  Link(QStringLiteral("LINK=good"), &ok);
  allowDownloads = true;
  EXPECT_FALSE(ok);
  EXPECT_EQ(server.Requests(), requests);
  EXPECT_EQ(validation->questions.size(), 1);
  EXPECT_EQ(validation->log.count(QStringLiteral("LINK refused: the online sheet <good> was not fetched")), 1)
      << validation->log.join(u'\n').toStdString();
  // The setting allow_outside_files allows every sheet without a question.
  DMBase().AllowOutsideFiles = true;
  EXPECT_EQ(Link(QStringLiteral("LINK=good"), &ok), kDeckLabels);
  DMBase().AllowOutsideFiles = false;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(validation->questions.isEmpty());

  // A sheet that cannot be had is fetched once for the three runs of the
  // pass, and said once.
  const int before = server.Requests();
  Link(QStringLiteral("LINK=bad"), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(server.Requests() - before, 1);
  const QString failed = QStringLiteral("Unable to download file from <") + server.Url("/export?key=bad") + u'>';
  EXPECT_EQ(validation->log.count(failed), 1) << validation->log.join(u'\n').toStdString();
  EXPECT_TRUE(
      LogHas(QStringLiteral("Unable to link Google Sheet file <bad>: no file has that name, and no online "
                            "sheet of that key could be downloaded")));

  Link(QStringLiteral("LINKCACHE=ON\nLINK=good"), &ok);
  EXPECT_TRUE(ok);
  const int fetched = server.Requests();
  EXPECT_EQ(Link(QStringLiteral("LINKCACHE=ON\nLINK=good"), &ok), kDeckLabels);
  EXPECT_EQ(server.Requests(), fetched);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/good.xlsx")));
}

// YAML and JSON files link as a list of records or a map of lists, with the
// same labels as the same deck in CSV; a file of another shape, or broken,
// is refused with the place in the file.
TEST_F(LinkPassTest, YamlAndJsonRecords) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;  // null: the deck links as kDeckLabels
  };
  const Case cases[] = {
      {"records.yaml",
       "# cards\n- Name: Orc\n  Cost: 2\n  Text: \"Fire, ice\"\n- Name: Elf\n  Cost: 3.5\n  Text: Bow\n"
       "- {Name: Dwarf, Cost: 10, Text: Axe}\n",
       nullptr},
      {"columns.yml", "Name: [Orc, Elf, Dwarf]\nCost:\n  - 2\n  - 3.5\n  - 10\nText: ['Fire, ice', Bow, Axe]\n",
       nullptr},
      {"records.json",
       "[{\"Name\": \"Orc\", \"Cost\": 2, \"Text\": \"Fire, ice\"},\n {\"Name\": \"Elf\", \"Cost\": 3.5, \"Text\": "
       "\"Bow\"},\n {\"Name\": \"Dwarf\", \"Text\": \"Axe\", \"Cost\": 10}]",
       nullptr},
      {"columns.json",
       "{\"Name\": [\"Orc\", \"Elf\", \"Dwarf\"], \"Cost\": [2, 3.5, 10],\n \"Text\": [\"Fire, ice\", "
       "\"Bow\", \"Axe\"]}",
       nullptr},
      {"nested.yaml", "- Name: Orc\n  Cost: [1, 2]\n", "line 2: a list where a single value belongs"},
      {"submap.yaml", "- Name: Orc\n\n  Cost: {a: 1}\n", "line 3: a map where a single value belongs"},
      {"scalar.yaml", "Name: Orc\n", "line 1: the values of a field must be a list"},
      {"items.yaml", "- Name: Orc\n- Elf\n", "line 2: a list item that is not a record"},
      {"text.yaml", "just words\n", "line 1: expected a list of records or a map of lists"},
      {"alias.yaml", "- &r {Name: Orc}\n- *r\n", "line 2: an alias to a list or a map"},
      {"broken.yaml", "- Name: Orc\n- Name: [Elf\n", "line "},
      // A quoted text that the end of the file cuts off, in either quotes.
      {"open_double.yaml", "- Name: Orc\n- Name: \"Elf\n", "line 2: a quoted text that is never closed"},
      {"open_single.yaml", "- Name: Orc\n- Name: 'Elf''s bow\n", "line 2: a quoted text that is never closed"},
      {"escaped.yaml", "- Name: \"Orc \\\"\n", "line 1: a quoted text that is never closed"},
      {"items.json", "[{\"Name\": \"Orc\"},\n 3]", "item 2 of the list is not a record"},
      {"nested.json", "[{\"Name\": [1]}]", "item 1 of the list holds a list or an object"},
      {"scalar.json", "{\"Name\": \"Orc\"}", "field <Name>: the values of a field must be a list"},
      {"broken.json", "[{\"Name\": \"Orc\"},\n {\"Name\" \"Elf\"}]", "line 2: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = WriteFile(QLatin1String(c.file), QString::fromUtf8(c.text));
    bool ok = false;
    QStringList lines = Link(QStringLiteral("LINK=") + QLatin1String(c.file) + QStringLiteral("\nTEXT=1,[Name]"), &ok);
    if (!c.error) {
      EXPECT_TRUE(ok);
      lines.sort();
      QStringList expected = kDeckLabels + QStringList{QStringLiteral("TEXT=1,[Name]")};
      expected.sort();
      EXPECT_EQ(lines, expected);
      EXPECT_EQ(Cards(), 3);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(LogHas(QStringLiteral("Unable to read linked file <") + path + QStringLiteral(">: ") +
                         QLatin1String(c.error)))
          << validation->log.join(QLatin1Char('\n')).toStdString();
    }
  }
}

// Plain true and false are booleans written as LINKBOOL says, null is an
// empty cell, quoted values and numbers stay as written; a record may lack
// fields and a column may be short.
TEST_F(LinkPassTest, YamlValuesAndMissingFields) {
  WriteFile(QStringLiteral("v.yaml"),
            QStringLiteral("- {Name: A, Flag: true, Note: ~, Code: 007}\n- {Name: B, Flag: 'true'}\n"
                           "- {Flag: FALSE, Note: x}\n"));
  WriteFile(QStringLiteral("v.json"), QStringLiteral("{\"Name\": [\"A\", \"B\", \"C\"], \"Flag\": [true, null]}"));
  bool ok = false;
  EXPECT_EQ(Link(QStringLiteral("LINKBOOL=Yes,No\nLINK=v.yaml"), &ok),
            QStringList({QStringLiteral("[Name]=A|B|"), QStringLiteral("[Flag]=Yes|true|No"),
                         QStringLiteral("[Note]=||x"), QStringLiteral("[Code]=007||")}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Link(QStringLiteral("LINKBOOL=Yes,No\nLINK=v.json"), &ok),
            QStringList({QStringLiteral("[Flag]=Yes||"), QStringLiteral("[Name]=A|B|C")}));
  EXPECT_TRUE(ok);
}

// Aliases repeat a value without its bytes; the cells and their text stay
// within the workbook bounds, and nesting ends at the first level too deep.
TEST_F(LinkPassTest, RecordFilesStayBounded) {
  QString bomb = QStringLiteral("- {Name: &a ") + QString(65536, QLatin1Char('x')) + QStringLiteral("}\n");
  for (int i = 0; i < 1100; ++i) bomb += QStringLiteral("- {Name: *a}\n");
  WriteFile(QStringLiteral("bomb.yaml"), bomb);
  WriteFile(QStringLiteral("deep.yaml"), QString(100000, QLatin1Char('[')));
  WriteFile(QStringLiteral("deep.json"), QString(100000, QLatin1Char('[')));
  const std::pair<const char*, const char*> cases[] = {
      {"bomb.yaml", "line 1024: more cells or text than a linked file may hold"},
      {"deep.yaml", "line 1: "},
      {"deep.json", "line 1: "},
  };
  for (const auto& [file, error] : cases) {
    SCOPED_TRACE(file);
    bool ok = true;
    Link(QStringLiteral("LINK=") + QLatin1String(file), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(LogHas(QStringLiteral(">: ") + QLatin1String(error)))
        << validation->log.join(QLatin1Char('\n')).toStdString();
  }
}
