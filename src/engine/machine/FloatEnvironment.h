#pragma once

#include <cfenv>

namespace zt {

// Keeps the thread's floating-point environment (rounding mode, exception flags) for the length
// of a scope and puts it back at its end. Scripts change the rounding mode and the flags through
// "Math"; around the outermost run this keeps those changes out of the host's own arithmetic.
class TFloatEnvironmentScope {
 public:
  explicit TFloatEnvironmentScope(bool active) : FActive(active) {
    if (FActive) std::fegetenv(&FSaved);
  }
  ~TFloatEnvironmentScope() {
    if (FActive) std::fesetenv(&FSaved);
  }
  TFloatEnvironmentScope(const TFloatEnvironmentScope&) = delete;
  TFloatEnvironmentScope& operator=(const TFloatEnvironmentScope&) = delete;

 private:
  bool FActive;
  std::fenv_t FSaved{};
};

}  // namespace zt
