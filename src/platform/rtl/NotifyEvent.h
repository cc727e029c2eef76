#pragma once

#include "platform/rtl/RttiEvent.h"

namespace zt {

class TObject;

// The plain event: something happened to Sender. A method pointer (RttiEvent.h), so that
// run-time type information can read, write, compare and chain handlers.
using TNotifyEvent = TEvent<void(TObject* Sender)>;

}  // namespace zt
