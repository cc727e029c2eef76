#pragma once

#include <QString>

namespace zt {

// A module of the program's own (a shared library built beside it that brings heavy libraries
// in only when a feature first needs them): its entry point, or why it could not be had.
struct TProgramModuleEntry {
  void* Entry = nullptr;
  // The loader's reason when the module was found but could not be loaded or lacks ASymbol;
  // empty when no file of that name was found.
  QString Failure;
};

// Looks for the module AFileName beside the program first, then at ABuildPath where the build
// put it, loads it for the rest of the process (what it makes may live until the end) and
// resolves ASymbol.
TProgramModuleEntry LoadProgramModule(const QString& AFileName, const QString& ABuildPath,
                                      const char* ASymbol);

}  // namespace zt
