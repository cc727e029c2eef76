#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace zt {

// The four compile-time stacks of a unit. Front-ends keep on them what a handler leaves for a
// later one: pending operators, identifiers, statement context, with-variables.
enum TStackType : std::uint8_t { stPendingOperators, stIdentifierList, stContext, stTempVariables };

// The name of a stack as error texts give it ("stContext").
QString StackTypeName(TStackType type);

// One element. Index is -1 for Null (a group marker) and otherwise counts the values pushed
// since the last marker, from 0; front-ends walk Previous to read a group.
struct TStackElement {
  TStackElement* Previous = nullptr;
  Variant Element;
  int Index = 0;
};

// The stacks' elements come from a pool of the unit, so compiling does not allocate per push;
// an element given back waits on a free list linked through Previous, as every handler pushes
// and pops a few.
class TCompileStacks {
 public:
  TCompileStacks() = default;
  TCompileStacks(const TCompileStacks&) = delete;
  TCompileStacks& operator=(const TCompileStacks&) = delete;

  bool IsEmpty(TStackType type) const { return FTop[type] == nullptr; }
  TStackElement* Top(TStackType type) const { return FTop[type]; }
  void Push(TStackType type, const Variant& value);
  // Takes the value over: a text pushed as a temporary keeps its one reference.
  void Push(TStackType type, Variant&& value);
  // The stack must not be empty.
  Variant Pop(TStackType type);
  // Pops every stack to empty.
  void Clear();

 private:
  TStackElement* NewTop(TStackType type, bool isNull);
  // A push onto stacks grown past every element freed so far.
  TStackElement* GrowAndNewTop(TStackType type, bool isNull);
  std::array<TStackElement*, 4> FTop{};
  void Free(TStackElement* element);
  // Made with the first element: a unit that is never compiled allocates no block for them.
  std::optional<std::deque<TStackElement>> FStorage;
  TStackElement* FFree = nullptr;
};

}  // namespace zt
