#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>
#include <functional>
#include <vector>

namespace zt {

class TJSONObject;

// One project of the member as the platform lists it. Texts are kept as they arrive.
struct TMemberProject {
  QString FirmGuid;
  QString ProjectGuid;
  QString FirmActivationCode;
  QString ProjectActivationCode;
  QString ProjectName;
  QString ProjectMetaFileLink;
  QString ProjectIconLink;
  QString UserGuid;
  int MemberProfile = 0;
  bool Favorite = false;
  bool Recent = false;
  // Local time; 0 when the platform gave no usable date.
  TDateTime LastAccess = 0;
};

using TMemberProjectsSuccess = std::function<void(const std::vector<TMemberProject>& projects)>;
using TProjectSuccess = std::function<void()>;
using TProjectError = std::function<void(const QString& text)>;

// Lists the member's projects and marks or unmarks favourites. Each operation reports exactly
// once, on the main thread; a callback that is not assigned is skipped.
class TProjectService {
 public:
  TProjectService() = delete;

  static void GetMemberProjects(TMemberProjectsSuccess onSuccess, TProjectError onError);
  // `isFavorite` is the new state; the caller updates its own view of the flag.
  static void ToggleFavorite(const QString& projectGuid, bool isFavorite, TProjectSuccess onSuccess,
                             TProjectError onError);
};

// One list element read into a project; an element that is not an object gives a blank one.
TMemberProject ReadMemberProject(const TJSONObject* item);
// An ISO 8601 text as local time: a text with a zone ("Z" or an offset) is converted from that
// zone, one without is taken as local already. 0 for a blank or unreadable text.
TDateTime LastAccessFromIso(const QString& text);

}  // namespace zt
