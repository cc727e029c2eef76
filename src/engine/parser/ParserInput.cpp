#include "engine/parser/Parser.h"

#include "engine/parser/ParserMessages.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zt {

namespace {

char16_t FoldInputAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// The characters below 128 that may open a remark, few enough to be compared with eight
// characters of the text at once.
class TPlainGroupTest {
 public:
  explicit TPlainGroupTest(const std::array<uint8_t, 128>& AOpener) {
    for (std::size_t c = 0; c < AOpener.size(); ++c) {
      if (AOpener[c] == 0) continue;
      if (FCount == FOpeners.size()) {
        FUsable = false;
        return;
      }
      FOpeners[FCount++] = static_cast<uint16_t>(c);
    }
  }
  bool Usable() const { return FUsable; }
  // Whether none of the eight characters at AText is beyond ASCII or an opener.
  bool Plain(const char16_t* AText) const {
    TChars8 chars;
    std::memcpy(&chars, AText, sizeof chars);
    auto hits = chars > kLastAscii;
    for (std::size_t i = 0; i < FCount; ++i) hits |= chars == FOpeners[i];
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) == 0;
  }

 private:
  using TChars8 = uint16_t __attribute__((vector_size(16)));
  static constexpr uint16_t kLastAscii = 127;
  // Of the vector's own element type: clang 14 crashes comparing a vector with a char16_t.
  std::array<uint16_t, 8> FOpeners{};
  std::size_t FCount = 0;
  bool FUsable = true;
};

}  // namespace

void TvxSyntaxParser::BufferChanged() {
  FBufferData = FInput.constData();
  FBufferLength = static_cast<int32_t>(FInput.size());
  FQuietValid = false;
  FTokenKey.Pos = 0;
}

// A position is quiet where its character is below 128 and no remark opens at it or just after
// it. Most of a text is runs of such characters: eight of them are told by one test, and only
// a group with a possible opener or a character beyond ASCII is looked at one by one.
void TvxSyntaxParser::PrepareQuietTable() {
  FQuiet.assign((static_cast<std::size_t>(FEndPos) + 2 + 63) / 64, 0);
  std::array<uint8_t, 128> opener{};
  for (std::size_t c = 0; c < opener.size(); ++c) opener[c] = FHasRemarks && FRemarkOpenerAscii[c];
  const bool nonAsciiOpener = FHasRemarks && FRemarkOpenerNonAscii;
  const TPlainGroupTest group(opener);
  // The opener search runs only where the opener table allows one, and a remark found makes its
  // own position and the one before it unquiet. Read through locals, so that the common case
  // stays a test and a bit.
  const char16_t* text = reinterpret_cast<const char16_t*>(FBufferData);
  uint64_t* quiet = FQuiet.data();
  const int32_t end = FEndPos;
  for (int32_t word = 0; word * 64 <= end; ++word) {
    const int32_t base = word * 64;
    const int32_t last = std::min(base + 63, end);
    uint64_t bits = 0;
    for (int32_t pos = std::max(base, 1); pos <= last;) {
      if (pos + 7 <= last && group.Usable() && group.Plain(text + pos - 1)) {
        bits |= uint64_t{0xFF} << (pos - base);
        pos += 8;
        continue;
      }
      for (const int32_t stop = std::min(pos + 7, last); pos <= stop; ++pos) {
        const char16_t c = text[pos - 1];
        if (c < 128 && opener[c] == 0) {
          bits |= uint64_t{1} << (pos - base);
          continue;
        }
        const bool ascii = c < 128;
        if (!(ascii || nonAsciiOpener) || RemarkOpenerAt(pos) == nullptr) {
          bits |= uint64_t{ascii} << (pos - base);
        } else if (pos > base) {
          bits &= ~(uint64_t{1} << (pos - 1 - base));
        } else {
          quiet[word - 1] &= ~(uint64_t{1} << 63);
        }
      }
    }
    quiet[word] = bits;
  }
  FQuietValid = true;
}

const QString& TvxSyntaxParser::MainInput() const {
  return FSavedInputs.Empty() ? FInput : FSavedInputs.First()->SavedInputBuffer;
}

// Resumes suspended buffers while the current one is used up; false when none is left.
bool TvxSyntaxParser::ResumeSavedInputs(int32_t& APos, TParsingResults& R) {
  while (APos > FEndPos) {
    if (FSavedInputs.Empty()) return false;
    TSavedInput* saved = FSavedInputs.Last();
    FCurrentInclude = saved->SavedInclude;
    APos = saved->SavedInputPos;
    R.MaxInputPos = saved->SavedMaxInputPos;
    FInput = std::move(saved->SavedInputBuffer);
    FEndPos = saved->SavedEndPos;
    FSavedInputs.DeleteLast();
    BufferChanged();
    SkipRemarks(APos, R);
  }
  return true;
}

// Letters compare without regard to ASCII case; the text never reaches past the end position.
bool TvxSyntaxParser::BufferTextAt(int32_t APos, const QString& s) const {
  if (APos < 1 || int64_t(APos) + s.size() - 1 > FEndPos) return false;
  for (int i = 0; i < s.size(); ++i) {
    if (FoldInputAscii(Ch(APos + i).unicode()) != FoldInputAscii(s[i].unicode())) return false;
  }
  return true;
}

void TvxSyntaxParser::PrepareRemarkTables() {
  FRemarkOpenerAscii.reset();
  FRemarkOpenerNonAscii = false;
  FHasRemarks = false;
  for (int i = 0; i < FComments.Count(); ++i) {
    const QString& open = FComments[i]->OpenString;
    if (open.isEmpty()) continue;
    FHasRemarks = true;
    const char16_t first = open[0].unicode();
    if (first >= 128) {
      FRemarkOpenerNonAscii = true;
    } else {
      FRemarkOpenerAscii.set(FoldInputAscii(first));
      if (first >= u'A' && first <= u'Z') FRemarkOpenerAscii.set(first + 32);
      if (first >= u'a' && first <= u'z') FRemarkOpenerAscii.set(first);
    }
  }
}

// An opener that is empty would stand everywhere and never let the skipping end; it is ignored.
const TSyntaxComment* TvxSyntaxParser::RemarkOpenerAt(int32_t APos) const {
  if (!MayOpenRemark(APos)) return nullptr;
  for (int i = 0; i < FComments.Count(); ++i) {
    const TSyntaxComment* comment = FComments[i];
    if (comment->OpenString.isEmpty() || !BufferTextAt(APos, comment->OpenString)) continue;
    if (comment->PriorDelims.isEmpty() || APos == 1 ||
        (APos >= 2 && APos <= FEndPos && comment->PriorDelims.contains(Ch(APos - 1)))) {
      return comment;
    }
  }
  return nullptr;
}

// Runs at the start of every match, after taken characters and inside blanks. A remark handler
// may move the position, switch buffers or turn on ContinueOnRemarks to skip a region.
void TvxSyntaxParser::SkipRemarksSlow(int32_t& APos, TParsingResults& R) {
  for (;;) {
    const TSyntaxComment* comment = RemarkOpenerAt(APos);
    if (!comment) {
      if (FContinueOnRemarks) ++APos;
    } else {
      const int32_t start = APos;
      APos += static_cast<int32_t>(comment->OpenString.size());
      while (APos <= FEndPos && !BufferTextAt(APos, comment->CloseString)) ++APos;
      if (APos <= FEndPos) APos += static_cast<int32_t>(comment->CloseString.size());
      if (OnExtractRemark) {
        ++FOpaqueCalls;
        FProcessingRemarks = true;
        FCurrentInputPos = APos;
        FCurrentMaxInputPos = R.MaxInputPos;
        FLastRemarkEnd = APos - 1;
        try {
          OnExtractRemark(this, start, APos - 1);
        } catch (...) {
          FProcessingRemarks = false;
          throw;
        }
        FProcessingRemarks = false;
        APos = FCurrentInputPos;
        R.MaxInputPos = FCurrentMaxInputPos;
        // Skipping runs again from where the handler left off, so remarks that follow each
        // other are all taken.
        continue;
      }
    }
    if (!FContinueOnRemarks || APos > FEndPos) return;
  }
}

void TvxSyntaxParser::IncludeInput(const QString& AName) {
  if (!FProcessingRemarks) throw Exception(QString::fromUtf8(ParserMessages::kIncludeInputOutside));
  if (FSavedInputs.Count() >= kMaxIncludeDepth) {
    throw Exception(QString::fromUtf8(ParserMessages::kIncludeNestingTooDeep));
  }
  TSavedInput* saved = FSavedInputs.Add();
  saved->SavedInclude = FCurrentInclude;
  saved->SavedInputPos = FCurrentInputPos;
  saved->SavedMaxInputPos = FCurrentMaxInputPos;
  saved->SavedInputBuffer = FInput;
  saved->SavedEndPos = FEndPos;
  FCurrentInputPos = 1;
  FCurrentMaxInputPos = 0;
  TInclude* include = FIncludes.FindByName(AName);
  if (include) {
    FInput = include->InputBuffer;
  } else {
    QString buffer = FInput;
    TObject* info = nullptr;
    if (OnIncludeInput) OnIncludeInput(this, AName, buffer, info);
    include = FIncludes.Add();
    include->Name = AName;
    include->InfoObject = info;
    include->InputBuffer = buffer;
    FInput = buffer;
  }
  FCurrentInclude = include;
  BufferChanged();
  // The end of an included buffer is its own length; the saved buffer resumes past it.
  FEndPos = FBufferLength;
}

}  // namespace zt
