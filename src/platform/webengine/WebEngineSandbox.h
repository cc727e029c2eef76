#pragma once

namespace zt {

// Chromium refuses to start its sandbox for the root user and ends the whole process. Run as
// root (as on a fresh machine set up by hand), the page engine starts without the sandbox and
// says so on one warning line; for any other user it keeps the sandbox. Called before the
// engine's first page, which is when the engine reads the setting; a setting the user made
// stays as it is.
void DisableWebEngineSandboxForRoot();

}  // namespace zt
