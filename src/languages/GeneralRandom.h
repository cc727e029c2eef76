#pragma once

#include <cstdint>

namespace zt {

// The process's random generator that "General" and "Math" share, seeded once per process.
// A float in [0, 1).
double RandomFloat();
// An integer in [0, range); 0 for a range of 0 or less.
std::int32_t RandomInteger(std::int32_t range);

}  // namespace zt
