#include "services/LegacyColors.h"

#include "platform/rtl/RttiBuilder.h"

#include <QColor>

namespace zt {

ZT_DEFINE_CLASS(TztAlphaColor, TPersistent)

namespace {

// The web colour of a field's name without its "cl"; clAlpha is opaque black, every other name
// (the legacy desktop colours, clNull) 0.
TAlphaColor NamedColor(const char* AFieldName) {
  const QString name = QString::fromLatin1(AFieldName + 2);
  // Only plain letters can be a colour keyword; QColor would also read "#..." forms.
  if (QColor::isValidColor(name.toLower())) return FromQColor(QColor(name.toLower())) | 0xFF000000u;
  if (name.compare(QLatin1String("Alpha"), Qt::CaseInsensitive) == 0) return 0xFF000000u;
  return 0;
}

}  // namespace

TztAlphaColor::TztAlphaColor() {
#define ZT_FILL_COLOR_FIELD(name) name = NamedColor(#name);
  ZT_LEGACY_COLOR_FIELDS(ZT_FILL_COLOR_FIELD)
#undef ZT_FILL_COLOR_FIELD
}

TAlphaColor TztAlphaColor::ztHexToColor(const QString& AHexValue) {
  QString text = AHexValue.trimmed();
  text.remove(QLatin1Char('#'));
  text.remove(QLatin1Char('$'));
  const auto channel = [&text](int AFrom) -> std::uint32_t {
    bool ok = false;
    const uint value = text.mid(AFrom, 2).toUInt(&ok, 16);
    return ok ? value : 0;
  };
  return 0xFF000000u | channel(0) << 16 | channel(2) << 8 | channel(4);
}

ZT_RTTI_CLASS(TztAlphaColor) {
  using C = TztAlphaColor;
  b.Constructor<>("Create");
  b.Method("ztHexToColor", &C::ztHexToColor, {"AHexValue"});
#define ZT_RTTI_COLOR_FIELD(name) b.Field(#name, &C::name);
  ZT_LEGACY_COLOR_FIELDS(ZT_RTTI_COLOR_FIELD)
#undef ZT_RTTI_COLOR_FIELD
}

}  // namespace zt
