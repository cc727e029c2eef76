#pragma once
// A text built in one statement, "v := v + e1 + e2 ..." (TextChain.cpp).

namespace zt {

class TCodeList;

// Gives the additions of every such statement of `code` the step that writes the text added after
// the sum so far (hTextChain). SelectHandlers calls it once every instruction has its handler.
void SelectTextChains(TCodeList& code);

}  // namespace zt
