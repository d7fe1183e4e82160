/*
 * Checks the INI layer at three levels: TIniText working on text in memory, ReadIniString and
 * WriteIniString on a file given by path, and the setting functions, which go to the one file that
 * SettingsFileName names. Because that file is shared, the tests on it use the SettingsFile
 * fixture, which deletes it before each test. Raw bytes are compared where encoding and line ends
 * matter. One test starts several child processes on a single file to show that concurrent writes
 * lose nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"

using plyvane::test::ReadBytes;
using plyvane::test::WriteBytes;

namespace {

QString ReadAll(const QString& path) {
  QString text;
  ReadTextFile(path, text);
  return text;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    // A lock left behind by an earlier run is removed as well, so each test starts with neither
    // file; remove simply returns false when there is nothing to delete.
    QFile::remove(SettingsFileName() + QStringLiteral(".lock"));
  }
};

}  // namespace

TEST(IniText, LookupFollowsTheProfileRules) {
  const TIniText ini(
      QStringLiteral("; comment=1\r\n"
                     "[Main]\r\n"
                     "  Key = value with blanks  \r\n"
                     "key=second of the same name\r\n"
                     "quoted=\"  kept  \"\r\n"
                     "single='x'\r\n"
                     "empty=\r\n"
                     "eq=a=b\r\n"
                     "no equals sign\r\n"
                     "[other]\r\n"
                     "key=other section\r\n"
                     "[MAIN]\r\n"
                     "late=second section of the same name\r\n"));
  // Names match without regard to case, the first of two equal keys wins, and a line is split at
  // its first equals sign, so eq gives a=b. Blanks around a value are dropped, but a pair of
  // quotes, double or single, is taken off and keeps the blanks inside it.
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"main", "KEY", true, "value with blanks"},
      {"main", "quoted", true, "  kept  "},
      {"main", "single", true, "x"},
      {"main", "empty", true, ""},
      {"main", "eq", true, "a=b"},
      {"main", "no equals sign", false, ""},
      {"Other", "key", true, "other section"},
      {"main", "late", false, ""},  // only the first section of a name counts
      {"missing", "key", false, ""},
      {"", "comment", false, ""},
  };
  for (const Case& c : cases) {
    QString value;
    EXPECT_EQ(ini.Find(QLatin1String(c.section), QLatin1String(c.key), value), c.found) << c.section << "/" << c.key;
    if (c.found) {
      EXPECT_EQ(value, QLatin1String(c.value)) << c.key;
    }
  }
}

TEST(IniText, EditsKeepTheOtherLines) {
  TIniText ini(QStringLiteral("; head\n[a]\nx=1\n\n[b]\ny=2\n"));
  // The existing line x=1 is found despite the case and takes the new spelling X, while the header
  // stays [a]. The new key z goes after the last key and before the blank line; the unknown
  // section c is added at the end.
  ini.Write(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("10"));
  ini.Write(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
  ini.Write(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral("4"));
  EXPECT_EQ(ini.Text(QStringLiteral("\n")), QStringLiteral("; head\n[a]\nX=10\nz=3\n\n[b]\ny=2\n[c]\nw=4\n"));
  ini.EraseSection(QStringLiteral("B"));
  EXPECT_EQ(ini.Text(QStringLiteral("\n")), QStringLiteral("; head\n[a]\nX=10\nz=3\n\n[c]\nw=4\n"));
}

TEST(IniText, ValuesRoundTripThroughTheirStoredForm) {
  // Reading strips outer blanks and quotes, so the stored form has to protect values that begin or
  // end with them.
  const QString values[] = {QStringLiteral("plain"),      QStringLiteral("  leading and trailing  "),
                            QStringLiteral("\"quoted\""), QStringLiteral("'single'"),
                            QStringLiteral("a;b=c"),      QString()};
  for (const QString& v : values) {
    EXPECT_EQ(TIniText::DecodeValue(TIniText::EncodeValue(v)), v) << v.toStdString();
  }
  // The format has no room for line breaks.
  EXPECT_EQ(TIniText::EncodeValue(QStringLiteral("a\r\nb\nc")), QStringLiteral("a b c"));
}

TEST_F(SettingsFile, LivesInTheDataFolderUnderXdgConfigHome) {
  const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Plyvane/");
  EXPECT_EQ(AppDataFolder(), expected);
  EXPECT_EQ(SettingsFileName(), expected + QStringLiteral("Plyvane.ini"));
  EXPECT_FALSE(SettingsFileExists());
  EXPECT_TRUE(WriteSetting(QStringLiteral("main"), QStringLiteral("n"), 5));
  EXPECT_TRUE(SettingsFileExists());
}

TEST_F(SettingsFile, ValueKindsReadAsStored) {
  ASSERT_TRUE(WriteBytes(SettingsFileName(), QByteArray("[main]\n"
                                                        "dec=-42\nhex=0x1F\ndollar=$10\nbad=12abc\nblank=\n"
                                                        "yes=1\nno=0\nseven=7\nword=true\n"
                                                        "dot=2.5\ncomma=2,5\nexp=1E-5\nnan=abc\n")));
  // A number must fill the whole value: 12abc gives the default 99, not 12. Both hex forms count,
  // 0x1F as 31 and $10 as 16, and a blank value is treated like a missing key.
  struct IntCase {
    const char* key;
    int expected;
  } ints[] = {{"dec", -42}, {"hex", 31}, {"dollar", 16}, {"bad", 99}, {"blank", 99}, {"missing", 99}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(ReadSetting(QStringLiteral("main"), QLatin1String(c.key), 99), c.expected) << c.key;
  }
  // Numbers other than 0 are true, as 7 shows. word=true is no number, so it returns the default;
  // it is tried with both defaults because one alone could pass by chance.
  struct BoolCase {
    const char* key;
    bool def;
    bool expected;
  } bools[] = {{"yes", false, true},   {"no", true, false},  {"seven", false, true},
               {"word", false, false}, {"word", true, true}, {"missing", true, true}};
  for (const BoolCase& c : bools) {
    EXPECT_EQ(ReadSettingBool(QStringLiteral("main"), QLatin1String(c.key), c.def), c.expected) << c.key;
  }
  struct FloatCase {
    const char* key;
    double expected;
  } floats[] = {{"dot", 2.5}, {"comma", 2.5}, {"exp", 1e-5}, {"nan", -1}, {"missing", -1}};
  for (const FloatCase& c : floats) {
    EXPECT_DOUBLE_EQ(ReadSettingFloat(QStringLiteral("main"), QLatin1String(c.key), -1), c.expected) << c.key;
  }
}

TEST_F(SettingsFile, FloatsAreWrittenWithADotUnderAnyLocale) {
  // The scope lives to the end of the test, so writing and reading both happen inside it. The text
  // check is the one that matters: reading back alone would also pass with 2,5 in the file, since
  // ReadSettingFloat accepts a comma.
  plyvane::test::CommaLocaleScope comma;
  ASSERT_TRUE(WriteSettingFloat(QStringLiteral("form_vis"), QStringLiteral("vis_steph_grid"), 2.5));
  EXPECT_TRUE(ReadAll(SettingsFileName()).contains(QStringLiteral("vis_steph_grid=2.5")));
  EXPECT_DOUBLE_EQ(ReadSettingFloat(QStringLiteral("form_vis"), QStringLiteral("vis_steph_grid"), 0), 2.5);
}

TEST_F(SettingsFile, LongStringsReadBackCutToTheLimit) {
  // The value has 2100 + 3 = 2103 characters, so END lies beyond the 2047 that are read back;
  // finding it in the file shows that the cut is made on reading, not on writing.
  const QString longValue = QString(2100, QLatin1Char('x')) + QStringLiteral("END");
  ASSERT_TRUE(WriteSettingString(QStringLiteral("main"), QStringLiteral("pdf_author"), longValue));
  const QString read = ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_author"), QString());
  EXPECT_EQ(read.size(), 2047);
  EXPECT_EQ(read, longValue.left(2047));
  // The file itself keeps the whole value.
  EXPECT_TRUE(ReadAll(SettingsFileName()).contains(QStringLiteral("END")));
}

TEST_F(SettingsFile, EraseSectionLeavesTheOthers) {
  WriteSettingString(QStringLiteral("MRU"), QStringLiteral("file0"), QStringLiteral("/a.voz"));
  WriteSettingString(QStringLiteral("main"), QStringLiteral("pdf_author"), QStringLiteral("me"));
  EXPECT_TRUE(EraseSettingsSection(QStringLiteral("mru")));
  EXPECT_EQ(ReadSettingString(QStringLiteral("MRU"), QStringLiteral("file0"), QStringLiteral("gone")),
            QStringLiteral("gone"));
  EXPECT_EQ(ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_author"), QString()), QStringLiteral("me"));
}

TEST(IniFile, OtherFilesKeepTheirEncodingAndLineEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("deck.ini"));
  // Windows-1252 "é" and LF line ends, as an older script's parameter file.
  ASSERT_TRUE(WriteBytes(path, "[Parameters]\nname=caf\xE9\n"));
  EXPECT_EQ(ReadIniString(path, QStringLiteral("parameters"), QStringLiteral("NAME"), QString()),
            QStringLiteral("caf\u00E9"));
  ASSERT_TRUE(
      WriteIniString(path, QStringLiteral("Parameters"), QStringLiteral("size"), QStringLiteral("\u00E9t\u00E9")));
  // The added line is written in the file's own encoding, with one byte E9 for each é. UTF-8 would
  // give C3 A9 instead and leave two encodings in one file, which no reader could decode as a
  // whole.
  EXPECT_EQ(ReadBytes(path), QByteArray("[Parameters]\nname=caf\xE9\nsize=\xE9t\xE9\n"));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
  // CR LF line ends are kept too; a new file gets LF, as Linux text files have.
  const QString crlf = dir.filePath(QStringLiteral("crlf.ini"));
  ASSERT_TRUE(WriteBytes(crlf, "[a]\r\nb=1\r\n"));
  ASSERT_TRUE(WriteIniString(crlf, QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("2")));
  EXPECT_EQ(ReadBytes(crlf), QByteArray("[a]\r\nb=1\r\nc=2\r\n"));
  const QString fresh = dir.filePath(QStringLiteral("new.ini"));
  ASSERT_TRUE(WriteIniString(fresh, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")));
  EXPECT_EQ(ReadBytes(fresh), QByteArray("[a]\nb=1\n"));
}

TEST(IniFile, ACopyThatCannotWriteReportsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("missing-folder/x.ini"));
  EXPECT_FALSE(WriteIniString(path, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_EQ(ReadIniString(path, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("def")),
            QStringLiteral("def"));
}

// Copies of the program share the settings file and write their keys at the
// same moments; none may lose another's keys or leave a torn file.
TEST(IniFile, CopiesWritingAtOnceLeaveAWellFormedFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Plyvane.ini"));
  constexpr int kCopies = 4;
  constexpr int kKeys = 25;
  std::vector<std::unique_ptr<plyvane::test::ChildProcess>> children;
  for (int c = 0; c < kCopies; ++c) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("PLYVANE_CHILD_INI"), path);
    env.insert(QStringLiteral("PLYVANE_CHILD_TAG"), QString::number(c));
    env.insert(QStringLiteral("PLYVANE_CHILD_COUNT"), QString::number(kKeys));
    children.push_back(std::make_unique<plyvane::test::ChildProcess>(QStringLiteral("ini-writer"), env));
  }
  // All children are started before the first wait. Starting and waiting in one loop would run
  // them one after another, and no two would ever write at once.
  for (auto& child : children) ASSERT_TRUE(child->Start());
  for (auto& child : children) {
    const plyvane::test::ChildRun run = child->Wait(120000);
    ASSERT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  }

  const QStringList lines = ReadAll(path).split(u'\n', Qt::SkipEmptyParts);
  // The number of a copy is matched as a single digit, so running more than ten copies would need
  // a wider pattern here.
  static const QRegularExpression wellFormed(QStringLiteral("^(\\[main\\]|k\\d_\\d+=value \\d+ of \\d|shared=\\d)$"));
  for (const QString& line : lines) EXPECT_TRUE(wellFormed.match(line).hasMatch()) << line.toStdString();
  EXPECT_EQ(lines.count(QStringLiteral("[main]")), 1);
  // One header, 4 * 25 = 100 keys and a single shared line make 102. A lost key, or one written
  // twice, changes the count.
  EXPECT_EQ(lines.size(), 1 + kCopies * kKeys + 1);
  for (int c = 0; c < kCopies; ++c) {
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(ReadIniString(path, QStringLiteral("main"), QStringLiteral("k%1_%2").arg(c).arg(i), QString()),
                QStringLiteral("value %1 of %2").arg(i).arg(c));
    }
  }
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}
