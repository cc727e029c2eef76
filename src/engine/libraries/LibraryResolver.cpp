/*
 * Resolves the names in a script's uses and imports entries to library objects and keeps the
 * libraries registered on one host. LoadUsedLibrary starts from a compiling unit and reaches
 * LoadLibrary through the script. LoadLibrary tries the registered classes, then the host's units,
 * then files on the search path, then the host's event. Built-in libraries pass through
 * AddLibraryInstance, which lists them, defines their accessor and runs their registration;
 * RemoveLibraryInstance takes those steps back. FInstances lists libraries without owning them,
 * while FOwned holds the ones made here.
 */
#include "engine/libraries/LibraryResolver.h"

#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/libraries/LibraryList.h"
#include "engine/libraries/ScriptBasedLibrary.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TvxHostLibraries, TComponent)

namespace {

const QString kCurDir = QStringLiteral("$(CURDIR)");
const QString kAppDir = QStringLiteral("$(APPDIR)");

// Follows the Linux link to the running program and drops the last path element:
// "/opt/app/bin/host" gives "/opt/app/bin".
QString ApplicationDir() {
  return QFileInfo(QStringLiteral("/proc/self/exe"))
      .canonicalFilePath()
      .section(QLatin1Char('/'), 0, -2);
}

// The extension of a file name: the text from the last dot of its last path element on.
QString FileExt(const QString& name) {
  // Both searches give -1 for a plain "lib", and -1 is not greater than -1, so the result is
  // empty. In "a.b/c" the dot at 1 lies before the slash at 3 and belongs to the folder, so that
  // is empty too.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > name.lastIndexOf(QLatin1Char('/')) ? name.mid(dot) : QString();
}

// The file name with its extension replaced by `ext`.
QString ChangeFileExt(const QString& name, const QString& ext) {
  // A name without an extension only gains `ext`. Otherwise just the last dotted part goes:
  // "My.Lib" with ".x" becomes "My.x".
  const QString current = FileExt(name);
  return name.left(name.size() - current.size()) + ext;
}

}  // namespace

bool IsSafeLibraryName(const QString& name) {
  // Trimming serves this test alone; a name with outer blanks is looked up with them.
  if (name.trimmed().isEmpty()) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")))
    return false;
  // Control characters, such as tab, line feed and NUL, are refused as well.
  for (const QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

QString ExpandLibraryPathMacro(const QString& entry) {
  // One prefix serves both comparisons because the two macros are equally long, nine characters. A
  // macro of another length would need a prefix of its own. "$(CURDIR)/lib" splits into the macro
  // and "/lib" and becomes "./lib".
  const QString head = entry.left(kCurDir.size());
  if (SameText(head, kCurDir)) return QStringLiteral(".") + entry.mid(kCurDir.size());
  if (SameText(head, kAppDir)) return ApplicationDir() + entry.mid(kAppDir.size());
  return entry;
}

TvxHostLibraries::TvxHostLibraries(TvxScripterServices* scripter)
    : TComponent(scripter), FScripter(scripter) {}

TvxHostLibraries::~TvxHostLibraries() = default;

// The host keeps no separate pointer to this object: it is found by scanning the host's
// components. That works because the constructor passes the host to TComponent as owner, so the
// object made by the first call is met by the next one.
TvxHostLibraries& TvxHostLibraries::Of(TvxScripterServices& scripter) {
  for (int i = 0; i < scripter.ComponentCount(); ++i)
    if (auto* libraries = ObjectAs<TvxHostLibraries>(scripter.Components(i))) return *libraries;
  // Owned by the host component, which frees it with its other components.
  return *new TvxHostLibraries(&scripter);
}

int TvxHostLibraries::IndexOf(const TvxScripterLibrary* library) const {
  const auto it = std::find(FInstances.begin(), FInstances.end(), library);
  return it == FInstances.end() ? -1 : static_cast<int>(it - FInstances.begin());
}

TvxScripterLibrary* TvxHostLibraries::FindLibraryByClass(TClass libraryClass) const {
  for (TvxScripterLibrary* library : FInstances)
    if (library->ClassType() == libraryClass) return library;
  return nullptr;
}

TvxScripterLibrary* TvxHostLibraries::AddLibrary(const TvxLibraryListItem& item, bool isDefault) {
  // An instance already listed is returned as it is; `isDefault` has no effect on it.
  if (TvxScripterLibrary* existing = FindLibraryByClass(item.LibraryClass)) return existing;
  // Ownership is settled before registration runs. If `Init` throws, the pointer that stays in
  // FInstances still refers to a living object.
  FOwned.push_back(item.Create(FScripter));
  TvxScripterLibrary* library = FOwned.back().get();
  AddLibraryInstance(library, item.LibraryName, isDefault, true, QString(),
                     [&item, library] { item.Init(*library); });
  return library;
}

TvxScripterLibrary* TvxHostLibraries::AddLibrary(TClass libraryClass, bool isDefault) {
  TvxLibraryList& list = LibraryList();
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i)->LibraryClass == libraryClass)
      return AddLibrary(*list.GetItem(i), isDefault);
  return nullptr;
}

void TvxHostLibraries::AddLibraryInstance(TvxScripterLibrary* library, const QString& name,
                                          bool isDefault, bool addMethod, const QString& libName,
                                          const std::function<void()>& init) {
  // The instance is listed before its registration runs: when that fails, a later request for
  // the class finds it instead of registering the members twice.
  FInstances.push_back(library);
  if (addMethod) AddAccessorMethod(library, name, libName);
  FScripter->SetLibraryNameUnderRegistration(name);
  try {
    init();
  } catch (...) {
    // The name under registration must be cleared on failure too, or members defined later would
    // be registered under this library's name. The steps after the try block are then left out: no
    // default instance is entered.
    FScripter->SetLibraryNameUnderRegistration({});
    throw;
  }
  FScripter->SetLibraryNameUnderRegistration({});
  // RemoveLibraryInstance looks the default instance up by this name, so it has to match the name
  // UsesObject enters it under.
  library->FDefaultInstanceName = libName.isEmpty() ? library->LibraryName() : libName;
  if (isDefault) FScripter->UsesObject(library, libName, libName);
}

std::unique_ptr<TvxScripterLibrary> TvxHostLibraries::RemoveLibraryInstance(
    TvxScripterLibrary* library, const QString& name) {
  // Only a unit's library has other units cleared on its account. For a built-in library, or while
  // the host is being released, both the refusal and the clearing are skipped.
  auto* scriptLibrary = ObjectAs<TvxScriptBasedLibrary>(library);
  const bool clearUsers = scriptLibrary && !FReleasing;
  if (clearUsers && !scriptLibrary->UnitGoing) RefuseWhileUsersRun(scriptLibrary->InternalScript());
  library->Finalize();
  std::erase(FInstances, library);
  TvxClass* scope = FScripter->GlobalScope();
  // The accessor method goes before its TAccessor, because the method's procedure holds that
  // object's address.
  if (TvxMethod* accessor = scope->MethodByName(name)) scope->Methods.Remove(accessor);
  std::erase_if(FAccessors, [library](const auto& a) { return a->Library == library; });
  TvxObjects& instances = FScripter->DefaultInstances();
  if (const int index = instances.IndexOf(library->FDefaultInstanceName); index >= 0)
    instances.Delete(index);
  if (clearUsers)
    ClearUnitsCompiledAgainst(scriptLibrary->InternalScript(), scriptLibrary->UnitGoing);
  // Stays null for a library that is listed but not in FOwned, such as a unit's library.
  std::unique_ptr<TvxScripterLibrary> owned;
  for (auto it = FOwned.begin(); it != FOwned.end(); ++it)
    if (it->get() == library) {
      owned = std::move(*it);
      FOwned.erase(it);
      break;
    }
  return owned;
}

// No record of actual use is consulted: every unit of the host except the library's own, and
// except one that is compiling, counts as a user.
bool TvxHostLibraries::IsUserOf(const TvxScript* unit, const TvxScript* libraryUnit) {
  return unit != libraryUnit && !unit->Compiling();
}

// A running unit cannot be cleared, and left as it is it would go on calling members that the
// library takes with it: the library stays until the unit has stopped.
void TvxHostLibraries::RefuseWhileUsersRun(const TvxScript* libraryUnit) const {
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    const TvxScript* unit = FScripter->Scripts(i);
    // A unit without a machine cannot be running, so the query avoids making one just to ask.
    if (IsUserOf(unit, libraryUnit) && unit->MachineIfMade() && unit->MachineIfMade()->Running())
      RaiseScripterFatal(QStringLiteral("Cannot clear script while script is running."));
  }
}

// Units compiled against a library that goes must compile again. A unit that is compiling now is
// left alone: its compile started from an empty unit, and clearing it midway would pull the
// code out from under its code generator. When the library's unit is being freed, a unit that
// runs cannot be refused nor cleared and is passed over.
void TvxHostLibraries::ClearUnitsCompiledAgainst(const TvxScript* libraryUnit, bool unitGoing) {
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    if (!IsUserOf(unit, libraryUnit)) continue;
    if (unitGoing && unit->MachineIfMade() && unit->MachineIfMade()->Running()) continue;
    unit->Clear();
  }
}

void TvxHostLibraries::ReleaseScriptLibraries() {
  // Makes RemoveLibraryInstance skip the running check and the clearing of other units, which are
  // about to go with the host.
  FReleasing = true;
  // Walks backwards because unregistering shrinks the list. A step may remove more than one entry,
  // hence the second bounds check: if the step at index 2 leaves one entry, index 1 is passed over
  // and index 0 is still visited.
  for (std::size_t i = FInstances.size(); i-- > 0;) {
    if (i >= FInstances.size()) continue;
    if (auto* library = ObjectAs<TvxScriptBasedLibrary>(FInstances[i]))
      library->InternalScript()->SelfUnregisterAsLibrary(FScripter, library->Name());
  }
}

void TvxHostLibraries::TAccessor::Return(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(ObjectToVariant(Library));
}

void TvxHostLibraries::AddAccessorMethod(TvxScripterLibrary* library, const QString& name,
                                         const QString& libName) {
  // Each TAccessor has its own heap allocation, so the address bound into the method stays valid
  // when the vector grows.
  FAccessors.push_back(std::make_unique<TAccessor>(TAccessor{library}));
  TvxMethod* accessor =
      FScripter->DefineMethod(name, 0, TvxTypeKind::tkClass, library->ClassType(),
                              TMachineProc::Of<&TAccessor::Return>(FAccessors.back().get()));
  // A unit's library has a registry entry of its own name: member access on the accessor's
  // result finds the unit's routines there.
  accessor->FResultClassName = libName;
}

void TvxHostLibraries::LoadDefaultLibraries() {
  TvxLibraryList& list = LibraryList();
  // Calling this again makes no duplicates, since AddLibrary returns the listed instance of a
  // class.
  for (int i = 0; i < list.Count(); ++i)
    if (!list.GetItem(i)->ExplicitLoad) AddLibrary(*list.GetItem(i), true);
}

TvxScripterLibrary* TvxHostLibraries::LoadLibrary(const QString& libraryName, bool isDefault,
                                                  bool silent) {
  // A refused name skips every source, the host's event included, and ends as not found.
  if (IsSafeLibraryName(libraryName)) {
    if (const TvxLibraryListItem* item = LibraryList().FindByLibraryName(libraryName))
      return AddLibrary(*item, isDefault);
    if (TvxScripterLibrary* library = LoadUnitLibrary(libraryName)) return library;
    bool found = false;
    TvxScripterLibrary* library = LoadLibraryFile(libraryName, found);
    // `found` and not the pointer decides here: once a file exists for the name, the event is no
    // longer asked. In the same way a handler that sets `handled` ends the search even if it
    // leaves `library` null.
    if (found) return library;
    if (OnLoadLibrary) {
      library = nullptr;
      bool handled = false;
      OnLoadLibrary(FScripter->AsScripter(), libraryName, isDefault, library, handled);
      if (handled) return library;
    }
  }
  if (silent) return nullptr;
  RaiseInternalError(QStringLiteral("Library '%1' not found").arg(libraryName));
}

TvxScripterLibrary* TvxHostLibraries::LoadUnitLibrary(const QString& libraryName) {
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    if (!SameText(libraryName, unit->UnitName) &&
        !SameText(libraryName, unit->ScriptInfo()->UnitName))
      continue;
    // Tested before the registration, so a cycle is caught either way: A uses B, B uses A, and
    // while B compiles A is still compiling when its name is looked up.
    if (unit->Compiling())
      RaiseInternalError(QStringLiteral("Circular reference for unit %1.").arg(libraryName));
    if (TvxScriptBasedLibrary* library = unit->IsRegisteredAsLibrary(FScripter)) return library;
    return unit->SelfRegisterAsLibrary(libraryName);
  }
  return nullptr;
}

TvxScripterLibrary* TvxHostLibraries::LoadLibraryFile(const QString& libraryName, bool& found) {
  found = false;
  if (!Options.UseScriptFiles) return nullptr;
  const QString path = FindLibraryUnitFile(libraryName);
  if (path.isEmpty()) return nullptr;
  // From here on a failure raises an error instead of letting LoadLibrary try the next source.
  found = true;
  TvxScripterLibrary* library = nullptr;
  if (FindLoadedLibraryScript(path, library) && library) return library;
  TvxScript* unit = FScripter->AddScript();
  // The extension is compared as it is written: with ".psc" as compiled extension, LIB.PSC is
  // source text.
  if (FileExt(path) == Options.CompiledFileExt) {
    LoadCodeFromFile(*unit, path);
  } else {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      RaiseInternalError(QStringLiteral("Cannot open file %1").arg(path));
    unit->SetSourceText(QString::fromUtf8(file.readAll()));
  }
  library = unit->SelfRegisterAsLibrary(libraryName);
  unit->FileName = path;
  FLoadedScripts.push_back(unit);
  return library;
}

std::vector<TvxScript*> TvxHostLibraries::LoadedScripts() const {
  std::vector<TvxScript*> live;
  // The recorded pointers are not owned and may outlive their units. They are only compared by
  // address with the host's present units and not dereferenced.
  for (TvxScript* unit : FLoadedScripts)
    for (int i = 0; i < FScripter->ScriptCount(); ++i)
      if (FScripter->Scripts(i) == unit) live.push_back(unit);
  return live;
}

bool TvxHostLibraries::FindLoadedLibraryScript(const QString& fileName,
                                               TvxScripterLibrary*& library) const {
  library = nullptr;
  const QString wanted = fileName.toLower();
  for (int i = 0; i < FScripter->ScriptCount(); ++i) {
    TvxScript* unit = FScripter->Scripts(i);
    // Paths are compared without regard to case. The first unit with the path settles the answer:
    // if it is not registered on this host, the result is false and `library` is null.
    if (unit->FileName.toLower() != wanted) continue;
    library = unit->IsRegisteredAsLibrary(FScripter);
    return library != nullptr;
  }
  return false;
}

QString TvxHostLibraries::FindLibraryFile(const QString& firstName,
                                          const QString& secondName) const {
  // Folder order outranks name order: `secondName` in an earlier folder wins over `firstName` in a
  // later one. The macro is expanded before the split, so it is recognised only at the start of a
  // line: "$(CURDIR)/a;b" yields "./a/" and "b/".
  for (const QString& line : Options.SearchPath) {
    if (line.trimmed().isEmpty()) continue;
    for (QString folder :
         ExpandLibraryPathMacro(line).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
      for (const QString& name : {firstName, secondName}) {
        const QFileInfo candidate(folder + name);
        // The absolute form is what LoadLibraryFile stores as the unit's FileName, so a later
        // lookup compares full paths whichever entry led to the file.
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

QString TvxHostLibraries::FindFormFile(const QString& name) const {
  // Form names get the same check, as this method can be called without passing through
  // LoadLibrary. The name is tried as given before the form extension is put on it.
  if (!IsSafeLibraryName(name)) return {};
  return FindLibraryFile(name, ChangeFileExt(name, Options.FormFileExt));
}

void LoadUsedLibrary(TvxScript& script, const QString& name, bool isDefault, int sourcePos) {
  TvxScripterLibrary* library = nullptr;
  try {
    library = script.LoadLibrary(name, isDefault);
  } catch (const EvxCompileError&) {
    // An error that is already a compile error passes on unchanged, so it is not reported a second
    // time at this entry. Other exceptions become one at `sourcePos`.
    throw;
  } catch (const Exception& e) {
    script.ReportCompileError(e.Message(), sourcePos);
    return;
  }
  // A null library adds no entry. A name listed twice is entered once, and the first entry keeps
  // its IsDefault and position.
  if (!library || script.UsedUnits().FindByName(name)) return;
  TvxUsedUnit* used = script.UsedUnits().Add();
  used->UnitName = name;
  used->IsDefault = isDefault;
  used->IsScript = ObjectAs<TvxScriptBasedLibrary>(library) != nullptr;
  used->DeclSourcePos = sourcePos;
}

}  // namespace zt
