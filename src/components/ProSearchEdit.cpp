/*
 * Pushes the edit's text into the target list's filter as it changes and draws one highlight from
 * error, focus, hover and border settings. Text events run the base handling first, then
 * FilterTarget. Focus, hover, style and border events all pass through RefreshHighlight, which
 * works out stroke and icon colour afresh from the current state. The target list is not owned; a
 * free notification clears the pointer when the list goes.
 */
#include "components/ProSearchEdit.h"

#include "components/ProListView.h"
#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProSearchEdit, TZtProEdit)

namespace {

constexpr TAlphaColor kErrorColor = 0xFFEF4444;
constexpr TAlphaColor kFocusColor = 0xFF4C6FFF;
constexpr TAlphaColor kHoverColor = 0xFFC7D2FE;
constexpr TAlphaColor kIconColor = 0xFF64748B;

const char* const kMagnifier =
    "M 10.5 3 C 6.358 3 3 6.358 3 10.5 C 3 14.642 6.358 18 10.5 18 C 12.048 18 13.486 17.531 "
    "14.682 16.728 L 19.977 22.023 L 22.023 19.977 L 16.728 14.682 C 17.531 13.486 18 12.048 18 "
    "10.5 C 18 6.358 14.642 3 10.5 3 Z M 10.5 5.75 C 13.124 5.75 15.25 7.876 15.25 10.5 C 15.25 "
    "13.124 13.124 15.25 10.5 15.25 C 7.876 15.25 5.75 13.124 5.75 10.5 C 5.75 7.876 7.876 5.75 "
    "10.5 5.75 Z";

}  // namespace

TZtProSearchEdit::TZtProSearchEdit(TComponent* AOwner) : TZtProEdit(AOwner) {
  WantNotifications();
  SetTextPrompt(QStringLiteral("Ara..."));
  InnerEdit()->Margins()->SetLeft(4);
  InnerEdit()->Margins()->SetRight(12);
  // This takes the place of whatever handler the inner edit had, so SearchEnter and SearchExit
  // call EditEnter and EditExit themselves.
  InnerEdit()->OnEnter = TNotifyEvent::Bind<&TZtProSearchEdit::SearchEnter>(this);
  InnerEdit()->OnExit = TNotifyEvent::Bind<&TZtProSearchEdit::SearchExit>(this);
  // Pointer moves on the inner edit feed the same hover flag as those on the frame.
  InnerEdit()->OnMouseEnter = [this](TObject*) { SetHovered(true); };
  InnerEdit()->OnMouseLeave = [this](TObject*) { SetHovered(false); };

  FSearchIconSlot = new TLayout(this);
  FSearchIconSlot->SetStored(false);
  FSearchIconSlot->SetParent(this);
  FSearchIconSlot->SetAlign(TAlignLayout::Left);
  FSearchIconSlot->SetWidth(22);
  FSearchIconSlot->Margins()->SetLeft(4);
  // Keeps the icon area from taking clicks.
  FSearchIconSlot->SetHitTest(false);
  FSearchIcon = new TPath(this);
  FSearchIcon->SetStored(false);
  FSearchIcon->SetParent(FSearchIconSlot);
  FSearchIcon->SetAlign(TAlignLayout::Center);
  FSearchIcon->SetSize(14, 14);
  FSearchIcon->SetData(QString::fromLatin1(kMagnifier));
  FSearchIcon->SetWrapMode(TPathWrapMode::Fit);
  FSearchIcon->Fill()->SetKind(TBrushKind::Solid);
  FSearchIcon->Fill()->SetColor(kIconColor);
  FSearchIcon->Stroke()->SetKind(TBrushKind::None);
  FSearchIcon->SetHitTest(false);
  RefreshHighlight();
}

TZtProSearchEdit::~TZtProSearchEdit() {
  // Without this the list could later notify an edit that no longer exists.
  if (FTargetListView) FTargetListView->RemoveFreeNotification(this);
}

void TZtProSearchEdit::SetTargetListView(TZtProListView* Value) {
  // Leaves the old list before joining the new one; the old list keeps the last filter it was
  // given.
  if (FTargetListView) FTargetListView->RemoveFreeNotification(this);
  FTargetListView = Value;
  if (!FTargetListView) return;
  // A plain reference: the edit must hear when the list goes.
  FTargetListView->FreeNotification(this);
  FilterTarget();
}

void TZtProSearchEdit::Notification(TComponent* AComponent, TOperation Operation) {
  // Cleared so that FilterTarget and the destructor do not reach a list that is gone.
  if (Operation == opRemove && AComponent == FTargetListView) FTargetListView = nullptr;
  TZtProEdit::Notification(AComponent, Operation);
}

void TZtProSearchEdit::FilterTarget() {
  if (FTargetListView) FTargetListView->Filter(Text());
}

void TZtProSearchEdit::EditChange(TObject* Sender) {
  TZtProEdit::EditChange(Sender);
  FilterTarget();
}

void TZtProSearchEdit::EditChangeTracking(TObject* Sender) {
  TZtProEdit::EditChangeTracking(Sender);
  FilterTarget();
}

void TZtProSearchEdit::SearchEnter(TObject* Sender) {
  FSearchFocused = true;
  RefreshHighlight();
  EditEnter(Sender);
}

void TZtProSearchEdit::SearchExit(TObject* Sender) {
  FSearchFocused = false;
  RefreshHighlight();
  EditExit(Sender);
}

void TZtProSearchEdit::SetHovered(bool Value) {
  FSearchHovered = Value;
  RefreshHighlight();
}

void TZtProSearchEdit::MouseEnter() {
  TZtProEdit::MouseEnter();
  SetHovered(true);
}

void TZtProSearchEdit::MouseLeave() {
  TZtProEdit::MouseLeave();
  SetHovered(false);
}

void TZtProSearchEdit::ApplySettings() {
  TZtProEdit::ApplySettings();
  RefreshHighlight();
}

void TZtProSearchEdit::UpdateBorderState() {
  TZtProEdit::UpdateBorderState();
  // Runs after the base, so the search highlight has the last word on the border.
  RefreshHighlight();
}

// The first state that applies wins: error, focus, hover, then the configured border. The first
// three draw at thickness 1, so a border of 3 thins to 1 while hovered; with a BorderWidth of 0
// and no such state, no stroke is drawn.
void TZtProSearchEdit::RefreshHighlight() {
  // The icon is null until the constructor has made it, and after SetSearchIcon(nullptr); the
  // highlight then stays as it was.
  if (!FSearchIcon) return;
  const TZtProSettings& s = *ProSettings();
  float thickness = 1;
  TAlphaColor stroke = 0;
  TAlphaColor icon = kIconColor;
  bool drawn = true;
  if (HasError()) {
    stroke = icon = kErrorColor;
  } else if (FSearchFocused) {
    stroke = icon = kFocusColor;
  } else if (FSearchHovered) {
    stroke = kHoverColor;
    icon = kFocusColor;
  } else if (s.BorderWidth() > 0) {
    thickness = float(s.BorderWidth());
    stroke = s.BorderColor();
  } else {
    drawn = false;
  }
  if (drawn) {
    Stroke()->SetKind(TBrushKind::Solid);
    Stroke()->SetThickness(thickness);
    AnimateColor(this, QStringLiteral("Stroke.Color"), stroke);
  } else {
    Stroke()->SetKind(TBrushKind::None);
  }
  // Outside the branches, so the icon also returns to its plain colour when the stroke is turned
  // off.
  AnimateColor(FSearchIcon, QStringLiteral("Fill.Color"), icon);
}

ZT_RTTI_CLASS(TZtProSearchEdit) {
  using C = TZtProSearchEdit;
  b.Published();
  b.Property("ztBarcodeReader", &C::ztBarcodeReader, &C::SetztBarcodeReader);
  b.Property("TargetListView", &C::TargetListView, &C::SetTargetListView);
  b.Property("SearchIcon", &C::SearchIcon, &C::SetSearchIcon);
}

}  // namespace zt
