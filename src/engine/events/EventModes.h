#pragma once

#include <cstdint>

namespace zt {

// Where a script routine bound to an event runs relative to the handler the event held before.
enum class TvxEventPlacement : std::uint8_t {
  epReplaceCall,  // the previous handler is no longer called
  epTopCall,      // the script routine first, then the previous handler
  epBottomCall,   // the previous handler first, then the script routine
};

// How a script's assignment of a routine name to an event property binds it.
enum class TEventSetMode : std::uint8_t { esReplaceEvent, esAddEventOnTop, esAddEventOnBottom };

// How a script's assignment of nil, 0 or an empty text to an event property undoes a binding.
enum class TEventUnsetMode : std::uint8_t {
  euReplaceNil,     // a binding that calls nothing replaces the event
  euOriginalEvent,  // every binding of the host goes; the object's own handler is back
  euClearEvent,     // the event holds no handler; the bindings stay with the host
  euPreviousEvent,  // the latest binding of the host goes; the handler before it is back
};

}  // namespace zt
