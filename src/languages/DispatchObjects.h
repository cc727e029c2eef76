#pragma once

#include "languages/Dispatch.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <functional>

namespace zt {

// A class string that names no object, or no running object.
ZT_EXCEPTION(EOleSysError, Exception)

// There is no system registry of automation servers here: the class strings that
// CreateOleObject and GetActiveOleObject know are those the host registers. Class strings
// compare without regard to letter case; a later registration replaces an earlier one.
using TOleObjectFactory = std::function<TIntfPtr<IvxDispatch>()>;

void RegisterOleClass(const QString& classString, TOleObjectFactory factory);
void UnregisterOleClass(const QString& classString);
// The running object that GetActiveOleObject hands out under `classString`.
void RegisterActiveOleObject(const QString& classString, TIntfPtr<IvxDispatch> object);
void RevokeActiveOleObject(const QString& classString);

// A new object of the class as a dispatch value; EOleSysError "Invalid class string" for a class
// string nobody registered (or whose factory makes nothing).
Variant CreateOleObject(const QString& classString);
// The running object as a dispatch value; EOleSysError "Operation unavailable" when none runs.
Variant GetActiveOleObject(const QString& classString);

}  // namespace zt
