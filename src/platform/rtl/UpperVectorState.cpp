#include "platform/rtl/UpperVectorState.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace zt::detail {

namespace {

// AVX present and its registers kept by the system (an instruction of it raises no fault).
bool ProcessorHasAvx() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  constexpr unsigned kOsXsave = 1u << 27, kAvx = 1u << 28;
  if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  // The system saves both the SSE and the AVX state.
  return (low & 6u) == 6u;
#else
  return false;
#endif
}

}  // namespace

bool GHasUpperVectorState = ProcessorHasAvx();

}  // namespace zt::detail
