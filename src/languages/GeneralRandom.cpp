/*
 * Draws numbers from one engine, seeded on first use, under a mutex because each draw changes the
 * engine's state.
 */
#include "languages/GeneralRandom.h"

#include <mutex>
#include <random>

namespace zt {

namespace {

struct TSharedGenerator {
  std::mutex Lock;
  std::mt19937_64 Engine{std::random_device{}()};
};

TSharedGenerator& Generator() {
  static TSharedGenerator generator;
  return generator;
}

}  // namespace

double RandomFloat() {
  TSharedGenerator& g = Generator();
  std::lock_guard lock(g.Lock);
  return std::uniform_real_distribution<double>(0.0, 1.0)(g.Engine);
}

std::int32_t RandomInteger(std::int32_t range) {
  // Without this, a range of 0 would ask for the bounds 0 and -1, which the distribution does not
  // allow.
  if (range <= 0) return 0;
  TSharedGenerator& g = Generator();
  std::lock_guard lock(g.Lock);
  return std::uniform_int_distribution<std::int32_t>(0, range - 1)(g.Engine);
}

}  // namespace zt
