#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TLog.h"
#include "output/u_PdfJobs.h"

using plyvane::test::ScratchDir;

namespace {

QString WriteFile(const QString& file, const QByteArray& bytes, bool executable = false) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return file;
}

QByteArray ReadFile(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A stand-in for Ghostscript, named in the settings with a template that
// hands it the output name: what it writes decides whether the old copy is
// replaced.
TEST(PdfJobs, CmykCopyReplacesTheOldCopyOnlyWithAFinishedPdf) {
  const QString folder = ScratchDir() + QStringLiteral("/cmykjobs");
  QDir().mkpath(folder);
  const QString pdf = WriteFile(folder + QStringLiteral("/deck file.pdf"), "%PDF-1.4 rgb");
  const QString copy = folder + QStringLiteral("/deck file_CMYK.pdf");
  WriteFile(copy, "%PDF-1.4 old copy");
  ASSERT_TRUE(WriteSettingString(QStringLiteral("main"), QStringLiteral("gscript_cmd"),
                                 QStringLiteral("#GSCRIPT# -sOutputFile=#PDF_CMYK# #PDF_RGB#")));
  const struct {
    const char* name;
    const char* body;  // the stand-in's shell script; $1 is -sOutputFile=...
    bool ok;
    QByteArray copy;
  } cases[] = {
      {"fails", "exit 3", false, "%PDF-1.4 old copy"},
      {"no pdf", "printf 'junk' > \"${1#-sOutputFile=}\"", false, "%PDF-1.4 old copy"},
      {"writes", "cat \"$2\" > \"${1#-sOutputFile=}\"", true, "%PDF-1.4 rgb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString program = WriteFile(folder + QStringLiteral("/gs-") + QString::fromLatin1(c.name).remove(u' '),
                                      QByteArray("#!/bin/sh\n") + c.body + "\n", true);
    ASSERT_TRUE(WriteSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), program));
    TLog log;
    EXPECT_EQ(MakeCmykPdfCopy(pdf, QString(), &log), c.ok);
    EXPECT_EQ(ReadFile(copy), c.copy);
    EXPECT_EQ(log.Messages().last(),
              QStringLiteral("...<") + copy + (c.ok ? QStringLiteral("> saved.") : QStringLiteral("> not saved.")));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
  }
}
