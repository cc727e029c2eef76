#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TObject;
class TIncludes;

// An input buffer included during a parse (from a remark handler, e.g. an include directive).
class TInclude {
 public:
  explicit TInclude(TIncludes* ACollection) : FCollection(ACollection) {}

  QString Name;
  TObject* InfoObject = nullptr;  // supplied by the include handler; not owned
  QString InputBuffer;

  TIncludes* Collection() const { return FCollection; }

 private:
  TIncludes* FCollection;
};

class TIncludes {
 public:
  TInclude* Add();
  int IndexOf(const QString& AName) const;
  TInclude* FindByName(const QString& AName) const;
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TInclude* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }

 private:
  std::vector<std::unique_ptr<TInclude>> FItems;
};

// A suspended input buffer, resumed when the buffer included after it is used up.
struct TSavedInput {
  TInclude* SavedInclude = nullptr;
  int32_t SavedInputPos = 0;
  int32_t SavedMaxInputPos = 0;
  QString SavedInputBuffer;
  int32_t SavedEndPos = 0;
};

// Last in, first out.
class TSavedInputs {
 public:
  TSavedInput* Add() { return &FItems.emplace_back(); }
  void DeleteLast() { FItems.pop_back(); }
  TSavedInput* Last() { return &FItems.back(); }
  const TSavedInput* First() const { return &FItems.front(); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }

 private:
  std::vector<TSavedInput> FItems;
};

}  // namespace zt
