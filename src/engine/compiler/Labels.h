#pragma once

#include "engine/compiler/LabelSlots.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zt {

// A family of the labels code generation makes for its statements, such as "@EndIf": its
// number (unique among the families of a front-end) and the texts its labels read as.
struct TLabelKind {
  std::uint8_t Id;
  const char* Prefix;
  // Between the first and the second number of a label that has two ("@Case3Match2").
  const char* Infix = "";
};

// A label of code generation: a family and one or two numbers, such as the statement's. It is
// found by those numbers, so no text is made for it unless a message names it.
struct TNumberedLabel {
  const TLabelKind* Kind = nullptr;
  std::int32_t First = 0;
  // -1 for a label with one number.
  std::int32_t Second = -1;

  bool operator==(const TNumberedLabel& other) const {
    return Kind->Id == other.Kind->Id && First == other.First && Second == other.Second;
  }
  // "@EndIf12", "@Case3Match2".
  QString Text() const;
};

// A jump target of a unit being compiled, named by a text or by numbers. While the label is not
// placed, the instructions that refer to it wait in PendingRefs (their code lines); placing it
// patches them all.
struct TLabelSpec {
  // Empty for a numbered label.
  QString Name;
  TNumberedLabel Numbered;
  // The name a message gives the label.
  QString DisplayName() const { return Numbered.Kind ? Numbered.Text() : Name; }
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
  TLabelSpec* Obtain(const TNumberedLabel& label);
  int Count() const { return FItems ? static_cast<int>(FItems->size()) : 0; }
  TLabelSpec* Items(int i) { return &FItems.value().at(static_cast<std::size_t>(i)); }
  void Clear();
  // Room for about that many labels, so that finding them does not rehash the table as it grows.
  void Reserve(int count);

  // Which label a code line waits for, so that an instruction moved by unlink and relink keeps
  // its pending reference.
  void NotePending(std::int32_t codeLine, TLabelSpec* label) {
    FPendingAt.Obtain(PendingKey(codeLine)) = label;
  }
  // The label the code line waits for (nullptr when none); the line no longer waits.
  TLabelSpec* TakePending(std::int32_t codeLine);
  void ForgetPending(std::int32_t codeLine) { FPendingAt.Take(PendingKey(codeLine)); }

 private:
  // Made with the first label: a unit that is never compiled (each script object runs in one)
  // allocates no block for labels.
  std::optional<std::deque<TLabelSpec>> FItems;
  TLabelSpec& NewLabel();
  QHash<TLabelKey, TLabelSpec*> FByKey;
  static std::uint64_t PendingKey(std::int32_t codeLine) {
    return static_cast<std::uint32_t>(codeLine);
  }
  TLabelSlots FByNumbers;
  TLabelSlots FPendingAt;
};

}  // namespace zt
