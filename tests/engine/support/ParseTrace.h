#pragma once

#include "engine/parser/Parser.h"
#include "platform/rtl/Exception.h"

#include <QString>

namespace zt::test {

// A parse tree as one text, "(rule:first-last" then the children then ")", so that two parses
// can be compared by their trees.
inline void DumpTree(const TNoTerminalNode* node, QString& out) {
  out += QStringLiteral("(%1:%2-%3")
             .arg(node->NoTerminalIndex())
             .arg(node->InputInitialPos())
             .arg(node->InputFinalPos());
  for (int i = 0; i < node->Nodes().Count(); ++i) DumpTree(node->Nodes()[i], out);
  out += QLatin1Char(')');
}

// Everything a parse leaves behind - result, positions, suggestion, furthest error, effort and
// tree, or the error it raised - as one text, with the first-character replay set as asked. Two
// ways of matching that must agree are compared by their traces.
inline QString ParseTrace(TvxSyntaxParser& parser, bool replay) {
  parser.SetFirstCharReplay(replay);
  QString trace;
  try {
    const TParsingResults r = parser.CheckLanguage();
    trace = QStringLiteral(
                "result %1 at %2 syntax %3 suggestion %4 furthest %5 rule %6 last %7 "
                "deep %8 effort %9 ")
                .arg(r.Result)
                .arg(r.InputPos)
                .arg(r.SyntaxPos)
                .arg(r.Suggestion.unicode())
                .arg(r.MaxInputPos)
                .arg(r.NoTerminalIndex)
                .arg(r.LastResult)
                .arg(r.NestingTooDeep)
                .arg(parser.Effort());
  } catch (const Exception& e) {
    trace = QStringLiteral("raised ") + e.Message() + QLatin1Char(' ');
  }
  DumpTree(parser.Node(), trace);
  parser.SetFirstCharReplay(true);
  return trace;
}

}  // namespace zt::test
