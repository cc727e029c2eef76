#pragma once

class QString;

namespace zt {

class TObject;
class TvxVirtualMachine;
class Variant;
struct TSimplifiedCode;

// The fields of script objects read and written late-bound from outside ("p.X := p.X + p.VX").
// Every object of a class lies in a unit of its own, and a loop over many of them met a new object
// at nearly every access, for which the registry's member and the global's place were found
// again. The units that run script classes live above the machine (ScriptBasedLibrary.cpp).

// The late-bound read or write of a script object's field at `machine`'s current instruction,
// done in the object's own machine where the site found the field before; false, with nothing
// done, when none is known.
bool AccessKnownScriptField(TvxVirtualMachine& machine, bool write);

// The slot in `object`'s own machine of the field that the late-bound access `site` found before
// for an object of the same class; nullptr when none is known. The caller makes sure that the
// access names the member by the instruction's own name.
Variant* KnownScriptFieldSlot(const TSimplifiedCode& site, TObject* object);

// Whether the late-bound access `site` found a field of a script object before, for whichever
// object: an access that meets an object other than the last one takes it only then.
bool IsKnownScriptFieldSite(const TSimplifiedCode& site);

// A script class's getter or setter of a field tells the machine running it which of the
// declared globals `table` it found (at `index`, named `varName`, its value in slot `slot`) for
// the current object under the member name `name`: a late-bound access at the current
// instruction keeps that for the objects of the same class.
void RememberScriptField(TvxVirtualMachine& machine, const void* table, int index,
                         const QString& varName, int slot, const QString& name);

}  // namespace zt
