#include "platform/rtl/Variant.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"

namespace zt {

namespace {

constexpr TVarType kRefVariant = varByRef | varVariant;
// A reference chain longer than this can only be a loop: references are built flat.
constexpr int kMaxReferenceHops = 64;

}  // namespace

Variant Variant::FromAnsiString(QByteArray v) noexcept {
  Variant result;
  new (result.FStore) QByteArray(std::move(v));
  result.FType = varString;
  result.FOwns = true;
  return result;
}

Variant Variant::FromDispatch(TIntfPtr<IVariantInterface> intf) noexcept {
  Variant result;
  result.FIntf = intf.Get();
  if (result.FIntf) result.FIntf->AddRef();
  result.FType = varDispatch;
  result.FOwns = true;
  return result;
}

Variant Variant::FromUnknown(TIntfPtr<IVariantInterface> intf) noexcept {
  Variant result = FromDispatch(std::move(intf));
  result.FType = varUnknown;
  return result;
}

Variant Variant::Reference(Variant* target) {
  if (!target) throw EVariantInvalidArgError(QStringLiteral("Invalid argument"));
  Variant result;
  result.FType = kRefVariant;
  result.FRef = &target->Deref();
  return result;
}

const Variant& Variant::DerefChain() const {
  const Variant* value = this;
  for (int hops = 0; value->FType == kRefVariant; ++hops) {
    if (hops == kMaxReferenceHops)
      throw EVariantInvalidOpError(QStringLiteral("Circular variant reference"));
    value = value->FRef;
  }
  return *value;
}

void Variant::CopyOwned(const Variant& other) {
  switch (FType) {
    case varUString:
    case varOleStr:
      new (FStore) QString(other.AsWideStringUnchecked());
      break;
    case varString:
      new (FStore) QByteArray(other.AsAnsiStringUnchecked());
      break;
    case varDispatch:
    case varUnknown:
      FIntf = other.FIntf;
      if (FIntf) FIntf->AddRef();
      break;
    default:  // arrays
      FArray = other.FArray;
      FArray->AddRef();
      break;
  }
}

void Variant::ReleaseOwned() noexcept {
  switch (FType) {
    case varUString:
    case varOleStr:
      WideStringRef().~QString();
      break;
    case varString:
      std::launder(reinterpret_cast<QByteArray*>(FStore))->~QByteArray();
      break;
    case varDispatch:
    case varUnknown:
      if (FIntf) FIntf->Release();
      break;
    default:  // arrays
      if (FArray->Release()) delete FArray;
      break;
  }
}

void Variant::AppendString(const QString& text) {
  if (FType == varEmpty) *this = Variant(QString());
  if (!IsWideString()) RaiseVarInvalidOp();
  // QString appends in place when its buffer has one owner and grows geometrically.
  WideStringRef().append(text);
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.FType != b.FType) return false;
  switch (a.FType) {
    case varEmpty:
    case varNull:
      return true;
    case varSingle:
      return a.FSingle == b.FSingle;
    case varDouble:
    case varDate:
      return a.FDouble == b.FDouble;
    case varUString:
    case varOleStr:
      return a.AsWideStringUnchecked() == b.AsWideStringUnchecked();
    case varString:
      return a.AsAnsiStringUnchecked() == b.AsAnsiStringUnchecked();
    case varDispatch:
    case varUnknown:
      return a.FIntf == b.FIntf;
    case kRefVariant:
      return a.FRef == b.FRef;
    default:
      break;
  }
  if (a.IsArray()) {
    if (a.FArray == b.FArray) return true;
    return a.FArray->Bounds().size() == b.FArray->Bounds().size() &&
           std::equal(a.FArray->Bounds().begin(), a.FArray->Bounds().end(),
                      b.FArray->Bounds().begin(),
                      [](const TVarArrayBound& x, const TVarArrayBound& y) {
                        return x.LowBound == y.LowBound && x.HighBound == y.HighBound;
                      }) &&
           a.FArray->Elements() == b.FArray->Elements();
  }
  return a.FInt == b.FInt;
}

QString VarTypeAsText(TVarType type) {
  static const char* const kNames[] = {
      "Empty",    "Null",     "Smallint", "Integer",  "Single",  "Double",  "Currency", "Date",
      "OleStr",   "Dispatch", "Error",    "Boolean",  "Variant", "Unknown", "Decimal",  nullptr,
      "ShortInt", "Byte",     "Word",     "LongWord", "Int64",   "UInt64"};
  const TVarType base = type & varTypeMask;
  QString name;
  if (base < std::size(kNames) && kNames[base])
    name = QString::fromLatin1(kNames[base]);
  else if (base == varString)
    name = QStringLiteral("String");
  else if (base == varUString)
    name = QStringLiteral("UnicodeString");
  else
    name = QStringLiteral("$%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
  if (type & varArray) name.prepend(QStringLiteral("Array "));
  if (type & varByRef) name.prepend(QStringLiteral("ByRef "));
  return name;
}

bool VarIsNull(const Variant& value) {
  return value.Deref().IsNull();
}

bool VarIsEmpty(const Variant& value) {
  return value.Deref().IsEmpty();
}

QString VarToStr(const Variant& value) {
  const Variant& v = value.Deref();
  return v.IsNull() ? QString() : v.ToString();
}

void RaiseVarCastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

void RaiseVarOverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError(
      QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

void RaiseVarInvalidOp() {
  throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation"));
}

}  // namespace zt
