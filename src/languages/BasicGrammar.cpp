/*
 * Holds Basic's syntax as a table of rule texts, together with its list of reserved words, and
 * hands both out by reference through two accessors. The texts become a line set at compile time,
 * and the built grammar is fetched from that set. A rule's position is its only link to the
 * handlers, which BasicLanguage.cpp binds through the indexes in BasicGrammar.h. A rule inserted,
 * removed or moved in the middle therefore shifts the later ones onto wrong handlers without any
 * compile error. A new rule goes at the end, with its own index and a larger array size.
 */
#include "languages/BasicGrammar.h"

#include <array>

namespace zt {

namespace {

// Line i is rule i. A select's case branches and an if's elseifs are repetitions in the case and
// if rules, where the original grammar let a branch name the next one (and an elseif the next
// elseif): a list is then read in a loop rather than one level deeper for each element, and
// generated code makes such lists thousands long. The case else part has a rule of its own at
// the end.
constexpr std::array<const char16_t*, 82> kBasicRules = {
    u"<program>: [({<uses>|<imports>} )] [( {<globaldecl>|<constdecl>})] [( "
    u"{<subroutine>|<function>})] <main> ",
    u"<main>:[( <statement>[ :])]",
    u"<uses>R:uses <id>[( , <id>)][ ;]",
    u"<imports>R:imports <id>[( , <id>)][ ;]",
    u"<subroutine>:[<subvisibility>~ ]sub <label> {<external>|<inputargs>{ <forward>|[( "
    u"<statement>[ :])] end sub}}",
    u"<function>:[<subvisibility>~ ]function <label> {<external>[ as <argtype>]|<inputargs>[ as "
    u"<argtype>]{ <forward>|[( <statement>[ :])] end function}}",
    u"<subvisibility>:{public|private}",
    u"<external>:lib <filename>[ alias <externalName>] [<callingConvention>] <inputargs>",
    u"<filename>:$",
    u"<externalName>:$",
    u"<callingConvention>:{stdcall|safecall|cdecl|pascal|register}",
    u"<inputargs>:[\"(\" {<byref>|<byval>}[( , {<byref>|<byval>})] \")\"]",
    u"<forward>:forward",
    u"<byref>:byref~ <id>[ as <argtype>]",
    u"<byval>:[byval~] <id>[ as <argtype>]",
    u"<argtype>:{@|_}[({@|#|_})]",
    u"<vardecl>:dim~ <varlist>[( , <varlist>)]",
    u"<constdecl>:const~ <id> \"=\" <expression>",
    u"<varlist>:<id>[( , <id>)][ \"as\" <argtype>][ \"=\" <expression>]",
    u"<globaldecl>:<globalvisibility>~ <varlist>[( , <varlist>)]",
    u"<globalvisibility>:{public|private|dim}",
    u"<statement>:{<constdecl>|<vardecl>|<if>|<for>|<do_loop>|<whileend>|<assign>|<try>|<call>|"
    u"<case>|<exit>|<return>|<with>}",
    u"<call>:<id><arg_list><indexing><call_code>[.<call>]",
    u"<call_code>:",
    u"<data_val>:<id><arg_list><indexing><data_val_code>[.<data_val>]",
    u"<data_val_code>:",
    u"<data_ref>:<id><arg_list><indexing><data_ref_code>[.<data_ref>]",
    u"<data_ref_code>:",
    u"<new_call>:\"new\"~ <id><arg_list><new_call_code>",
    u"<new_call_code>:",
    u"<arg_list>:[ \"(\" [<expression> [(, <expression> )]]\")\"]",
    u"<indexing>:[( \"[\" <expression> [(, <expression> )]\"]\")]",
    u"<assign>R:[\"set \"] <data_ref> = <expression>",
    u"<push_output>:",
    u"<for>:<for_control>[ step <step>][( <statement>[ :])] next",
    u"<for_control>:for <id> = <expression> to <expression>",
    u"<step>:[{-|+}](#)[.(#)][e[{-|+}](#)]",
    u"<do_loop>:do~ {<test_loop>|<loop_test>}",
    u"<test_loop>:<test_loop_expr>[( <statement>[ :])] loop",
    u"<test_loop_expr>:{<while>|<until>} <expression>",
    u"<loop_test>:[( <statement>[ :])] loop <loop_test_expr>",
    u"<loop_test_expr>:{<while>|<until>} <expression>",
    u"<while>:while",
    u"<until>:until",
    u"<whileend>:while <whileend_expr>[( <statement>[ :])] end while",
    u"<whileend_expr>:<expression>",
    u"<if>:{if <expression> <then>[( <elseif>)] [<else>] end if|if ^<expression> "
    u"^<then_single>[ ^<else_single>][ ^\"end if\"]}",
    u"<then>:then \\( <statement>[ :])",
    u"<then_single>:then( ^<statement>[ ^\":\"])",
    u"<elseif>:elseif <expression> <then>",
    u"<else>:else( <statement>[ :])",
    u"<else_single>:else( ^<statement>[ ^\":\"])",
    u"<expression>:{[<unary>]{<new_call>|<data_val>|\"(\" <expression> "
    u"\")\"}|<hex>|<real>|<string>|<vector>}[( <operator> {[<Unary>]{<new_call>|<data_val>|\"(\" "
    u"<expression> \")\"}|<hex>|<real>|<string>|<vector>})]",
    u"<operator>:{\"^\"|*|/"
    u"|and~|+|-|or~|\"<>\"|\">=\"|\"<=\"|\"=\"|\">\"|\"<\"|\"&\"|div~|mod~|xor~|shl~|shr~|is~}",
    u"<unary>:{not~ |-|+}",
    u"<label>:<id>",
    u"<id>:{@|_}[({@|#|_})]",
    u"<real>:[{-|+}](#)[<frac>][<exp>]",
    u"<hex>:\"0x\"({#|a|b|c|d|e|f})",
    u"<frac>:.(#)",
    u"<exp>:e[{-|+}](#)",
    u"<string>:$",
    u"<vector>:\"[\" [<expression> [(, <expression> )]]\"]\"",
    u"<try>:try <try_statements> {<finally>|<except>} <try_upshot> end[ try][ :]",
    u"<finally>:finally",
    u"<except>:{catch|except}",
    u"<try_statements>:[( <statement>[ :])]",
    u"<try_upshot>:[( <statement>[ :])]",
    u"<case>:select case <case_expr> [(<case_branch> )][<case_else> ]end select",
    u"<case_expr>:<expression>",
    u"<case_branch>:case <case_test>[( , <case_test>)] <case_match>",
    u"<case_test>:<expression>",
    u"<case_match>:[( <statement>[ :])]",
    u"<exit>:exit {<exit_sub>|<exit_function>|<exit_do>|<exit_for>}",
    u"<exit_sub>:sub",
    u"<exit_function>:function",
    u"<exit_do>:do",
    u"<exit_for>:for",
    u"<return>:return[ ^<expression>]",
    u"<with>:with <with_obj>[( <statement>[ :])] end with",
    u"<with_obj>:{<new_call>|<data_val>}",
    u"<case_else>:case else( <statement>[ :])",
};

namespace table = grammar_table;

// This has to be constexpr because it is passed below as a template argument, which must be a
// constant expression. The size of the rule array is written out by hand: one text too many fails
// to compile, but one too few leaves a null pointer in the last entry, so the size and the last
// index in the header (82 and 81) change together.
constexpr auto kBasicLines = table::Lines(kBasicRules);

}  // namespace

// Looking up a rule by its index in this grammar gives the text at the same position in the table:
// brWhile is 42, and entry 42, counted from 0, is the while rule. The language scheme in
// BasicLanguage.cpp keeps the address of the returned object, so this must go on returning a
// reference to a lasting object and never to a temporary.
const TBuiltGrammar& BasicGrammar() {
  return table::BuiltGrammar<kBasicLines>();
}

// The list is kept by hand and is not derived from the grammar, so a new reserved word in a rule
// has to be added here as well if scripts may no longer use it as a name. Some words of the rules,
// such as "byref", "lib", "alias" and "new", are not in it. TRUE, FALSE, NULL, EMPTY and NOTHING
// are absent too, because SolveSpecialIdentifier resolves them as names when they are read.
const QStringList& BasicKeywords() {
  // Built on the first call and kept until the program ends, which lets the scheme and the
  // identifier rule hold its address.
  static const QStringList words = {
      "sub",    "uses",   "imports", "function", "end",     "if",     "then",   "else",
      "elseif", "do",     "loop",    "until",    "for",     "to",     "while",  "step",
      "next",   "select", "case",    "with",     "dim",     "const",  "public", "private",
      "not",    "and",    "or",      "xor",      "div",     "mod",    "shl",    "shr",
      "exit",   "try",    "except",  "catch",    "finally", "return", "as",     "forward"};
  return words;
}

}  // namespace zt
