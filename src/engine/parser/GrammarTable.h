#pragma once

#include "engine/parser/GrammarCompiler.h"
#include "engine/parser/GrammarProgram.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zt {

// One rule of a grammar that is fixed when the program is built, cut as TNoTerminals cuts a
// grammar line: its name, whether it scans in reverse, its syntax as written and its syntax with
// every rule reference turned into the rule's index. A language's grammar is the same text at
// every start: the compiler does that work once, and a parser loads the rules as they stand.
struct TGrammarRule {
  std::u16string_view Line;
  std::u16string_view Name;
  bool ReverseScanning = false;
  std::u16string_view SyntaxText;
  std::u16string_view Syntax;
};

// Where a rule's texts lie in its grammar's two texts (the lines one after the other, and the
// rewritten syntaxes): offsets rather than addresses, so that the tables need no relocation when
// the program is loaded and their pages stay clean and shared between processes.
struct TGrammarRuleSpan {
  std::uint32_t LineStart = 0;
  std::uint32_t LineLength = 0;
  std::uint32_t NameOffset = 0;  // the name and the syntax as written lie within the line
  std::uint32_t NameLength = 0;
  std::uint32_t SyntaxTextOffset = 0;
  std::uint32_t SyntaxStart = 0;
  std::uint32_t SyntaxLength = 0;
  bool ReverseScanning = false;
};

// A built-in grammar: its rules and the program their syntaxes compile to.
struct TBuiltGrammar {
  std::span<const TGrammarRuleSpan> Spans;
  const char16_t* LineText = nullptr;
  const char16_t* SyntaxText = nullptr;
  const TGrammarProgram* Program = nullptr;

  std::size_t RuleCount() const { return Spans.size(); }
  TGrammarRule Rule(std::size_t AIndex) const {
    const TGrammarRuleSpan& span = Spans[AIndex];
    const std::u16string_view line(LineText + span.LineStart, span.LineLength);
    return {line, line.substr(span.NameOffset, span.NameLength), span.ReverseScanning,
            line.substr(span.SyntaxTextOffset),
            std::u16string_view(SyntaxText + span.SyntaxStart, span.SyntaxLength)};
  }
};

namespace grammar_table {

constexpr std::size_t kNone = std::u16string_view::npos;

struct TLineParts {
  std::u16string_view Name;
  bool ReverseScanning = false;
  std::u16string_view Syntax;
};

// The name lies between the first '<' and the first '>', the flags between that '>' and the
// first colon, the syntax after the colon (SplitGrammarLine).
constexpr TLineParts SplitLine(std::u16string_view line) {
  const std::size_t open = line.find(u'<');
  const std::size_t close = line.find(u'>');
  const std::size_t colon = line.find(u':');
  TLineParts parts;
  if (open != kNone && close != kNone && close > open)
    parts.Name = line.substr(open + 1, close - open - 1);
  if (close != kNone && colon != kNone && colon > close)
    parts.ReverseScanning = line.substr(close + 1, colon - close - 1).find(u'R') != kNone;
  if (colon != kNone) parts.Syntax = line.substr(colon + 1);
  return parts;
}

// Rule names compare without regard to the case of ASCII letters. Other characters would need
// the library's case rules, which the compiler does not have: a name with one stops the build.
constexpr char16_t LowerNameChar(char16_t c) {
  if (c >= 0x80) throw "a rule name of a built-in grammar is not ASCII";
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

constexpr bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerNameChar(a[i]) != LowerNameChar(b[i])) return false;
  return true;
}

// The first rule of the name, or -1.
template <std::size_t N>
constexpr int RuleIndex(const std::array<std::u16string_view, N>& lines, std::u16string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameName(SplitLine(lines[i]).Name, name)) return static_cast<int>(i);
  return -1;
}

// Counts the characters of a rewritten syntax.
struct TLengthSink {
  std::size_t Length = 0;
  constexpr void Put(char16_t) { ++Length; }
};

// Writes a rewritten syntax into a table of characters.
template <std::size_t Size>
struct TTextSink {
  std::array<char16_t, Size>& Text;
  std::size_t Length = 0;
  constexpr void Put(char16_t c) { Text[Length++] = c; }
};

template <class TSink>
constexpr void PutReference(TSink& sink, int index) {
  sink.Put(u'<');
  if (index < 0) sink.Put(u'-');
  const unsigned magnitude = index < 0 ? 0u - static_cast<unsigned>(index) : index;
  unsigned scale = 1;
  while (magnitude / scale >= 10) scale *= 10;
  for (; scale != 0; scale /= 10) sink.Put(static_cast<char16_t>(u'0' + magnitude / scale % 10));
  sink.Put(u'>');
}

// Rule references become '<' index '>'; text in double quotes stays as it is (the rewriting of
// TNoTerminals::LoadFromStrings).
template <std::size_t N, class TSink>
constexpr void RewriteSyntax(const std::array<std::u16string_view, N>& lines,
                             std::u16string_view syntax, TSink& sink) {
  bool quoted = false;
  std::size_t i = 0;
  while (i < syntax.size()) {
    const char16_t c = syntax[i];
    if (c == u'"') quoted = !quoted;
    if (quoted || c != u'<') {
      sink.Put(c);
      ++i;
      continue;
    }
    std::size_t close = syntax.find(u'>', i + 1);
    if (close == kNone) close = syntax.size();
    PutReference(sink, RuleIndex(lines, syntax.substr(i + 1, close - i - 1)));
    i = close + 1;
  }
}

template <std::size_t N>
constexpr std::size_t RewrittenLength(const std::array<std::u16string_view, N>& lines) {
  TLengthSink sink;
  for (std::u16string_view line : lines) RewriteSyntax(lines, SplitLine(line).Syntax, sink);
  return sink.Length;
}

// The rewritten syntaxes one after the other; rule i's runs from Starts[i] to Starts[i + 1].
template <std::size_t N, std::size_t Size>
struct TRewrittenSyntaxes {
  std::array<char16_t, Size> Text{};
  std::array<std::size_t, N + 1> Starts{};
};

template <std::size_t Size, std::size_t N>
constexpr TRewrittenSyntaxes<N, Size> RewriteSyntaxes(
    const std::array<std::u16string_view, N>& lines) {
  TRewrittenSyntaxes<N, Size> out;
  TTextSink<Size> sink{out.Text};
  for (std::size_t i = 0; i < N; ++i) {
    out.Starts[i] = sink.Length;
    RewriteSyntax(lines, SplitLine(lines[i]).Syntax, sink);
  }
  out.Starts[N] = sink.Length;
  return out;
}

template <std::size_t N>
constexpr std::array<std::u16string_view, N> Lines(const std::array<const char16_t*, N>& texts) {
  std::array<std::u16string_view, N> lines;
  for (std::size_t i = 0; i < N; ++i) lines[i] = texts[i];
  return lines;
}

// The lines one after the other, in a table of their characters' own (see BuiltGrammar).
template <std::size_t N>
constexpr std::size_t JoinedLength(const std::array<std::u16string_view, N>& lines) {
  std::size_t length = 0;
  for (std::u16string_view line : lines) length += line.size();
  return length;
}

template <std::size_t Size, std::size_t N>
constexpr std::array<char16_t, Size> JoinLines(const std::array<std::u16string_view, N>& lines) {
  std::array<char16_t, Size> text{};
  std::size_t at = 0;
  for (std::u16string_view line : lines)
    for (char16_t c : line) text[at++] = c;
  return text;
}

// Where each rule's texts lie in the joined lines and in the rewritten syntaxes.
template <std::size_t N, std::size_t Size>
constexpr std::array<TGrammarRuleSpan, N> RuleSpans(const std::array<std::u16string_view, N>& lines,
                                                    const TRewrittenSyntaxes<N, Size>& syntaxes) {
  std::array<TGrammarRuleSpan, N> spans;
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::u16string_view line = lines[i];
    const TLineParts parts = SplitLine(line);
    TGrammarRuleSpan& span = spans[i];
    span.LineStart = static_cast<std::uint32_t>(start);
    span.LineLength = static_cast<std::uint32_t>(line.size());
    span.NameOffset = parts.Name.empty() ? 0 : static_cast<std::uint32_t>(line.find(u'<') + 1);
    span.NameLength = static_cast<std::uint32_t>(parts.Name.size());
    span.SyntaxTextOffset = static_cast<std::uint32_t>(line.size() - parts.Syntax.size());
    span.SyntaxStart = static_cast<std::uint32_t>(syntaxes.Starts[i]);
    span.SyntaxLength = static_cast<std::uint32_t>(syntaxes.Starts[i + 1] - syntaxes.Starts[i]);
    span.ReverseScanning = parts.ReverseScanning;
    start += line.size();
  }
  return spans;
}

struct TTableSizes {
  std::size_t Elements = 0;
  std::size_t Sequences = 0;
  std::size_t Alternatives = 0;
};

// Compiles the syntaxes of the lines as RewriteSyntaxes<Size> rewrites them. They are rewritten
// again into a local table rather than read from the rules: GCC 12 does not take in a constant
// a null test of a pointer into a variable template's value, which reading the rules' syntaxes
// does when the sanitizers are on.
template <std::size_t Size, std::size_t N>
constexpr TGrammarTables CompileLines(const std::array<std::u16string_view, N>& lines) {
  const TRewrittenSyntaxes<N, Size> rewritten = RewriteSyntaxes<Size>(lines);
  std::array<std::u16string_view, N> syntaxes;
  for (std::size_t i = 0; i < N; ++i)
    syntaxes[i] = std::u16string_view(rewritten.Text.data() + rewritten.Starts[i],
                                      rewritten.Starts[i + 1] - rewritten.Starts[i]);
  return CompileGrammar(syntaxes);
}

template <std::size_t Size, std::size_t N>
constexpr TTableSizes TableSizes(const std::array<std::u16string_view, N>& lines) {
  const TGrammarTables tables = CompileLines<Size>(lines);
  return {tables.Elements.size(), tables.Sequences.size(), tables.Alternatives.size()};
}

template <std::size_t Elements, std::size_t Sequences, std::size_t Alternatives, std::size_t N>
struct TStaticTables {
  std::array<TGrammarElement, Elements> ElementTable{};
  std::array<TGrammarSequence, Sequences> SequenceTable{};
  std::array<TGrammarAlternative, Alternatives> AlternativeTable{};
  std::array<int32_t, N> RuleSequences{};
  int32_t StartSequence = 0;
};

// The program of a grammar's lines, in tables sized by TableSizes (see BuiltGrammar).
template <std::size_t Elements, std::size_t Sequences, std::size_t Alternatives, std::size_t Size,
          std::size_t N>
constexpr TStaticTables<Elements, Sequences, Alternatives, N> StaticTables(
    const std::array<std::u16string_view, N>& lines) {
  const TGrammarTables tables = CompileLines<Size>(lines);
  TStaticTables<Elements, Sequences, Alternatives, N> out;
  std::copy(tables.Elements.begin(), tables.Elements.end(), out.ElementTable.begin());
  std::copy(tables.Sequences.begin(), tables.Sequences.end(), out.SequenceTable.begin());
  std::copy(tables.Alternatives.begin(), tables.Alternatives.end(), out.AlternativeTable.begin());
  std::copy(tables.RuleSequences.begin(), tables.RuleSequences.end(), out.RuleSequences.begin());
  out.StartSequence = tables.StartSequence;
  return out;
}

template <class TTables>
TGrammarProgram ProgramOf(const TTables& tables) {
  return TGrammarProgram(tables.ElementTable, tables.SequenceTable, tables.AlternativeTable,
                         tables.RuleSequences, tables.StartSequence);
}

// The steps from a grammar's lines (a constant array made by Lines) to its rules and tables.
// Each is a constant of its own, since what one step gives sizes the room of the next: the
// length of the rewritten syntaxes the room they are kept in, the compiled program's sizes its
// tables. Variable templates rather than members of one class template, whose members GCC 12
// does not let point into one another in a constant.
template <const auto& kLines>
inline constexpr std::size_t kRewrittenLengthOf = RewrittenLength(kLines);
template <const auto& kLines>
inline constexpr auto kSyntaxesOf = RewriteSyntaxes<kRewrittenLengthOf<kLines>>(kLines);
template <const auto& kLines>
inline constexpr auto kLineTextOf = JoinLines<JoinedLength(kLines)>(kLines);
template <const auto& kLines>
inline constexpr auto kRulesOf = RuleSpans(kLines, kSyntaxesOf<kLines>);
template <const auto& kLines>
inline constexpr TTableSizes kSizesOf = TableSizes<kRewrittenLengthOf<kLines>>(kLines);
template <const auto& kLines>
inline constexpr auto kTablesOf =
    StaticTables<kSizesOf<kLines>.Elements, kSizesOf<kLines>.Sequences,
                 kSizesOf<kLines>.Alternatives, kRewrittenLengthOf<kLines>>(kLines);

// The grammar of those lines, cut, rewritten and compiled when the program is built; its
// program is made at the first call.
template <const auto& kLines>
const TBuiltGrammar& BuiltGrammar() {
  static const TGrammarProgram program = ProgramOf(kTablesOf<kLines>);
  static const TBuiltGrammar grammar{kRulesOf<kLines>, kLineTextOf<kLines>.data(),
                                     kSyntaxesOf<kLines>.Text.data(), &program};
  return grammar;
}

}  // namespace grammar_table

}  // namespace zt
