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
  if (element)
    FFree = element->Previous;
  else
    element = &(FStorage ? *FStorage : FStorage.emplace()).emplace_back();
  TStackElement* below = FTop[type];
  element->Previous = below;
  element->Index = isNull ? -1 : (below ? below->Index + 1 : 0);
  FTop[type] = element;
  return element;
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
