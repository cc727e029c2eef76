#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/TPersistent.h"

#include <QString>

#include <memory>

namespace zt {

class TZTJSONArray;
class TZTJSONObject;

// A script's handle on one JSON value. Lookups borrow the value inside its tree (valid only as
// long as the tree); the class functions and TZTJSONPair::Value own theirs.
class TZTJSONValue : public TPersistent {
  ZT_CLASS(TZTJSONValue, TPersistent)
 public:
  explicit TZTJSONValue(TJSONValue* AValue = nullptr);
  ~TZTJSONValue() override;

  // Wraps and owns `value`.
  static TZTJSONValue* Owning(std::unique_ptr<TJSONValue> value);

  TJSONValue* Raw() const { return FValue; }
  // Frees the held value when owned, then borrows the given one.
  void SetRaw(TJSONValue* value);

  QString AsString() const;
  int AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  bool IsNull() const;
  bool IsString() const;
  bool IsNumber() const;
  bool IsBoolean() const;
  bool IsDateTime() const;
  virtual QString ToString() const;
  TZTJSONValue* GetValueByPath(const QString& APath) const;

  static TZTJSONValue* Str(const QString& AValue);
  static TZTJSONValue* Num(double AValue);
  static TZTJSONValue* Int(int AValue);
  static TZTJSONValue* Bool(bool AValue);
  static TZTJSONValue* DT(TDateTime AValue);
  static TZTJSONValue* Null();

 private:
  TJSONValue* FValue = nullptr;
  bool FOwnsValue = false;
};

class TZTJSONArray : public TPersistent {
  ZT_CLASS(TZTJSONArray, TPersistent)
 public:
  TZTJSONArray();
  ~TZTJSONArray() override;

  // Parses without raising on bad syntax; anything but an array raises "Invalid JSON array".
  static TZTJSONArray* CreateFromJSON(const QString& AJSON);

  TJSONArray* Raw() const { return FArray.get(); }
  void SetRaw(TJSONArray* value);

  void AddValue(TZTJSONValue* AValue);
  void AddObject(TZTJSONObject* AObject);
  void AddArray(TZTJSONArray* AArray);
  TZTJSONValue* GetItem(int Index) const;
  int Count() const { return FArray->Count(); }
  void Remove(int Index);
  // Removes the last element whose JSON text equals the value's.
  void RemoveValue(TZTJSONValue* AValue);
  TZTJSONArray* Clone() const;
  void Merge(TZTJSONArray* AOther);
  QString ToJSONString() const { return FArray->ToString(); }
  void Clear();

 private:
  std::unique_ptr<TJSONArray> FArray;
};

class TZTJSONPair;

class TZTJSONObject : public TPersistent {
  ZT_CLASS(TZTJSONObject, TPersistent)
 public:
  TZTJSONObject();
  ~TZTJSONObject() override;

  static TZTJSONObject* CreateFromJSON(const QString& AJSON);

  TJSONObject* Raw() const { return FObject.get(); }
  void SetRaw(TJSONObject* value);

  // Appends even when the key exists already: JSON objects may repeat names.
  void AddPair(const QString& AKey, TZTJSONValue* AValue);
  void AddJsonPair(TZTJSONPair* APair);
  void AddObject(const QString& AKey, TZTJSONObject* AObject);
  void AddArray(const QString& AKey, TZTJSONArray* AArray);
  void RemovePair(const QString& AKey);
  TZTJSONValue* GetValue(const QString& AKey) const;
  // Replaces the first pair of that name; the key moves to the end.
  void SetValue(const QString& AKey, TZTJSONValue* AValue);
  TZTJSONValue* GetValueByPath(const QString& APath) const;
  TZTJSONPair* GetValueAsPair(int APairIndex) const;
  int Count() const { return FObject->Count(); }
  bool HasKey(const QString& AKey) const { return FObject->Get(AKey) != nullptr; }
  QString ToJSONString() const { return FObject->ToString(); }
  TZTJSONObject* Clone() const;
  void Merge(TZTJSONObject* AOther);
  void Clear();

 private:
  std::unique_ptr<TJSONObject> FObject;
};

class TZTJSONPair : public TPersistent {
  ZT_CLASS(TZTJSONPair, TPersistent)
 public:
  TZTJSONPair(const QString& AKey, TZTJSONValue* AValue);
  ~TZTJSONPair() override;

  TJSONPair* Raw() const { return FPair.get(); }
  void SetRaw(TJSONPair* value);

  QString Key() const { return FPair->Name(); }
  // A copy: changing it leaves the pair as it is.
  TZTJSONValue* Value() const;

 private:
  std::unique_ptr<TJSONPair> FPair;
};

// File and parse helpers, class functions only.
class TZTJSON : public TObject {
  ZT_CLASS(TZTJSON, TObject)
 public:
  static TZTJSONObject* LoadObjectFromFile(const QString& AFilePath);
  static void SaveObjectToFile(TZTJSONObject* AObject, const QString& AFilePath);
  static bool IsValidJSON(const QString& AJSON);
  static TZTJSONObject* ParseToJSONObject(const QString& AJSON);
  static QString ParseObjectToString(TZTJSONObject* AObject);
  static TZTJSONArray* ParseToJSONArray(const QString& AJSON);
  static QString ParseArrayToString(TZTJSONArray* AArray);
};

// The value a path such as customer.orders[2].total reaches from `start`.
TJSONValue* FindJsonPath(TJSONValue* start, const QString& path);

}  // namespace zt
