#pragma once

#include "engine/values/ClassRegistry.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/TValue.h"
#include "platform/rtl/Variant.h"

#include <QString>

namespace zt {

class TRttiType;
class TvxScripterServices;

// The script kind of a run-time type: the kind of the same ordinal, except that records count
// as classes (scripts treat them as objects); class references, pointers and procedures are
// tkNone.
TvxTypeKind ScrTypeKind(const TRttiType* type);
// The host class whose objects carry values of `type`: the record wrapper class for records, the
// class for class types, else the class registered under the type's name.
TClass ClassOfRttiType(const TRttiType* type);
// The record's name for a record type, else empty.
QString RecordNameOfRttiType(const TRttiType* type);

// Raises the conversion error of RejectObjectReference when `value` is an object reference and
// `type` one whose values scripts give as texts, numbers, characters, Booleans or sets.
void RejectObjectReferenceFor(const TRttiType* type, const Variant& value);
// A script value as a host value of `type`. A character is a text's first code unit (or a
// number's low 16 bits). Raises the value system's or the typed value's cast errors when it
// cannot be converted, RejectObjectReferenceFor's, and ERangeError "Range check error: <value>
// is outside the range of <type> (<range>)" for a number an integer or Single type cannot hold.
TValue ScrPrepareValue(const TRttiType* type, const Variant& value);
// A host value as scripts receive it as a result: records in a new wrapper that `scripter`
// owns, objects (and Empty) as references, Booleans as Booleans, characters as one-character
// texts, Cardinals (colours) as the Integer of their bits, other ordinals as Int64, sets as
// their 32-bit mask, everything else by its own kind.
Variant ScriptResultOf(const TValue& value, TvxScripterServices* scripter);
// A host value written back into a var argument: objects (and Empty) as references, characters
// as one-character texts, a 32-bit integer as Integer, other ordinals as Int64, everything else
// by its own kind.
Variant ScriptArgumentOf(const TValue& value);

}  // namespace zt
