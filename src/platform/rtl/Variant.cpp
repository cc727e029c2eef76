#include "platform/rtl/Variant.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringLimits.h"
#include "platform/rtl/VariantArray.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zt {

namespace {

constexpr TVarType kRefVariant = varByRef | varVariant;
// A reference chain longer than this can only be a loop: references are built flat.
constexpr int kMaxReferenceHops = 64;

// Array descriptors whose release is waiting while an outer release runs on this thread. An
// array nested a million levels deep ("a := [a]" in a loop) would otherwise be freed by a
// destructor recursion that ends the native stack; with the work list each descriptor is freed
// by the outermost release, one after the other.
thread_local std::vector<TVarArrayData*>* PendingArrays = nullptr;

void ReleaseArrayData(TVarArrayData* data) noexcept {
  if (PendingArrays) {
    try {
      PendingArrays->push_back(data);
      return;
    } catch (...) {
      // No memory for the work list: free this one at once, as the plain destructor would.
    }
    TVarArrayData::Dispose(data);
    return;
  }
  std::vector<TVarArrayData*> pending;
  PendingArrays = &pending;
  TVarArrayData::Dispose(data);  // its elements' arrays land in `pending`
  while (!pending.empty()) {
    TVarArrayData* next = pending.back();
    pending.pop_back();
    TVarArrayData::Dispose(next);
  }
  PendingArrays = nullptr;
}

// Equal bounds and element counts of two array descriptors (not their elements).
bool SameShape(const TVarArrayData& a, const TVarArrayData& b) {
  return a.Bounds().size() == b.Bounds().size() &&
         std::equal(a.Bounds().begin(), a.Bounds().end(), b.Bounds().begin(),
                    [](const TVarArrayBound& x, const TVarArrayBound& y) {
                      return x.LowBound == y.LowBound && x.HighBound == y.HighBound;
                    }) &&
         a.Count() == b.Count();
}

}  // namespace

void RaiseStringTooLong() {
  throw EOutOfMemory(QStringLiteral("Out of memory"));
}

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

void Variant::RaiseNilReferenceTarget() {
  throw EVariantInvalidArgError(QStringLiteral("Invalid argument"));
}

Variant Variant::Reference(Variant* target) {
  if (!target) RaiseNilReferenceTarget();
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

void Variant::ShareArrayOver(const Variant& other) noexcept {
  // The other's descriptor gains its share before ours loses one: `other` may live inside the
  // array this Variant holds (an element of it), and be freed with it; the same array over
  // itself keeps its count.
  TVarArrayData* const held = FArray;
  FArray = other.FArray;
  FArray->AddRef();
  FType = other.FType;
  FTagged = other.FTagged;
  if (held->Release()) ReleaseArrayData(held);
}

void Variant::ReleaseOwned() noexcept {
  switch (FType) {
    case varUString:
    case varOleStr: {
      // A buffer this Variant alone holds is freed without the locked decrement of its count,
      // which costs more than the rest of a script's text step: no other share can raise the
      // count meanwhile (whoever could would hold a share and make it two), and the acquiring
      // read orders the free after the release of the last other share on any thread.
      QString::DataPointer& text = WideStringRef().data_ptr();
      if (text.d && text.d->ref_.loadAcquire() == 1) {
        QTypedArrayData<char16_t>::deallocate(text.d);
        break;
      }
      WideStringRef().~QString();
      break;
    }
    case varString:
      std::launder(reinterpret_cast<QByteArray*>(FStore))->~QByteArray();
      break;
    case varDispatch:
    case varUnknown:
      if (FIntf) FIntf->Release();
      break;
    default:  // arrays
      if (FArray->Release()) ReleaseArrayData(FArray);
      break;
  }
}

void Variant::AppendString(const QString& text) {
  if (FType == varEmpty) *this = Variant(QString());
  if (!IsWideString()) RaiseVarInvalidOp();
  QString& target = WideStringRef();
  const qsizetype count = text.size();
  if (count > kMaxStringLength - target.size()) RaiseStringTooLong();
  // A text that fits the room this Variant alone holds after its own is written there at once
  // (with the terminating zero): QString's append weighs sharing, growth and empty sides for
  // every piece, which costs more than a character or a short field takes to copy.
  QString::DataPointer& own = target.data_ptr();
  if (count > 0 && !own.needsDetach() && own.freeSpaceAtEnd() > count) {
    std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), count, own.data() + own.size);
    own.size += count;
    own.data()[own.size] = u'\0';
    return;
  }
  // QString appends in place when its buffer has one owner and grows geometrically.
  target.append(text);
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
    // Arrays nest without limit, so their elements are compared from an explicit work list
    // rather than by recursion.
    struct TPair {
      const TVarArrayData* A;
      const TVarArrayData* B;
      std::size_t Next;
    };
    std::vector<TPair> work;
    work.push_back({a.FArray, b.FArray, 0});
    while (!work.empty()) {
      TPair& top = work.back();
      if (top.Next == 0 && (top.A == top.B || !SameShape(*top.A, *top.B))) {
        if (top.A != top.B) return false;
        work.pop_back();
        continue;
      }
      if (top.Next == top.A->Count()) {
        work.pop_back();
        continue;
      }
      // Elements kept as cells are rebuilt in a scratch Variant; those are never arrays, so
      // nothing pushed below points into a scratch Variant.
      Variant scratchX, scratchY;
      const Variant& x = top.A->ElementAt(top.Next, scratchX);
      const Variant& y = top.B->ElementAt(top.Next, scratchY);
      ++top.Next;
      if (x.IsArray() && y.FType == x.FType)
        work.push_back({x.FArray, y.FArray, 0});
      else if (!(x == y))
        return false;
    }
    return true;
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
