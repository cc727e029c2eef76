#pragma once

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/VariantInterface.h"

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace zt {

// Kind codes of a Variant: the Automation codes plus the two string kinds, the array and
// reference flags.
using TVarType = std::uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varUString = 0x0102;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

class TVarArrayData;
namespace detail {
struct VariantAccess;
}

// The script value. 32 bytes: a kind code and a payload held in place. Scalars copy without
// touching the heap; strings share their buffer (QString's implicit sharing); arrays share a
// descriptor until one side writes; Dispatch/Unknown hold a counted interface.
//
// Payloads: the integer kinds up to 64 bits are kept sign- or zero-extended in one int64 slot
// (UInt64 keeps its bit pattern there), so the virtual machine reads any of them with one load.
// Boolean keeps 0 or 1 in that slot, Currency its scaled value, Error its code. Single and
// Double/Date have their own float slots. OleStr and UString hold a QString; the 8-bit String
// kind holds a QByteArray of UTF-8 bytes (it only appears where a host hands one over).
// A reference (varByRef | varVariant) holds the address of an address-stable Variant and never
// points at another reference when built through `Reference`.
class Variant {
 public:
  Variant() noexcept : FType(varEmpty), FOwns(false) { FInt = 0; }
  Variant(const Variant& other) : FType(other.FType), FOwns(other.FOwns), FTagged(other.FTagged) {
    if (FOwns) {
      CopyOwned(other);
    } else {
      // The address and the serial number travel together; a plain value just copies bytes it
      // never reads.
      std::memcpy(&FObjectRef, &other.FObjectRef, sizeof FObjectRef);
    }
  }
  Variant(Variant&& other) noexcept
      : FType(other.FType), FOwns(other.FOwns), FTagged(other.FTagged) {
    // QString, QByteArray and the counted pointers are relocatable: moving is a byte copy.
    std::memcpy(FStore, other.FStore, sizeof FStore);
    other.FType = varEmpty;
    other.FOwns = false;
  }
  Variant& operator=(const Variant& other) {
    if (!FOwns && !other.FOwns) {
      FType = other.FType;
      FTagged = other.FTagged;
      std::memcpy(&FObjectRef, &other.FObjectRef, sizeof FObjectRef);
    } else if (!FOwns) {
      // Nothing here to release (and `other` is not this Variant): the copy is made in place,
      // as a text read from an array element into a stack slot is, rather than in a temporary
      // swapped in.
      FType = other.FType;
      FOwns = true;
      FTagged = other.FTagged;
      if (other.IsWideString())
        new (FStore) QString(other.AsWideStringUnchecked());
      else
        CopyOwned(other);
    } else if (IsWideString() && other.IsWideString()) {
      // A text over a text: QString's own assignment shares the other's buffer and drops ours,
      // with no temporary Variant to build, swap and destroy (a text field or element rewritten
      // in a loop).
      FType = other.FType;
      WideStringRef() = other.AsWideStringUnchecked();
    } else if (IsArray() && other.IsArray()) {
      // An array over an array (a row moved within a table, "rows[j + 1] := rows[j]"): the
      // descriptors' counts change in place, with no temporary to build, swap and destroy.
      ShareArrayOver(other);
    } else if (this != &other) {
      Variant copy(other);
      Swap(copy);
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (!other.FOwns) {
      // A scalar payload fits the int64 slot: moving it is two stores, and it never needs
      // the whole store copied (which stalls on a value written just before).
      const TVarType type = other.FType;
      const std::int64_t payload = other.FInt;
      const bool tagged = other.FTagged;
      const std::uint64_t serial = tagged ? other.FObjectRef.Serial : 0;
      other.FType = varEmpty;
      if (FOwns) ReleaseOwned();
      FType = type;
      FOwns = false;
      FTagged = tagged;
      FInt = payload;
      if (tagged) FObjectRef.Serial = serial;
    } else if (this != &other) {
      // Take the payload out of `other` before releasing ours: `other` may live inside it
      // (an element of the array this Variant holds).
      unsigned char store[sizeof FStore];
      std::memcpy(store, other.FStore, sizeof store);
      const TVarType type = other.FType;
      const bool owns = other.FOwns;
      other.FType = varEmpty;
      other.FOwns = false;
      if (FOwns) ReleaseOwned();
      FType = type;
      FOwns = owns;
      FTagged = false;
      std::memcpy(FStore, store, sizeof store);
    }
    return *this;
  }
  ~Variant() {
    if (FOwns) ReleaseOwned();
  }
  void Swap(Variant& other) noexcept {
    Variant* a = this;
    unsigned char store[sizeof FStore];
    std::memcpy(store, a->FStore, sizeof store);
    std::memcpy(a->FStore, other.FStore, sizeof store);
    std::memcpy(other.FStore, store, sizeof store);
    std::swap(FType, other.FType);
    std::swap(FOwns, other.FOwns);
    std::swap(FTagged, other.FTagged);
  }

  // Convenience constructors for the common host types.
  Variant(bool value) noexcept : FType(varBoolean), FOwns(false) { FInt = value ? 1 : 0; }
  Variant(int value) noexcept : FType(varInteger), FOwns(false) { FInt = value; }
  Variant(long value) noexcept : FType(varInt64), FOwns(false) { FInt = value; }
  Variant(long long value) noexcept : FType(varInt64), FOwns(false) { FInt = value; }
  Variant(unsigned value) noexcept : FType(varLongWord), FOwns(false) { FInt = value; }
  Variant(unsigned long value) noexcept : FType(varUInt64), FOwns(false) {
    FInt = static_cast<std::int64_t>(value);
  }
  Variant(unsigned long long value) noexcept : FType(varUInt64), FOwns(false) {
    FInt = static_cast<std::int64_t>(value);
  }
  Variant(double value) noexcept : FType(varDouble), FOwns(false) { FDouble = value; }
  Variant(float value) noexcept : FType(varSingle), FOwns(false) {
    FInt = 0;
    FSingle = value;
  }
  Variant(Currency value) noexcept : FType(varCurrency), FOwns(false) { FInt = value.Scaled; }
  Variant(const QString& value) : FType(varUString), FOwns(true) { new (FStore) QString(value); }
  Variant(QString&& value) noexcept : FType(varUString), FOwns(true) {
    new (FStore) QString(std::move(value));
  }
  Variant(const char16_t* value) : Variant(QString::fromUtf16(value)) {}
  Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}

  // Named factories for every kind.
  static Variant Null() noexcept { return Variant(varNull, 0); }
  static Variant FromSmallint(std::int16_t v) noexcept { return Variant(varSmallint, v); }
  static Variant FromInteger(std::int32_t v) noexcept { return Variant(varInteger, v); }
  static Variant FromShortInt(std::int8_t v) noexcept { return Variant(varShortInt, v); }
  static Variant FromByte(std::uint8_t v) noexcept { return Variant(varByte, v); }
  static Variant FromWord(std::uint16_t v) noexcept { return Variant(varWord, v); }
  static Variant FromLongWord(std::uint32_t v) noexcept { return Variant(varLongWord, v); }
  static Variant FromInt64(std::int64_t v) noexcept { return Variant(varInt64, v); }
  // An object reference as scripts carry it: the object's address as an Int64, which reads and
  // converts like any integer, plus the object's serial number, which travels with every copy
  // of the Variant (and is lost by arithmetic and conversions) so that a reference to a freed
  // object is told from a new object that got the same address.
  static Variant FromObjectReference(std::int64_t address, std::uint64_t serial) noexcept {
    Variant result(varInt64, address);
    result.FTagged = serial != 0;
    result.FObjectRef.Serial = serial;
    return result;
  }
  static Variant FromUInt64(std::uint64_t v) noexcept {
    return Variant(varUInt64, static_cast<std::int64_t>(v));
  }
  static Variant FromError(std::int32_t code) noexcept { return Variant(varError, code); }
  static Variant FromBoolean(bool v) noexcept { return Variant(v); }
  static Variant FromSingle(float v) noexcept { return Variant(v); }
  static Variant FromDouble(double v) noexcept { return Variant(v); }
  static Variant FromCurrency(Currency v) noexcept { return Variant(v); }
  // A date: days since 30 December 1899, the fraction being the time of day.
  static Variant FromDate(double v) noexcept {
    Variant result(v);
    result.FType = varDate;
    return result;
  }
  static Variant FromUString(QString v) noexcept { return Variant(std::move(v)); }
  static Variant FromOleStr(QString v) noexcept {
    Variant result(std::move(v));
    result.FType = varOleStr;
    return result;
  }
  // The 8-bit String kind; the bytes are UTF-8.
  static Variant FromAnsiString(QByteArray v) noexcept;
  static Variant FromDispatch(TIntfPtr<IVariantInterface> intf) noexcept;
  static Variant FromUnknown(TIntfPtr<IVariantInterface> intf) noexcept;
  // A reference (varByRef | varVariant) to `target`, which must outlive it. When `target` is
  // itself a reference its chain is followed first, so the result points at the final value.
  // Raises EVariantInvalidArgError for a nil target.
  static Variant Reference(Variant* target);

  // Kind queries.
  TVarType VType() const noexcept { return FType; }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsRef() const noexcept { return FType == (varByRef | varVariant); }
  bool IsArray() const noexcept { return (FType & varArray) != 0; }
  bool IsBoolean() const noexcept { return FType == varBoolean; }
  bool IsInt64() const noexcept { return FType == varInt64; }
  bool IsInteger() const noexcept { return FType == varInteger; }
  bool IsDouble() const noexcept { return FType == varDouble; }
  // OleStr, String or UString (not following a reference).
  bool IsString() const noexcept {
    return FType == varUString || FType == varOleStr || FType == varString;
  }
  // A QString payload (OleStr or UString).
  bool IsWideString() const noexcept { return FType == varUString || FType == varOleStr; }
  // Any integer kind whose value sits in the int64 slot as a signed value: Smallint, Integer,
  // ShortInt, Byte, Word, LongWord, Int64 (not UInt64, not Boolean, not Error).
  bool HasSignedIntPayload() const noexcept {
    return FType == varInteger || FType == varInt64 || FType == varSmallint ||
           (FType >= varShortInt && FType <= varLongWord);
  }
  bool IsInterface() const noexcept { return FType == varDispatch || FType == varUnknown; }

  // Unchecked payload reads for the virtual machine's hot paths: the caller has checked the kind.
  std::int64_t AsInt64Unchecked() const noexcept { return FInt; }
  std::uint64_t AsUInt64Unchecked() const noexcept { return static_cast<std::uint64_t>(FInt); }
  double AsDoubleUnchecked() const noexcept { return FDouble; }
  float AsSingleUnchecked() const noexcept { return FSingle; }
  bool AsBooleanUnchecked() const noexcept { return FInt != 0; }
  Currency AsCurrencyUnchecked() const noexcept { return Currency{FInt}; }
  const QString& AsWideStringUnchecked() const noexcept {
    return *std::launder(reinterpret_cast<const QString*>(FStore));
  }
  // Moves the text out of an OleStr/UString (the caller has checked the kind), which becomes
  // Empty: the text keeps its one owner when it had one, so it can be changed in place.
  QString TakeWideStringUnchecked() noexcept {
    QString text = std::move(WideStringRef());
    WideStringRef().~QString();
    FType = varEmpty;
    FOwns = false;
    FInt = 0;
    return text;
  }
  const QByteArray& AsAnsiStringUnchecked() const noexcept {
    return *std::launder(reinterpret_cast<const QByteArray*>(FStore));
  }
  IVariantInterface* AsInterfaceUnchecked() const noexcept { return FIntf; }
  // The object serial number of a reference made by FromObjectReference; 0 for any other value.
  std::uint64_t ObjectSerial() const noexcept {
    return FTagged && FType == varInt64 ? FObjectRef.Serial : 0;
  }
  // Whether this is the reference FromObjectReference(address, serial) made, for a serial that is
  // not 0. The kind, the ownership flag and the tag lie in one word and are tested as one: the
  // machine asks this of a host call's instance on every call to a member.
  bool IsObjectReference(std::int64_t address, std::uint64_t serial) const noexcept {
    static_assert(offsetof(Variant, FOwns) == sizeof(TVarType) &&
                  offsetof(Variant, FTagged) == sizeof(TVarType) + 1);
    std::uint32_t head;
    std::memcpy(&head, &FType, sizeof head);
    return head == kTaggedInt64Head && FObjectRef.Address == address && FObjectRef.Serial == serial;
  }
  Variant* RefTargetUnchecked() const noexcept { return FRef; }

  // The value this Variant stands for: the final target of a reference, else itself. A chain
  // that loops (a reference assigned into its own target) raises EVariantInvalidOpError instead
  // of hanging.
  const Variant& Deref() const { return FType == (varByRef | varVariant) ? DerefChain() : *this; }
  Variant& Deref() {
    return FType == (varByRef | varVariant) ? const_cast<Variant&>(DerefChain()) : *this;
  }

  // Strict casts (following references). A value that cannot be converted raises
  // EVariantTypeCastError "Could not convert variant of type (%s) into type (%s)"; one outside
  // the target's range raises EVariantOverflowError. Null raises; Empty gives 0, "" or false.
  // Floats convert to integers by rounding in the current rounding mode (halves to even by
  // default). Texts convert to numbers only when the whole text (blanks around it aside) is a
  // number, with the current decimal separator or a point.
  std::int16_t AsSmallint() const;
  std::int32_t AsInteger() const;
  std::int8_t AsShortInt() const;
  std::uint8_t AsByte() const;
  std::uint16_t AsWord() const;
  std::uint32_t AsLongWord() const;
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  float AsSingle() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  double AsDate() const;
  // True for non-zero numbers and for the texts "True" (any letter case) or a non-zero number.
  bool AsBoolean() const;
  std::int32_t AsError() const;
  // Text form under the current format settings: integers in decimal, floats through
  // FloatToStr, currency through CurrToStr, dates through VarDateToStr, booleans "True" or
  // "False", interfaces through their text value. Null, arrays and interfaces without text fail.
  QString ToString() const;
  QByteArray AsAnsiString() const;
  // Dispatch or Unknown (Empty gives nil).
  TIntfPtr<IVariantInterface> AsInterface() const;
  // The value converted to the kind `type` (a simple kind code or varVariant, which copies the
  // dereferenced value). Raises as the casts above.
  Variant AsType(TVarType type) const;

  // Appends to the text of an OleStr/UString in place: no copy when this Variant is the only
  // owner of its buffer, so that repeated appends stay linear. Empty becomes UString first.
  // Raises EVariantInvalidOpError for any other kind.
  void AppendString(const QString& text);

  // Overwrite with a scalar in place, for the virtual machine's hot paths.
  void SetInteger(std::int32_t value) noexcept { SetScalar(varInteger, value); }
  void SetInt64(std::int64_t value) noexcept { SetScalar(varInt64, value); }
  void SetUInt64(std::uint64_t value) noexcept {
    SetScalar(varUInt64, static_cast<std::int64_t>(value));
  }
  void SetBoolean(bool value) noexcept { SetScalar(varBoolean, value ? 1 : 0); }
  void SetNull() noexcept { SetScalar(varNull, 0); }
  void SetDouble(double value) noexcept {
    if (FOwns) ReleaseOwned();
    FType = varDouble;
    FOwns = false;
    FTagged = false;
    FDouble = value;
  }
  // Overwrites a value the caller knows owns no payload (it has seen a scalar kind) with a
  // scalar of kind `type` (the Int64 slot holds a Double's bits): a counter stepped in a loop
  // then pays no test for a release that cannot happen.
  void ReplaceScalar(TVarType type, std::int64_t payload) noexcept {
    FType = type;
    FOwns = false;
    FTagged = false;
    FInt = payload;
  }

  // Overwrites this Variant with a reference to `target` in place, as Reference(target) assigned
  // would, without the temporary: the machine pushes a variable by reference in every
  // "v := v + e", and a temporary moved into the slot cost more than the rest of that push.
  void SetReference(Variant* target) {
    if (!target) RaiseNilReferenceTarget();
    Variant* const final = &target->Deref();
    if (FOwns) ReleaseOwned();
    FType = varByRef | varVariant;
    FOwns = false;
    FTagged = false;
    FRef = final;
  }

  // Makes this Variant Empty.
  void Clear() noexcept {
    if (FOwns) ReleaseOwned();
    FType = varEmpty;
    FOwns = false;
    FTagged = false;
    FInt = 0;
  }

  // Same kind and same value (arrays element by element, interfaces by identity). This is the
  // identity test of the value system, not the script's comparison (see VarCompare).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  friend struct detail::VariantAccess;

  Variant(TVarType type, std::int64_t value) noexcept : FType(type), FOwns(false) { FInt = value; }
  static constexpr bool KindOwnsPayload(TVarType type) noexcept {
    return type == varUString || type == varOleStr || type == varString || type == varDispatch ||
           type == varUnknown || (type & varArray) != 0;
  }
  void SetScalar(TVarType type, std::int64_t payload) noexcept {
    if (FOwns) ReleaseOwned();
    FType = type;
    FOwns = false;
    FTagged = false;
    FInt = payload;
  }
  [[noreturn]] static void RaiseNilReferenceTarget();
  void CopyOwned(const Variant& other);
  void ReleaseOwned() noexcept;
  // This Variant and `other` both hold arrays: this one takes a share of other's.
  void ShareArrayOver(const Variant& other) noexcept;
  const Variant& DerefChain() const;
  QString& WideStringRef() noexcept { return *std::launder(reinterpret_cast<QString*>(FStore)); }

  static constexpr std::size_t kStoreSize = sizeof(QString) > sizeof(QByteArray)
                                                ? sizeof(QString)
                                                : sizeof(QByteArray);

  // An object reference: the address (the Int64 payload) and the object's serial number.
  struct TObjectRefPayload {
    std::int64_t Address;
    std::uint64_t Serial;
  };

  TVarType FType;
  bool FOwns;            // the payload needs copying and releasing (strings, interfaces, arrays)
  bool FTagged = false;  // an Int64 that carries an object serial number (FObjectRef.Serial)
  // FType, FOwns and FTagged of an object reference, read as one little-endian word.
  static constexpr std::uint32_t kTaggedInt64Head = varInt64 | 1u << 24;
  union {
    std::int64_t FInt;
    TObjectRefPayload FObjectRef;
    double FDouble;
    float FSingle;
    Variant* FRef;
    IVariantInterface* FIntf;
    TVarArrayData* FArray;
    alignas(8) unsigned char FStore[kStoreSize];
  };
};

static_assert(sizeof(Variant) <= 32, "Variant is the machine's hot value: keep it small");
static_assert(std::endian::native == std::endian::little,
              "IsObjectReference reads the kind, ownership and tag as one little-endian word");

inline void swap(Variant& a, Variant& b) noexcept {
  a.Swap(b);
}

// Name of a kind code as the error texts show it ("Integer", "UnicodeString", "Array Variant").
QString VarTypeAsText(TVarType type);

// Null and Empty tests that look through references.
bool VarIsNull(const Variant& value);
bool VarIsEmpty(const Variant& value);
// Text form that gives "" for Null (and for Empty), else ToString.
QString VarToStr(const Variant& value);

// Raisers of the value system's standard errors (the texts are the classic ones).
[[noreturn]] void RaiseVarCastError(TVarType from, TVarType to);
[[noreturn]] void RaiseVarOverflowError(TVarType from, TVarType to);
[[noreturn]] void RaiseVarInvalidOp();

}  // namespace zt
