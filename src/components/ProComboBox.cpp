/*
 * A drop-down list built from a value text, a chevron and a popup panel of rows. Clicking the
 * control rebuilds the rows from the item list and opens the popup; clicking a row queues the
 * choice to the main thread, where SetItemIndex updates the text and fires OnChange. Texts and
 * values sit in two lists that share one index, so they must grow together. The border is worked
 * out separately from error, focus and hover.
 */
#include "components/ProComboBox.h"

#include "components/EditFocusTraversal.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdint>

namespace zt {

ZT_DEFINE_CLASS(TZTProComboBox, TZtProVisualControl)

namespace {

constexpr float kRowHeight = 36;
constexpr int kVisibleRows = 8;
constexpr TAlphaColor kInk = 0xFF0F172A;
constexpr TAlphaColor kChosenRow = 0xFFEFF3FF;
constexpr TAlphaColor kHoverRow = 0xFFF1F5F9;

}  // namespace

TZTProComboBox::TZTProComboBox(TComponent* AOwner)
    : TZtProVisualControl(AOwner),
      FItems(std::make_unique<TStringList>()),
      FValues(std::make_unique<TStringList>()),
      FSerial(NextProControlSerial()) {
  SetHitTest(true);
  SetCanFocus(true);
  SetTabStop(true);
  SetCursor(crHandPoint);
  auto* chevronSlot = new TLayout(this);
  chevronSlot->SetStored(false);
  chevronSlot->SetParent(this);
  chevronSlot->SetAlign(TAlignLayout::Right);
  chevronSlot->SetWidth(30);
  // Neither the slot nor the chevron takes the mouse, so a click on the arrow opens the list like
  // a click elsewhere.
  chevronSlot->SetHitTest(false);
  FChevron = new TPath(this);
  FChevron->SetStored(false);
  FChevron->SetParent(chevronSlot);
  FChevron->SetAlign(TAlignLayout::Center);
  FChevron->SetSize(12, 8);
  FChevron->SetWrapMode(TPathWrapMode::Fit);
  FChevron->SetData(QStringLiteral("M 1 1 L 6 6 L 11 1"));
  FChevron->Fill()->SetKind(TBrushKind::None);
  FChevron->Stroke()->SetColor(0xFF64748B);
  FChevron->Stroke()->SetThickness(1.6f);
  FChevron->SetHitTest(false);
  FValueText = new TText(this);
  FValueText->SetStored(false);
  FValueText->SetParent(this);
  FValueText->SetAlign(TAlignLayout::Client);
  FValueText->Margins()->SetLeft(10);
  FValueText->Margins()->SetRight(30);
  FValueText->SetHitTest(false);
  FValueText->SetHorzTextAlign(TTextAlign::Leading);
  FValueText->SetVertTextAlign(TTextAlign::Center);
  FValueText->Font()->SetSize(14);
  FValueText->SetColor(kInk);
  FPopup = new TPopup(this);
  FPopup->SetStored(false);
  FPopup->SetParent(this);
  FPopup->SetPlacementTarget(this);
  FPopup->SetPlacement(TPlacement::Bottom);
  FListPanel = new TRectangle(this);
  FListPanel->SetStored(false);
  FListPanel->SetParent(FPopup);
  FListPanel->SetAlign(TAlignLayout::Client);
  FListPanel->SetHitTest(true);
  FListPanel->Fill()->SetColor(TAlphaColors::White);
  FListPanel->Stroke()->SetColor(0xFFCBD5E1);
  FListPanel->Stroke()->SetThickness(1);
  FListPanel->SetXRadius(8);
  FListPanel->SetYRadius(8);
  // Runs once the children exist, since the restyle writes to the value text.
  ApplySettings();
}

// Defined here, where TStringList is a complete type, as deleting the two lists requires.
TZTProComboBox::~TZTProComboBox() = default;

void TZTProComboBox::AddItem(const QString& AText, const QString& AValue) {
  FItems->Add(AText);
  FValues->Add(AValue);
}

QString TZTProComboBox::ValueByIndex(int AIndex) const {
  // An index outside the list, such as -1, gives an empty string instead of a failed read.
  return AIndex >= 0 && AIndex < FValues->Count() ? FValues->Strings(AIndex) : QString();
}

QString TZTProComboBox::ItemByIndex(int AIndex) const {
  return AIndex >= 0 && AIndex < FItems->Count() ? FItems->Strings(AIndex) : QString();
}

void TZTProComboBox::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  // The index is stored without a range check; one outside the list shows as blank text. Index and
  // text are both set before OnChange runs, so the handler sees the new choice.
  FItemIndex = Value;
  FValueText->SetText(ItemByIndex(Value));
  if (OnChange) OnChange(this);
}

void TZTProComboBox::ApplySettingsToContent() {
  if (!FValueText) return;
  const TZtProSettings& s = *ProSettings();
  FValueText->SetColor(s.FontColor());
  ApplyProFont(FValueText->Font(), s);
  FValueText->SetHorzTextAlign(ProTextAlign(s.FontHorzAlign()));
  FValueText->SetVertTextAlign(ProTextAlign(s.FontVertAlign()));
}

void TZTProComboBox::Click() {
  TZtProVisualControl::Click();
  // A click handler run by the base call may free this control, so liveness is tested before any
  // member is read. An empty list does not open.
  if (!IsLiveObject(this) || FItems->Count() == 0) return;
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  RebuildRows();
  // Height follows the item count up to eight rows: 3 items give 3 * 36 + 4 = 112, and 20 items
  // give 8 * 36 + 4 = 292.
  FPopup->SetSize(Width(), float(std::min(FItems->Count(), kVisibleRows)) * kRowHeight + 4);
  FPopup->Popup();
}

void TZTProComboBox::RebuildRows() {
  FListPanel->DeleteChildren();
  for (int i = 0; i < FItems->Count(); ++i) {
    auto* row = new TRectangle(FListPanel);
    row->SetStored(false);
    row->SetParent(FListPanel);
    row->SetAlign(TAlignLayout::Top);
    row->SetHeight(kRowHeight);
    // RowClick reads the item index back from this tag.
    row->SetTag(i);
    row->SetHitTest(true);
    row->SetCursor(crHandPoint);
    row->Stroke()->SetKind(TBrushKind::None);
    const bool chosen = i == FItemIndex;
    row->Fill()->SetColor(chosen ? kChosenRow : TAlphaColors::White);
    // The chosen row gets no hover handlers, or leaving it would paint it white and lose its mark.
    if (!chosen) {
      row->OnMouseEnter = [row](TObject*) { row->Fill()->SetColor(kHoverRow); };
      row->OnMouseLeave = [row](TObject*) { row->Fill()->SetColor(TAlphaColors::White); };
    }
    row->OnClick = TNotifyEvent::Bind<&TZTProComboBox::RowClick>(this);
    auto* text = new TText(FListPanel);
    text->SetStored(false);
    text->SetParent(row);
    text->SetAlign(TAlignLayout::Client);
    text->Margins()->SetLeft(12);
    text->SetHitTest(false);
    text->SetHorzTextAlign(TTextAlign::Leading);
    text->SetVertTextAlign(TTextAlign::Center);
    text->Font()->SetSize(13);
    text->SetColor(kInk);
    text->SetText(FItems->Strings(i));
  }
}

// The rows are rebuilt on the next opening, so the choice runs after the click is done with them.
void TZTProComboBox::RowClick(TObject* Sender) {
  auto* row = ObjectAs<TComponent>(Sender);
  if (!row) return;
  const int index = int(row->Tag());
  // The address is kept as a number, because the combo box may be gone when the queued call runs;
  // FindLiveObject turns it back into an object if one still lives there.
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  QueueToMainThread([address, serial = FSerial, index] {
    auto* self =
        static_cast<TZTProComboBox*>(FindLiveObject(address, TZTProComboBox::StaticClass()));
    // Another combo box could since have been created at the same address; the serial tells it
    // from the one clicked.
    if (!self || self->IsDestroying() || self->FSerial != serial) return;
    self->FPopup->ClosePopup();
    self->SetItemIndex(index);
  });
}

void TZTProComboBox::MouseEnter() {
  TZtProVisualControl::MouseEnter();
  FComboHovered = true;
  UpdateComboBorder();
}

void TZTProComboBox::MouseLeave() {
  TZtProVisualControl::MouseLeave();
  FComboHovered = false;
  UpdateComboBorder();
}

void TZTProComboBox::DoEnter() {
  TZtProVisualControl::DoEnter();
  UpdateComboBorder();
}

void TZTProComboBox::DoExit() {
  TZtProVisualControl::DoExit();
  UpdateComboBorder();
}

void TZTProComboBox::UpdateBorderState() {
  // The base runs first, so the combo's own border has the last word.
  TZtProVisualControl::UpdateBorderState();
  UpdateComboBorder();
}

// Error outranks focus, and focus outranks hover. With none of them the colour stays 0 and the
// style's border is used, or no border if its width is 0.
void TZTProComboBox::UpdateComboBorder() {
  TAlphaColor color = 0;
  if (HasError())
    color = 0xFFEF4444;
  else if (IsFocused())
    color = 0xFF4C6FFF;
  else if (FComboHovered)
    color = 0xFFC7D2FE;
  if (color != 0) {
    Stroke()->SetKind(TBrushKind::Solid);
    Stroke()->SetThickness(1);
    AnimateColor(this, QStringLiteral("Stroke.Color"), color);
  } else if (ProSettings()->BorderWidth() > 0) {
    Stroke()->SetKind(TBrushKind::Solid);
    Stroke()->SetThickness(float(ProSettings()->BorderWidth()));
    AnimateColor(this, QStringLiteral("Stroke.Color"), ProSettings()->BorderColor());
  } else {
    Stroke()->SetKind(TBrushKind::None);
  }
}

void TZTProComboBox::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  // The next control is a plain reference that a script may have freed since.
  if (key == vk::Tab && !shift.Contains(TShiftStateItem::ssShift) && FNextFocus &&
      IsLiveObject(FNextFocus)) {
    // Plain Tab jumps to the chosen control; Shift+Tab and other keys go on to the base.
    FocusFirstEdit(FNextFocus);
    key = 0;
    keyChar = QChar();
    return;
  }
  TZtProVisualControl::KeyDown(key, keyChar, shift);
}

ZT_RTTI_CLASS(TZTProComboBox) {
  using C = TZTProComboBox;
  b.Public();
  b.Method("AddItem", &C::AddItem, {"AText", "AValue"});
  b.Method("ValueByIndex", &C::ValueByIndex, {"AIndex"});
  b.Method("ItemByIndex", &C::ItemByIndex, {"AIndex"});
  b.Method("SetNextFocus", &C::SetNextFocus, {"AControl"});
  b.Published();
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
  // No setter: the text follows from ItemIndex.
  b.Property("Text", &C::Text);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
