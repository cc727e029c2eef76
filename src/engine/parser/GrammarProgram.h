#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zt {

// What one element of a compiled syntax does. Every group is a nested match of its own
// sequence, so results, effort and the furthest position come out as if the syntax text were
// read afresh at each attempt.
enum class TGrammarOp : uint8_t {
  Literal,         // one character; ASCII letters compare without regard to case
  Digit,           // #
  IdLetter,        // @
  StringLiteral,   // $
  AnyChar,         // %
  CustomLexeme,    // & and a digit (Arg)
  AcceptChar,      // & alone: the rule's OnAcceptCharacter decides
  WordEnd,         // ~
  Blank,           // a blank
  LineBreakBlank,  // a blank followed by a backslash
  SameLineBlank,   // a blank followed by a caret
  Option,          // [ ] over sequence Arg
  Repetition,      // ( ) over sequence Arg
  Choice,          // { } over Count alternatives listed from Arg in the alternative table
  Reference,       // < > to rule Arg (-1 when no rule has that name)
  Quoted,          // " " over sequence Arg, every character literal
  Fault,           // a grammar fault (TGrammarFault in Arg), raised when the matcher reaches it
};

enum TGrammarFault : int32_t {
  gfLiteralNotTerminated,
  gfSubexpressionNotTerminated,
  gfSubexpressionEmpty,
};

struct TGrammarElement {
  TGrammarOp Op = TGrammarOp::Literal;
  char16_t Char = 0;        // literal as written
  char16_t FoldedChar = 0;  // literal with a to z raised to A to Z
  int32_t SyntaxPos = 1;    // 1-based start of the element in its syntax text
  int32_t SyntaxEnd = 2;    // 1-based position just after the element
  int32_t Arg = 0;
  int32_t Count = 0;
};

struct TGrammarSequence {
  int32_t FirstElement = 0;
  int32_t ElementCount = 0;
  int32_t SyntaxLength = 0;
};

struct TGrammarAlternative {
  int32_t Sequence = 0;
  int32_t Offset = 0;  // start of the alternative within the choice's content, 0-based
};

struct TGrammarTables;

// The compiled form of a grammar's rule syntaxes: built once per grammar text and shared,
// read-only, by every parser that loads the same grammar. A built-in grammar's tables are
// compiled when the program is built (GrammarTable.h), and its program reads them where they
// stand.
class TGrammarProgram {
 public:
  // Compiles the given rule syntaxes (references already rewritten to rule indexes).
  explicit TGrammarProgram(const std::vector<QString>& ASyntaxes);
  // Reads tables that live as long as the program does.
  TGrammarProgram(std::span<const TGrammarElement> AElements,
                  std::span<const TGrammarSequence> ASequences,
                  std::span<const TGrammarAlternative> AAlternatives,
                  std::span<const int32_t> ARuleSequences, int32_t AStartSequence);
  ~TGrammarProgram();
  TGrammarProgram(const TGrammarProgram&) = delete;
  TGrammarProgram& operator=(const TGrammarProgram&) = delete;

  // The program for these syntaxes, compiled once per process and shared while in use.
  static std::shared_ptr<const TGrammarProgram> Shared(const std::vector<QString>& ASyntaxes);

  int32_t RuleCount() const { return static_cast<int32_t>(FRuleSequences.size()); }
  int32_t RuleSequence(int32_t ARule) const { return FRuleSequences[static_cast<size_t>(ARule)]; }
  // The sequence of the start rule; an empty sequence when there is no rule.
  int32_t StartSequence() const { return FStartSequence; }

  int32_t SequenceCount() const { return static_cast<int32_t>(FSequences.size()); }
  const TGrammarSequence& Sequence(int32_t i) const { return FSequences[static_cast<size_t>(i)]; }
  const TGrammarElement* Elements(const TGrammarSequence& ASequence) const {
    return FElements.data() + ASequence.FirstElement;
  }
  int32_t AlternativeCount() const { return static_cast<int32_t>(FAlternatives.size()); }
  const TGrammarAlternative& Alternative(int32_t i) const {
    return FAlternatives[static_cast<size_t>(i)];
  }

 private:
  void ReadTables(const TGrammarTables& ATables);

  std::unique_ptr<const TGrammarTables> FOwnTables;  // when compiled at run time
  std::span<const TGrammarElement> FElements;
  std::span<const TGrammarSequence> FSequences;
  std::span<const TGrammarAlternative> FAlternatives;
  std::span<const int32_t> FRuleSequences;
  int32_t FStartSequence = 0;
};

}  // namespace zt
