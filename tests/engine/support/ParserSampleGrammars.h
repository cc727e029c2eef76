/*
 * Supplies rule lists as text, one string per rule, in a form a parser can take as its grammar.
 * Rules refer to each other by name in angle brackets, so a rule may be used above the line that
 * defines it and may recurse. A caller that singles out one rule does so by its zero-based
 * position in the list, which makes the order of the strings part of the contract.
 */
#pragma once

// Sample grammars shared by the parser benchmark and the parser fuzz target: a small statement
// grammar with remarks, and a Pascal-like grammar in the shape of the engine's languages.
#include <QStringList>

namespace zt::test {

// In these rules square brackets mark an optional part, round brackets a repeated one and braces a
// choice, so [( , <expr>)] accepts zero or more further arguments. <expr> is a flat run of terms
// with no precedence: a + 2 * b gives three <term> children of one <expr>, and only parentheses
// nest.
inline QStringList CalcGrammar() {
  // Each call builds a new list, so a caller may alter its copy without affecting others.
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

// Nesting comes from a few recursive rules: <expression> reaches <data_val>, whose <arg_list> and
// <indexing> hold expressions again, and a dotted path recurses through <data_val> itself. For
// a.b[1] the outer <data_val> covers a with empty argument and index parts, and a nested one
// covers b with its index. Operators again form a flat run without precedence.
inline QStringList PascalGrammar() {
  // The gr delimiter is needed because rules such as <inputargs> contain a closing parenthesis
  // followed by a quote, which would end a plain raw string early.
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

// Zero-based position of <id> in PascalGrammar: <program> is 0, <expression> 48, <operator> 49,
// <unary> 50, <label> 51 and <id> 52. Even the empty <push_output> entry counts, so adding,
// removing or moving a rule above <id> means changing this number too.
inline constexpr int kPascalIdRule = 52;

}  // namespace zt::test
