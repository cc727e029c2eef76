/*
 * Holds the grammars and keyword lists of the two front-ends. VXO-Pascal uses the list of 75 rule
 * lines as it stands, and VXObject uses a copy in which 15 lines are replaced. A rule's position
 * is its identity and must agree with TVxoPascalRule, so a line inserted in the middle would shift
 * every later binding. Both line tables are compile-time constants passed as template arguments to
 * BuiltGrammar, whose results the accessors return. The keyword lists are not derived from the
 * rules: a new word in a rule that must not be read as a name has to be listed as well.
 */
#include "languages/VxoPascalGrammar.h"

#include <array>

namespace zt {

namespace {

// Line i is rule i; the bindings of both front-ends name rules by these indexes.
// A case statement's branches and an if statement's else-ifs are repetitions in the case and if
// rules, where the original grammar let a branch name the next one (and an else part hold the
// next if): the matcher and the tree walk go once more round a loop for each element of a list,
// but one level deeper for each rule that names itself, and generated code makes such lists
// thousands long. The else-ifs and the case's else part have rules of their own at the end.
constexpr std::array<const char16_t*, 75> kPascalRules = {
    u"<program>:[program {@|_}[({@|#|_})][ ;]] [<libraries>] [<globaldecl>] [( <subroutine>)] "
    u"<main>",
    u"<globaldecl>:({<constdecl>|<vardecl>})",
    u"<main>:[[({<constdecl>|<vardecl>})]{<block>[ .] |(<statement> )}]",
    u"<libraries>:[({<uses>|<imports>} )]",
    u"<uses>R:uses <id>[( , <id>)][ ;]",
    u"<imports>R:imports <id>[( , <id>)][ ;]",
    u"<subroutine>:{<procedure> <inputargs>|<function> <inputargs> [\":\" <id>]} [; "
    u"]{<external>|<forward>|[({<constdecl>|<vardecl>})] {<block>|<statement>}}",
    u"<callingConvention>:{stdcall|safecall|cdecl|pascal|register}",
    u"<external>:[<callingConvention> [; ]]external <filename> [name '<constname>'] [; ]",
    u"<filename>:$",
    u"<forward>:forward[ ;]",
    u"<procedure>:procedure <label>",
    u"<function>:function <label>",
    u"<inputargs>:[\"(\" {<byref>|<byval>}[( ; {<byref>|<byval>})] \")\"]",
    u"<byref>:var~ <varname>[( , <varname>)][ \":\" <vartype>]",
    u"<byval>:<varname>[( , <varname>)][ \":\" <vartype>]",
    u"<constdecl>:(const (<constexpr>[ ;] ))",
    u"<constexpr>:<constname> \"=\" <expression>",
    u"<constname>:{@|_}[({@|#|_})]",
    u"<vardecl>:(var~ (<varlist>[ ;] ))",
    u"<varlist>:<id>[( , <id>)][ \":\" <vartype>]",
    u"<varname>:<id>",
    u"<vartype>:{<arraydecl>|{@|_}[({@|#|_})]}",
    u"<statement>:{<if>|<for>|<while>|<repeat>|<assign>|<try>|<call>|<case>|<with>}[( ; )]",
    u"<block>:begin~ [({<block>|<statement>} )]end[ ;]",
    u"<call>:<id><arg_list><indexing><call_code>[.<call>]",
    u"<call_code>:[ as <as_class>]",
    u"<call_ptr>:<id><arg_list><indexing><call_ptr_code>[ . <call_ptr>]",
    u"<call_ptr_code>:[ as <as_class>]",
    u"<data_val>:<id><arg_list><indexing><data_val_code>[ . <data_val>]",
    u"<data_val_code>:[ as <as_class>]",
    u"<data_ref>:<id><arg_list><indexing><data_ref_code>[ . <data_ref>]",
    u"<data_ref_code>:[ as <as_class>]",
    u"<arg_list>:[ \"(\" [<expression> [(, <expression> )]]\")\"]",
    u"<indexing>:[( \"[\" <expression> [(, <expression> )]\"]\")]",
    u"<assign>R:<data_ref> := <expression>",
    u"<push_output>:",
    u"<for>:{<for_control> [step <step>]|<for_downto_control>} do {<block>|<statement>}",
    u"<for_control>:for <id> := <expression> to <expression>",
    u"<for_downto_control>:for <id> := <expression> downto <expression>",
    u"<step>:[{-|+}](#)[.(#)][e[{-|+}](#)]",
    u"<while>:while <while_control> do {<block>|<statement>}",
    u"<while_control>:<expression>",
    u"<repeat>:repeat [({<block>|<statement>} )] <until>",
    u"<until>:until <expression>",
    u"<if>:if~ <expression> <then>[( <else_if>)] [<else>]",
    u"<then>:then {<block>|<statement>}",
    u"<else>:else {<block>|<statement>}",
    u"<expression>:{[<unary>]{<data_val>|\"(\" <expression> "
    u"\")\"}|<hex>|<real>|<string>|<vector>}[( <operator> {[<unary>]{<data_val>|\"(\" "
    u"<expression> \")\"}|<hex>|<real>|<string>|<vector>})]",
    u"<operator>:{\"^\"|*|/"
    u"|and~|+|-|or~|\"<>\"|\">=\"|\"<=\"|\"=\"|\">\"|\"<\"|div~|mod~|xor~|shl~|shr~|is~}",
    u"<unary>:{not~ |-|+}",
    u"<label>:<id>",
    u"<id>:{@|_}[({@|#|_})]",
    u"<real>:[{-|+}](#)[<frac>][<exp>]",
    u"<hex>:\"$\"({#|a|b|c|d|e|f})",
    u"<frac>:.(#)",
    u"<exp>:e[{-|+}](#)",
    u"<string>:({$|\"#\"(#)|\"#$\"({#|a|b|c|d|e|f})})",
    u"<vector>:\"[\" [<expression> [(, <expression> )]]\"]\"",
    u"<try>:try~ <try_statements>{<finally>|<except>} <try_upshot>end",
    u"<finally>:finally",
    u"<except>:except",
    u"<try_statements>:[({<block>|<statement>} )]",
    u"<try_upshot>:[({<block>|<statement>} )]",
    u"<case>:case <case_expr> of [(<case_branch> )][<case_else> ]end",
    u"<case_expr>:<expression>",
    u"<case_branch>:<case_test> [(, <case_test> )]: <case_match>",
    u"<case_test>:<expression>",
    u"<case_match>:{<block>|<statement>}",
    u"<with>:with <with_obj> [(, <with_obj> )]do {<block>|<statement>}",
    u"<with_obj>:<data_val>",
    u"<as_class>:{@|_}[({@|#|_})]",
    u"<arraydecl>:array \"[\" [ \"0\" \"..\" ] <real> \"]\"[ of <id>]",
    u"<else_if>:else if~ <expression> <then>",
    u"<case_else>:else {<block>|<statement>}",
};

// One replaced rule: Index is its position in the rule list and Line the whole text that takes its
// place, name and colon included. The prAssign entry, for instance, puts "=" into rule 35, where
// VXO-Pascal has ":=". The name on the left must stay the same, because unchanged lines such as
// <statement> still refer to <assign>.
struct TRuleChange {
  int Index;
  const char16_t* Line;
};

// VXObject: braces for blocks, "=" assigns, "==" compares, && and ||, void, parenthesised heads.
constexpr std::array<TRuleChange, 15> kVxoChanges = {{
    {prMain, u"<main>:[[({<constdecl>|<vardecl>})] {<block> |(<statement> )}]"},
    {prProcedure, u"<procedure>:void <label>"},
    {prBlock, u"<block>: \"{\"~ [({<block>|<statement>} )]\"}\""},
    {prAssign, u"<assign>R:<data_ref> = <expression>"},
    {prFor, u"<for>:{<for_control> [step <step>]|<for_downto_control>} {<block>|<statement>}"},
    {prForControl,
     u"<for_control>:for [ ] [\"(\"] [ ] <id> = <expression> to <expression> [ ] [\")\"]"},
    {prForDowntoControl,
     u"<for_downto_control>:for [ ] \"(\" [ ] <id> = <expression> downto <expression> [ ] "
     u"\")\""},
    {prWhile, u"<while>:while \"(\" <while_control> \")\" {<block>|<statement>}"},
    {prIf, u"<if>:if~ [\"(\"] <expression> [\")\"] <then>[( <else_if>)] [<else>]"},
    {prElseIf, u"<else_if>:else if~ [\"(\"] <expression> [\")\"] <then>"},
    {prThen, u"<then>:{<block>|<statement>}"},
    {prExpression,
     u"<expression>:{[<unary>]{<data_val>| \"(\" <expression> "
     u"\")\"}|<hex>|<real>|<string>|<vector>}[( <operator> {[<unary>]{<data_val>|\"(\" "
     u"<expression> \")\"}|<hex>|<real>|<string>|<vector>})]"},
    {prOperator,
     u"<operator>:{\"^\"|*|/"
     u"|\"&&\"~|+|-|\"||\"~|\"<>\"|\">=\"|\"<=\"|\"==\"|\">\"|\"<\"|div~|mod~|xor~|shl~|shr~|is~}"},
    {prTry, u"<try>:try~ <try_statements>{<finally>|<except>} <try_upshot>\"}\""},
    {prCase, u"<case>:case <case_expr> of \"{\" [(<case_branch> )][<case_else> ]\"}\""},
}};

namespace table = grammar_table;

// Serves twice: as the base that kVxoLines copies, and as the template argument that selects the
// VXO-Pascal grammar. Both uses need it to be a constant expression.
constexpr auto kPascalLines = table::Lines(kPascalRules);

// The lambda works on a copy during compilation, so kPascalLines keeps its own text. Lines without
// an entry in kVxoChanges stay shared: an edit to <repeat> or <with> reaches both languages, while
// an edit to <case> in the Pascal list reaches VXObject only if its replacement is edited too. An
// Index outside the array stops the build, since constant evaluation rejects such an access.
constexpr auto kVxoLines = [] {
  auto lines = kPascalLines;
  for (const TRuleChange& change : kVxoChanges) lines[change.Index] = change.Line;
  return lines;
}();

}  // namespace

// The scheme stores the address of this grammar and InstallGrammar reads through it for later
// units, so the result has to be a lasting object and not a temporary.
const TBuiltGrammar& VxoPascalGrammar() {
  return table::BuiltGrammar<kPascalLines>();
}

// BindHandlers attaches handlers by index without asking which grammar is installed. A replaced
// rule must therefore keep the role its handlers expect, even where its spelling differs.
const TBuiltGrammar& VxoGrammar() {
  return table::BuiltGrammar<kVxoLines>();
}

// The list is static because its address matters: the scheme keeps it, and LookupTablesOf compares
// it to find tables already made. Entries must be in lower case, since IsKeyword lowers a
// non-ASCII text and then looks for it here as it is.
const QStringList& VxoPascalKeywords() {
  static const QStringList words = {
      "begin", "end",       "var",      "try",     "except", "finally", "do",    "if",
      "then",  "while",     "for",      "repeat",  "until",  "case",    "with",  "not",
      "and",   "or",        "xor",      "div",     "mod",    "shl",     "shr",   "is",
      "as",    "procedure", "function", "program", "to",     "step",    "const", "forward"};
  return words;
}

// Here {, }, &&, || and void stand where VXO-Pascal has begin, end, and, or and procedure, so
// those five words are free as names in VXObject. The one-character braces also make length 1
// possible for a keyword, so a name such as i gets past the length test in IsKeyword and is
// settled by the later ones.
const QStringList& VxoKeywords() {
  static const QStringList words = {
      "{",    "}",     "var",      "try",     "except", "finally", "do",    "if",
      "then", "while", "for",      "repeat",  "until",  "case",    "with",  "not",
      "&&",   "||",    "xor",      "div",     "mod",    "shl",     "shr",   "is",
      "as",   "void",  "function", "program", "to",     "step",    "const", "forward"};
  return words;
}

}  // namespace zt
