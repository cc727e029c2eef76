#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TObject.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

ZT_EXCEPTION(EJSONException, Exception)

class TJSONPair;

// A JSON value as scripts and services see it. Containers own their children; pointers handed
// out by lookups stay valid while the container holds the child. Unlike a generic JSON library
// the model keeps what the wire said: key order, repeated names and the exact text of numbers.
class TJSONValue : public TObject {
  ZT_CLASS(TJSONValue, TObject)
 public:
  ~TJSONValue() override;

  // The content as plain text: a string's characters, a number's text, "true"/"false", "null";
  // empty for objects and arrays.
  virtual QString Value() const { return {}; }
  virtual bool IsNull() const { return false; }
  virtual std::unique_ptr<TJSONValue> Clone() const = 0;

  // Compact JSON text with characters above code 127 kept as they are.
  QString ToString() const;
  // Compact JSON text in pure ASCII: every character below 32 or above 127 as a \u escape.
  QString ToJSON() const;

  // Parses JSON text; nullptr when the text is not valid JSON (nothing is raised).
  static std::unique_ptr<TJSONValue> ParseJSONValue(const QString& text);

  // The pair or array that holds this value; nullptr for a value nobody holds.
  TObject* Owner() const { return FOwner; }

 private:
  friend class TJSONPair;
  friend class TJSONArray;
  TObject* FOwner = nullptr;
};

class TJSONString : public TJSONValue {
  ZT_CLASS(TJSONString, TJSONValue)
 public:
  explicit TJSONString(QString value = {}) : FValue(std::move(value)) {}
  QString Value() const override { return FValue; }
  std::unique_ptr<TJSONValue> Clone() const override;

 private:
  QString FValue;
};

// A number keeps the text it was read or made from, so that a value passed through unchanged is
// written back byte for byte (large integers, trailing zeros, exponents).
class TJSONNumber : public TJSONValue {
  ZT_CLASS(TJSONNumber, TJSONValue)
 public:
  TJSONNumber() : FText(QStringLiteral("0")) {}
  explicit TJSONNumber(std::int64_t value);
  explicit TJSONNumber(int value) : TJSONNumber(static_cast<std::int64_t>(value)) {}
  explicit TJSONNumber(double value);
  // From the exact JSON number text (not checked here; the reader passes only valid text).
  static std::unique_ptr<TJSONNumber> FromText(QString text);

  QString Value() const override { return FText; }
  std::unique_ptr<TJSONValue> Clone() const override;

  double AsDouble() const;
  // Integer value; a fractional or exponent form is truncated, out-of-range saturates.
  std::int64_t AsInt64() const;
  int AsInt() const { return static_cast<int>(AsInt64()); }
  // True when the text is an integer without fraction or exponent that fits 64 bits.
  bool IsInteger() const;

 private:
  QString FText;
};

class TJSONBool : public TJSONValue {
  ZT_CLASS(TJSONBool, TJSONValue)
 public:
  explicit TJSONBool(bool value = false) : FValue(value) {}
  bool AsBoolean() const { return FValue; }
  QString Value() const override;
  std::unique_ptr<TJSONValue> Clone() const override;

 private:
  bool FValue;
};

class TJSONNull : public TJSONValue {
  ZT_CLASS(TJSONNull, TJSONValue)
 public:
  QString Value() const override { return QStringLiteral("null"); }
  bool IsNull() const override { return true; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

class TJSONPair : public TObject {
  ZT_CLASS(TJSONPair, TObject)
 public:
  TJSONPair(QString name, std::unique_ptr<TJSONValue> value);
  ~TJSONPair() override;

  const QString& Name() const { return FName; }
  TJSONValue* JsonValue() const { return FValue.get(); }
  void SetJsonValue(std::unique_ptr<TJSONValue> value);
  std::unique_ptr<TJSONPair> Clone() const;
  // The object that holds this pair; nullptr for a pair nobody holds.
  TObject* Owner() const { return FOwner; }

  // Scripts hand values over as plain references: the pair takes `value` over. Raises
  // EJSONException when the value is held elsewhere already (it would be freed twice).
  static TJSONPair* CreateAdopting(const QString& name, TJSONValue* value);

 private:
  friend class TJSONObject;
  QString FName;
  std::unique_ptr<TJSONValue> FValue;
  TObject* FOwner = nullptr;
};

// Ordered list of name/value pairs; names may repeat. Lookups by name are case-sensitive and
// find the first pair of that name.
class TJSONObject : public TJSONValue {
  ZT_CLASS(TJSONObject, TJSONValue)
 public:
  TJSONObject();
  ~TJSONObject() override;

  int Count() const { return static_cast<int>(FPairs.size()); }
  TJSONPair* Pairs(int index) const;
  TJSONPair* Get(const QString& name) const;
  TJSONValue* GetValue(const QString& name) const;

  TJSONObject* AddPair(QString name, std::unique_ptr<TJSONValue> value);
  TJSONObject* AddPair(std::unique_ptr<TJSONPair> pair);
  TJSONObject* AddPair(QString name, const QString& value);
  TJSONObject* AddPair(QString name, const char* value) {
    return AddPair(std::move(name), QString::fromUtf8(value));
  }
  // Removes the first pair of that name; nullptr when there is none.
  std::unique_ptr<TJSONPair> RemovePair(const QString& name);

  std::unique_ptr<TJSONValue> Clone() const override;

  // The forms scripts use, with plain references: AdoptPair takes `value` over (nil becomes
  // null) and raises EJSONException when the value is held elsewhere already or would contain
  // this object; ReleasePair hands the removed pair to the caller.
  TJSONObject* AdoptPair(const QString& name, TJSONValue* value);
  TJSONPair* ReleasePair(const QString& name);

 private:
  std::vector<std::unique_ptr<TJSONPair>> FPairs;
};

class TJSONArray : public TJSONValue {
  ZT_CLASS(TJSONArray, TJSONValue)
 public:
  TJSONArray();
  ~TJSONArray() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  TJSONValue* Items(int index) const;
  TJSONArray* Add(std::unique_ptr<TJSONValue> value);
  TJSONArray* Add(const QString& value);
  // Removes and returns the element at index; nullptr when out of range.
  std::unique_ptr<TJSONValue> Remove(int index);

  std::unique_ptr<TJSONValue> Clone() const override;

  // The forms scripts use, with plain references (see TJSONObject::AdoptPair).
  TJSONArray* AdoptElement(TJSONValue* value);
  TJSONValue* ReleaseElement(int index);

 private:
  std::vector<std::unique_ptr<TJSONValue>> FItems;
};

}  // namespace zt
