#include "engine/compiler/Labels.h"

#include "engine/values/NameRules.h"

#include <algorithm>
#include <array>

namespace zt {

namespace {

char16_t LabelNameFold(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

}  // namespace

bool TLabelKey::operator==(const TLabelKey& other) const {
  if (Name.size() != other.Name.size()) return false;
  for (qsizetype i = 0; i < Name.size(); ++i)
    if (LabelNameFold(Name[i]) != LabelNameFold(other.Name[i])) return false;
  return true;
}

// The folded name is hashed as Qt hashes text; labels are short, so it is folded on the stack.
size_t qHash(const TLabelKey& key, size_t seed) noexcept {
  constexpr qsizetype kShort = 64;
  const qsizetype size = key.Name.size();
  if (size > kShort) return qHash(NameKey(key.Name), seed);
  std::array<char16_t, kShort> folded;
  for (qsizetype i = 0; i < size; ++i) folded[static_cast<size_t>(i)] = LabelNameFold(key.Name[i]);
  return qHash(QStringView(folded.data(), size), seed);
}

TLabelSpec* TLabelList::Find(const QString& name) const {
  if (TLabelSpec* named = FByKey.value(TLabelKey{name}, nullptr)) return named;
  // A numbered label has no text to be hashed under; a search by its text (a tool's, a test's)
  // reads them all.
  const TLabelKey key{name};
  if (FItems)
    for (const TLabelSpec& label : *FItems)
      if (label.Numbered.Kind && TLabelKey{label.Numbered.Text()} == key)
        return const_cast<TLabelSpec*>(&label);
  return nullptr;
}

// One lookup that finds the label or makes its slot: a label is first met as often as it is met
// again, and a find followed by an insert hashed and probed its name twice.
TLabelSpec* TLabelList::Obtain(const QString& name) {
  TLabelSpec*& slot = FByKey[TLabelKey{name}];
  if (slot) return slot;
  TLabelSpec& label = NewLabel();
  label.Name = name;
  slot = &label;
  return &label;
}

QString TNumberedLabel::Text() const {
  QString text = QLatin1String(Kind->Prefix) + QString::number(First);
  if (Second >= 0) text += QLatin1String(Kind->Infix) + QString::number(Second);
  return text;
}

// The family in the top byte, the first number in the next four, the second (plus one) in the
// lowest three; a second number too large for them (millions of branches in one statement)
// names its label by text.
TLabelSpec* TLabelList::Obtain(const TNumberedLabel& label) {
  constexpr std::int32_t kSecondLimit = 0xFFFFFF;
  if (label.Second >= kSecondLimit) return Obtain(label.Text());
  const std::uint64_t key = (std::uint64_t{label.Kind->Id} << 56) |
                            (std::uint64_t{static_cast<std::uint32_t>(label.First)} << 24) |
                            static_cast<std::uint32_t>(label.Second + 1);
  TLabelSpec*& slot = FByNumbers.Obtain(key);
  if (slot) return slot;
  TLabelSpec& made = NewLabel();
  made.Numbered = label;
  slot = &made;
  return &made;
}

TLabelSpec& TLabelList::NewLabel() {
  if (!FItems) FItems.emplace();
  return FItems->emplace_back();
}

void TLabelList::Clear() {
  if (FItems) FItems->clear();
  FByKey.clear();
  FByNumbers.Clear();
  FPendingAt.Clear();
}

void TLabelList::Reserve(int count) {
  const auto room = static_cast<std::size_t>(std::max(count, 0));
  if (room <= FByNumbers.Capacity()) return;
  // Nearly all labels are code generation's numbered ones.
  FByNumbers.Reserve(room);
  // About half the labels are referred to before they are placed.
  FPendingAt.Reserve(room / 2);
}

TLabelSpec* TLabelList::TakePending(std::int32_t codeLine) {
  TLabelSpec* label = FPendingAt.Take(PendingKey(codeLine));
  if (!label) return nullptr;
  auto& refs = label->PendingRefs;
  refs.erase(std::remove(refs.begin(), refs.end(), codeLine), refs.end());
  return label;
}

}  // namespace zt
