#pragma once

// An object kept aside to be used again (the unit of a freed script object, kept for its class's
// next object) leaves the live-object table while it waits, so that an integer that names it is
// refused meanwhile as one that names a freed object is, and every lookup kept since counts it
// gone (see LiveObjectRemovals); it enters again when it is taken back into use. It keeps its
// serial number: only objects never handed to scripts as references are kept so.
namespace zt {

class TObject;

void WithdrawLiveObject(const TObject* obj);
void RestoreLiveObject(const TObject* obj);

}  // namespace zt
