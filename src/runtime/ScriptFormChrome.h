#pragma once

#include "platform/rtl/TComponent.h"
#include "runtime/ZentavoRttiBridge.h"

#include <QString>

namespace zt {

// Names of the chrome every script form carries; designed forms may bring some of them.
namespace chrome {
inline const QString kSafeAreaTopSpacer = QStringLiteral("ZtSafeAreaTopSpacer");
inline const QString kTopBar = QStringLiteral("LytTopBar");
inline const QString kGoBack = QStringLiteral("BtnGoBack");
inline const QString kTitle = QStringLiteral("LblFormTitle");
inline const QString kMenu = QStringLiteral("BtnFormMenu");
inline const QString kPictureShare = QStringLiteral("BtnFormPictureShare");
inline const QString kListView = QStringLiteral("FormZtListView");
inline const QString kWaiting = QStringLiteral("FormWaiting");
inline const QString kProfileBackdrop = QStringLiteral("ZtUserProfilePanelBackdrop");
inline constexpr float kTopBarHeight = 52;
}  // namespace chrome

// The component of that name that AOwner owns, cast to T: nil when there is none, the
// framework's invalid-cast error when it has another class.
template <class T>
T* OwnedComponentAs(const TComponent* AOwner, const QString& AName) {
  return AOwner ? CheckedCast<T>(AOwner->FindComponent(AName)) : nullptr;
}

}  // namespace zt
