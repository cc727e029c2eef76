#pragma once

#include "runtime/ProjectModel.h"

#include <QString>

namespace zt {

// A project kept as a folder of files instead of on the platform: every script file
// (".pas", ".vxo", ".bas") is one unit named after the file, in file-name order; a form design
// with the same base name (".fmx" or ".dfm") belongs to it. The firm and project identifiers are
// "local" and the folder's name. Raises when the folder cannot be read or holds no unit.
TZtProject LoadProjectFolder(const QString& folder);

}  // namespace zt
