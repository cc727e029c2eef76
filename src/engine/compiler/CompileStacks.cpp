#include "engine/compiler/CompileStacks.h"

namespace zt {

QString StackTypeName(TStackType type) {
  switch (type) {
    case stPendingOperators:
      return QStringLiteral("stPendingOperators");
    case stIdentifierList:
      return QStringLiteral("stIdentifierList");
    case stContext:
      return QStringLiteral("stContext");
    case stTempVariables:
      return QStringLiteral("stTempVariables");
  }
  return {};
}

void TCompileStacks::Push(TStackType type, const Variant& value) {
  NewTop(type, value.IsNull())->Element = value;
}

void TCompileStacks::Push(TStackType type, Variant&& value) {
  NewTop(type, value.IsNull())->Element = std::move(value);
}

TStackElement* TCompileStacks::NewTop(TStackType type, bool isNull) {
  TStackElement* element = FFree;
  if (!element) return GrowAndNewTop(type, isNull);
  FFree = element->Previous;
  TStackElement* below = FTop[type];
  element->Previous = below;
  element->Index = isNull ? -1 : (below ? below->Index + 1 : 0);
  FTop[type] = element;
  return element;
}

// Out of line, and the push taken again from the start: a compile pushes and pops far more often
// than it grows a stack, and the push that reuses a freed element keeps nothing across a call.
[[gnu::noinline]] TStackElement* TCompileStacks::GrowAndNewTop(TStackType type, bool isNull) {
  if (!FStorage) FStorage.emplace();
  Free(&FStorage->emplace_back());
  return NewTop(type, isNull);
}

Variant TCompileStacks::Pop(TStackType type) {
  TStackElement* element = FTop[type];
  FTop[type] = element->Previous;
  // Moving leaves the element's value Empty.
  Variant value = std::move(element->Element);
  Free(element);
  return value;
}

void TCompileStacks::Free(TStackElement* element) {
  element->Previous = FFree;
  FFree = element;
}

void TCompileStacks::Clear() {
  for (TStackElement*& top : FTop) {
    while (top) {
      TStackElement* element = top;
      top = element->Previous;
      element->Element = Variant();
      Free(element);
    }
  }
}

}  // namespace zt
