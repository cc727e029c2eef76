#include "runtime/FormEventState.h"

namespace zt {

ZT_DEFINE_CLASS(TZtFormEventState, TComponent)

namespace {

// Only the letters a to z change, so keys compare the way the platform's names do.
QString KeyOf(const QString& AKey) {
  QString key = AKey;
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return key;
}

}  // namespace

TZtFormEventState::TZtFormEventState(TComponent* AOwner) : TComponent(AOwner) {
  FValues.insert(QStringLiteral("ZTCANCLOSE"), Variant(true));
  FValues.insert(QStringLiteral("ZTVKVISIBLE"), Variant(false));
  for (const char* key :
       {"ZTVKBOUNDSLEFT", "ZTVKBOUNDSRIGHT", "ZTVKBOUNDSWIDTH", "ZTVKBOUNDSHEIGHT"})
    FValues.insert(QString::fromLatin1(key), Variant(0));
}

Variant TZtFormEventState::Value(const QString& AKey) const {
  return FValues.value(KeyOf(AKey), Variant::Null());
}

void TZtFormEventState::SetValue(const QString& AKey, const Variant& AValue) {
  FValues.insert(KeyOf(AKey), AValue);
}

}  // namespace zt
