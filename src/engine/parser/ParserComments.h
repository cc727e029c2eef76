#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace zt {

class TSyntaxComments;

// One pair of remark delimiters. A non-empty PriorDelims makes the opener count only at the
// first input position or right after one of the listed characters (Basic's "REM ").
class TSyntaxComment {
 public:
  explicit TSyntaxComment(TSyntaxComments* ACollection) : FCollection(ACollection) {}

  QString OpenString;
  QString CloseString;
  QString PriorDelims;

  TSyntaxComments* Collection() const { return FCollection; }

 private:
  TSyntaxComments* FCollection;
};

class TSyntaxComments {
 public:
  TSyntaxComment* Add();
  TSyntaxComment* Add(const QString& AOpenString, const QString& ACloseString);
  void Delete(int i);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TSyntaxComment* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  TSyntaxComment* operator[](int i) const { return Items(i); }

 private:
  std::vector<std::unique_ptr<TSyntaxComment>> FItems;
};

}  // namespace zt
