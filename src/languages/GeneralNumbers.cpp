#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralRandom.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/StringLimits.h"
#include "platform/rtl/VariantArray.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace zt::general {

namespace {

double FloatArg(TvxVirtualMachine* m, int index) {
  return m->GetInputArgAsFloat(index);
}

void ReturnFloat(TvxVirtualMachine* m, double value) {
  m->ReturnOutputArg(Variant::FromDouble(value));
}

// Format's argument list from one element of the script's array, by the element's own kind. A
// text is taken where it lies: the array outlives the call.
TFormatArg FormatArgOf(const Variant& element) {
  switch (element.VType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
      return TFormatArg(static_cast<int>(element.AsInt64Unchecked()));
    case varSingle:
      return TFormatArg(static_cast<double>(element.AsSingleUnchecked()));
    case varDouble:
    case varDate:
      return TFormatArg(element.AsDoubleUnchecked());
    case varCurrency:
      return TFormatArg(element.AsCurrencyUnchecked());
    case varOleStr:
    case varUString:
      return TFormatArg::View(element.AsWideStringUnchecked());
    case varString:
    case 0x48:  // a string argument of a dispatch call
      return TFormatArg(element.ToString());
    case varBoolean:
      return TFormatArg(element.AsBooleanUnchecked());
    case varInt64:
      return TFormatArg(static_cast<long long>(element.AsInt64Unchecked()));
    default:
      RaiseRuntimeError(QStringLiteral("Illegal argument to Format function"));
  }
}

// Format's list of values, on the stack for the few that a call gives: a list of its own on the
// heap for every call took a block and gave it back, a good part of a short Format's cost.
class TFormatArgList {
 public:
  explicit TFormatArgList(std::size_t count) {
    if (count > kInline) FHeap.reserve(count);
  }
  TFormatArgList(const TFormatArgList&) = delete;
  TFormatArgList& operator=(const TFormatArgList&) = delete;
  ~TFormatArgList() { std::destroy_n(Inline(), FInlineCount); }

  void Add(TFormatArg arg) {
    if (FHeap.capacity() != 0)
      FHeap.push_back(std::move(arg));
    else
      std::construct_at(Inline() + FInlineCount++, std::move(arg));
  }
  // The argument of `element` made where it stays, without a move of the variant in between.
  void AddOf(const Variant& element) {
    if (FHeap.capacity() != 0) {
      FHeap.push_back(FormatArgOf(element));
      return;
    }
    new (Inline() + FInlineCount) TFormatArg(FormatArgOf(element));
    ++FInlineCount;
  }
  std::span<const TFormatArg> Args() const {
    if (FHeap.capacity() != 0) return FHeap;
    return {std::launder(reinterpret_cast<const TFormatArg*>(FStorage)), FInlineCount};
  }

 private:
  static constexpr std::size_t kInline = 8;
  TFormatArg* Inline() { return std::launder(reinterpret_cast<TFormatArg*>(FStorage)); }
  alignas(TFormatArg) std::byte FStorage[kInline * sizeof(TFormatArg)];
  std::size_t FInlineCount = 0;
  std::vector<TFormatArg> FHeap;
};

}  // namespace

void IntToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::IntToStr(m->GetInputArgAsInt64(0)));
}

void IntToHex(TvxVirtualMachine* m) {
  const std::int32_t digits = m->GetInputArgAsInteger(1);
  // The padding is one allocation of Digits characters: refused before it is made.
  if (digits > kMaxFormatWidth) RaiseStringTooLong();
  m->ReturnOutputArg(IntToHexOfScriptInteger(m->GetInputArgAsInt64(0), digits));
}

void StrToInt(TvxVirtualMachine* m) {
  QString scratch;
  m->ReturnOutputArg(zt::StrToInt(m->GetInputArgText(0, scratch)));
}

void StrToIntDef(TvxVirtualMachine* m) {
  QString scratch;
  const QString& text = m->GetInputArgText(0, scratch);
  m->ReturnOutputArg(zt::StrToIntDef(text, m->GetInputArgAsInteger(1)));
}

void FloatToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::FloatToStr(FloatArg(m, 0)));
}

// The list and the pattern are read where they lie: a Format in a loop then counts neither up
// and down again for each call.
void Format(TvxVirtualMachine* m) {
  const Variant& array = m->GetInputArgRef(1).Deref();
  std::int32_t low = 0;
  std::int32_t high = -1;
  if (!array.IsArray() || !VarArrayOneDimension(array, low, high))
    RaiseRuntimeError(
        QStringLiteral("Format function expects second argument as a variant vector"));
  TFormatArgList list(static_cast<std::size_t>(std::int64_t{high} - low + 1));
  Variant element;
  for (std::int32_t i = low; i <= high; ++i) {
    // A text element is read where it lies; a number is rebuilt from its cell.
    if (const Variant* whole = VarArrayPeekWholeElement(array, i)) {
      list.AddOf(whole->Deref());
      continue;
    }
    if (!VarArrayReadElement(array, i, element)) element = VarArrayGet(array, {i});
    // The scratch Variant takes the next element: a text in it is copied rather than viewed.
    const Variant& value = element.Deref();
    if (value.IsWideString())
      list.Add(TFormatArg(value.AsWideStringUnchecked()));
    else
      list.AddOf(value);
  }
  const Variant& pattern = m->GetInputArgRef(0).Deref();
  QString scratch;
  if (!pattern.IsWideString()) scratch = m->GetInputArgAsString(0);
  m->ReturnOutputArg(
      zt::Format(pattern.IsWideString() ? pattern.AsWideStringUnchecked() : scratch, list.Args()));
}

void FormatFloat(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::FormatFloat(m->GetInputArgAsString(0), FloatArg(m, 1)));
}

void StrToFloat(TvxVirtualMachine* m) {
  ReturnFloat(m, zt::StrToFloat(m->GetInputArgAsString(0)));
}

void Round(TvxVirtualMachine* m) {
  m->ReturnOutputArg(Variant::FromInt64(zt::Round(FloatArg(m, 0))));
}

void Trunc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(Variant::FromInt64(zt::Trunc(FloatArg(m, 0))));
}

void Random(TvxVirtualMachine* m) {
  if (m->InputArgCount() < 1)
    ReturnFloat(m, RandomFloat());
  else
    m->ReturnOutputArg(RandomInteger(m->GetInputArgAsInteger(0)));
}

void Dec(TvxVirtualMachine* m) {
  const std::int64_t value = m->GetInputArgAsInteger(0);
  m->SetInputArg(0, Variant::FromInteger(static_cast<std::int32_t>(value - 1)));
}

void Inc(TvxVirtualMachine* m) {
  const std::int64_t value = m->GetInputArgAsInteger(0);
  m->SetInputArg(0, Variant::FromInteger(static_cast<std::int32_t>(value + 1)));
}

void Sin(TvxVirtualMachine* m) {
  ReturnFloat(m, std::sin(FloatArg(m, 0)));
}

void Cos(TvxVirtualMachine* m) {
  ReturnFloat(m, std::cos(FloatArg(m, 0)));
}

void Abs(TvxVirtualMachine* m) {
  ReturnFloat(m, std::fabs(FloatArg(m, 0)));
}

void ArcTan(TvxVirtualMachine* m) {
  ReturnFloat(m, std::atan(FloatArg(m, 0)));
}

void Exp(TvxVirtualMachine* m) {
  ReturnFloat(m, std::exp(FloatArg(m, 0)));
}

void Frac(TvxVirtualMachine* m) {
  ReturnFloat(m, zt::Frac(FloatArg(m, 0)));
}

void Int(TvxVirtualMachine* m) {
  ReturnFloat(m, zt::Int(FloatArg(m, 0)));
}

void Ln(TvxVirtualMachine* m) {
  ReturnFloat(m, std::log(FloatArg(m, 0)));
}

void Odd(TvxVirtualMachine* m) {
  m->ReturnOutputArg((m->GetInputArgAsInteger(0) & 1) != 0);
}

void Sqr(TvxVirtualMachine* m) {
  const double x = FloatArg(m, 0);
  ReturnFloat(m, x * x);
}

void Sqrt(TvxVirtualMachine* m) {
  ReturnFloat(m, std::sqrt(FloatArg(m, 0)));
}

}  // namespace zt::general
