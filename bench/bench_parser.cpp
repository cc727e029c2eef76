// Parser throughput: lines per second of generated sources, on a small statement grammar and
// on a Pascal-like grammar with keyword filtering (the shape of the engine's real languages).
#include "engine/core/Parser.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QStringList>

namespace {

using namespace zt;

QStringList CalcGrammar() {
  return {
      "<program>:[( <statement>)] ",
      "<statement>:{<if>|<assign>|<call>}[ ;]",
      "<assign>R:<id> := <expr>",
      "<call>:<id> \"(\" [<expr>[( , <expr>)]] \")\"",
      "<expr>:<term>[( {+|-|*|/} <term>)]",
      "<term>:{<number>|<string>|<id>|\"(\" <expr> \")\"}",
      "<id>:{@|_}[({@|#|_})]",
      "<number>:(#)[.(#)]",
      "<string>:$",
      "<if>:if~ <expr> then~ <statement>",
  };
}

QStringList PascalGrammar() {
  return {
      R"gr(<program>: [program {@|_}[({@|#|_})][ ;]] [<libraries>] [<globaldecl>] [( <subroutine>)] <main>)gr",
      R"gr(<globaldecl>:({<constdecl>|<vardecl>}))gr",
      R"gr(<main>:[[({<constdecl>|<vardecl>})]{<block>[ .] |(<statement> )}])gr",
      R"gr(<libraries>:[({<uses>|<imports>} )])gr",
      R"gr(<uses>R:uses <id>[( , <id>)][ ;])gr",
      R"gr(<imports>R:imports <id>[( , <id>)][ ;])gr",
      R"gr(<subroutine>:{<procedure> <inputargs>|<function> <inputargs> [":" <id>]} [; ]{<external>|<forward>|[({<constdecl>|<vardecl>})] {<block>|<statement>}})gr",
      R"gr(<callingConvention>:{stdcall|safecall|cdecl|pascal|register})gr",
      R"gr(<external>:[<callingConvention> [; ]]external <filename> [name '<constname>'] [; ])gr",
      R"gr(<filename>:$)gr",
      R"gr(<forward>:forward[ ;])gr",
      R"gr(<procedure>:procedure <label>)gr",
      R"gr(<function>:function <label>)gr",
      R"gr(<inputargs>:["(" {<byref>|<byval>}[( ; {<byref>|<byval>})] ")"])gr",
      R"gr(<byref>:var~ <varname>[( , <varname>)][ ":" <vartype>])gr",
      R"gr(<byval>:<varname>[( , <varname>)][ ":" <vartype>])gr",
      R"gr(<constdecl>:(const (<constexpr>[ ;] )))gr",
      R"gr(<constexpr>:<constname> "=" <expression>)gr",
      R"gr(<constname>:{@|_}[({@|#|_})])gr",
      R"gr(<vardecl>:(var~ (<varlist>[ ;] )))gr",
      R"gr(<varlist>:<id>[( , <id>)][ ":" <vartype>])gr",
      R"gr(<varname>:<id>)gr",
      R"gr(<vartype>:{<arraydecl>|{@|_}[({@|#|_})]})gr",
      R"gr(<statement>:{<if>|<for>|<while>|<repeat>|<assign>|<try>|<call>|<case>|<with>}[( ; )])gr",
      R"gr(<block>:begin~ [({<block>|<statement>} )]end[ ;])gr",
      R"gr(<call>:<id><arg_list><indexing><call_code>[.<call>])gr",
      R"gr(<call_code>:[ as <as_class>])gr",
      R"gr(<call_ptr>:<id><arg_list><indexing><call_ptr_code>[ . <call_ptr>])gr",
      R"gr(<call_ptr_code>:[ as <as_class>])gr",
      R"gr(<data_val>:<id><arg_list><indexing><data_val_code>[ . <data_val>])gr",
      R"gr(<data_val_code>:[ as <as_class>])gr",
      R"gr(<data_ref>:<id><arg_list><indexing><data_ref_code>[ . <data_ref>])gr",
      R"gr(<data_ref_code>:[ as <as_class>])gr",
      R"gr(<arg_list>:[ "(" [<expression> [(, <expression> )]]")"])gr",
      R"gr(<indexing>:[( "[" <expression> [(, <expression> )]"]")])gr",
      R"gr(<assign>R:<data_ref> := <expression>)gr",
      R"gr(<push_output>:)gr",
      R"gr(<for>:{<for_control> [step <step>]|<for_downto_control>} do {<block>|<statement>})gr",
      R"gr(<for_control>:for <id> := <expression> to <expression>)gr",
      R"gr(<for_downto_control>:for <id> := <expression> downto <expression>)gr",
      R"gr(<step>:[{-|+}](#)[.(#)][e[{-|+}](#)])gr",
      R"gr(<while>:while <while_control> do {<block>|<statement>})gr",
      R"gr(<while_control>:<expression>)gr",
      R"gr(<repeat>:repeat [({<block>|<statement>} )] <until>)gr",
      R"gr(<until>:until <expression>)gr",
      R"gr(<if>:if~ <expression> <then> [<else>])gr",
      R"gr(<then>:then {<block>|<statement>})gr",
      R"gr(<else>:else {<block>|<statement>})gr",
      R"gr(<expression>:{[<unary>]{<data_val>|"(" <expression> ")"}|<hex>|<real>|<string>|<vector>}[( <operator> {[<unary>]{<data_val>|"(" <expression> ")"}|<hex>|<real>|<string>|<vector>})])gr",
      R"gr(<operator>:{"^"|*|/|and~|+|-|or~|"<>"|">="|"<="|"="|">"|"<"|div~|mod~|xor~|shl~|shr~|is~})gr",
      R"gr(<unary>:{not~ |-|+})gr",
      R"gr(<label>:<id>)gr",
      R"gr(<id>:{@|_}[({@|#|_})])gr",
      R"gr(<real>:[{-|+}](#)[<frac>][<exp>])gr",
      R"gr(<hex>:"$"({#|a|b|c|d|e|f}))gr",
      R"gr(<frac>:.(#))gr",
      R"gr(<exp>:e[{-|+}](#))gr",
      R"gr(<string>:({$|"#"(#)|"#$"({#|a|b|c|d|e|f})}))gr",
      R"gr(<vector>:"[" [<expression> [(, <expression> )]]"]")gr",
      R"gr(<try>:try~ <try_statements>{<finally>|<except>} <try_upshot>end)gr",
      R"gr(<finally>:finally)gr",
      R"gr(<except>:except)gr",
      R"gr(<try_statements>:[({<block>|<statement>} )])gr",
      R"gr(<try_upshot>:[({<block>|<statement>} )])gr",
      R"gr(<case>:case <case_expr> of <case_branch> end)gr",
      R"gr(<case_expr>:<expression>)gr",
      R"gr(<case_branch>:{<case_test> [(, <case_test> )]: <case_match>[ <case_branch>]|[else {<block>|<statement>}]})gr",
      R"gr(<case_test>:<expression>)gr",
      R"gr(<case_match>:{<block>|<statement>})gr",
      R"gr(<with>:with <with_obj> [(, <with_obj> )]do {<block>|<statement>})gr",
      R"gr(<with_obj>:<data_val>)gr",
      R"gr(<as_class>:{@|_}[({@|#|_})])gr",
      R"gr(<arraydecl>:array "[" [ "0" ".." ] <real> "]"[ of <id>])gr",
  };
}

constexpr int kPascalIdRule = 52;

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
  for (int r = 0; lines + 20 < ALines - 3; ++r) {
    for (const char* line : kRoutine) {
      QString text = QString::fromLatin1(line);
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
  static const QSet<QString> keywords = {
      "begin", "end",       "var",      "try",     "except", "finally", "do",    "if",
      "then",  "while",     "for",      "repeat",  "until",  "case",    "with",  "not",
      "and",   "or",        "xor",      "div",     "mod",    "shl",     "shr",   "is",
      "as",    "procedure", "function", "program", "to",     "step",    "const", "forward"};
  AParser.NoTerminals()->Items(kPascalIdRule)->OnAcceptNode = [](TNoTerminalNode* node) {
    if (!keywords.contains(node->InputToken().toLower())) return true;
    TNoTerminalNode* parent = node->ParentNode();
    TNoTerminalNode* grand = parent ? parent->ParentNode() : nullptr;
    return parent && grand && parent->NoTerminalIndex() == grand->NoTerminalIndex();
  };
}

void Run(benchmark::State& state, TvxSyntaxParser& parser, const QString& source) {
  parser.SetInput(source);
  const auto lines = source.count(QLatin1Char('\n'));
  for (auto _ : state) {
    const TParsingResults r = parser.CheckLanguage();
    if (r.Result != srCorrect) {
      state.SkipWithError("source does not match the grammar");
      break;
    }
    parser.ScanSyntaxTree();
  }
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
  RejectKeywords(parser);
  parser.Comments()->Clear();
  parser.Comments()->Add("//", "\r");
  Run(state, parser, PascalSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParsePascal)->Arg(20000)->Unit(benchmark::kMillisecond);

// A new unit of a language loads the same grammar: the compiled rules are shared.
void BM_LoadSharedGrammar(benchmark::State& state) {
  TvxSyntaxParser keeper;
  keeper.SetGrammar(PascalGrammar());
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
