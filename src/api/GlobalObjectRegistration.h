#pragma once

#include <functional>

namespace zt {

class TvxClass;
class TvxCustomScripter;
class TvxVirtualMachine;

// The steps of TZtSystemGlobals::RegisterTo, in the order it runs them.

// The routines scripts call by bare name, from ZentavoRandom to ZentavoUrlImageDownload.
void DefineGlobalRoutines(TvxCustomScripter* AScripter);
// The service objects' classes and global names, up to and including Notification.
void DefineServiceObjects(TvxCustomScripter* AScripter);
// The global object's methods and properties, on its class.
void DefineGlobalObjectMembers(TvxClass* AClass);
// The members that reach the project runtime's services, in four groups that the member list
// places between its other members (0 to 3).
void DefineGlobalObjectServiceMembers(TvxClass* AClass, int AGroup);
// ztComponent's and ztProLVObjects' classes and names, then ztDoClick and ztPathCombine.
void DefineTrailingGlobals(TvxCustomScripter* AScripter);

// How SleepAndCall waits: on the calling thread, or on a worker that then queues the call to
// the main thread. Tests replace both.
using TSleepAndCallWaiter = std::function<void(int AMilliseconds)>;
using TSleepAndCallScheduler =
    std::function<void(int AMilliseconds, std::function<void()> AMainThreadCall)>;
TSleepAndCallWaiter& SleepAndCallWaiter();
TSleepAndCallScheduler& SleepAndCallScheduler();

// The global object the method is called on, nil when it is called on anything else.
class TZentavoGlobalObj;
TZentavoGlobalObj* CalledOnGlobalObject(TvxVirtualMachine* AMachine);

}  // namespace zt
