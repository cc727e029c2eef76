#include "platform/rtl/PermanentText.h"

#include <QHashFunctions>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace zt {

namespace {

// Constants longer than this are rare and seldom in a loop: they stay counted texts.
constexpr qsizetype kLongestText = 1024;
// All permanent texts together: 2 MiB of characters.
constexpr qsizetype kRoom = qsizetype(1) << 20;
constexpr qsizetype kBlockSize = 8192;

struct TViewHash {
  std::size_t operator()(QStringView text) const noexcept { return qHash(text); }
};

class TPermanentTexts {
 public:
  QString Obtain(const QString& text) {
    const std::lock_guard<std::mutex> lock(FMutex);
    const auto found = FTexts.find(QStringView(text));
    if (found != FTexts.end()) return QString::fromRawData(found->data(), found->size());
    if (FUsed + text.size() > kRoom) return text;
    if (FBlocks.empty() || FFree < text.size()) {
      // Left uncleared: a short script's few constants touch one page of it, not all four.
      FBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockSize));
      FFree = kBlockSize;
    }
    char16_t* const characters = FBlocks.back().get() + (kBlockSize - FFree);
    const QChar* const place = reinterpret_cast<const QChar*>(characters);
    std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), characters);
    FFree -= text.size();
    FUsed += text.size();
    FTexts.insert(QStringView(place, text.size()));
    return QString::fromRawData(place, text.size());
  }

 private:
  std::mutex FMutex;
  std::vector<std::unique_ptr<char16_t[]>> FBlocks;
  qsizetype FFree = 0;
  qsizetype FUsed = 0;
  std::unordered_set<QStringView, TViewHash> FTexts;
};

// Never destroyed: texts made from it may be in use while the process's statics are torn down.
TPermanentTexts& Store() {
  static TPermanentTexts* const store = new TPermanentTexts;
  return *store;
}

}  // namespace

QString PermanentText(const QString& text) {
  if (text.isEmpty() || text.size() > kLongestText || IsUncountedText(text)) return text;
  return Store().Obtain(text);
}

bool IsUncountedText(const QString& text) {
  return !text.data_ptr().isMutable();
}

}  // namespace zt
