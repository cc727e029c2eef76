#include "platform/os/SharedLibrary.h"

#include <dlfcn.h>

#include <QHash>
#include <mutex>

namespace zt::os {

namespace {

bool HasSharedObjectExtension(const QString& name) {
  return name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

void AddUnique(QStringList& list, const QString& name) {
  if (!list.contains(name)) list.append(name);
}

// Handles already loaded, by the name the script gave: a later call skips the search.
struct TLoadedLibraries {
  std::mutex Lock;
  QHash<QString, void*> ByName;
};

TLoadedLibraries& Loaded() {
  static TLoadedLibraries loaded;
  return loaded;
}

void* OpenFirst(const QStringList& candidates, int mode) {
  for (const QString& candidate : candidates)
    if (void* handle = dlopen(candidate.toLocal8Bit().constData(), mode)) return handle;
  return nullptr;
}

}  // namespace

QStringList SharedLibraryCandidates(const QString& name) {
  QStringList candidates;
  if (name.trimmed().isEmpty()) return candidates;
  if (name.contains(QLatin1Char('/')) || HasSharedObjectExtension(name)) return {name};
  QString base = name;
  if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
  for (const QString& stem : {base, base.toLower()}) {
    AddUnique(candidates, stem + QLatin1String(".so"));
    AddUnique(candidates, QLatin1String("lib") + stem + QLatin1String(".so"));
  }
  AddUnique(candidates, name);
  return candidates;
}

void* FindOrLoadSharedLibrary(const QString& name) {
  TLoadedLibraries& loaded = Loaded();
  std::lock_guard guard(loaded.Lock);
  if (void* handle = loaded.ByName.value(name)) return handle;
  const QStringList candidates = SharedLibraryCandidates(name);
  // A library the process holds already is used as it is, without loading it again.
  void* handle = OpenFirst(candidates, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) handle = OpenFirst(candidates, RTLD_NOW | RTLD_LOCAL);
  // The handle is kept and never closed, so addresses found in the library stay valid.
  if (handle) loaded.ByName.insert(name, handle);
  return handle;
}

void* FindSharedLibrarySymbol(void* library, const QString& routine) {
  if (!library || routine.isEmpty()) return nullptr;
  return dlsym(library, routine.toLocal8Bit().constData());
}

}  // namespace zt::os
