#pragma once

namespace zt {

// Registers the framework's classes by name (for form text and create-by-name), as the
// original's units do when they start. Safe to call more than once.
void RegisterUiClasses();

}  // namespace zt
