/*
 * Draws a framed set of round choices and turns left clicks into a selected index. ItemRect is the
 * single source of geometry: Paint draws each choice in the cell it gives and MouseDown tests
 * clicks against the same cells, so the two agree. Edits to the string list arrive through its
 * OnChange, bound in the constructor, and the title object keeps no text but forwards to the
 * group.
 */
#include "platform/ui/RadioGroup.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TRadioGroup, TControl)
ZT_DEFINE_CLASS(TUIPackRadioGroupTitle, TObject)

QString TUIPackRadioGroupTitle::Text() const {
  return FGroup ? FGroup->Text() : QString();
}

void TUIPackRadioGroupTitle::SetText(const QString& text) {
  if (FGroup) FGroup->SetText(text);
}

namespace {

constexpr float kCaptionHeight = 18;
constexpr float kMark = 14;

}  // namespace

TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner),
      FItems(std::make_unique<TStringList>()),
      FTitle(std::make_unique<TUIPackRadioGroupTitle>(this)) {
  SetSize(185, 105);
  SetCanFocus(true);
  FItems->OnChange = TNotifyEvent::Bind<&TRadioGroup::ItemsChanged>(this);
}

TRadioGroup::~TRadioGroup() {
  // Unbound first, so that nothing the list does during its own destruction can call into a
  // half-destroyed group.
  FItems->OnChange = {};
}

void TRadioGroup::SetItemIndex(int index) {
  // Any index outside the list becomes -1, meaning no choice.
  if (index < -1 || index >= FItems->Count()) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  Repaint();
  // Fires last and only on a real change, so a handler already reads the new index.
  if (OnChange) OnChange(this);
}

void TRadioGroup::SetColumns(int columns) {
  FColumns = std::max(1, columns);
  Repaint();
}

void TRadioGroup::SetText(const QString& text) {
  FText = text;
  Repaint();
}

void TRadioGroup::ItemsChanged(TObject*) {
  // A list that shrinks past the choice drops it without firing OnChange. The index does not
  // follow its item: after an insertion above, it names another line.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  Repaint();
}

TRectF TRadioGroup::ItemRect(int index) const {
  const int count = FItems->Count();
  if (index < 0 || index >= count) return {};
  // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows.
  const int rows = std::max(1, (count + FColumns - 1) / FColumns);
  const float top = kCaptionHeight, left = 8;
  const float cellW = (Width() - 2 * left) / float(FColumns);
  // Rows shrink to fit: at height 105, four rows get min(24, 81 / 4) = 20.25 each.
  const float cellH = std::min(24.0f, (Height() - top - 6) / float(rows));
  // Fills column by column: with 3 rows, index 3 lands in column 1, row 0.
  const int col = index / rows, row = index % rows;
  return {left + col * cellW, top + row * cellH, left + (col + 1) * cellW, top + (row + 1) * cellH};
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  // Liveness is tested before any member is read, because the inherited call may have led to this
  // object's destruction.
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  for (int i = 0; i < FItems->Count(); ++i)
    if (ItemRect(i).Contains({x, y})) {
      SetItemIndex(i);
      return;
    }
}

void TRadioGroup::Paint() {
  TCanvas* c = Canvas();
  // The frame's top edge runs through the middle of the caption band, at y = 9; the white box
  // below blanks it behind the text.
  const float capTop = kCaptionHeight / 2;
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFD1D5DB);
  c->DrawRect({0.5f, capTop, Width() - 0.5f, Height() - 0.5f}, 3, 3, kAllCorners, 1);
  c->Fill()->SetKind(TBrushKind::Solid);
  if (!FText.isEmpty()) {
    const float w = c->TextWidth(FText) + 8;
    c->Fill()->SetColor(TAlphaColors::White);
    c->FillRect({8, 0, 8 + w, kCaptionHeight}, 0, 0, kAllCorners, 1);
    c->Fill()->SetColor(TAlphaColors::Black);
    c->FillText({12, 0, 8 + w, kCaptionHeight}, FText, false, 1, TTextAlign::Leading,
                TTextAlign::Center);
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRectF cell = ItemRect(i);
    const float cy = (cell.Top + cell.Bottom) / 2;
    const TRectF ring{cell.Left + 0.5f, cy - kMark / 2, cell.Left + kMark, cy + kMark / 2};
    c->Fill()->SetColor(TAlphaColors::White);
    c->FillEllipse(ring, 1);
    c->Stroke()->SetColor(i == FItemIndex ? 0xFF3B82F6 : 0xFF9CA3AF);
    c->DrawEllipse(ring, 1);
    if (i == FItemIndex) {
      c->Fill()->SetColor(0xFF3B82F6);
      c->FillEllipse(ring.Inset({3.5f, 3.5f, 3.5f, 3.5f}), 1);
    }
    c->Fill()->SetColor(TAlphaColors::Black);
    c->FillText({cell.Left + kMark + 6, cell.Top, cell.Right, cell.Bottom}, FItems->Strings(i),
                false, 1, TTextAlign::Leading, TTextAlign::Center, TTextTrimming::Character);
  }
}

ZT_RTTI_CLASS(TRadioGroup) {
  using C = TRadioGroup;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("Items", &C::Items);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  b.Property("Columns", &C::Columns, &C::SetColumns).Default(1);
  b.Property("Text", &C::Text, &C::SetText);
  // Not stored, since its text is the group's own Text, published above.
  b.Property("Title", &C::Title).Stored(false);
  b.Event("OnChange", &C::OnChange);
}

ZT_RTTI_CLASS(TUIPackRadioGroupTitle) {
  using C = TUIPackRadioGroupTitle;
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
}

}  // namespace zt
