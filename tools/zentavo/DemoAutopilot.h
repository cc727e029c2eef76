#pragma once

#include <QString>

namespace zt {

class TFrmMain;

// A demo and test aid, not a user feature: walks the main road on its own (sign in with the demo
// account, open every demo project, press its button and see its answer, the console, join the
// showcase with its code, profile, sign out), saves a picture of every step into `shotFolder`,
// prints one line per step, and ends by closing the window as the window manager does: the
// program then exits 0 through its own message loop; 1 when a step does not come within its time
// or the program outlives the close.
void StartDemoAutopilot(TFrmMain& window, const QString& shotFolder);

}  // namespace zt
