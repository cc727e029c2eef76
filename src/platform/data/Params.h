#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TPersistent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

// A value that a query hands to its database beside the SQL text, for one ":name" of the text.
// A parameter no value was given to is unbound, and running the SQL then fails naming it; Clear
// binds SQL NULL.
class TParam : public TPersistent {
  ZT_CLASS(TParam, TPersistent)
 public:
  explicit TParam(const QString& name) : FName(name) {}

  const QString& Name() const { return FName; }
  // Empty while unbound.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& value) { FValue = value.Deref(); }
  bool IsBound() const { return !FValue.IsEmpty(); }
  // Also true while unbound.
  bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
  void Clear() { FValue = Variant::Null(); }

  // Reading a null or unbound parameter gives "", 0, 0.0 and 0.
  QString AsString() const;
  void SetAsString(const QString& value) { FValue = Variant(value); }
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t value) { FValue = Variant::FromInteger(value); }
  double AsFloat() const;
  void SetAsFloat(double value) { FValue = Variant(value); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value) { FValue = Variant::FromDate(value); }

 private:
  QString FName;
  Variant FValue;
};

// The parameters of a query's SQL text, one per distinct name in the order they first appear;
// names compare without regard to letter case.
class TParams : public TPersistent {
  ZT_CLASS(TParams, TPersistent)
 public:
  TParams();
  ~TParams() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EDatabaseError "List index out of bounds (N)" for a bad index.
  TParam* Items(int index) const;
  // nullptr when there is none of that name.
  TParam* FindParam(const QString& name) const;
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const QString& name) const;
  // The value to hand to the database for the placeholder of that name. Raises EDatabaseError
  // "Parameter 'X' has no value" when there is no such parameter or it was never given a value.
  const Variant& BoundValue(const QString& name) const;

  // Makes the list the given names; a parameter whose name stays keeps its object and value.
  void Update(const QStringList& names);

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

}  // namespace zt
