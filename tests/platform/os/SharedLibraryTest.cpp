#include "platform/os/SharedLibrary.h"

#include <gtest/gtest.h>

namespace zt::os {
namespace {

TEST(SharedLibraryTest, NamesScriptsGiveMapToSharedObjectNames) {
  struct {
    const char* Name;
    QStringList Expected;
  } cases[] = {
      {"libm.so.6", {"libm.so.6"}},
      {"libfoo.so", {"libfoo.so"}},
      {"/opt/lib/x.dll", {"/opt/lib/x.dll"}},
      {"MyLib.DLL", {"MyLib.so", "libMyLib.so", "mylib.so", "libmylib.so", "MyLib.DLL"}},
      {"z", {"z.so", "libz.so", "z"}},
      {"  ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SharedLibraryCandidates(QString::fromLatin1(c.Name)), c.Expected) << c.Name;
}

TEST(SharedLibraryTest, LoadsByPathOnceAndFindsExports) {
  const QString path = QStringLiteral(ZT_EXTERNAL_TEST_LIBRARY);
  void* library = FindOrLoadSharedLibrary(path);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(FindOrLoadSharedLibrary(path), library);
  EXPECT_NE(FindSharedLibrarySymbol(library, QStringLiteral("zt_add")), nullptr);
  EXPECT_EQ(FindSharedLibrarySymbol(library, QStringLiteral("zt_no_such_routine")), nullptr);
  EXPECT_EQ(FindSharedLibrarySymbol(nullptr, QStringLiteral("zt_add")), nullptr);
}

TEST(SharedLibraryTest, LibraryTheProcessHoldsIsFoundWithoutAPath) {
  // The C library is loaded in every process; a bare "c" maps to "libc.so" candidates, of
  // which the versioned name is the one loaded, so the versioned name is what finds it.
  EXPECT_NE(FindOrLoadSharedLibrary(QStringLiteral("libc.so.6")), nullptr);
  EXPECT_EQ(FindOrLoadSharedLibrary(QStringLiteral("zt_no_such_library.dll")), nullptr);
  EXPECT_EQ(FindOrLoadSharedLibrary(QString()), nullptr);
}

}  // namespace
}  // namespace zt::os
