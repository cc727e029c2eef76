#include "engine/parser/GrammarProgram.h"

#include "engine/parser/GrammarCompiler.h"

#include <QHash>

#include <mutex>

namespace zt {

namespace {

// The cache key of a list of syntaxes: each one after its length and a colon, so that no two
// lists make the same key. A language's grammar is thousands of characters: the key is made in
// one allocation, and the lengths without a text of their own each.
QString ProgramKey(const std::vector<QString>& ASyntaxes) {
  constexpr qsizetype kLengthRoom = 21;  // the digits of any length and the colon
  qsizetype size = 0;
  for (const QString& syntax : ASyntaxes) size += syntax.size() + kLengthRoom;
  QString key;
  key.reserve(size);
  for (const QString& syntax : ASyntaxes) {
    char16_t digits[kLengthRoom];
    qsizetype n = kLengthRoom;
    digits[--n] = u':';
    auto length = static_cast<std::size_t>(syntax.size());
    do {
      digits[--n] = static_cast<char16_t>(u'0' + length % 10);
      length /= 10;
    } while (length != 0);
    key.append(reinterpret_cast<const QChar*>(digits + n), kLengthRoom - n);
    key.append(syntax);
  }
  return key;
}

}  // namespace

TGrammarProgram::TGrammarProgram(const std::vector<QString>& ASyntaxes) {
  std::vector<std::u16string_view> syntaxes;
  syntaxes.reserve(ASyntaxes.size());
  for (const QString& syntax : ASyntaxes)
    syntaxes.emplace_back(reinterpret_cast<const char16_t*>(syntax.constData()),
                          static_cast<std::size_t>(syntax.size()));
  auto tables = std::make_unique<TGrammarTables>(CompileGrammar(syntaxes));
  ReadTables(*tables);
  FOwnTables = std::move(tables);
}

TGrammarProgram::TGrammarProgram(std::span<const TGrammarElement> AElements,
                                 std::span<const TGrammarSequence> ASequences,
                                 std::span<const TGrammarAlternative> AAlternatives,
                                 std::span<const int32_t> ARuleSequences, int32_t AStartSequence)
    : FElements(AElements),
      FSequences(ASequences),
      FAlternatives(AAlternatives),
      FRuleSequences(ARuleSequences),
      FStartSequence(AStartSequence) {}

TGrammarProgram::~TGrammarProgram() = default;

void TGrammarProgram::ReadTables(const TGrammarTables& ATables) {
  FElements = ATables.Elements;
  FSequences = ATables.Sequences;
  FAlternatives = ATables.Alternatives;
  FRuleSequences = ATables.RuleSequences;
  FStartSequence = ATables.StartSequence;
}

std::shared_ptr<const TGrammarProgram> TGrammarProgram::Shared(
    const std::vector<QString>& ASyntaxes) {
  static std::mutex lock;
  static QHash<QString, std::weak_ptr<const TGrammarProgram>> cache;

  const QString key = ProgramKey(ASyntaxes);
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = cache.value(key).lock()) return found;
  auto program = std::make_shared<const TGrammarProgram>(ASyntaxes);
  cache.removeIf([](const auto& entry) { return entry.value().expired(); });
  cache.insert(key, program);
  return program;
}

}  // namespace zt
