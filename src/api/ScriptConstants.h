#pragma once

namespace zt {

class TvxCustomScripter;

// The named integer constants that scripts pass to component properties and routines: list
// layouts, alignments, field kinds, event kinds, chart kinds, form and window settings, gesture,
// keyboard and shift values, file modes, cryptography options, browser engines, cursors, tab set
// options and REST parameter kinds; all on the scripter's system library.
void RegisterScriptConstants(TvxCustomScripter* AScripter);

}  // namespace zt
