#pragma once

#include <QString>
#include <functional>

namespace zt {

// The signed-in member's profile, each field read from one key of the profile reply.
struct TMemberProfile {
  QString SessionGuid;
  QString MemberProjectGuid;
  QString MemberId;
  QString MemberStatus;
  QString DisplayName;
  QString UserName;
  QString Name;
  QString Surname;
  QString MemberPoint;
  QString MemberBiography;
  QString MemberWebsite;
};

using TMemberProfileSuccess = std::function<void(const TMemberProfile& profile)>;
// A display text; the account deletion reports its success through this type too.
using TMemberError = std::function<void(const QString& text)>;

// Reads the member's profile and deletes the member's account. Each operation reports exactly
// once, on the main thread; a callback that is not assigned is skipped.
class TMemberService {
 public:
  TMemberService() = delete;

  // Also stores the account guid of the profile in the saved sign-in.
  static void GetProfile(TMemberProfileSuccess onSuccess, TMemberError onError);
  // Does not sign out: the caller does that after success.
  static void DeleteAccount(TMemberError onSuccess, TMemberError onError);
};

}  // namespace zt
