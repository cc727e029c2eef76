// ztRTMethod, ztRTGetProperty and ztRTSetProperty: any object's methods and properties by name,
// through run-time type information.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/RttiValues.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTypes.h"
#include "platform/rtl/TValue.h"
#include "runtime/ScriptColorText.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

const TRttiProperty* FindPropertyOrFail(TObject* AObject, const QString& AName) {
  const TRttiInstanceType* type = RttiTypeOf(AObject->ClassType());
  const TRttiProperty* property = type ? type->GetProperty(AName) : nullptr;
  if (!property) throw Exception(QStringLiteral("RTTI property not found: ") + AName);
  return property;
}

// A colour given as "#RRGGBB" or "#AARRGGBB" becomes "$FF..." before it is read as a number,
// so a colour without alpha is opaque.
std::int64_t ColorValue(const Variant& AValue) {
  QString text = VariantToString(AValue);
  if (text.startsWith(u'#')) text = QStringLiteral("$FF") + text.mid(1);
  bool ok = false;
  const std::int64_t parsed =
      text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  return ok ? parsed : VariantToIntegerLenient(AValue);
}

// A Boolean property takes the texts "True" and "False" (any letter case) as well as numbers;
// read as a number, the text "True" would have set False. What is neither reads as False.
bool BooleanValue(const Variant& AValue) {
  if (AValue.IsNull() || AValue.IsEmpty()) return false;
  try {
    return AValue.AsBoolean();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// Colour properties are unsigned 32-bit integers here, so that type stands for the colour type.
TValue VariantToPropertyValue(const Variant& V, const TRttiType* AType) {
  if (!AType) return TValue::FromVariant(V);
  RejectObjectReferenceFor(AType, V);
  switch (AType->TypeKind()) {
    case TTypeKind::tkInteger:
      if (AType == detail::CardinalType()) return TValue::FromOrdinal(AType, ColorValue(V));
      return TValue::FromOrdinal(AType, VariantToIntegerLenient(V));
    case TTypeKind::tkEnumeration: {
      const auto* enumeration = static_cast<const TRttiEnumerationType*>(AType);
      if (enumeration->IsBoolean()) return TValue::FromOrdinal(AType, BooleanValue(V) ? 1 : 0);
      int ordinal = VariantIsString(V) ? enumeration->GetValue(VariantToString(V)) : -1;
      if (ordinal < 0)
        ordinal = static_cast<int>(enumeration->OrdinalOfScriptValue(VariantToIntegerLenient(V)));
      return TValue::FromOrdinal(AType, ordinal);
    }
    case TTypeKind::tkFloat:
      return TValue::FromFloat(AType, VariantToFloat(V));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return TValue::FromString(AType, VariantToString(V));
    case TTypeKind::tkInt64:
      return TValue::FromOrdinal(AType, VariantToInt64(V));
    default:
      return TValue::FromVariant(V);
  }
}

void TZentavoRttiBridge::RTMethodProc(TvxVirtualMachine* AMachine) {
  TObject* object = InputObject(AMachine, 0);
  if (!object) return;
  const QString name = InputString(AMachine, 1);
  if (auto* form = ObjectAs<TForm>(object)) {
    if (name.compare(QLatin1String("Show"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("ztShow"), Qt::CaseInsensitive) == 0)
      return ShowScriptForm(form, false);
    if (name.compare(QLatin1String("RunModal"), Qt::CaseInsensitive) == 0)
      return ShowScriptForm(form, true);
    if (name.compare(QLatin1String("Hide"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("ztHide"), Qt::CaseInsensitive) == 0) {
      form->Close();
      return;
    }
  }
  const TRttiInstanceType* type = RttiTypeOf(object->ClassType());
  const TRttiMethod* method = type ? type->GetMethod(name) : nullptr;
  if (!method) throw Exception(QStringLiteral("RTTI method not found: ") + name);
  method->Invoke(object, std::initializer_list<TValue>{});
}

void TZentavoRttiBridge::RTGetPropertyProc(TvxVirtualMachine* AMachine) {
  TObject* object = InputObject(AMachine, 0);
  if (!object) return;
  const TRttiProperty* property = FindPropertyOrFail(object, InputString(AMachine, 1));
  AMachine->ReturnOutputArgValue(property->GetValue(object));
}

void TZentavoRttiBridge::RTSetPropertyProc(TvxVirtualMachine* AMachine) {
  TObject* object = InputObject(AMachine, 0);
  if (!object) return;
  const TRttiProperty* property = FindPropertyOrFail(object, InputString(AMachine, 1));
  property->SetValue(object,
                     VariantToPropertyValue(AMachine->GetInputArg(2), property->PropertyType()));
}

}  // namespace zt
