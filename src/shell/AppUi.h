#pragma once

#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Shapes.h"

#include <QString>
#include <array>

namespace zt {

class TEffect;
class TFmxObject;
class TLabel;
class TShadowEffect;
class TVertScrollBox;

// The visual language of every shell screen, by the names the screens use.
namespace AppColors {
inline constexpr TAlphaColor Primary = 0xFF1D4ED8;
inline constexpr TAlphaColor Ink = 0xFF17212B;
inline constexpr TAlphaColor Muted = 0xFF6F7B84;
inline constexpr TAlphaColor FieldFill = 0xFFF7F9FA;
inline constexpr TAlphaColor FocusFill = 0xFFF5F9FF;
inline constexpr TAlphaColor FieldBorder = 0xFFDCE3E6;
inline constexpr TAlphaColor Error = 0xFFDD5745;
inline constexpr TAlphaColor TickBorder = 0xFFB8C4C7;
inline constexpr TAlphaColor CardBorder = 0xFFEBEFF6;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
inline constexpr TAlphaColor Navy = 0xFF102A56;
}  // namespace AppColors

inline void SetCornerRadius(TRectangle* rect, float radius) {
  rect->SetXRadius(radius);
  rect->SetYRadius(radius);
}

inline constexpr const char* kAppFontFamily = "Segoe UI";

// A view's report to whoever hosts it: a validation message, a service error or a result.
using TAppStatusEvent = TEvent<void(TObject* Sender, const QString& AText, bool AIsError)>;

// Base of the sign-in views: an invisible container that can take focus, 304 x 560 until the
// concrete view sets its height, positioned by its host.
class TAppView : public TLayout {
  ZT_CLASS(TAppView, TLayout)
 public:
  explicit TAppView(TComponent* owner = nullptr);

  // Views report only through this; the host decides what a text means.
  void ReportStatus(const QString& text, bool isError);

  TAppStatusEvent OnStatus;
};

// The five-box entry of an e-mail or recovery code. One nearly invisible edit takes the typing
// and pasting; the boxes show what it holds, at most five digits or upper-case ASCII letters.
class TVerificationCodeRow : public TComponent {
  ZT_CLASS(TVerificationCodeRow, TComponent)
 public:
  static constexpr int kLength = 5;

  explicit TVerificationCodeRow(TComponent* owner) : TComponent(owner) { WantNotifications(); }
  ~TVerificationCodeRow() override;

  // The controls belong to `owner` (the hosting view) and are freed with it.
  void Build(TComponent* owner, TFmxObject* parent, const TRectF& bounds);
  void Clear();
  void SetError(bool error);
  void FocusInput();
  // The code typed so far, trimmed; empty when the row has no input.
  QString EnteredCode() const;
  TEdit* Input() const { return FInput; }

  bool HasError() const { return FError; }
  bool HasFocus() const { return FHasFocus; }
  TRectangle* Box(int index) const { return FBoxes[static_cast<std::size_t>(index)]; }
  TLabel* BoxLabel(int index) const { return FLabels[static_cast<std::size_t>(index)]; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void InputChangeTracking(TObject* sender);
  void InputEnter(TObject* sender);
  void InputExit(TObject* sender);
  void RefreshBoxes();
  void SetInputTextQuietly(const QString& text);
  void ForgetControls();

  std::array<TRectangle*, kLength> FBoxes{};
  std::array<TLabel*, kLength> FLabels{};
  TEdit* FInput = nullptr;
  TRectangle* FContainer = nullptr;
  bool FError = false;
  bool FHasFocus = false;
};

// The one receiver of the handlers shared by every field and pressable control of the shell.
class TUiHooks : public TComponent {
  ZT_CLASS(TUiHooks, TComponent)
 public:
  using TComponent::TComponent;
  static TUiHooks* Instance();

  void EditEnter(TObject* sender);
  void EditExit(TObject* sender);
  void PointerEnter(TObject* sender);
  void PointerLeave(TObject* sender);
  void PointerDown(TObject* sender, TMouseButton button, TShiftState shift, float x, float y);
  void PointerUp(TObject* sender, TMouseButton button, TShiftState shift, float x, float y);
};

// Building blocks. Rectangles are left, top, right, bottom in the parent's coordinates; "owner"
// frees the created control.
void ApplyTextStyle(TLabel* label, const QString& text, float size, TAlphaColor color, bool bold,
                    TTextAlign align);
TLabel* CreateTextLabel(TComponent* owner, TFmxObject* parent, const QString& text,
                        const TRectF& bounds, float size, TAlphaColor color, bool bold,
                        TTextAlign align);
TEdit* CreateInputField(TComponent* owner, TFmxObject* parent, const QString& prompt,
                        const TRectF& bounds, TRectangle*& frame, bool password);
TRectangle* CreatePrimaryButton(TComponent* owner, TFmxObject* parent, const QString& caption,
                                const TRectF& bounds, TNotifyEvent onClick);
// The check mark starts hidden: painting the ticked state is the caller's.
TRectangle* CreateTickBox(TComponent* owner, TFmxObject* parent, const TRectF& bounds,
                          TPath*& checkIcon);
TRectangle* CreateCard(TComponent* owner, TFmxObject* parent, const TRectF& bounds,
                       float cornerRadius);
TVertScrollBox* CreateVertScrollBox(TComponent* owner, TFmxObject* parent);
// Keeps a card of fixed design size centred on the layer that covers the window, `margin` clear
// of the layer's edges; on a window too small for that the card is scaled down whole, rather than
// cut at both edges with its buttons. It follows the layer's later changes of size.
void CentreCardOnLayer(TControl* card, TControl* layer, float margin);
// A two-stop gradient from the top-left corner down (vertical) or to the opposite corner.
void ApplyGradientFill(TShape* shape, TAlphaColor color0, TAlphaColor color1, bool vertical);
TShadowEffect* AddShadow(TControl* control, TAlphaColor color, float opacity, float distance,
                         float direction, float softness);
// Red, green and blue scaled, clamped to 0..255 and rounded half to even; alpha kept.
TAlphaColor ScaleColor(TAlphaColor color, double factor);
int GridColumnsForWidth(float contentWidth);
float PageMarginForWidth(float width);
void FadeIn(TControl* control, double durationSeconds);
void SlideIn(TControl* view, float startOffsetX);
void AttachEditFocusStyle(TEdit* edit);
void AttachPressFeedback(TControl* control);
void ConfigureEditKeyboard(TEdit* edit, TVirtualKeyboardType keyboard, TReturnKeyType returnKey,
                           bool killFocusByReturn);
void SetFieldErrorStyle(TRectangle* frame, bool error);

}  // namespace zt
