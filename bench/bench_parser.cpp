// Parser throughput: lines per second of generated sources, on a small statement grammar and
// on a Pascal-like grammar with keyword filtering (the shape of the engine's real languages).
#include "engine/parser/Parser.h"
#include "engine/support/ParserSampleGrammars.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QStringList>

namespace {

using namespace zt;

using namespace zt::test;

// Cycles through four statement shapes, so 20,000 lines hold 5,000 of each. Every line ends in CR
// LF, which lets Run count lines by their line feeds.
QString CalcSource(int ALines) {
  static const char* const kLines[] = {
      "total := (alpha + 12.5) * beta - 3;",
      "if total then print(total, 'a string', 42);",
      "counter_2 := counter_2 + 1;  { a remark }",
      "draw(x1, y1, (x2 - x1) / 2);",
  };
  QString source;
  for (int i = 0; i < ALines; ++i) {
    source += QString::fromLatin1(kLines[i % 4]);
    source += QStringLiteral("\r\n");
  }
  return source;
}

// A unit of routines of 20 lines each, then a main block.
QString PascalSource(int ALines) {
  static const char* const kRoutine[] = {
      "procedure Step%1(x, y);",
      "var t, u;",
      "begin",
      "  t := x + y * 2 - Count(x);",
      "  if (t > 10) and not Done then",
      "    u := t",
      "  else",
      "    u := 0;",
      "  while u < 100 do",
      "  begin",
      "    u := u + 1;",
      "    Log('value', u, List.Items[u].Name);",
      "  end;",
      "  for t := 1 to 10 do",
      "    Total := Total + t;",
      "  repeat",
      "    u := u - 1",
      "  until u <= 0;",
      "  Form.Caption := 'Step ' + IntToStr(t);",
      "end;",
  };
  QString source = QStringLiteral("program Bench;\r\nvar Total, Done;\r\n");
  int lines = 2;
  // Adds a routine only while it leaves room for the main block. For 20,000 lines that gives 999
  // routines, Step0 to Step998, and 2 + 19,980 + 3 = 19,985 lines. Step0, which the main block
  // calls, needs a request above 25.
  for (int r = 0; lines + 20 < ALines - 3; ++r) {
    for (const char* line : kRoutine) {
      QString text = QString::fromLatin1(line);
      // Calling arg on a text without a placeholder makes Qt print a warning, so only the heading
      // line goes through it.
      source += text.contains(QLatin1String("%1")) ? text.arg(r) : text;
      source += QStringLiteral("\r\n");
    }
    lines += 20;
  }
  source += QStringLiteral("begin\r\n  Step0(1, 2);\r\nend.\r\n");
  return source;
}

// A keyword is an identifier only as a member name after a period.
void RejectKeywords(TvxSyntaxParser& AParser) {
  // Static because the handler below runs long after this function has returned and reads the set
  // without capturing it.
  static const QSet<QString> keywords = {
      "begin", "end",       "var",      "try",     "except", "finally", "do",    "if",
      "then",  "while",     "for",      "repeat",  "until",  "case",    "with",  "not",
      "and",   "or",        "xor",      "div",     "mod",    "shl",     "shr",   "is",
      "as",    "procedure", "function", "program", "to",     "step",    "const", "forward"};
  // Runs for nodes of the identifier rule; returning false refuses the match. Tokens are lowered
  // first, so BEGIN and Begin are refused like begin.
  AParser.NoTerminals()->Items(kPascalIdRule)->OnAcceptNode = [](TNoTerminalNode* node) {
    if (!keywords.contains(node->InputToken().toLower())) return true;
    TNoTerminalNode* parent = node->ParentNode();
    TNoTerminalNode* grand = parent ? parent->ParentNode() : nullptr;
    // A keyword passes only where parent and grandparent come from the same rule, which is how a
    // nested member name shows in the tree. A node too near the root to have both is refused.
    return parent && grand && parent->NoTerminalIndex() == grand->NoTerminalIndex();
  };
}

// The input is set once; each iteration then checks it against the grammar and scans the resulting
// tree, in that order, as the scan needs a successful parse.
void Run(benchmark::State& state, TvxSyntaxParser& parser, const QString& source) {
  parser.SetInput(source);
  const auto lines = source.count(QLatin1Char('\n'));
  for (auto _ : state) {
    const TParsingResults r = parser.CheckLanguage();
    if (r.Result != srCorrect) {
      // The library requires leaving the loop after an error is reported, hence the break.
      state.SkipWithError("source does not match the grammar");
      break;
    }
    parser.ScanSyntaxTree();
  }
  // One item is one line, so the items per second shown are lines per second.
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["effort_per_line"] = double(parser.Effort()) / double(lines);
}

void BM_ParseCalc(benchmark::State& state) {
  TvxSyntaxParser parser;
  parser.SetGrammar(CalcGrammar());
  Run(state, parser, CalcSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseCalc)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ParsePascal(benchmark::State& state) {
  TvxSyntaxParser parser;
  parser.SetGrammar(PascalGrammar());
  // Must follow SetGrammar, since the handler is attached to a rule of the loaded grammar.
  RejectKeywords(parser);
  parser.Comments()->Clear();
  // A comment runs from // to the carriage return, which fits the CR LF line ends of PascalSource.
  parser.Comments()->Add("//", "\r");
  Run(state, parser, PascalSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParsePascal)->Arg(20000)->Unit(benchmark::kMillisecond);

// A new unit of a language loads the same grammar: the compiled rules are shared.
void BM_LoadSharedGrammar(benchmark::State& state) {
  // Loads the grammar first and outlives the loop, so the parsers created inside always find it
  // already in use. Without it, each one could be the first and only user, and the time would
  // include compiling the rules.
  TvxSyntaxParser keeper;
  keeper.SetGrammar(PascalGrammar());
  // Copied out here so that producing the list is not timed.
  const QStringList grammar = PascalGrammar();
  for (auto _ : state) {
    TvxSyntaxParser parser;
    parser.SetGrammar(grammar);
    parser.SetInput("begin end.");
    benchmark::DoNotOptimize(parser.CheckLanguage());
  }
}
BENCHMARK(BM_LoadSharedGrammar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
