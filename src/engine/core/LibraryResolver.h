#pragma once

#include "engine/core/ScripterLibrary.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zt {

class TvxCustomScripter;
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
  explicit TvxHostLibraries(TvxCustomScripter* scripter);
  ~TvxHostLibraries() override;

  // The host's libraries, made on first use.
  static TvxHostLibraries& Of(TvxCustomScripter& scripter);

  TScripterLibraryOptions Options;
  TLoadLibraryEvent OnLoadLibrary;

  int Count() const { return static_cast<int>(FInstances.size()); }
  TvxScripterLibrary* Items(int index) const {
    return FInstances.at(static_cast<std::size_t>(index));
  }
  // The instance of exactly that class (not of a descendant), or nullptr.
  TvxScripterLibrary* FindLibraryByClass(TClass libraryClass) const;
  // The existing instance of the item's class, or a new one registered on the host.
  TvxScripterLibrary* AddLibrary(const TvxLibraryListItem& item, bool isDefault);
  // Every library of the process not marked for explicit loading, as default libraries.
  void LoadDefaultLibraries();
  // Resolves a uses entry: a registered library, then the host's OnLoadLibrary. Unless
  // `silent`, a name nothing resolves is "Library '%s' not found".
  TvxScripterLibrary* LoadLibrary(const QString& libraryName, bool isDefault, bool silent);

  // The first of the two names found as a file in a search-path folder, as a full path; empty
  // when none is found. The current directory is searched only through a "." entry.
  QString FindLibraryFile(const QString& firstName, const QString& secondName) const;
  // The compiled file name is tried before the source file name in each folder.
  QString FindLibraryUnitFile(const QString& name) const;

 private:
  void AddLibraryInstance(TvxScripterLibrary* library, const QString& name, bool isDefault,
                          bool addMethod, const QString& libName,
                          const std::function<void()>& init);
  void AddAccessorMethod(TvxScripterLibrary* library, const QString& name);

  struct TAccessor {
    TvxScripterLibrary* Library;
    void Return(TvxVirtualMachine* machine);
  };
  TvxCustomScripter* FScripter;
  std::vector<TvxScripterLibrary*> FInstances;
  std::vector<std::unique_ptr<TvxScripterLibrary>> FOwned;
  std::vector<std::unique_ptr<TAccessor>> FAccessors;
};

// A uses (isDefault) or imports entry of a compiling unit: the library is loaded on the unit's
// host and the name entered among the unit's used units; a failure becomes a compile error at
// `sourcePos`. A silent compile skips names that do not resolve.
void LoadUsedLibrary(TvxScript& script, const QString& name, bool isDefault, int sourcePos);

}  // namespace zt
