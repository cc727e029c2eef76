/*
 * Gives scripts an object with one colour field for each name in a list, and a converter from
 * hexadecimal text. The list is a macro that takes another macro and applies it to every name. It
 * is expanded three times: to declare the fields here, to fill them in the constructor and to
 * register them for scripts. A name added to the list therefore reaches all three places without
 * further edits, and its spelling alone decides its value. The list macro stays defined after this
 * header because the source file expands it again.
 */
#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/AlphaColor.h"

#include <QString>

namespace zt {

// The colour fields of ztAlphaColor, in declaration order.
#define ZT_LEGACY_COLOR_FIELDS(X) \
  X(clAlpha)                      \
  X(clAliceblue)                  \
  X(clAntiquewhite)               \
  X(clAqua)                       \
  X(clAquamarine)                 \
  X(clAzure)                      \
  X(clBeige)                      \
  X(clBisque)                     \
  X(clBlack)                      \
  X(clBlanchedalmond)             \
  X(clBlue)                       \
  X(clBlueviolet)                 \
  X(clBrown)                      \
  X(clBurlywood)                  \
  X(clCadetblue)                  \
  X(clChartreuse)                 \
  X(clChocolate)                  \
  X(clCoral)                      \
  X(clCornflowerblue)             \
  X(clCornsilk)                   \
  X(clCrimson)                    \
  X(clCyan)                       \
  X(clDarkblue)                   \
  X(clDarkcyan)                   \
  X(clDarkgoldenrod)              \
  X(clDarkgray)                   \
  X(clDarkgreen)                  \
  X(clDarkgrey)                   \
  X(clDarkkhaki)                  \
  X(clDarkmagenta)                \
  X(clDarkolivegreen)             \
  X(clDarkorange)                 \
  X(clDarkorchid)                 \
  X(clDarkred)                    \
  X(clDarksalmon)                 \
  X(clDarkseagreen)               \
  X(clDarkslateblue)              \
  X(clDarkslategray)              \
  X(clDarkslategrey)              \
  X(clDarkturquoise)              \
  X(clDarkviolet)                 \
  X(clDeeppink)                   \
  X(clDeepskyblue)                \
  X(clDimgray)                    \
  X(clDimgrey)                    \
  X(clDodgerblue)                 \
  X(clFirebrick)                  \
  X(clFloralwhite)                \
  X(clForestgreen)                \
  X(clFuchsia)                    \
  X(clGainsboro)                  \
  X(clGhostwhite)                 \
  X(clGold)                       \
  X(clGoldenrod)                  \
  X(clGray)                       \
  X(clGreen)                      \
  X(clGreenyellow)                \
  X(clGrey)                       \
  X(clHoneydew)                   \
  X(clHotpink)                    \
  X(clIndianred)                  \
  X(clIndigo)                     \
  X(clIvory)                      \
  X(clKhaki)                      \
  X(clLavender)                   \
  X(clLavenderblush)              \
  X(clLawngreen)                  \
  X(clLemonchiffon)               \
  X(clLightblue)                  \
  X(clLightcoral)                 \
  X(clLightcyan)                  \
  X(clLightgoldenrodyellow)       \
  X(clLightgray)                  \
  X(clLightgreen)                 \
  X(clLightgrey)                  \
  X(clLightpink)                  \
  X(clLightsalmon)                \
  X(clLightseagreen)              \
  X(clLightskyblue)               \
  X(clLightslategray)             \
  X(clLightslategrey)             \
  X(clLightsteelblue)             \
  X(clLightyellow)                \
  X(clLtGray)                     \
  X(clMedGray)                    \
  X(clDkGray)                     \
  X(clMoneyGreen)                 \
  X(clLegacySkyBlue)              \
  X(clCream)                      \
  X(clLime)                       \
  X(clLimegreen)                  \
  X(clLinen)                      \
  X(clMagenta)                    \
  X(clMaroon)                     \
  X(clMediumaquamarine)           \
  X(clMediumblue)                 \
  X(clMediumorchid)               \
  X(clMediumpurple)               \
  X(clMediumseagreen)             \
  X(clMediumslateblue)            \
  X(clMediumspringgreen)          \
  X(clMediumturquoise)            \
  X(clMediumvioletred)            \
  X(clMidnightblue)               \
  X(clMintcream)                  \
  X(clMistyrose)                  \
  X(clMoccasin)                   \
  X(clNavajowhite)                \
  X(clNavy)                       \
  X(clOldlace)                    \
  X(clOlive)                      \
  X(clOlivedrab)                  \
  X(clOrange)                     \
  X(clOrangered)                  \
  X(clOrchid)                     \
  X(clPalegoldenrod)              \
  X(clPalegreen)                  \
  X(clPaleturquoise)              \
  X(clPalevioletred)              \
  X(clPapayawhip)                 \
  X(clPeachpuff)                  \
  X(clPeru)                       \
  X(clPink)                       \
  X(clPlum)                       \
  X(clPowderblue)                 \
  X(clPurple)                     \
  X(clRed)                        \
  X(clRosybrown)                  \
  X(clRoyalblue)                  \
  X(clSaddlebrown)                \
  X(clSalmon)                     \
  X(clSandybrown)                 \
  X(clSeagreen)                   \
  X(clSeashell)                   \
  X(clSienna)                     \
  X(clSilver)                     \
  X(clSkyblue)                    \
  X(clSlateblue)                  \
  X(clSlategray)                  \
  X(clSlategrey)                  \
  X(clSnow)                       \
  X(clSpringgreen)                \
  X(clSteelblue)                  \
  X(clTan)                        \
  X(clTeal)                       \
  X(clThistle)                    \
  X(clTomato)                     \
  X(clTurquoise)                  \
  X(clViolet)                     \
  X(clWheat)                      \
  X(clWhite)                      \
  X(clWhitesmoke)                 \
  X(clYellow)                     \
  X(clYellowgreen)                \
  X(clNull)

// One field per named colour, so that older scripts can write ztAlphaColor.clRed.
class TztAlphaColor : public TPersistent {
  // Each object holds its own set of colours, worked out when it is constructed, and shares
  // nothing with other objects. The hexadecimal converter reads none of the fields. It takes pairs
  // from the left, so short forms are not widened as on the web: "#1E90FF" gives 0xFF1E90FF, while
  // "#1E9" gives 1E for red, 9 for green and 0 for blue, that is 0xFF1E0900.
  ZT_CLASS(TztAlphaColor, TPersistent)
 public:
  // Fills every field from its name: the web colour of that name, fully opaque; clAlpha opaque
  // black; any other name 0.
  TztAlphaColor();

// Turns one name into one public member, for example "TAlphaColor clRed = 0;". The zero is only a
// starting value, since the constructor's body assigns every field in the list. The macro is
// removed right after its single use, so files that include this header do not see it.
#define ZT_DECLARE_COLOR_FIELD(name) TAlphaColor name = 0;
  // The constructor drops the first two characters of a name and looks up the rest in lower case,
  // so each entry needs a two-letter prefix and must be a unique C++ identifier. clDodgerblue is
  // looked up as "dodgerblue" and becomes 0xFF1E90FF. Pairs such as clAqua and clCyan hold equal
  // values. clLtGray, clMoneyGreen and clCream are not web colour names and stay 0, which is fully
  // transparent, while clLightgray has a real colour.
  ZT_LEGACY_COLOR_FIELDS(ZT_DECLARE_COLOR_FIELD)
#undef ZT_DECLARE_COLOR_FIELD

  // "#1E90FF" or "$1E90FF": red, green and blue from the first six hexadecimal digits (a missing
  // or bad pair is 0), always opaque.
  TAlphaColor ztHexToColor(const QString& AHexValue);
};

}  // namespace zt
