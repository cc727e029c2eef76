#pragma once

#include <QString>
#include <cstdint>

namespace zt {

class TvxClass;

enum TDataOperation : std::uint8_t { doRead, doWrite, doExec, doAddr };

// What a front-end knows about an identifier it cannot resolve; the host's OnUnknownElement may
// act on it.
struct TElementContext {
  bool HasArgList = false;
  bool HasUpnode = false;
  bool HasSubNode = false;
  bool IsNewClause = false;
  TDataOperation Operation = doRead;
  int ArgCount = 0;
  int IdxCount = 0;
  bool RepeatChecking = false;
  QString ElementName;
  TvxClass* CurrentClass = nullptr;
};

}  // namespace zt
