#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

namespace zt {

// A named jump target of a unit being compiled. While the label is not placed, the instructions
// that refer to it wait in PendingRefs (their code lines); placing it patches them all.
struct TLabelSpec {
  QString Name;
  // The code line at which the label was placed (a jump lands on the next one); -1 while not
  // placed.
  std::int64_t Address = -1;
  std::vector<std::int32_t> PendingRefs;
};

// A label's name as a hash key: equal without regard to ASCII letter case, hashed alike. Every
// jump of a unit names a label, so keys are compared in place rather than raised into copies.
struct TLabelKey {
  QString Name;
  bool operator==(const TLabelKey& other) const;
};
size_t qHash(const TLabelKey& key, size_t seed = 0) noexcept;

// The labels of a unit in creation order, found by name without regard to ASCII letter case.
class TLabelList {
 public:
  TLabelList() = default;
  TLabelList(const TLabelList&) = delete;
  TLabelList& operator=(const TLabelList&) = delete;

  TLabelSpec* Find(const QString& name) const;
  // The label of that name, created unplaced when there is none.
  TLabelSpec* Obtain(const QString& name);
  int Count() const { return static_cast<int>(FItems.size()); }
  TLabelSpec* Items(int i) { return &FItems.at(static_cast<std::size_t>(i)); }
  void Clear();
  // Room for about that many labels, so that finding them does not rehash the table as it grows.
  void Reserve(int count);

  // Which label a code line waits for, so that an instruction moved by unlink and relink keeps
  // its pending reference.
  void NotePending(std::int32_t codeLine, TLabelSpec* label) { FPendingAt.insert(codeLine, label); }
  // The label the code line waits for (nullptr when none); the line no longer waits.
  TLabelSpec* TakePending(std::int32_t codeLine);
  void ForgetPending(std::int32_t codeLine) { FPendingAt.remove(codeLine); }

 private:
  std::deque<TLabelSpec> FItems;
  QHash<TLabelKey, TLabelSpec*> FByKey;
  QHash<std::int32_t, TLabelSpec*> FPendingAt;
};

}  // namespace zt
