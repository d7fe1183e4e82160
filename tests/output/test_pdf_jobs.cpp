/*
 * Runs the CMYK copy and the PDF-to-picture conversion through real child processes and checks the
 * files and messages they leave. The first test reaches its shell scripts through two settings,
 * while the second passes the installed gs as an argument and so does not depend on what the first
 * left configured.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include "TestSupport.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TLog.h"
#include "output/u_PdfJobs.h"

using plyvane::test::ScratchDir;

namespace {

// Returns the path so that a call can initialise a variable. The file is closed before it is made
// executable, since Linux refuses to run a script that is still open for writing.
QString WriteFile(const QString& file, const QByteArray& bytes, bool executable = false) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return file;
}

// A missing file reads as empty; the expected contents below are never empty, so a lost copy still
// fails the comparison.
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
  // Both paths contain a space, yet each must reach the script as one argument: $1 with the output
  // option, $2 with the source PDF.
  ASSERT_TRUE(WriteSettingString(QStringLiteral("main"), QStringLiteral("gscript_cmd"),
                                 QStringLiteral("#GSCRIPT# -sOutputFile=#PDF_CMYK# #PDF_RGB#")));
  const struct {
    const char* name;
    const char* body;  // the stand-in's shell script; $1 is -sOutputFile=...
    bool ok;
    // What the copy must hold afterwards. The "no pdf" script exits with 0 after writing junk, so
    // exit status alone must not decide.
    QByteArray copy;
  } cases[] = {
      {"fails", "exit 3", false, "%PDF-1.4 old copy"},
      {"no pdf", "printf 'junk' > \"${1#-sOutputFile=}\"", false, "%PDF-1.4 old copy"},
      {"writes", "cat \"$2\" > \"${1#-sOutputFile=}\"", true, "%PDF-1.4 rgb"},
  };
  // The order matters: the old copy is written once, and the last case overwrites it.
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
    // Hidden is included so that a leftover whose name starts with a dot is found too.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// Ghostscript turns each page into a picture named by the pattern, the
// card-number character standing for the page number; a "%" of the name
// stays a "%". A program that does not exist is an error, not a crash.
TEST(PdfJobs, PdfPagesBecomePicturesNamedByThePattern) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "Ghostscript (ghostscript) is not installed";
  const QString folder = ScratchDir() + QStringLiteral("/convertpdf");
  QDir().mkpath(folder);
  const QString pdf = folder + QStringLiteral("/two pages.pdf");
  {
    // Leaving this block destroys the painter, then the writer, which completes the file before gs
    // reads it.
    QPdfWriter writer(pdf);
    writer.setResolution(72);
    // Without margins the square starts at the page corner, where pixel (2, 2) is sampled.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 200, 200), Qt::red);
    writer.newPage();
    painter.fillRect(QRect(0, 0, 200, 200), Qt::blue);
  }
  const QString pattern = folder + QStringLiteral("/50% page ") + DMBase().CardNumberMark + QStringLiteral(".png");
  QString error;
  ASSERT_TRUE(ConvertPdfToImages(gs, pdf, pattern, 30, &error)) << error.toStdString();
  const QImage first(folder + QStringLiteral("/50% page 1.png"));
  const QImage second(folder + QStringLiteral("/50% page 2.png"));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The mask drops the alpha byte: opaque red 0xFFFF0000 becomes 0xFF0000.
  EXPECT_EQ(first.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(second.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);

  EXPECT_FALSE(ConvertPdfToImages(folder + QStringLiteral("/no-such-gs"), pdf, pattern, 30, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to run <"))) << error.toStdString();
}
