#pragma once

#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QString>
#include <cstdint>

namespace zt {

// The event values of one form: what the latest event slot wrote before it ran the script's
// routine (sender, row, key character) and named values that scripts read back through the
// form's event properties. Owned by the form under the name "__ZtEventState". Values persist
// between events: a key the latest event did not write keeps its older value.
class TZtFormEventState : public TComponent {
  ZT_CLASS(TZtFormEventState, TComponent)
 public:
  explicit TZtFormEventState(TComponent* AOwner);

  static inline const QString kComponentName = QStringLiteral("__ZtEventState");

  // Keys ignore letter case (they are stored upper-cased). A key never written reads Null.
  Variant Value(const QString& AKey) const;
  void SetValue(const QString& AKey, const Variant& AValue);

  TObject* ZtSender() const { return FZtSender; }
  void SetZtSender(TObject* ASender) { FZtSender = ASender; }
  std::int32_t ZtSenderRow() const { return FZtSenderRow; }
  void SetZtSenderRow(std::int32_t ARow) { FZtSenderRow = ARow; }
  char16_t ZtSenderKeyChar() const { return FZtSenderKeyChar; }
  void SetZtSenderKeyChar(char16_t AChar) { FZtSenderKeyChar = AChar; }

 private:
  QHash<QString, Variant> FValues;
  TObject* FZtSender = nullptr;
  std::int32_t FZtSenderRow = -1;
  char16_t FZtSenderKeyChar = 0;
};

}  // namespace zt
