// The files a copy of the program writes for PLYVANE's output word and
// path, as the command line names them: its PDF after the path's name part
// or its script, its animation beside its script, its card files numbered
// in the output folder; a relative path counts from the copy's script.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "deck/u_OutputFiles.h"

namespace {

TEST(CopyOutputFiles, FollowTheCommandLinesNames) {
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("copy_outputs"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub/out")));
  // Card files there are already, and others that are not the copy's.
  for (const char* name :
       {"sub/green_2.png", "sub/green_10.png", "sub/green_x.png", "sub/Green_3.png", "sub/green_4.jpg"})
    QFile(folder + u'/' + QLatin1String(name)).open(QIODevice::WriteOnly);
  const QString script = folder + QStringLiteral("/sub/green.voz");
  const struct {
    const char* output;
    const char* path;   // nullptr: no path parameter
    QStringList files;  // below `folder`
  } cases[] = {
      {"PDF", "one.pdf", {"sub/one.pdf"}},
      {"pdf", "../one.pdf", {"one.pdf"}},
      {"PDF", "out/", {"sub/out/green.pdf"}},
      {"PDF", "out/../x/../one", {"sub/one.pdf"}},
      {"PDF", nullptr, {"sub/green.pdf"}},
      {"PDF", "\"one.pdf\"", {"sub/one.pdf"}},
      {"GIFA", "out/", {"sub/green.gif"}},
      {"PNG", ".", {"sub/green_1.png", "sub/green_10.png", "sub/green_2.png"}},
      {"PNG", nullptr, {"sub/green_1.png", "sub/green_10.png", "sub/green_2.png"}},
      {"PNG", "out/", {"sub/out/green_1.png"}},
      {"JPG", "", {"sub/green_1.jpg", "sub/green_4.jpg"}},
      {"TIF", ".", {"sub/green_1.tif"}},
      {"EXEC", ".", {}},
      {"", "one.pdf", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " " + (c.path ? c.path : "(none)"));
    QStringList files = CopyOutputFiles(script, QLatin1String(c.output), QLatin1String(c.path), c.path != nullptr);
    for (QString& file : files) file = QDir(folder).relativeFilePath(file);
    files.sort();
    EXPECT_EQ(files, c.files);
  }
}

}  // namespace
