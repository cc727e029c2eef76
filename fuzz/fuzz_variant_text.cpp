#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantOps.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Runs a conversion that may refuse the text; only the value system's own errors are allowed.
template <class F>
void Refusable(F&& conversion) {
  try {
    conversion();
  } catch (const zt::Exception&) {
  }
}

}  // namespace

// Script texts reach numbers through the strict casts and the lenient readers: any text must
// convert or be refused with an error, never crash; the lenient readers never raise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const zt::Variant value(text);
  (void)zt::StrToFloatLenient(text);
  (void)zt::VariantToIntegerLenient(value);
  (void)zt::VariantToFloat(value);
  (void)zt::VariantToUInt64(value);
  (void)zt::VariantToChar(value);
  (void)zt::DescribeVariant(value);
  Refusable([&] { (void)value.AsInt64(); });
  Refusable([&] { (void)value.AsInteger(); });
  Refusable([&] { (void)value.AsCurrency(); });
  Refusable([&] { (void)value.AsDate(); });
  Refusable([&] { (void)value.AsBoolean(); });
  Refusable([&] { (void)zt::VarCompare(value, zt::Variant(1)); });
  Refusable([&] { (void)zt::VarMul(value, zt::Variant(3)); });
  Refusable([&] { (void)zt::VarNot(value); });
  const zt::Variant currency = zt::Variant::FromCurrency(zt::Currency{123456789});
  const zt::Variant wide = zt::Variant::FromUInt64(~0ULL);
  for (const zt::Variant& other : {currency, wide, value}) {
    Refusable([&] { (void)zt::VarCompare(value, other); });
    Refusable([&] { (void)zt::VarMul(value, other); });
    Refusable([&] { (void)zt::VarSub(other, value); });
    Refusable([&] { (void)zt::VarIntDiv(other, value); });
    Refusable([&] { (void)zt::VarMod(value, other); });
    Refusable([&] { (void)zt::VarAnd(value, other); });
    Refusable([&] { (void)zt::VarShl(other, value); });
  }
  Refusable([&] { (void)zt::VarNeg(value); });
  // A number's text form must read back (to 15 significant digits).
  double number = 0;
  bool isNumber = false;
  Refusable([&] {
    number = value.AsDouble();
    isNumber = std::isfinite(number);
  });
  if (isNumber) {
    const double again = zt::Variant(zt::Variant(number).ToString()).AsDouble();
    if (std::fabs(again - number) > std::fabs(number) * 1e-14) __builtin_trap();
  }
  return 0;
}
