#pragma once

#include "engine/values/ScripterLibrary.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zt {

class TvxCustomScripter;
class TvxScripterServices;
class TvxScript;
class TvxVirtualMachine;
struct TvxLibraryListItem;

// Where and how a host component looks for library files.
struct TScripterLibraryOptions {
  QStringList SearchPath{QStringLiteral("$(CURDIR)"), QStringLiteral("$(APPDIR)")};
  QString SourceFileExt;
  QString CompiledFileExt;
  QString FormFileExt;
  bool UseScriptFiles = false;
};

using TLoadLibraryEvent =
    std::function<void(TvxCustomScripter* sender, const QString& libraryName, bool isDefault,
                       TvxScripterLibrary*& library, bool& handled)>;

// Whether a library or uses name from a script may be looked up: a name, never a path. Names
// with a path separator, a drive colon or ".." are refused, so that a script cannot make the host
// read files outside the search-path folders.
bool IsSafeLibraryName(const QString& name);

// "$(CURDIR)" becomes ".", "$(APPDIR)" the folder of the running program; other entries stay.
QString ExpandLibraryPathMacro(const QString& entry);

// The libraries of one host component, in creation order. It is a component owned by the host,
// so the instances it made live exactly as long as the host.
class TvxHostLibraries : public TComponent {
  ZT_CLASS(TvxHostLibraries, TComponent)
 public:
  explicit TvxHostLibraries(TvxScripterServices* scripter);
  ~TvxHostLibraries() override;

  // The host's libraries, made on first use.
  static TvxHostLibraries& Of(TvxScripterServices& scripter);

  TScripterLibraryOptions Options;
  TLoadLibraryEvent OnLoadLibrary;

  int Count() const { return static_cast<int>(FInstances.size()); }
  TvxScripterLibrary* Items(int index) const {
    return FInstances.at(static_cast<std::size_t>(index));
  }
  int IndexOf(const TvxScripterLibrary* library) const;
  // The instance of exactly that class (not of a descendant), or nullptr.
  TvxScripterLibrary* FindLibraryByClass(TClass libraryClass) const;
  // The existing instance of the item's class, or a new one registered on the host.
  TvxScripterLibrary* AddLibrary(const TvxLibraryListItem& item, bool isDefault);
  // The same for a class of the process's library list (nil when it is not listed).
  TvxScripterLibrary* AddLibrary(TClass libraryClass, bool isDefault);
  // Lists the instance (not owned) and runs `init` with the library's name under registration;
  // `addMethod` makes the name an expression that yields the library object, `isDefault` enters
  // the instance as a default instance named `libName` (the library's name when empty).
  void AddLibraryInstance(TvxScripterLibrary* library, const QString& name, bool isDefault,
                          bool addMethod, const QString& libName,
                          const std::function<void()>& init);
  // Undoes AddLibraryInstance; the caller frees the library. Removing a unit's library clears
  // the host's other units, which were compiled against it.
  // Returns the library when the host owned it (one made by AddLibrary). A unit's library is
  // refused ("Cannot clear script while script is running.") while another unit of the host
  // runs, before anything changes.
  std::unique_ptr<TvxScripterLibrary> RemoveLibraryInstance(TvxScripterLibrary* library,
                                                            const QString& name);
  // Every library of the process not marked for explicit loading, as default libraries.
  void LoadDefaultLibraries();
  // Resolves a uses entry: a registered library, another unit of the host (compiled on demand),
  // a library file when UseScriptFiles is set, then the host's OnLoadLibrary. Unless `silent`,
  // a name nothing resolves is "Library '%s' not found".
  TvxScripterLibrary* LoadLibrary(const QString& libraryName, bool isDefault, bool silent);
  // Drops every unit's registration with this host; runs while the host is destroyed, before
  // its units and registry go.
  void ReleaseScriptLibraries();

  // The first of the two names found as a file in a search-path folder, as a full path; empty
  // when none is found. The current directory is searched only through a "." entry.
  QString FindLibraryFile(const QString& firstName, const QString& secondName) const;
  // The compiled file name is tried before the source file name in each folder.
  QString FindLibraryUnitFile(const QString& name) const;
  QString FindFormFile(const QString& name) const;
  // The library of the unit loaded from `fileName`, when that unit is registered on this host.
  bool FindLoadedLibraryScript(const QString& fileName, TvxScripterLibrary*& library) const;
  // The units this host made from library files that are still among its units.
  std::vector<TvxScript*> LoadedScripts() const;

 private:
  void AddAccessorMethod(TvxScripterLibrary* library, const QString& name, const QString& libName);
  TvxScripterLibrary* LoadUnitLibrary(const QString& libraryName);
  TvxScripterLibrary* LoadLibraryFile(const QString& libraryName, bool& found);
  static bool IsUserOf(const TvxScript* unit, const TvxScript* libraryUnit);
  void RefuseWhileUsersRun(const TvxScript* libraryUnit) const;
  void ClearUnitsCompiledAgainst(const TvxScript* libraryUnit, bool unitGoing);

  struct TAccessor {
    TvxScripterLibrary* Library;
    void Return(TvxVirtualMachine* machine);
  };
  TvxScripterServices* FScripter;
  std::vector<TvxScripterLibrary*> FInstances;
  std::vector<std::unique_ptr<TvxScripterLibrary>> FOwned;
  std::vector<std::unique_ptr<TAccessor>> FAccessors;
  std::vector<TvxScript*> FLoadedScripts;
  bool FReleasing = false;
};

// A uses (isDefault) or imports entry of a compiling unit: the library is loaded on the unit's
// host and the name entered among the unit's used units; a failure becomes a compile error at
// `sourcePos`. A silent compile skips names that do not resolve.
void LoadUsedLibrary(TvxScript& script, const QString& name, bool isDefault, int sourcePos);

}  // namespace zt
