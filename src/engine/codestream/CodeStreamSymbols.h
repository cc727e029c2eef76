#pragma once

#include <string>

namespace zt {

class TStream;
class TvxScriptInfo;

// The symbol information block of the compiled-code stream: the script-level properties, every
// routine with its variables and the globals, in declaration order. The reader checks every
// count and enumeration value; a routine's prepare instruction is found again by name afterwards.
std::string SymbolInfoBytes(const TvxScriptInfo& info);
void ReadSymbolInfo(TvxScriptInfo& info, TStream& stream);

}  // namespace zt
