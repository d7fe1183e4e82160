#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "foundation/u_Function_Checksum.h"

namespace {

QString WriteFile(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(plyvane::test::ScratchDir()).filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray Pattern(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = char((i * 7 + 3) & 0xFF);
  return b;
}

}  // namespace

TEST(Checksum, FileCrc32) {
  EXPECT_EQ(FileCrc32(WriteFile(QStringLiteral("check.bin"), "123456789")), 0xCBF43926u);
  EXPECT_EQ(FileCrc32(WriteFile(QStringLiteral("empty.bin"), QByteArray())), 0u);
  EXPECT_EQ(FileCrc32(QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("missing.bin"))), 0u);
  // Files longer than one read block give the checksum of all their bytes.
  const QByteArray big = Pattern(200000);
  const quint32 whole = FileCrc32(WriteFile(QStringLiteral("big.bin"), big));
  EXPECT_NE(whole, FileCrc32(WriteFile(QStringLiteral("big2.bin"), big.left(65521))));
  QByteArray changed = big;
  changed[150000] = char(changed[150000] ^ 1);
  EXPECT_NE(whole, FileCrc32(WriteFile(QStringLiteral("big3.bin"), changed)));
}

TEST(Checksum, StringHash32IsTheRegisterBeforeInversion) {
  EXPECT_EQ(StringHash32(QStringLiteral("123456789")), 0x340BC6D9u);
  EXPECT_EQ(StringHash32(QString()), 0xFFFFFFFFu);
  // Raw bytes take the same register; the text form goes through Windows-1252.
  EXPECT_EQ(BytesHash32(QByteArray("123456789")), 0x340BC6D9u);
  EXPECT_EQ(BytesHash32(QByteArray("\x80", 1)), StringHash32(QString(QChar(0x20AC))));
  EXPECT_EQ(BytesCrc32(QByteArray("123456789")), 0xCBF43926u);
}

TEST(Checksum, Base64LinesOfHundredCharacters) {
  struct Case {
    int size;
    QList<int> lineLengths;
  } cases[] = {{0, {}}, {1, {4}}, {75, {100}}, {76, {100, 4}}, {150, {100, 100}}, {151, {100, 100, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const QByteArray bytes = Pattern(c.size);
    const QString path = WriteFile(QStringLiteral("b64_%1.bin").arg(c.size), bytes);
    const QStringList lines = FileToBase64Lines(path);
    QList<int> lengths;
    for (const QString& l : lines) lengths.append(int(l.size()));
    EXPECT_EQ(lengths, c.lineLengths);
    if (c.size == 76) {
      EXPECT_TRUE(lines.last().endsWith(QLatin1String("==")));
    }

    // Written back, the bytes come out the same.
    const QString copy = path + QStringLiteral(".copy");
    WriteFile(QStringLiteral("b64_%1.bin.copy").arg(c.size), "stale content that must go");
    ASSERT_TRUE(Base64LinesToFile(copy, lines));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
  }
  EXPECT_TRUE(FileToBase64Lines(QStringLiteral("/nonexistent/file.png")).isEmpty());
}
