#pragma once

#include "engine/parser/GrammarProgram.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zt {

// The tables a grammar's syntaxes compile to (TGrammarProgram reads them).
struct TGrammarTables {
  std::vector<TGrammarElement> Elements;
  std::vector<TGrammarSequence> Sequences;
  std::vector<TGrammarAlternative> Alternatives;
  std::vector<int32_t> RuleSequences;
  int32_t StartSequence = 0;
};

namespace grammar_compiler {

constexpr char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

constexpr int Size(std::u16string_view s) {
  return static_cast<int>(s.size());
}

// Index of the bracket that closes the one at AOpen, or -1. Brackets of the same kind nest; a
// bracket inside double quotes does not count.
constexpr int FindClosing(std::u16string_view s, int AOpen, char16_t AOpenChar,
                          char16_t ACloseChar) {
  int depth = 0;
  bool quoted = false;
  for (int i = AOpen; i < Size(s); ++i) {
    const char16_t c = s[static_cast<std::size_t>(i)];
    if (c == u'"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == AOpenChar) {
      ++depth;
    } else if (c == ACloseChar && --depth == 0) {
      return i;
    }
  }
  return -1;
}

constexpr char16_t ClosingOf(char16_t AOpen) {
  switch (AOpen) {
    case u'(':
      return u')';
    case u'[':
      return u']';
    case u'{':
      return u'}';
    default:
      return u'>';
  }
}

constexpr TGrammarElement MakeElement(TGrammarOp AOp, int APos, int AWidth, int32_t AArg = 0) {
  TGrammarElement e;
  e.Op = AOp;
  e.SyntaxPos = APos + 1;
  e.SyntaxEnd = APos + 1 + AWidth;
  e.Arg = AArg;
  return e;
}

constexpr TGrammarElement MakeLiteral(char16_t c, int APos) {
  TGrammarElement e = MakeElement(TGrammarOp::Literal, APos, 1);
  e.Char = c;
  e.FoldedChar = FoldAscii(c);
  return e;
}

// The single-character element a notation character stands for, or a literal.
constexpr TGrammarElement SimpleElement(std::u16string_view s, int APos) {
  const auto at = [&](int i) { return s[static_cast<std::size_t>(i)]; };
  switch (at(APos)) {
    case u'#':
      return MakeElement(TGrammarOp::Digit, APos, 1);
    case u'@':
      return MakeElement(TGrammarOp::IdLetter, APos, 1);
    case u'$':
      return MakeElement(TGrammarOp::StringLiteral, APos, 1);
    case u'%':
      return MakeElement(TGrammarOp::AnyChar, APos, 1);
    case u'~':
      return MakeElement(TGrammarOp::WordEnd, APos, 1);
    case u'&':
      if (APos + 1 < Size(s) && at(APos + 1) >= u'0' && at(APos + 1) <= u'9')
        return MakeElement(TGrammarOp::CustomLexeme, APos, 2, at(APos + 1) - u'0');
      return MakeElement(TGrammarOp::AcceptChar, APos, 1);
    case u' ':
      if (APos + 1 < Size(s) && at(APos + 1) == u'\\')
        return MakeElement(TGrammarOp::LineBreakBlank, APos, 2);
      if (APos + 1 < Size(s) && at(APos + 1) == u'^')
        return MakeElement(TGrammarOp::SameLineBlank, APos, 2);
      return MakeElement(TGrammarOp::Blank, APos, 1);
    default:
      return MakeLiteral(at(APos), APos);
  }
}

constexpr bool IsGroupOpener(char16_t c) {
  return c == u'(' || c == u'[' || c == u'{' || c == u'<';
}

// The rule index of a reference, -1 when the text is not a number. At run time the library's
// reading of numbers decides; a built-in grammar's references are all written as plain numbers
// by the rewriting, and anything else there stops the build.
constexpr int32_t ReferenceIndex(std::u16string_view AContent) {
  if (!std::is_constant_evaluated()) {
    bool ok = false;
    const int rule =
        QStringView(AContent.data(), static_cast<qsizetype>(AContent.size())).toInt(&ok);
    return ok ? rule : -1;
  }
  const bool negative = !AContent.empty() && AContent.front() == u'-';
  if (negative) AContent.remove_prefix(1);
  if (AContent.empty() || AContent.size() > 9) throw "a rule reference is not a plain number";
  int32_t value = 0;
  for (char16_t c : AContent) {
    if (c < u'0' || c > u'9') throw "a rule reference is not a plain number";
    value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

// Compiles syntaxes one after the other into one set of tables. Every group is a nested
// sequence of its own; a sequence's elements gather at the end of one scratch list that the
// nested sequences use above them, so that compiling allocates nothing per sequence.
class TCompiler {
 public:
  constexpr explicit TCompiler(TGrammarTables& ATables) : FTables(ATables) {}

  template <class TSyntaxes>
  constexpr void CompileRules(const TSyntaxes& ASyntaxes) {
    // A syntax makes at most one element per character and a sequence per group, which takes
    // two characters at least: room for that up front saves copying the tables as they grow.
    std::size_t characters = 0;
    std::size_t count = 0;
    for (std::u16string_view syntax : ASyntaxes) {
      characters += syntax.size();
      ++count;
    }
    FTables.Elements.reserve(characters);
    FTables.Sequences.reserve(characters / 2 + count + 1);
    FScratch.reserve(64);
    FTables.RuleSequences.reserve(count);
    for (std::u16string_view syntax : ASyntaxes)
      FTables.RuleSequences.push_back(CompileSequence(syntax, false));
    FTables.StartSequence =
        FTables.RuleSequences.empty() ? AddSequence(0, 0) : FTables.RuleSequences.front();
  }

 private:
  // The elements from AFirst to the end of the scratch list become a sequence and leave the list.
  constexpr int32_t AddSequence(std::size_t AFirst, int32_t ASyntaxLength) {
    TGrammarSequence seq;
    seq.FirstElement = static_cast<int32_t>(FTables.Elements.size());
    seq.ElementCount = static_cast<int32_t>(FScratch.size() - AFirst);
    seq.SyntaxLength = ASyntaxLength;
    const auto first = FScratch.begin() + static_cast<std::ptrdiff_t>(AFirst);
    FTables.Elements.insert(FTables.Elements.end(), first, FScratch.end());
    FScratch.erase(first, FScratch.end());
    FTables.Sequences.push_back(seq);
    return static_cast<int32_t>(FTables.Sequences.size()) - 1;
  }

  // A grammar fault ends the sequence: the matcher raises it when it gets there, and nothing
  // after it can be reached.
  constexpr int32_t CompileSequence(std::u16string_view ASyntax, bool ASingleCharacter) {
    const std::size_t first = FScratch.size();
    int pos = 0;
    while (pos < Size(ASyntax)) {
      const char16_t c = ASyntax[static_cast<std::size_t>(pos)];
      if (ASingleCharacter) {
        FScratch.push_back(MakeLiteral(c, pos++));
      } else if (c == u'"') {
        const std::size_t found = ASyntax.find(u'"', static_cast<std::size_t>(pos) + 1);
        if (found == std::u16string_view::npos) {
          FScratch.push_back(MakeElement(TGrammarOp::Fault, pos, 1, gfLiteralNotTerminated));
          break;
        }
        const int close = static_cast<int>(found);
        const int32_t seq = CompileSequence(Slice(ASyntax, pos + 1, close - pos - 1), true);
        FScratch.push_back(MakeElement(TGrammarOp::Quoted, pos, close - pos + 1, seq));
        pos = close + 1;
      } else if (IsGroupOpener(c)) {
        CompileGroup(ASyntax, pos);
        if (FScratch.back().Op == TGrammarOp::Fault) break;
      } else {
        FScratch.push_back(SimpleElement(ASyntax, pos));
        pos = FScratch.back().SyntaxEnd - 1;
      }
    }
    return AddSequence(first, Size(ASyntax));
  }

  constexpr void CompileGroup(std::u16string_view ASyntax, int& APos) {
    const char16_t open = ASyntax[static_cast<std::size_t>(APos)];
    const int close = FindClosing(ASyntax, APos, open, ClosingOf(open));
    if (close < 0) {
      FScratch.push_back(MakeElement(TGrammarOp::Fault, APos, 1, gfSubexpressionNotTerminated));
      return;
    }
    const std::u16string_view content = Slice(ASyntax, APos + 1, close - APos - 1);
    if (content.empty()) {
      FScratch.push_back(MakeElement(TGrammarOp::Fault, APos, 1, gfSubexpressionEmpty));
      return;
    }
    TGrammarElement e = MakeElement(TGrammarOp::Option, APos, close - APos + 1);
    switch (open) {
      case u'(':
        e.Op = TGrammarOp::Repetition;
        e.Arg = CompileSequence(content, false);
        break;
      case u'[':
        e.Op = TGrammarOp::Option;
        e.Arg = CompileSequence(content, false);
        break;
      case u'{':
        e.Op = TGrammarOp::Choice;
        e.Arg = CompileChoice(content, e.Count);
        break;
      default:
        e.Op = TGrammarOp::Reference;
        e.Arg = ReferenceIndex(content);
        break;
    }
    FScratch.push_back(e);
    APos = close + 1;
  }

  // Alternatives split at each bar outside double quotes and outside nested braces; parentheses
  // and square brackets do not protect a bar.
  constexpr int32_t CompileChoice(std::u16string_view AContent, int32_t& ACount) {
    std::vector<TGrammarAlternative> alternatives;
    int depth = 0;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i <= Size(AContent); ++i) {
      const bool atEnd = i == Size(AContent);
      const char16_t c = atEnd ? u'|' : AContent[static_cast<std::size_t>(i)];
      if (!atEnd && c == u'"') {
        quoted = !quoted;
      } else if (!atEnd && quoted) {
        continue;
      } else if (c == u'{') {
        ++depth;
      } else if (c == u'}') {
        --depth;
      } else if (c == u'|' && (depth == 0 || atEnd)) {
        TGrammarAlternative alt;
        alt.Offset = start;
        alt.Sequence = CompileSequence(Slice(AContent, start, i - start), false);
        alternatives.push_back(alt);
        start = i + 1;
      }
    }
    const auto first = static_cast<int32_t>(FTables.Alternatives.size());
    FTables.Alternatives.insert(FTables.Alternatives.end(), alternatives.begin(),
                                alternatives.end());
    ACount = static_cast<int32_t>(alternatives.size());
    return first;
  }

  static constexpr std::u16string_view Slice(std::u16string_view s, int APos, int ALength) {
    return s.substr(static_cast<std::size_t>(APos), static_cast<std::size_t>(ALength));
  }

  TGrammarTables& FTables;
  std::vector<TGrammarElement> FScratch;
};

}  // namespace grammar_compiler

// Compiles rule syntaxes whose references are rewritten to rule indexes.
template <class TSyntaxes>
constexpr TGrammarTables CompileGrammar(const TSyntaxes& ASyntaxes) {
  TGrammarTables tables;
  grammar_compiler::TCompiler(tables).CompileRules(ASyntaxes);
  return tables;
}

}  // namespace zt
