#include "platform/ui/PageControl.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TPageControlContainer, TControl)
ZT_DEFINE_CLASS(TPageControl, TControl)

TPageControl* TPageControlContainer::PageControl() const {
  return dynamic_cast<TPageControl*>(Parent());
}

int TPageControlContainer::PageIndex() const {
  TPageControl* control = PageControl();
  if (!control) return -1;
  for (int i = 0; i < control->PageCount(); ++i)
    if (control->Pages(i) == this) return i;
  return -1;
}

TPageControl::TPageControl(TComponent* owner) : TControl(owner) {
  SetSize(300, 200);
  SetClipChildren(true);
  Padding()->SetTop(FTabTopMargin + FTabHeight);
}

void TPageControl::SetTabTopMargin(float margin) {
  FTabTopMargin = std::max(0.0f, margin);
  Padding()->SetTop(FTabTopMargin + FTabHeight);
  Repaint();
}

void TPageControl::SetTabTextSpacing(float spacing) {
  FTabTextSpacing = std::max(0.0f, spacing);
  Repaint();
}

TPageControlContainer* TPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? FPages[index] : nullptr;
}

TPageControlContainer* TPageControl::NewContainer() {
  return new TPageControlContainer(Owner() ? Owner() : this);
}

TPageControlContainer* TPageControl::AddContainer() {
  TPageControlContainer* page = NewContainer();
  FPages.push_back(page);
  FCaptions.emplace_back();
  page->SetParent(this);
  page->SetAlign(TAlignLayout::Client);
  if (FActivePageIndex < 0)
    SetActivePageIndex(0);
  else
    UpdatePages();
  return page;
}

void TPageControl::DoRemoveObject(TFmxObject* child) {
  const auto it = std::find(FPages.begin(), FPages.end(), child);
  if (it != FPages.end()) {
    FCaptions.erase(FCaptions.begin() + (it - FPages.begin()));
    FPages.erase(it);
    if (FActivePageIndex >= PageCount()) FActivePageIndex = PageCount() - 1;
  }
  TControl::DoRemoveObject(child);
  UpdatePages();
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount() || index == FActivePageIndex) return;
  FActivePageIndex = index;
  UpdatePages();
  if (OnChange) OnChange(this);
}

void TPageControl::UpdatePages() {
  for (int i = 0; i < PageCount(); ++i) FPages[i]->SetVisible(i == FActivePageIndex);
  Repaint();
}

QString TPageControl::TabCaption(int index) const {
  return index >= 0 && index < PageCount() ? FCaptions[index] : QString();
}

void TPageControl::SetTabCaption(int index, const QString& caption) {
  if (index < 0 || index >= PageCount()) return;
  FCaptions[index] = caption;
  Repaint();
}

TRectF TPageControl::TabRect(int index) const {
  const QFontMetricsF metrics(TFont().ToQFont());
  float left = 4;
  for (int i = 0; i < PageCount(); ++i) {
    const float w =
        std::max(40.0f, float(metrics.horizontalAdvance(FCaptions[i])) + 2 * FTabTextSpacing);
    if (i == index) return {left, FTabTopMargin, left + w, FTabTopMargin + FTabHeight};
    left += w + 2;
  }
  return {};
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contains({x, y})) {
      SetActivePageIndex(i);
      return;
    }
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  const float top = FTabTopMargin + FTabHeight;
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect({0, top, Width(), Height()}, 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFD1D5DB);
  c->DrawRect({0.5f, top - 0.5f, Width() - 0.5f, Height() - 0.5f}, 0, 0, kAllCorners, 1);
  for (int i = 0; i < PageCount(); ++i) {
    const TRectF r = TabRect(i);
    const bool active = i == FActivePageIndex;
    c->Fill()->SetColor(active ? TAlphaColors::White : 0xFFF3F4F6);
    c->FillRect(r, 4, 4, {TCorner::TopLeft, TCorner::TopRight}, 1);
    c->Stroke()->SetColor(0xFFD1D5DB);
    c->DrawRect(r.Inset({0.5f, 0.5f, 0.5f, 0}), 4, 4, {TCorner::TopLeft, TCorner::TopRight}, 1,
                {TSide::Top, TSide::Left, TSide::Right});
    if (active) {
      c->Stroke()->SetColor(0xFF3B82F6);
      c->Stroke()->SetThickness(2);
      c->DrawLine({r.Left + 2, r.Top + 1}, {r.Right - 2, r.Top + 1}, 1);
      c->Stroke()->SetThickness(1);
    }
    c->Fill()->SetColor(active ? 0xFF111827 : 0xFF6B7280);
    c->FillText(r, FCaptions[i], false, 1, TTextAlign::Center, TTextAlign::Center);
  }
}

ZT_RTTI_CLASS(TPageControlContainer) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("PageIndex", &TPageControlContainer::PageIndex);
}

ZT_RTTI_CLASS(TPageControl) {
  using C = TPageControl;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("AddContainer", &C::AddContainer);
  b.Method("Pages", &C::Pages, {"AIndex"});
  b.Public();
  b.Property("PageCount", &C::PageCount);
  b.Published();
  b.Property("ActivePageIndex", &C::ActivePageIndex, &C::SetActivePageIndex);
  b.Property("TabTopMargin", &C::TabTopMargin, &C::SetTabTopMargin);
  b.Property("TabTextSpacing", &C::TabTextSpacing, &C::SetTabTextSpacing);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
