/*
 * Checks how a scripter finds its libraries: by registered name, through the host's event, or as
 * unit files in search-path folders. A sample library, registered once for the suite, counts its
 * initializations so that a repeated load can be told from a first one. The fixture reaches the
 * library manager through the scripter, and its error helper turns a failed load into text to
 * compare. Name and path rules that need no scripter are tested on their own.
 */
#include "engine/libraries/LibraryList.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/libraries/ScriptBasedLibrary.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// A host library of the tests: "Sample" with the routine Triple.
class TvxSampleLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxSampleLibrary, TvxScripterLibrary)
 public:
  explicit TvxSampleLibrary(TvxCustomScripter* scripter = nullptr) : FScripter(scripter) {}
  QString LibraryName() const override { return QStringLiteral("Sample"); }
  // Shared by all instances and never reset, so a test must compare it with an earlier reading,
  // not with a fixed number.
  static inline int InitCount = 0;
  // Needs a scripter: an instance built with the default null pointer must not be initialized,
  // because the class is defined through that pointer.
  void Init() {
    ++InitCount;
    FScripter->DefineClass(StaticClass())
        ->DefineMethod("Triple", 1, TvxTypeKind::tkInteger, nullptr,
                       TMachineProc::Function<&Triple>());
  }
  static void Triple(TvxVirtualMachine* machine) {
    machine->ReturnOutputArg(Variant(machine->GetInputArgAsInteger(0) * 3));
  }

 private:
  TvxCustomScripter* FScripter;
};
ZT_DEFINE_CLASS(TvxSampleLibrary, TvxScripterLibrary)

class LibraryTest : public TinyScriptFixture {
 protected:
  static void SetUpTestSuite() {
    // The registration is not tied to one test's scripter, so the look-up keeps a repeated suite
    // set-up from registering the class twice.
    if (!LibraryList().FindByLibraryName("Sample")) RegisterScripterLibrary<TvxSampleLibrary>(true);
  }
  TvxHostLibraries& Libraries() { return TvxHostLibraries::Of(*Scripter); }

  // Returns the message of a failed load, or an empty string when the load succeeds. Exceptions of
  // other classes pass through and fail the test.
  QString LoadError(const QString& name) {
    try {
      Libraries().LoadLibrary(name, true, false);
    } catch (const EvxInternalError& e) {
      return e.Message();
    }
    return {};
  }
};

TEST(LibraryNameTest, ClassNamesLoseALeadingT) {
  // Just one leading T goes, in either case; the rest keeps its spelling.
  EXPECT_EQ(DefaultLibraryName("TvxFoo"), "vxFoo");
  EXPECT_EQ(DefaultLibraryName("tFoo"), "Foo");
  EXPECT_EQ(DefaultLibraryName("Foo"), "Foo");
  // A library class that does not name itself is used by that name.
  EXPECT_EQ(TvxScriptBasedLibrary().LibraryName(), "vxScriptBasedLibrary");
}

TEST_F(LibraryTest, AUsesNameLoadsTheRegisteredLibraryWithoutRegardToCase) {
  TvxScripterLibrary* library = Libraries().LoadLibrary("SAMPLE", true, false);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->ClassType(), TvxSampleLibrary::StaticClass());
  // Read after the first load, so an unchanged count shows that the second spelling returned the
  // same object without running Init again.
  const int inits = TvxSampleLibrary::InitCount;
  EXPECT_EQ(Libraries().LoadLibrary("sample", true, false), library);
  EXPECT_EQ(TvxSampleLibrary::InitCount, inits);
  EXPECT_EQ(Libraries().FindLibraryByClass(TvxSampleLibrary::StaticClass()), library);
  // The look-up wants the exact class: asking for the base class does not find the loaded
  // descendant.
  EXPECT_EQ(Libraries().FindLibraryByClass(TvxScripterLibrary::StaticClass()), nullptr);
}

TEST_F(LibraryTest, ALoadedLibraryIsADefaultInstanceAndAnAccessorMethod) {
  TvxScripterLibrary* library = Libraries().LoadLibrary("Sample", true, false);
  const int index = Scripter->DefaultInstances().IndexOf("Sample");
  ASSERT_GE(index, 0);
  EXPECT_EQ(Scripter->DefaultInstances()[index]->Instance, library);
  // The library name is an expression: an accessor method returns the library object.
  EXPECT_NE(Scripter->GlobalScope()->MethodByName("Sample"), nullptr);
}

TEST_F(LibraryTest, AMissingLibraryIsReportedUnlessSilent) {
  EXPECT_EQ(LoadError("Nowhere"), "INTERNAL ERROR\r\nLibrary 'Nowhere' not found");
  EXPECT_EQ(Libraries().LoadLibrary("Nowhere", true, true), nullptr);
}

TEST_F(LibraryTest, TheHostEventSuppliesLibrariesNothingElseResolves) {
  TvxSampleLibrary own(Scripter.get());
  QStringList asked;
  Libraries().OnLoadLibrary = [&](TvxCustomScripter*, const QString& name, bool,
                                  TvxScripterLibrary*& library, bool& handled) {
    // Logged before the name is tested, so the list also shows names the handler declines. For
    // "Other" handled stays false and the load ends in the usual error.
    asked << name;
    if (name == "Mine") {
      library = &own;
      handled = true;
    }
  };
  EXPECT_EQ(Libraries().LoadLibrary("Mine", true, false), &own);
  EXPECT_FALSE(LoadError("Other").isEmpty());
  EXPECT_EQ(asked, QStringList({"Mine", "Other"}));
}

TEST_F(LibraryTest, NamesThatArePathsAreRefusedBeforeAnyLookUp) {
  bool asked = false;
  Libraries().OnLoadLibrary = [&](TvxCustomScripter*, const QString&, bool, TvxScripterLibrary*&,
                                  bool&) { asked = true; };
  // Covers parent steps, both kinds of slash, a drive colon, empty and blank names and a control
  // character. A single dot inside a name, as in "My.Unit" below, is allowed.
  for (const char* name :
       {"../Sample", "dir/Sample", "dir\\Sample", "..", "C:Sample", "", " ", "Sam\nple"}) {
    EXPECT_FALSE(IsSafeLibraryName(name)) << name;
    EXPECT_TRUE(LoadError(name).contains("not found")) << name;
  }
  EXPECT_FALSE(asked);
  EXPECT_TRUE(IsSafeLibraryName("Sample"));
  EXPECT_TRUE(IsSafeLibraryName("My.Unit"));
}

TEST(LibraryPathTest, MacrosExpandToTheCurrentAndTheProgramFolder) {
  // The macro name is matched without regard to case: this one is in lower case, the program
  // folder's below in upper case.
  EXPECT_EQ(ExpandLibraryPathMacro("$(curdir)/libs"), "./libs");
  EXPECT_EQ(ExpandLibraryPathMacro("/opt/libs"), "/opt/libs");
  const QString app = ExpandLibraryPathMacro("$(APPDIR)");
  EXPECT_FALSE(app.isEmpty());
  // With no slash at the end, a text such as "/libs" can follow the macro directly.
  EXPECT_FALSE(app.endsWith('/'));
  EXPECT_TRUE(QDir(app).exists());
}

TEST_F(LibraryTest, FilesAreSearchedOnlyInTheSearchPathFoldersCompiledFirst) {
  QTemporaryDir first, second;
  // Creates an empty file, as the search depends on names alone. A failed assertion here leaves
  // only the lambda, not the test.
  auto touch = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  touch(first.filePath("Lib.pas"));
  touch(second.filePath("Lib.psc"));
  touch(second.filePath("Lib.pas"));
  TScripterLibraryOptions& options = Libraries().Options;
  options.SourceFileExt = ".pas";
  options.CompiledFileExt = ".psc";
  // The blank entry is skipped. Folder order outranks file kind: the first folder's Lib.pas wins
  // although the second folder holds a compiled Lib.psc. Compiled comes first only within one
  // folder, as the next search shows.
  options.SearchPath = {"  ", first.path(), second.path()};
  EXPECT_EQ(Libraries().FindLibraryUnitFile("Lib"), first.filePath("Lib.pas"));
  options.SearchPath = {second.path()};
  EXPECT_EQ(Libraries().FindLibraryUnitFile("Lib"), second.filePath("Lib.psc"));
  EXPECT_EQ(Libraries().FindLibraryUnitFile("Missing"), "");
  // Without a compiled extension the compiled candidate is the bare name.
  touch(second.filePath("Lib"));
  options.CompiledFileExt.clear();
  EXPECT_EQ(Libraries().FindLibraryUnitFile("Lib"), second.filePath("Lib"));
  options.CompiledFileExt = ".psc";
  // A path in the name does not leave the search-path folders.
  options.SearchPath = {first.path() + "/sub"};
  // The folder has to exist for the check to mean something: "sub/../Lib.pas" would then reach the
  // real Lib.pas one level up, and the search must still return nothing.
  QDir(first.path()).mkdir("sub");
  EXPECT_EQ(Libraries().FindLibraryUnitFile("../Lib"), "");
}

}  // namespace
}  // namespace zt::test
