/*
 * Assembles small controls for the account screens from the program's basic labels, inputs and
 * icons. The masking functions work on the edit and icon that CreatePasswordField returns, and
 * keep the drawn eye in step with the edit's Password state, which is the only record of whether
 * the text is masked.
 */
#include "shell/ViewParts.h"

#include "platform/ui/StdCtrls.h"
#include "shell/AppIcons.h"
#include "shell/AppUi.h"

namespace zt {

namespace {

constexpr int kEyeIcon = 0;
constexpr int kCrossedEyeIcon = 1;
constexpr TAlphaColor kBadgeFill = 0xFFEFF6FF;

}  // namespace

TLabel* CreateLinkLabel(TComponent* owner, TFmxObject* parent, const QString& text,
                        const TRectF& bounds, float size, TAlphaColor color, bool bold,
                        TTextAlign align, TNotifyEvent onClick) {
  TLabel* link = CreateTextLabel(owner, parent, text, bounds, size, color, bold, align);
  // Hit testing lets the label receive the mouse, which both the click and the hand cursor depend
  // on.
  link->SetHitTest(true);
  link->SetCursor(crHandPoint);
  link->OnClick = std::move(onClick);
  return link;
}

TPasswordField CreatePasswordField(TComponent* owner, TFmxObject* parent, const QString& prompt,
                                   const TRectF& bounds, const TRectF& iconBounds, float iconStroke,
                                   TNotifyEvent onEye) {
  TPasswordField field;
  // This call also fills in field.Frame, so it must come before the click area is attached to that
  // frame.
  field.Edit = CreateInputField(owner, parent, prompt, bounds, field.Frame, true);
  // Keeps long text from running under the eye.
  field.Edit->Margins()->SetRight(42);
  field.HitArea = new TRectangle(owner);
  field.HitArea->SetParent(field.Frame);
  // In a field 300 wide the area spans 256 to 300 across and 2 to 46 down, flush with the right
  // edge.
  field.HitArea->SetBounds(bounds.Width() - 44, 2, 44, 44);
  field.HitArea->Fill()->SetKind(TBrushKind::None);
  field.HitArea->Stroke()->SetKind(TBrushKind::None);
  field.HitArea->SetCursor(crHandPoint);
  field.HitArea->OnClick = std::move(onEye);
  field.Icon =
      CreateIconPath(owner, field.HitArea, kEyeIcon, iconBounds, AppColors::Primary, iconStroke);
  // Clicks on the icon must fall through to the area behind it, which holds the handler.
  field.Icon->SetHitTest(false);
  return field;
}

void TogglePasswordMasking(TEdit* edit, TPath* icon) {
  edit->SetPassword(!edit->Password());
  // Read after the switch: a field that has just become plain shows the crossed eye.
  ApplyIconPath(icon, edit->Password() ? kEyeIcon : kCrossedEyeIcon);
}

void ResetPasswordMasking(TEdit* edit, TPath* icon) {
  edit->SetPassword(true);
  ApplyIconPath(icon, kEyeIcon);
  icon->SetVisible(true);
}

void CreateIconBadge(TComponent* owner, TFmxObject* parent, float parentWidth, int icon) {
  auto* badge = new TRectangle(owner);
  badge->SetParent(parent);
  // Centres the 56-wide badge: with a parent width of 320 it starts at 132. The 24-wide icon
  // inside has 16 left on each side.
  badge->SetBounds((parentWidth - 56) / 2, 0, 56, 56);
  badge->SetXRadius(16);
  badge->SetYRadius(16);
  badge->Fill()->SetKind(TBrushKind::Solid);
  badge->Fill()->SetColor(kBadgeFill);
  badge->Stroke()->SetKind(TBrushKind::None);
  TPath* path = CreateIconPath(owner, badge, icon, TRectF::FromBounds(16, 16, 24, 24),
                               AppColors::Primary, 1.7f);
  path->SetHitTest(false);
}

void SetButtonBusy(TRectangle* button, bool busy) {
  button->SetEnabled(!busy);
  button->SetOpacity(busy ? 0.6f : 1.0f);
}

}  // namespace zt
