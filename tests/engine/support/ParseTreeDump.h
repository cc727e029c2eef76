#pragma once

#include "engine/parser/Parser.h"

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

}  // namespace zt::test
