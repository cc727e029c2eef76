#include "platform/ui/AlignLayout.h"

#include <array>

namespace zt {

namespace {

struct TAlignElement {
  const char16_t* Name;
  std::int32_t ScriptValue;
};

// The script constants of alignment (alNone, alTop, alLeft ... alFitRight) are not the
// enumeration's ordinals: they skip numbers (alLeft is 5, alClient 21). Scripts write them to
// Align and compare Align with them, so every script integer of this type is translated through
// this table; `x.Align := alClient` is then TAlignLayout::Client and reads back as 21.
constexpr std::array<TAlignElement, kAlignLayoutCount> kAlignElements{{
    {u"None", 0},        {u"Top", 1},         {u"Left", 5},        {u"Right", 9},
    {u"Bottom", 13},     {u"MostTop", 17},    {u"MostBottom", 18}, {u"MostLeft", 19},
    {u"MostRight", 20},  {u"Client", 21},     {u"Contents", 22},   {u"Center", 23},
    {u"VertCenter", 24}, {u"HorzCenter", 25}, {u"Horizontal", 26}, {u"Vertical", 27},
    {u"Scale", 28},      {u"Fit", 29},        {u"FitLeft", 30},    {u"FitRight", 31},
}};

const TRttiEnumerationType* MakeAlignLayoutType() {
  QStringList names;
  std::vector<std::int32_t> scriptValues;
  for (const TAlignElement& element : kAlignElements) {
    names << QString::fromUtf16(element.Name);
    scriptValues.push_back(element.ScriptValue);
  }
  return detail::MakeEnumerationType(QStringLiteral("TAlignLayout"), names,
                                     std::move(scriptValues));
}

}  // namespace

const TRttiEnumerationType* ZtRttiType(TAlignLayout*) {
  static const TRttiEnumerationType* type = MakeAlignLayoutType();
  return type;
}

}  // namespace zt
