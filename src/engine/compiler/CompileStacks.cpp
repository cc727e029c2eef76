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
  TStackElement* element;
  if (FFree.empty()) {
    element = &FStorage.emplace_back();
  } else {
    element = FFree.back();
    FFree.pop_back();
  }
  TStackElement* below = FTop[type];
  element->Previous = below;
  element->Index = isNull ? -1 : (below ? below->Index + 1 : 0);
  FTop[type] = element;
  return element;
}

Variant TCompileStacks::Pop(TStackType type) {
  TStackElement* element = FTop[type];
  FTop[type] = element->Previous;
  Variant value = std::move(element->Element);
  element->Element = Variant();
  element->Previous = nullptr;
  FFree.push_back(element);
  return value;
}

void TCompileStacks::Clear() {
  for (TStackElement*& top : FTop) {
    while (top) {
      TStackElement* element = top;
      top = element->Previous;
      element->Element = Variant();
      element->Previous = nullptr;
      FFree.push_back(element);
    }
  }
}

}  // namespace zt
