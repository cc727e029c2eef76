#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <QString>

namespace zt {

class TComponent;
class TEdit;
class TFmxObject;
class TLabel;
class TPath;
class TRectangle;

// Building blocks the account screens share.

// A clickable text with the hand cursor.
TLabel* CreateLinkLabel(TComponent* owner, TFmxObject* parent, const QString& text,
                        const TRectF& bounds, float size, TAlphaColor color, bool bold,
                        TTextAlign align, TNotifyEvent onClick);

// A masked input field with an eye at its right end that shows or hides the text. The eye's
// click area takes the clicks; `iconBounds` places the icon inside that 44 x 44 area.
struct TPasswordField {
  TEdit* Edit = nullptr;
  TRectangle* Frame = nullptr;
  TRectangle* HitArea = nullptr;
  TPath* Icon = nullptr;
};
TPasswordField CreatePasswordField(TComponent* owner, TFmxObject* parent, const QString& prompt,
                                   const TRectF& bounds, const TRectF& iconBounds, float iconStroke,
                                   TNotifyEvent onEye);
// Switches the field between masked and plain; the eye shows which.
void TogglePasswordMasking(TEdit* edit, TPath* icon);
// Masks the field again and shows the open eye.
void ResetPasswordMasking(TEdit* edit, TPath* icon);

// The rounded badge with a line icon at the top centre of an account screen.
void CreateIconBadge(TComponent* owner, TFmxObject* parent, float parentWidth, int icon);

// A busy button is disabled and dimmed; an idle one enabled at full opacity.
void SetButtonBusy(TRectangle* button, bool busy);

}  // namespace zt
