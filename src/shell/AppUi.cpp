/*
 * Builds the shell's common controls and gives them their look and reactions. A builder creates
 * the control under the given owner, places it on the parent and then styles it. Focus and press
 * reactions go to one shared TUiHooks object, which works on the event's sender and so needs no
 * state per control. TVerificationCodeRow lets a nearly invisible edit hold the text and repaints
 * its row of boxes from it after edits and focus changes.
 */
#include "shell/AppUi.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Effects.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/JsonEnvelope.h"
#include "shell/AppIcons.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zt {

ZT_DEFINE_CLASS(TAppView, TLayout)
ZT_DEFINE_CLASS(TVerificationCodeRow, TComponent)
ZT_DEFINE_CLASS(TUiHooks, TComponent)

namespace {

constexpr float kPressHover = 0.94f;
constexpr float kPressDown = 0.78f;
constexpr float kPressRest = 1.0f;
constexpr double kSlidePositionSeconds = 0.16;
constexpr double kSlideOpacitySeconds = 0.14;
const QString kTransparentEdit = QStringLiteral("transparentedit");

void SetBorder(TRectangle* frame, TAlphaColor color, float thickness) {
  frame->Stroke()->SetKind(TBrushKind::Solid);
  frame->Stroke()->SetColor(color);
  frame->Stroke()->SetThickness(thickness);
}

void SetSolidFill(TShape* shape, TAlphaColor color) {
  shape->Fill()->SetKind(TBrushKind::Solid);
  shape->Fill()->SetColor(color);
}

void PlaceOn(TControl* control, TFmxObject* parent, const TRectF& bounds) {
  control->SetParent(parent);
  control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void SetBoldFont(TFont* font, float size, bool bold) {
  font->SetFamily(QString::fromLatin1(kAppFontFamily));
  font->SetSize(size);
  font->SetStyle(bold ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
}

// Digits and upper-cased ASCII letters, at most `limit` of them.
QString NormalisedCode(const QString& text, int limit) {
  QString code;
  for (QChar c : text) {
    // Shifts a to z by their distance from "a", so "b" becomes "B"; letters outside ASCII are left
    // alone and then dropped by the next test.
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) code += c;
    // The size is compared for equality after a character is added, so the limit must be at least
    // 1. With limit 5, "xy-12 zw" stops at "XY12Z".
    if (code.size() == limit) break;
  }
  return code;
}

void AnimateInOut(TFmxObject* target, const QString& path, double value, double seconds) {
  TAnimator::AnimateFloat(target, path, value, seconds, TAnimationType::InOut,
                          TInterpolationType::Cubic);
}

}  // namespace

// --- TAppView ----------------------------------------------------------------------------

TAppView::TAppView(TComponent* owner) : TLayout(owner) {
  SetCanFocus(true);
  SetSize(304, 560);
}

void TAppView::ReportStatus(const QString& text, bool isError) {
  if (OnStatus) OnStatus(this, text, isError);
}

// --- TVerificationCodeRow ------------------------------------------------------------------

TVerificationCodeRow::~TVerificationCodeRow() {
  // The input outlives the row when the host view is freed later: it must not call back.
  if (FInput) {
    FInput->OnChangeTracking = nullptr;
    FInput->OnEnter = nullptr;
    FInput->OnExit = nullptr;
  }
  // The container's click handler captures this row as well. Both pointers are null here if the
  // controls went first, because Notification cleared them.
  if (FContainer) FContainer->OnClick = nullptr;
}

// The controls belong to the given owner; the row just refers to them. The input is made last and
// brought to the front so that it covers the boxes and receives the clicks and keys.
void TVerificationCodeRow::Build(TComponent* owner, TFmxObject* parent, const TRectF& bounds) {
  FContainer = new TRectangle(owner);
  PlaceOn(FContainer, parent, bounds);
  FContainer->Fill()->SetKind(TBrushKind::None);
  FContainer->Stroke()->SetKind(TBrushKind::None);
  FContainer->SetHitTest(true);
  FContainer->SetClipChildren(false);
  FContainer->OnClick = [this](TObject*) { FocusInput(); };
  // Asks for the notification that lets the row drop its pointers when the owner frees the
  // container; the input below gets the same.
  FContainer->FreeNotification(this);

  for (int i = 0; i < kLength; ++i) {
    auto* box = new TRectangle(owner);
    // Boxes are 44 wide with gaps of 6: the first spans 30 to 74, the fifth 230 to 274. That
    // leaves 30 on either side in a row 304 wide, the width TAppView starts with.
    PlaceOn(box, FContainer, TRectF::FromBounds(30.0f + 50.0f * i, 0, 44, 52));
    SetSolidFill(box, AppColors::FieldFill);
    SetBorder(box, AppColors::FieldBorder, 1);
    SetCornerRadius(box, 11);
    box->SetHitTest(false);
    auto* label = CreateTextLabel(owner, box, QString(), {0, 0, 44, 52}, 18, AppColors::Ink, true,
                                  TTextAlign::Center);
    FBoxes[static_cast<std::size_t>(i)] = box;
    FLabels[static_cast<std::size_t>(i)] = label;
  }

  FInput = new TEdit(owner);
  FInput->SetParent(FContainer);
  FInput->SetAlign(TAlignLayout::Client);
  FInput->BringToFront();
  FInput->SetStyleLookup(kTransparentEdit);
  // Practically invisible, yet it still takes the focus, the clicks and the pasting.
  FInput->SetOpacity(0.01f);
  // No length limit on the edit itself: a pasted text is filtered as a whole before it is cut to
  // five characters, so "xy-12 zw" keeps its "Z".
  FInput->SetCaretVisible(false);
  FInput->TextSettings()->SetHorzAlign(TTextAlign::Center);
  SetBoldFont(FInput->Font(), 18, true);
  ConfigureEditKeyboard(FInput, TVirtualKeyboardType::Default, TReturnKeyType::Done, true);
  FInput->OnChangeTracking = TNotifyEvent::Bind<&TVerificationCodeRow::InputChangeTracking>(this);
  FInput->OnEnter = TNotifyEvent::Bind<&TVerificationCodeRow::InputEnter>(this);
  FInput->OnExit = TNotifyEvent::Bind<&TVerificationCodeRow::InputExit>(this);
  FInput->FreeNotification(this);
  RefreshBoxes();
}

void TVerificationCodeRow::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Losing either control drops all the pointers at once, since the boxes, labels and input are
  // children of the container and a partly valid set could not be painted.
  if (operation == opRemove && (component == FInput || component == FContainer)) ForgetControls();
}

void TVerificationCodeRow::ForgetControls() {
  FInput = nullptr;
  FContainer = nullptr;
  FBoxes.fill(nullptr);
  FLabels.fill(nullptr);
}

void TVerificationCodeRow::SetInputTextQuietly(const QString& text) {
  // The handler is taken off while the text is set, so InputChangeTracking does not call itself;
  // it is put back also when SetText raises, or later typing would go unnoticed. FInput must not
  // be null.
  const TNotifyEvent handler = FInput->OnChangeTracking;
  FInput->OnChangeTracking = nullptr;
  try {
    FInput->SetText(text);
  } catch (...) {
    FInput->OnChangeTracking = handler;
    throw;
  }
  FInput->OnChangeTracking = handler;
}

void TVerificationCodeRow::InputChangeTracking(TObject*) {
  const QString text = FInput->Text();
  const QString code = NormalisedCode(text, kLength);
  // The text is written back only when filtering changed it, so editing inside a valid code leaves
  // the caret where it was. Typing "-" after "AB" restores "AB" and puts the caret at 2.
  if (code != text) {
    SetInputTextQuietly(code);
    FInput->SetCaretPosition(static_cast<int>(code.size()));
  }
  // A new edit ends the error mark set through SetError.
  FError = false;
  RefreshBoxes();
}

void TVerificationCodeRow::InputEnter(TObject*) {
  FHasFocus = true;
  RefreshBoxes();
}

void TVerificationCodeRow::InputExit(TObject*) {
  FHasFocus = false;
  RefreshBoxes();
}

void TVerificationCodeRow::RefreshBoxes() {
  if (!FInput) return;
  const QString text = FInput->Text();
  // The highlighted box is the one the next character fills: with two characters index 2, with a
  // full code the last box. Without focus, -1 matches no box.
  const int active = FHasFocus ? std::min(static_cast<int>(text.size()), kLength - 1) : -1;
  for (int i = 0; i < kLength; ++i) {
    TRectangle* box = FBoxes[static_cast<std::size_t>(i)];
    TLabel* label = FLabels[static_cast<std::size_t>(i)];
    label->SetText(i < text.size() ? QString(text[i]) : QString());
    // The order of these tests is the ranking of the states: an error hides the focus mark, and
    // the focus mark hides the filled look.
    if (FError) {
      SetBorder(box, AppColors::Error, 1.5f);
      SetSolidFill(box, AppColors::FieldFill);
    } else if (i == active) {
      SetBorder(box, AppColors::Primary, 1.5f);
      SetSolidFill(box, AppColors::FocusFill);
    } else if (!label->Text().isEmpty()) {
      SetBorder(box, AppColors::Primary, 1);
      SetSolidFill(box, AppColors::FieldFill);
    } else {
      SetBorder(box, AppColors::FieldBorder, 1);
      SetSolidFill(box, AppColors::FieldFill);
    }
  }
}

void TVerificationCodeRow::FocusInput() {
  if (!FInput) return;
  // Set ahead of SetFocus so that the highlight does not depend on when OnEnter arrives.
  FHasFocus = true;
  RefreshBoxes();
  FInput->SetFocus();
}

void TVerificationCodeRow::Clear() {
  FError = false;
  // The quiet write skips InputChangeTracking, so the error flag and the boxes have to be reset
  // here.
  if (FInput) SetInputTextQuietly(QString());
  RefreshBoxes();
}

void TVerificationCodeRow::SetError(bool error) {
  FError = error;
  RefreshBoxes();
}

QString TVerificationCodeRow::EnteredCode() const {
  // Empty before Build and after the controls are gone. The code may be shorter than kLength, so
  // the caller has to check its length.
  return FInput ? TrimControl(FInput->Text()) : QString();
}

// --- TUiHooks -------------------------------------------------------------------------------

TUiHooks* TUiHooks::Instance() {
  // Made on first use without an owner and kept until the process exits, so no control's owner can
  // free it while other controls are still bound to it.
  static const std::unique_ptr<TUiHooks> hooks = std::make_unique<TUiHooks>(nullptr);
  return hooks.get();
}

void TUiHooks::EditEnter(TObject* sender) {
  auto* edit = dynamic_cast<TControl*>(sender);
  // The frame is found as the edit's parent, which is how CreateInputField nests them; an edit on
  // another kind of parent is left unstyled.
  auto* frame = edit ? dynamic_cast<TRectangle*>(edit->Parent()) : nullptr;
  if (!frame) return;
  SetBorder(frame, AppColors::Primary, 1.5f);
  SetSolidFill(frame, AppColors::FocusFill);
}

void TUiHooks::EditExit(TObject* sender) {
  auto* edit = dynamic_cast<TControl*>(sender);
  auto* frame = edit ? dynamic_cast<TRectangle*>(edit->Parent()) : nullptr;
  if (!frame) return;
  SetBorder(frame, AppColors::FieldBorder, 1);
  SetSolidFill(frame, AppColors::White);
}

void TUiHooks::PointerEnter(TObject* sender) {
  if (auto* control = dynamic_cast<TControl*>(sender)) control->SetOpacity(kPressHover);
}

void TUiHooks::PointerLeave(TObject* sender) {
  if (auto* control = dynamic_cast<TControl*>(sender)) control->SetOpacity(kPressRest);
}

void TUiHooks::PointerDown(TObject* sender, TMouseButton, TShiftState, float, float) {
  if (auto* control = dynamic_cast<TControl*>(sender)) control->SetOpacity(kPressDown);
}

void TUiHooks::PointerUp(TObject* sender, TMouseButton, TShiftState, float, float) {
  if (auto* control = dynamic_cast<TControl*>(sender))
    control->SetOpacity(control->IsMouseOver() ? kPressHover : kPressRest);
}

// --- builders -------------------------------------------------------------------------------

void ApplyTextStyle(TLabel* label, const QString& text, float size, TAlphaColor color, bool bold,
                    TTextAlign align) {
  // An empty set stops the style from supplying font, size and colour; otherwise it would override
  // the values set below.
  label->SetStyledSettings({});
  label->SetText(text);
  SetBoldFont(label->Font(), size, bold);
  label->SetColor(color);
  label->SetHorzTextAlign(align);
  label->SetVertTextAlign(TTextAlign::Center);
}

TLabel* CreateTextLabel(TComponent* owner, TFmxObject* parent, const QString& text,
                        const TRectF& bounds, float size, TAlphaColor color, bool bold,
                        TTextAlign align) {
  auto* label = new TLabel(owner);
  PlaceOn(label, parent, bounds);
  label->SetHitTest(false);
  ApplyTextStyle(label, text, size, color, bold, align);
  return label;
}

TEdit* CreateInputField(TComponent* owner, TFmxObject* parent, const QString& prompt,
                        const TRectF& bounds, TRectangle*& frame, bool password) {
  // The caller receives the frame through this reference because later styling, such as
  // SetFieldErrorStyle, works on it. The frame draws the fill and border, as the edit itself has a
  // transparent style.
  frame = new TRectangle(owner);
  PlaceOn(frame, parent, bounds);
  SetSolidFill(frame, AppColors::FieldFill);
  SetBorder(frame, AppColors::FieldBorder, 1);
  SetCornerRadius(frame, 12);
  auto* edit = new TEdit(owner);
  edit->SetParent(frame);
  edit->SetAlign(TAlignLayout::Client);
  edit->Margins()->SetRect({12, 2, 12, 2});
  edit->SetStyleLookup(kTransparentEdit);
  edit->SetTextPrompt(prompt);
  edit->SetPassword(password);
  SetBoldFont(edit->Font(), 13, false);
  edit->SetFontColor(AppColors::Ink);
  // Has to follow a parent being a rectangle to have an effect: the shared handlers restyle the
  // edit's parent.
  AttachEditFocusStyle(edit);
  return edit;
}

TRectangle* CreatePrimaryButton(TComponent* owner, TFmxObject* parent, const QString& caption,
                                const TRectF& bounds, TNotifyEvent onClick) {
  auto* button = new TRectangle(owner);
  PlaceOn(button, parent, bounds);
  SetSolidFill(button, AppColors::Primary);
  button->Stroke()->SetKind(TBrushKind::None);
  SetCornerRadius(button, 14);
  button->OnClick = std::move(onClick);
  AttachPressFeedback(button);
  // The label ignores hits, so clicks on the caption reach the button. Its size is taken from the
  // bounds once and does not follow a later resize of the button.
  CreateTextLabel(owner, button, caption, {0, 0, bounds.Width(), bounds.Height()}, 14,
                  AppColors::White, true, TTextAlign::Center);
  return button;
}

TRectangle* CreateTickBox(TComponent* owner, TFmxObject* parent, const TRectF& bounds,
                          TPath*& checkIcon) {
  auto* box = new TRectangle(owner);
  PlaceOn(box, parent, bounds);
  SetSolidFill(box, AppColors::White);
  SetBorder(box, AppColors::TickBorder, 1);
  SetCornerRadius(box, 4);
  AttachPressFeedback(box);
  constexpr float inset = 3;
  // Icon 7 is the check mark. In a box 20 wide and high it covers 3 to 17 both ways. It starts
  // hidden and is white like the box, so to show a tick the caller must make it visible and also
  // give the box another fill.
  checkIcon =
      CreateIconPath(owner, box, 7, {inset, inset, bounds.Width() - inset, bounds.Height() - inset},
                     AppColors::White, 2);
  checkIcon->SetHitTest(false);
  checkIcon->SetVisible(false);
  return box;
}

TRectangle* CreateCard(TComponent* owner, TFmxObject* parent, const TRectF& bounds,
                       float cornerRadius) {
  auto* card = new TRectangle(owner);
  PlaceOn(card, parent, bounds);
  SetSolidFill(card, AppColors::White);
  SetBorder(card, AppColors::CardBorder, 1);
  SetCornerRadius(card, cornerRadius);
  return card;
}

TVertScrollBox* CreateVertScrollBox(TComponent* owner, TFmxObject* parent) {
  auto* box = new TVertScrollBox(owner);
  box->SetParent(parent);
  box->SetAlign(TAlignLayout::Client);
  box->SetShowScrollBars(false);
  box->SetBounces(true);
  return box;
}

namespace {

void PlaceCardOnLayer(TControl* card, const TSizeF& design, const TControl* layer, float margin) {
  const float width = layer->Width(), height = layer->Height();
  // The smaller ratio makes the card fit both ways, and the upper limit of 1 keeps it from being
  // enlarged. A 400 x 600 card on a 300 x 700 layer with margin 20 gets min(260 / 400, 660 / 600)
  // = 0.65 and lands at (20, 155). The lower limit keeps the scale positive while the layer has no
  // size yet.
  const float scale = std::clamp(
      std::min((width - 2 * margin) / design.Width, (height - 2 * margin) / design.Height), 0.1f,
      1.0f);
  card->Scale()->SetPoint({scale, scale});
  card->Position()->SetPoint(
      {(width - design.Width * scale) / 2, (height - design.Height * scale) / 2});
}

}  // namespace

void CentreCardOnLayer(TControl* card, TControl* layer, float margin) {
  // The size at the time of this call becomes the design size, so the card must have its full,
  // non-zero size before.
  const TSizeF design{card->Width(), card->Height()};
  // An aligned card would have its position set by its parent instead of by the computation here.
  card->SetAlign(TAlignLayout::None);
  card->RotationCenter()->SetPoint({0, 0});  // scaled from its top-left corner
  PlaceCardOnLayer(card, design, layer, margin);
  // Replaces an earlier OnResize of the layer. The lambda keeps plain pointers, so the card must
  // live as long as the layer can be resized.
  layer->OnResize = [card, design, layer, margin](TObject*) {
    PlaceCardOnLayer(card, design, layer, margin);
  };
}

void ApplyGradientFill(TShape* shape, TAlphaColor color0, TAlphaColor color1, bool vertical) {
  TGradient gradient;
  gradient.SetPoints({{color0, 0}, {color1, 1}});
  gradient.SetStyle(TGradientStyle::Linear);
  gradient.SetStartPosition({0, 0});
  // Positions are fractions of the shape: the colours run from top to bottom, or from the top left
  // to the bottom right corner.
  gradient.SetStopPosition(vertical ? TPointF{0, 1} : TPointF{1, 1});
  shape->Fill()->SetKind(TBrushKind::Gradient);
  shape->Fill()->Gradient()->Assign(gradient);
}

TShadowEffect* AddShadow(TControl* control, TAlphaColor color, float opacity, float distance,
                         float direction, float softness) {
  // The control is both owner and parent, so the effect is freed with it.
  auto* shadow = new TShadowEffect(control);
  shadow->SetParent(control);
  shadow->SetShadowColor(color);
  shadow->SetOpacity(opacity);
  shadow->SetDistance(distance);
  shadow->SetDirection(direction);
  shadow->SetSoftness(softness);
  return shadow;
}

TAlphaColor ScaleColor(TAlphaColor color, double factor) {
  // Scales one 8-bit channel and moves it back into place, clamped so that it cannot spill into
  // its neighbour. With factor 0.5, 0xFF3B82F6 becomes 0xFF1E417B: 59 gives 29.5, which rounds to
  // 30. The alpha is carried over unchanged.
  auto channel = [&](int shift) -> TAlphaColor {
    const double scaled = std::clamp(((color >> shift) & 0xFF) * factor, 0.0, 255.0);
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<TAlphaColor>(std::nearbyint(scaled)) << shift;
  };
  return (color & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

int GridColumnsForWidth(float contentWidth) {
  // The widest limit is tested first and the limits are inclusive: 880 gives three columns, 879
  // gives two.
  if (contentWidth >= 1160) return 4;
  if (contentWidth >= 880) return 3;
  if (contentWidth >= 600) return 2;
  return 1;
}

float PageMarginForWidth(float width) {
  if (width >= 1024) return 32;
  if (width >= 720) return 24;
  return 16;
}

void FadeIn(TControl* control, double durationSeconds) {
  control->SetVisible(true);
  control->SetOpacity(0);
  AnimateInOut(control, QStringLiteral("Opacity"), 1, durationSeconds);
}

void SlideIn(TControl* view, float startOffsetX) {
  // The view is made visible and raised before it is made transparent and moved, all ahead of the
  // animations. It ends at X = 0, and a negative offset brings it in from the left. The fade
  // finishes 0.02 s before the movement.
  view->SetVisible(true);
  view->BringToFront();
  view->SetOpacity(0);
  view->Position()->SetX(startOffsetX);
  AnimateInOut(view, QStringLiteral("Position.X"), 0, kSlidePositionSeconds);
  AnimateInOut(view, QStringLiteral("Opacity"), 1, kSlideOpacitySeconds);
}

void AttachEditFocusStyle(TEdit* edit) {
  TUiHooks* hooks = TUiHooks::Instance();
  // Takes the place of handlers already set on the edit; a handler assigned later in turn removes
  // this focus style.
  edit->OnEnter = TNotifyEvent::Bind<&TUiHooks::EditEnter>(hooks);
  edit->OnExit = TNotifyEvent::Bind<&TUiHooks::EditExit>(hooks);
}

void AttachPressFeedback(TControl* control) {
  TUiHooks* hooks = TUiHooks::Instance();
  control->SetCursor(crHandPoint);
  // The handlers overwrite the control's opacity and return it to 1 when the pointer leaves, so a
  // control meant to stay translucent would lose its own value.
  control->OnMouseEnter = TNotifyEvent::Bind<&TUiHooks::PointerEnter>(hooks);
  control->OnMouseLeave = TNotifyEvent::Bind<&TUiHooks::PointerLeave>(hooks);
  control->OnMouseDown = TMouseEvent::Bind<&TUiHooks::PointerDown>(hooks);
  control->OnMouseUp = TMouseEvent::Bind<&TUiHooks::PointerUp>(hooks);
}

void ConfigureEditKeyboard(TEdit* edit, TVirtualKeyboardType keyboard, TReturnKeyType returnKey,
                           bool killFocusByReturn) {
  edit->SetKeyboardType(keyboard);
  edit->SetReturnKeyType(returnKey);
  edit->SetKillFocusByReturn(killFocusByReturn);
}

void SetFieldErrorStyle(TRectangle* frame, bool error) {
  // Changes the border alone. The shared focus handlers set the same border, so the error look
  // lasts until the edit next gains or loses the focus.
  if (error)
    SetBorder(frame, AppColors::Error, 1.5f);
  else
    SetBorder(frame, AppColors::FieldBorder, 1);
}

}  // namespace zt
