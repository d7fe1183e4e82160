/*
 * Builds two shipped data folders in the scratch folder, names them in XDG_DATA_DIRS, and checks
 * which copy of a file is found: the user's first, then the shipped ones in the order of the
 * variable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DataFiles.h"

namespace {

void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Sets an environment variable for the lifetime of the object.
class EnvScope {
 public:
  // The old value is read before the body of the constructor overwrites it.
  EnvScope(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~EnvScope() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  QByteArray old_;
  // Tells a variable that was set but empty from one that was not set, which the destructor must
  // remove again.
  bool had_;
};

}  // namespace

TEST(DataFiles, TheUsersCopyComesBeforeTheShippedOne) {
  const QString shared = plyvane::test::ScratchDir() + QStringLiteral("/share-a");
  const QString other = plyvane::test::ScratchDir() + QStringLiteral("/share-b");
  Touch(shared + QStringLiteral("/plyvane/only-shipped.txt"));
  Touch(other + QStringLiteral("/plyvane/only-shipped.txt"));
  Touch(shared + QStringLiteral("/plyvane/both.txt"));
  // The relative entry comes first, so it would win the search if it were not skipped.
  const EnvScope env("XDG_DATA_DIRS", (QStringLiteral("relative/ignored:") + shared + u':' + other).toUtf8());
  EXPECT_TRUE(ProgramDataFolders().contains(shared + QStringLiteral("/plyvane/")));
  EXPECT_FALSE(ProgramDataFolders().join(u' ').contains(QLatin1String("relative/ignored")));
  // The first folder that has it.
  EXPECT_EQ(ShippedDataFile(QStringLiteral("only-shipped.txt")), shared + QStringLiteral("/plyvane/only-shipped.txt"));
  EXPECT_EQ(DataFile(QStringLiteral("only-shipped.txt")), shared + QStringLiteral("/plyvane/only-shipped.txt"));
  Touch(AppDataFolder() + QStringLiteral("both.txt"));
  EXPECT_EQ(DataFile(QStringLiteral("both.txt")), AppDataFolder() + QStringLiteral("both.txt"));
  EXPECT_TRUE(DataFile(QStringLiteral("nowhere.txt")).isEmpty());
  // The data folder is not private to this test, so the copy must not stay for others.
  QFile::remove(AppDataFolder() + QStringLiteral("both.txt"));
}
