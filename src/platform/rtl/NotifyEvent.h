#pragma once

#include <functional>

namespace zt {

class TObject;

// The plain event: something happened to Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace zt
