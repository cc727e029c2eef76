#pragma once

namespace zt {

// Installs the forms framework into the script engine: host components created afterwards give
// their units TScripterMachine machines and take TScriptForm as their script form class, and
// forms declared in scripts are made by the framework's factory. Runs once; a host that wants a
// machine class of its own sets DefaultVirtualMachineClass after this and before it creates its
// host component.
void InitializeScripterFramework();
// Undoes InitializeScripterFramework: frees the factory it made and puts back the defaults it
// replaced.
void FinalizeScripterFramework();

}  // namespace zt
