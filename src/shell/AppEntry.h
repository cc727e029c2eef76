#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>

namespace zt {

// One tile of the project list: what the list shows and what opening the project needs.
struct TAppEntry {
  QString Title;
  QString Badge;
  QString FirmGuid;
  QString ProjectGuid;
  QString ProjectActivationCode;
  std::int32_t MemberProfile = 0;
  QString MetaFileLink;
  QString IconLink;
  std::uint32_t Accent = 0;
  bool Favorite = false;
  bool Recent = false;
  // Local time; 0 when the platform gave none.
  TDateTime LastAccess = 0;
};

}  // namespace zt
