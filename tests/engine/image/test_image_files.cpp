#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_RunFiles.h"

namespace {

QString WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  return path;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SetModified(const QString& path, const QDateTime& time) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(ImageFileNames, CleaningKeepsOrReplacesPathCharacters) {
  struct Case {
    const char* name;
    bool keepPath;
    const char* cleaned;
  };
  const Case cases[] = {
      {"  a/b\\c:d*e?f\"g<h>i|j.png ", false, "a_b_c_d_e_f_g_h_i_j.png"},
      {"  dir/pic*?\"<>.png ", true, "dir/pic.png"},
      {"plain.png", false, "plain.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanFileName(c.name, c.keepPath), c.cleaned) << c.name;
  EXPECT_EQ(NormalizeFilePath(QStringLiteral("a\\\\b\\c.png")), "a/b/c.png");
}

// Copies for parallel copies of the program are refreshed when the source
// changes, even when its size stays the same.
TEST(ImageFileCopies, CopyIsRefreshedWhenSizeOrDateDiffers) {
  const QString dir = plyvane::test::ScratchDir();
  const QString source = WriteFile(dir + "/card.png", "first");
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
  SetModified(source, t0);

  const QString copy = CopyToTempIfChanged(source, QStringLiteral("7"));
  ASSERT_NE(copy, source);
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("7"));
  EXPECT_TRUE(QFileInfo(copy).fileName().endsWith("_card.png"));
  EXPECT_EQ(ReadAll(copy), "first");

  // Same size, same date: the copy stays (a marker proves it is not rewritten).
  WriteFile(copy, "marks");
  SetModified(copy, t0);
  EXPECT_EQ(CopyToTempIfChanged(source, QStringLiteral("7")), copy);
  EXPECT_EQ(ReadAll(copy), "marks");

  // Same size, new date: copied again.
  WriteFile(source, "again");
  SetModified(source, t0.addSecs(50));
  EXPECT_EQ(CopyToTempIfChanged(source, QStringLiteral("7")), copy);
  EXPECT_EQ(ReadAll(copy), "again");

  // Other size.
  WriteFile(source, "longer text");
  EXPECT_EQ(CopyToTempIfChanged(source, QStringLiteral("7")), copy);
  EXPECT_EQ(ReadAll(copy), "longer text");

  const QString withExt = CopyToTempWithExt(source, QStringLiteral(".jpg"), QString());
  EXPECT_TRUE(withExt.endsWith("card.jpg"));
  EXPECT_EQ(ReadAll(withExt), "longer text");
}

// Two pictures of one name in two folders, of the same size and date, have
// a copy each; the copies are this process's (another build that runs at the
// same time has its own, and the sweep of the temporary folder finds those of
// a killed run by the tag) and go with the run's work files.
TEST(ImageFileCopies, EachPictureOfEachProcessHasItsOwnCopy) {
  const QString dir = plyvane::test::ScratchDir();
  ASSERT_TRUE(QDir().mkpath(dir + "/a") && QDir().mkpath(dir + "/b"));
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
  const QString a = WriteFile(dir + "/a/card.png", "first");
  const QString b = WriteFile(dir + "/b/card.png", "other");
  SetModified(a, t0);
  SetModified(b, t0);
  const QString copies[] = {CopyToTempIfChanged(a, QStringLiteral("7")), CopyToTempIfChanged(b, QStringLiteral("7")),
                            CopyToTempWithExt(a, QStringLiteral(".jpg"), QString())};
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_EQ(ReadAll(copies[0]), "first");
  EXPECT_EQ(ReadAll(copies[1]), "other");
  EXPECT_EQ(ReadAll(copies[2]), "first");
  EXPECT_EQ(CopyToTempIfChanged(a, QStringLiteral("7")), copies[0]);
  for (const QString& copy : copies) {
    SCOPED_TRACE(copy.toStdString());
    EXPECT_TRUE(QFileInfo(copy).fileName().contains(OwnerTag()));
  }
  RemoveRunTemporaries();
  for (const QString& copy : copies) EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
}

TEST(ImageFileNames, SniffedExtensionsByFirstBytes) {
  const QString dir = plyvane::test::ScratchDir();
  struct Case {
    QByteArray head;
    const char* ext;
  };
  const Case cases[] = {
      {"\xFF\xD8\xFF\xE0", ".jpg"},
      {"\x89PNG\r\n\x1A\n", ".png"},
      {"GIF89a", ".gif"},
      {"BM....", ".bmp"},
      {"II*\0", ".tif"},
      {"MM\0*", ".tif"},
      {"<html>", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString file = WriteFile(dir + "/download" + QString::number(++n), c.head + "rest");
    const QString named = AddSniffedExtension(file);
    EXPECT_EQ(named, file + c.ext) << c.ext;
    EXPECT_TRUE(QFileInfo::exists(named));
  }
}

// Addresses ending alike get files of their own; the local name never holds
// characters a file name cannot.
TEST(ImageFileNames, WebNamesCarryAHashOfTheWholeAddress) {
  const QString a = WebImageFileName("https://one.example/cards/pic.png");
  const QString b = WebImageFileName("https://two.example/cards/pic.png");
  const QString q = WebImageFileName("https://one.example/get?id=3&s=a/b");
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.endsWith("_pic.png"));
  EXPECT_EQ(a, WebImageFileName("https://one.example/cards/pic.png"));
  for (QChar c : QStringLiteral("/\\:*?\"<>|")) EXPECT_FALSE(q.contains(c)) << q.toStdString();
  // Plain names pass through, with "/" separators.
  EXPECT_EQ(FetchImageUrl("dir\\pic.png", QString(), nullptr), "dir/pic.png");
}

TEST(ImageFileNames, CandidatesInTheZipAndWorkingFolders) {
  const QString work = plyvane::test::ScratchDir() + "/work";
  const QString zip = plyvane::test::ScratchDir() + "/zip";
  QDir().mkpath(work);
  QDir().mkpath(zip);
  WriteFile(work + "/w.png", "w");
  WriteFile(zip + "/z.png", "z");
  WriteFile(work + "/z.png", "other");
  EXPECT_EQ(FindImageCandidate("w.png", zip, work), work + "/w.png");
  EXPECT_EQ(FindImageCandidate("far/away/w.png", zip, work), work + "/w.png");
  EXPECT_EQ(FindImageCandidate("far/z.png", zip, work), zip + "/z.png");
  EXPECT_EQ(FindImageCandidate("none.png", zip, work), QString());
  EXPECT_EQ(FindImageCandidate(QString(), zip, work), QString());
}

}  // namespace
