/*
 * Supplies exceptions whose text is prefixed with the kind of failure, and inline conversions from
 * Variant to native types. The conversions look through references with Deref first, and the
 * numeric ones turn Null into zero. An object travels in a Variant as its address in an Int64 and
 * is looked up among the live objects on the way back.
 */
#pragma once
// Temporary stand-ins for the engine's value conversions and exception classes until they land.

#include "platform/rtl/Exception.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"

#include <cmath>
#include <cstdint>

namespace zt {

class TvxScript;

ZT_EXCEPTION(EvxCompileError, Exception)
ZT_EXCEPTION(EvxRuntimeError, Exception)
ZT_EXCEPTION(EvxDefinitionError, Exception)
ZT_EXCEPTION(EvxInternalError, Exception)
ZT_EXCEPTION(EvxScripterFatal, Exception)

class EvxScripterRuntime : public Exception {
  ZT_CLASS(EvxScripterRuntime, Exception)
 public:
  EvxScripterRuntime(TvxScript* script, int row, int col, const QString& message)
      : Exception(QStringLiteral("RUNTIME ERROR\r\n%1\r\nPosition: %2, %3").arg(message).arg(row).arg(col)),
        FScript(script), FRow(row), FCol(col), FOriginalMessage(message) {}
  std::unique_ptr<Exception> Clone() const override { return std::make_unique<EvxScripterRuntime>(*this); }
  // Throws with the full type, so a clone held through an Exception pointer still reaches its
  // handler with script and position.
  [[noreturn]] void Raise() const override { throw *this; }
  TvxScript* Script() const { return FScript; }
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  const QString& OriginalMessage() const { return FOriginalMessage; }

 private:
  TvxScript* FScript;
  int FRow, FCol;
  // The bare message, without the heading and position that the base class text wraps around it.
  QString FOriginalMessage;
};

[[noreturn]] inline void RaiseDefinitionError(const QString& t) { throw EvxDefinitionError(QStringLiteral("Definition ERROR\r\n") + t); }
[[noreturn]] inline void RaiseInternalError(const QString& t) { throw EvxInternalError(QStringLiteral("INTERNAL ERROR\r\n") + t); }
[[noreturn]] inline void RaiseScripterFatal(const QString& t) { throw EvxScripterFatal(t); }

inline Variant ObjectToVariant(const TObject* o) { return Variant::FromInt64(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(o))); }
inline TObject* VariantToObject(const Variant& v) {
  const Variant& d = v.Deref();
  if (d.IsNull() || d.IsEmpty()) return nullptr;
  // The address may come back as a double, which holds integers exactly up to 2^53, so it is
  // rounded to the nearest integer before the lookup.
  std::int64_t a = d.IsDouble() ? std::llrint(d.AsDoubleUnchecked()) : d.AsInt64();
  if (a == 0) return nullptr;
  TObject* o = FindLiveObject(static_cast<std::uintptr_t>(a));
  if (!o) throw EInvalidObjectReference(QStringLiteral("Invalid object reference"));
  return o;
}
inline QString VariantToString(const Variant& v) { return VarToStr(v.Deref()); }
inline std::int32_t VariantToIntegerLenient(const Variant& v) {
  const Variant& d = v.Deref();
  if (d.IsNull()) return 0;
  if (d.IsString()) return static_cast<std::int32_t>(std::llrint(d.ToString().toDouble()));
  if (d.IsDouble()) return static_cast<std::int32_t>(std::llrint(d.AsDoubleUnchecked()));
  if (d.IsBoolean()) return d.AsBooleanUnchecked() ? 1 : 0;
  return static_cast<std::int32_t>(d.AsInt64());
}
inline std::uint64_t VariantToUInt64(const Variant& v) { return v.Deref().IsNull() ? 0 : v.Deref().AsUInt64(); }
inline double VariantToFloat(const Variant& v) { return v.Deref().IsNull() ? 0 : v.Deref().AsDouble(); }
// Text gives its first UTF-16 unit, or 0 when empty; other values are taken as a character code,
// so 65 gives 'A'.
inline char16_t VariantToWideChar(const Variant& v) {
  const Variant& d = v.Deref();
  if (d.IsString()) { QString s = d.ToString(); return s.isEmpty() ? 0 : s[0].unicode(); }
  return static_cast<char16_t>(VariantToIntegerLenient(d));
}
inline char16_t VariantToChar(const Variant& v) { return VariantToWideChar(v); }
inline QString DescribeVariant(const Variant& v) {
  try { return VarToStr(v.Deref()); } catch (...) { return QStringLiteral("(unknown)"); }
}

}  // namespace zt
