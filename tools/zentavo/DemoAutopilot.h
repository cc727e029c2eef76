#pragma once

#include <QString>

namespace zt {

class TFrmMain;

// A demo and test aid, not a user feature: walks the main road on its own (sign in with the demo
// account, open "Hello Zentavo", its console, back, profile, sign out), saves a picture of every
// step into `shotFolder`, prints one line per step, and ends the program: exit code 0 once the road
// is done, 1 when a step does not come within its time.
void StartDemoAutopilot(TFrmMain& window, const QString& shotFolder);

}  // namespace zt
