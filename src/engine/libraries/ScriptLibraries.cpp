#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/libraries/ScriptBasedLibrary.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <algorithm>

// A unit's side of the library mechanism: registering itself with host components so that other
// units call its routines, and its copy of the compiled-code stream.

namespace zt {

namespace {

const QString kScriptLibraryClassPrefix = QStringLiteral("TvxScriptBasedLibrary");

struct TRegistrationKind {
  TClass RegClass = nullptr;
  QString RegClassName;
  bool IsDefault = true;
  bool AddMethod = true;
};

// A plain unit becomes a library whose routines every unit reaches without qualification; a
// class or form unit registers its class, whose instances carry the code.
TRegistrationKind RegistrationKindOf(const TvxScriptInfo& info, TvxScripterServices& scripter,
                                     const QString& name) {
  switch (info.Behavior) {
    case sbClass:
      return {scripter.ScriptBaseObjectClass(), info.ScriptClassName, false, false};
    case sbForm:
      if (!scripter.ScriptFormClass()) RaiseNoScriptFormClass();
      return {scripter.ScriptFormClass(), info.ScriptClassName, false, false};
    case sbNormal:
      break;
  }
  return {TvxScriptBasedLibrary::StaticClass(), kScriptLibraryClassPrefix + name, true, true};
}

}  // namespace

// A unit made from a compiled library file has no source: once cleared (because a library it
// was compiled against went), compiling would leave it empty, so its code is read again from the
// stream it kept.
void TvxScript::CompileOrReload() {
  if (SourceCode()->Count() > 0 || CodeStream().Size() == 0) return Compile();
  TMemoryStream code;
  code.LoadFromStream(&CodeStream());
  LoadCodeFromStream(*this, code);
}

TvxScripterLibrary* TvxScript::LoadLibrary(const QString& name, bool isDefault) {
  if (!FScripter) {
    if (FSilentCompilation) return nullptr;
    RaiseInternalError(QStringLiteral("Library '%1' not found").arg(name));
  }
  return TvxHostLibraries::Of(*FScripter).LoadLibrary(name, isDefault, FSilentCompilation);
}

TvxScriptBasedLibrary* TvxScript::SelfRegisterAsLibrary(const QString& name) {
  return SelfRegisterAsLibrary(FScripter, name);
}

TvxScriptBasedLibrary* TvxScript::SelfRegisterAsLibrary(TvxScripterServices* scripter,
                                                        const QString& name) {
  if (!scripter) return nullptr;
  UnitName = name;
  if (!FCompiled) CompileOrReload();
  const TRegistrationKind kind = RegistrationKindOf(*FScriptInfo, *scripter, name);
  SelfUnregisterAsLibrary(scripter, QString());
  FLibraries.emplace_back(
      new TvxScriptBasedLibrary(scripter, this, name, kind.RegClass, kind.RegClassName));
  TvxScriptBasedLibrary* library = FLibraries.back().get();
  TvxHostLibraries::Of(*scripter).AddLibraryInstance(library, name, kind.IsDefault, kind.AddMethod,
                                                     kind.RegClassName,
                                                     [library] { library->Init(); });
  return library;
}

void TvxScript::SelfUnregisterAsLibrary(const QString& name) {
  SelfUnregisterAsLibrary(FScripter, name);
}

void TvxScript::SelfUnregisterAsLibrary(TvxScripterServices* scripter, const QString& name) {
  auto it = std::find_if(FLibraries.begin(), FLibraries.end(), [&](const auto& library) {
    return library->Scripter() == scripter && (name.isEmpty() || library->Name() == name);
  });
  if (it == FLibraries.end()) return;
  // Taken out of the list first: removing the instance clears other units, which must not find
  // this registration half undone.
  auto library = std::move(*it);
  FLibraries.erase(it);
  TvxHostLibraries& libraries = TvxHostLibraries::Of(*scripter);
  try {
    libraries.RemoveLibraryInstance(library.get(), library->Name());
  } catch (...) {
    // Refused before anything changed: the registration stays.
    if (libraries.IndexOf(library.get()) >= 0) FLibraries.push_back(std::move(library));
    throw;
  }
}

TvxScriptBasedLibrary* TvxScript::IsRegisteredAsLibrary(const TvxScripterServices* scripter) const {
  for (const auto& library : FLibraries)
    if (library->Scripter() == scripter) return library.get();
  return nullptr;
}

void TvxScript::UnregisterAllLibraries() {
  while (!FLibraries.empty()) SelfUnregisterAsLibrary(FLibraries.front()->Scripter(), QString());
}

void TvxScript::ReleaseLibraries() {
  for (const auto& library : FLibraries) library->UnitGoing = true;
  UnregisterAllLibraries();
}

void TvxScript::TLibraryRegistrationDeleter::operator()(TvxScriptBasedLibrary* library) const {
  delete library;
}

// A form unit's form text, from the file found on the library search path.
QString TvxScript::LoadFormFile(const QString& fileName) {
  const QString path =
      FScripter ? TvxHostLibraries::Of(*FScripter).FindFormFile(fileName) : QString();
  if (path.isEmpty()) RuntimeError(QStringLiteral("Cannot find form file \"%1\".").arg(fileName));
  TStringList lines;
  lines.LoadFromFile(path);
  return lines.Text();
}

}  // namespace zt
