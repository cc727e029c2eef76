#pragma once

#include <QString>
#include <QStringList>

namespace zt::os {

// Shared objects that scripts name in external declarations. A script names a library the way
// the original platform did ("kernel32.dll", "mylib"); the names tried for it here:
// - a name with a "/" is a path and is tried as it stands;
// - a name that has ".so" as its extension or before a version number ("libm.so.6") is tried as
//   it stands;
// - a name ending in ".dll" (any letter case) loses that ending; the rest, and a name without
//   an extension, is tried as "<name>.so", then "lib<name>.so", each as written and then in
//   lower case, and finally as it stands.
// Windows system libraries ("user32.dll", "kernel32.dll") have no equivalent here and are not
// found unless a library of the mapped name happens to exist.
QStringList SharedLibraryCandidates(const QString& name);

// The handle of a library the process has loaded already under one of the candidate names, else
// the library loaded now. Libraries are never unloaded: routines found in them stay callable for
// the life of the process. nullptr when no candidate loads.
void* FindOrLoadSharedLibrary(const QString& name);

// The address of the exported routine `routine` of a library handle; nullptr when there is none.
void* FindSharedLibrarySymbol(void* library, const QString& routine);

}  // namespace zt::os
