#pragma once

#include <QString>
#include <functional>

namespace zt {

// The project that is open in the runner, as the services that report about it see it.
struct TCurrentProject {
  QString FirmGuid;
  QString ProjectGuid;
  QString ProjectName;
};

// The runner installs the provider when it comes to life; services read the open project through
// it at the moment they build a request or a report, so that they never hold a stale copy. With
// no provider installed every field is empty, the same as with no project open.
using TCurrentProjectProvider = std::function<TCurrentProject()>;
void SetCurrentProjectProvider(TCurrentProjectProvider provider);
bool HasCurrentProjectProvider();
TCurrentProject CurrentProject();

}  // namespace zt
