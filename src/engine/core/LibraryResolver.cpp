/*
 * Turns library names from uses and imports clauses into library instances registered on a host
 * component. LoadUsedLibrary is the entry from a compiling unit: it gets the host's
 * TvxHostLibraries, which looks in the process-wide list, then asks the host's event, and enters
 * the name among the unit's used units on success. A listed library gets one instance per class
 * and host, and registering it defines an accessor method and runs the library's own
 * initialisation. The file search at the end is separate and only returns paths.
 */
#include "engine/core/LibraryResolver.h"

#include "engine/core/EngineErrors.h"
#include "engine/core/LibraryList.h"
#include "engine/core/NameRules.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptValues.h"
#include "engine/core/Scripter.h"
#include "engine/core/UsedUnits.h"
#include "engine/core/VirtualMachine.h"

#include <QDir>
#include <QFileInfo>

namespace zt {

ZT_DEFINE_CLASS(TvxHostLibraries, TComponent)

namespace {

const QString kCurDir = QStringLiteral("$(CURDIR)");
const QString kAppDir = QStringLiteral("$(APPDIR)");

QString ApplicationDir() {
  // The link leads to the running executable; canonicalFilePath resolves it and the last path
  // section is cut off, so "/opt/app/run" gives "/opt/app".
  return QFileInfo(QStringLiteral("/proc/self/exe"))
      .canonicalFilePath()
      .section(QLatin1Char('/'), 0, -2);
}

// The file name with its extension (the text from the last dot on) replaced by `ext`.
QString ChangeFileExt(const QString& name, const QString& ext) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.left(dot)) + ext;
}

}  // namespace

bool IsSafeLibraryName(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")))
    return false;
  // Control characters, NUL included, are refused as well.
  for (const QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

QString ExpandLibraryPathMacro(const QString& entry) {
  // Only the start of the entry is compared, without regard to letter case: "$(curdir)/lib"
  // becomes "./lib".
  const QString head = entry.left(kCurDir.size());
  if (SameText(head, kCurDir)) return QStringLiteral(".") + entry.mid(kCurDir.size());
  if (SameText(head, kAppDir)) return ApplicationDir() + entry.mid(kAppDir.size());
  return entry;
}

TvxHostLibraries::TvxHostLibraries(TvxCustomScripter* scripter)
    : TComponent(scripter), FScripter(scripter) {}

TvxHostLibraries::~TvxHostLibraries() = default;

TvxHostLibraries& TvxHostLibraries::Of(TvxCustomScripter& scripter) {
  for (int i = 0; i < scripter.ComponentCount(); ++i)
    if (auto* libraries = ObjectAs<TvxHostLibraries>(scripter.Components(i))) return *libraries;
  // Owned by the host component, which frees it with its other components.
  return *new TvxHostLibraries(&scripter);
}

TvxScripterLibrary* TvxHostLibraries::FindLibraryByClass(TClass libraryClass) const {
  for (TvxScripterLibrary* library : FInstances)
    if (library->ClassType() == libraryClass) return library;
  return nullptr;
}

TvxScripterLibrary* TvxHostLibraries::AddLibrary(const TvxLibraryListItem& item, bool isDefault) {
  // A repeated request returns the instance as first added; isDefault has no effect then.
  if (TvxScripterLibrary* existing = FindLibraryByClass(item.LibraryClass)) return existing;
  // FOwned holds the ownership, while FInstances lists plain pointers to the same objects in
  // creation order.
  FOwned.push_back(item.Create(FScripter));
  TvxScripterLibrary* library = FOwned.back().get();
  AddLibraryInstance(library, item.LibraryName, isDefault, true, QString(),
                     [&item, library] { item.Init(*library); });
  return library;
}

void TvxHostLibraries::AddLibraryInstance(TvxScripterLibrary* library, const QString& name,
                                          bool isDefault, bool addMethod, const QString& libName,
                                          const std::function<void()>& init) {
  // The instance is listed before its registration runs: when that fails, a later request for
  // the class finds it instead of registering the members twice.
  FInstances.push_back(library);
  if (addMethod) AddAccessorMethod(library, name);
  // The scripter carries this name only while init runs. Both ways out clear it, so that later
  // definitions are not registered under this library's name.
  FScripter->SetLibraryNameUnderRegistration(name);
  try {
    init();
  } catch (...) {
    FScripter->SetLibraryNameUnderRegistration({});
    throw;
  }
  FScripter->SetLibraryNameUnderRegistration({});
  if (isDefault) FScripter->UsesObject(library, libName, libName);
}

void TvxHostLibraries::TAccessor::Return(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(ObjectToVariant(Library));
}

void TvxHostLibraries::AddAccessorMethod(TvxScripterLibrary* library, const QString& name) {
  // Each accessor is its own allocation because the method defined below keeps its address, which
  // must stay valid when the vector grows.
  FAccessors.push_back(std::make_unique<TAccessor>(TAccessor{library}));
  FScripter->DefineMethod(name, 0, TvxTypeKind::tkClass, library->ClassType(),
                          TMachineProc::Of<&TAccessor::Return>(FAccessors.back().get()));
}

void TvxHostLibraries::LoadDefaultLibraries() {
  TvxLibraryList& list = LibraryList();
  for (int i = 0; i < list.Count(); ++i)
    if (!list.GetItem(i)->ExplicitLoad) AddLibrary(*list.GetItem(i), true);
}

TvxScripterLibrary* TvxHostLibraries::LoadLibrary(const QString& libraryName, bool isDefault,
                                                  bool silent) {
  // A refused name skips both the list and the event, and ends like an unknown one: nullptr when
  // silent, an error otherwise.
  if (IsSafeLibraryName(libraryName)) {
    if (const TvxLibraryListItem* item = LibraryList().FindByLibraryName(libraryName))
      return AddLibrary(*item, isDefault);
    if (OnLoadLibrary) {
      TvxScripterLibrary* library = nullptr;
      bool handled = false;
      OnLoadLibrary(FScripter, libraryName, isDefault, library, handled);
      // A handler that sets handled but leaves library null makes the result nullptr without an
      // error, even when not silent.
      if (handled) return library;
    }
  }
  if (silent) return nullptr;
  RaiseInternalError(QStringLiteral("Library '%1' not found").arg(libraryName));
}

QString TvxHostLibraries::FindLibraryFile(const QString& firstName,
                                          const QString& secondName) const {
  for (const QString& line : Options.SearchPath) {
    if (line.trimmed().isEmpty()) continue;
    // The macro is expanded before the split, so "$(APPDIR)/a;/b" gives the program's folder "a"
    // and then "/b".
    for (QString folder :
         ExpandLibraryPathMacro(line).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
      // Folder order outranks name order: the second name in an earlier folder wins over the first
      // name in a later one.
      for (const QString& name : {firstName, secondName}) {
        const QFileInfo candidate(folder + name);
        if (!name.isEmpty() && candidate.isFile()) return candidate.absoluteFilePath();
      }
    }
  }
  return {};
}

QString TvxHostLibraries::FindLibraryUnitFile(const QString& name) const {
  if (!IsSafeLibraryName(name)) return {};
  return FindLibraryFile(ChangeFileExt(name, Options.CompiledFileExt),
                         ChangeFileExt(name, Options.SourceFileExt));
}

void LoadUsedLibrary(TvxScript& script, const QString& name, bool isDefault, int sourcePos) {
  TvxCustomScripter* scripter = script.Scripter();
  TvxScripterLibrary* library = nullptr;
  try {
    if (scripter)
      library =
          TvxHostLibraries::Of(*scripter).LoadLibrary(name, isDefault, script.SilentCompilation());
    else if (!script.SilentCompilation())
      RaiseInternalError(QStringLiteral("Library '%1' not found").arg(name));
  } catch (const EvxCompileError&) {
    // A compile error passes through unchanged; the handler below would otherwise be able to
    // report it a second time.
    throw;
  } catch (const Exception& e) {
    script.ReportCompileError(e.Message(), sourcePos);
    return;
  }
  // A silent miss enters nothing. A name already listed in any letter case keeps its first entry,
  // with that entry's IsDefault and source position, so "Tools" followed by "TOOLS" leaves one
  // entry.
  if (!library || script.UsedUnits().FindByName(name)) return;
  TvxUsedUnit* used = script.UsedUnits().Add();
  used->UnitName = name;
  used->IsDefault = isDefault;
  used->DeclSourcePos = sourcePos;
}

}  // namespace zt
