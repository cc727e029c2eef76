#pragma once

#include <QString>
#include <functional>

namespace zt {

using TProjectJoinSuccess = std::function<void(const QString& text)>;
using TProjectJoinError = std::function<void(const QString& text)>;

// Joins a project by its codes and leaves a project. Each operation reports exactly once, on the
// main thread, with a display text; a callback that is not assigned is skipped.
class TProjectJoinService {
 public:
  TProjectJoinService() = delete;

  // `firmAndProjectCode` is "FIRM-PROJECT" as the join dialog builds it; all values are sent as
  // given.
  static void JoinProject(const QString& firmAndProjectCode, const QString& deviceInfo,
                          const QString& deviceKey, TProjectJoinSuccess onSuccess,
                          TProjectJoinError onError);
  static void LeaveProject(const QString& firmGuid, const QString& projectGuid,
                           TProjectJoinSuccess onSuccess, TProjectJoinError onError);
};

}  // namespace zt
