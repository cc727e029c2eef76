#pragma once
// A text built in one statement, "v := v + e1 + e2 ...", "e0 + e1 + e2 ..." and
// "v := t + IntToStr(n)" (TextChain.cpp).

#include "engine/values/MachineProc.h"

#include <vector>

namespace zt {

class TCodeList;
struct TSimplifiedCode;

// Gives the additions of every such statement and join of `code` the step that writes the text
// added after the sum so far (hTextChain). SelectHandlers calls it once every instruction has its
// handler.
void SelectTextChains(TCodeList& code);

// Declares `routine` a host routine of one integer argument whose result is that integer's
// decimal text (IntToStr), as a library declares it once it defines the routine.
void DeclareDecimalTextRoutine(const TMachineProc& routine);

// Gives the call of every "v := t + IntToStr(n)" of `code` (a text, then the decimal text of an
// integer added to it, stored into a variable) the routine that writes the whole text into v at
// once. `stops` are the instructions a block's loop stops at (sorted), which no such statement
// may pass over. SelectHandlers calls it once every instruction has its handler.
void SelectDecimalJoins(TCodeList& code, const std::vector<TSimplifiedCode*>& stops);

// The host routine that binding gave the call `c`: its own, also where SelectDecimalJoins made
// its call one that writes the joined text.
TMachineProc BoundRoutineOf(const TSimplifiedCode& c);

}  // namespace zt
