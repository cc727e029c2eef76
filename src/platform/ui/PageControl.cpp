/*
 * Shows one page at a time behind a strip of painted tabs. FPages and FCaptions run in parallel,
 * and FActivePageIndex points into both, or is -1 without pages. A click is matched against
 * TabRect, which Paint also uses, and goes to SetActivePageIndex; UpdatePages then makes just the
 * active page visible. The three small helper objects hold no data of their own: they forward to
 * the control, so scripts can reach its pages and tab measures in groups.
 */
#include "platform/ui/PageControl.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TPageControlContainer, TControl)
ZT_DEFINE_CLASS(TUIPackPageControlPages, TObject)
ZT_DEFINE_CLASS(TUIPackTabSetTabSize, TObject)
ZT_DEFINE_CLASS(TUIPackTabSetLayout, TObject)
ZT_DEFINE_CLASS(TUIPackPageControl, TControl)

TUIPackPageControl* TPageControlContainer::PageControl() const {
  // The cast gives null for a page with no parent or with a parent of another kind, which
  // PageIndex turns into -1.
  return dynamic_cast<TUIPackPageControl*>(Parent());
}

int TPageControlContainer::PageIndex() const {
  TUIPackPageControl* control = PageControl();
  if (!control) return -1;
  // The number is searched for on each call rather than stored, so it stays right after other
  // pages are removed.
  for (int i = 0; i < control->PageCount(); ++i)
    if (control->Pages(i) == this) return i;
  return -1;
}

int TUIPackPageControlPages::Count() const {
  // A helper made without a control answers with 0 or null and ignores writes; the other helper
  // methods follow the same rule.
  return FControl ? FControl->PageCount() : 0;
}

TPageControlContainer* TUIPackPageControlPages::Items(int index) const {
  return FControl ? FControl->Pages(index) : nullptr;
}

TPageControlContainer* TUIPackPageControlPages::Add() {
  return FControl ? FControl->AddContainer() : nullptr;
}

float TUIPackTabSetTabSize::Height() const {
  return FControl ? FControl->TabHeight() : 0;
}

float TUIPackTabSetTabSize::TopMargin() const {
  return FControl ? FControl->TabTopMargin() : 0;
}

void TUIPackTabSetTabSize::SetTopMargin(float margin) {
  if (FControl) FControl->SetTabTopMargin(margin);
}

float TUIPackTabSetTabSize::TextSpacing() const {
  return FControl ? FControl->TabTextSpacing() : 0;
}

void TUIPackTabSetTabSize::SetTextSpacing(float spacing) {
  if (FControl) FControl->SetTabTextSpacing(spacing);
}

float TUIPackTabSetLayout::LeftMargin() const {
  return FControl ? FControl->TabLeftMargin() : 0;
}

void TUIPackTabSetLayout::SetLeftMargin(float margin) {
  if (FControl) FControl->SetTabLeftMargin(margin);
}

float TUIPackTabSetLayout::TabSpacing() const {
  return FControl ? FControl->TabSpacing() : 0;
}

void TUIPackTabSetLayout::SetTabSpacing(float spacing) {
  if (FControl) FControl->SetTabSpacing(spacing);
}

TUIPackPageControl::TUIPackPageControl(TComponent* owner)
    : TControl(owner),
      FContainers(std::make_unique<TUIPackPageControlPages>(this)),
      FTabSize(std::make_unique<TUIPackTabSetTabSize>(this)),
      FTabLayout(std::make_unique<TUIPackTabSetLayout>(this)) {
  SetSize(300, 200);
  SetClipChildren(true);
  // The top padding reserves the strip, so client-aligned pages start below the tabs: 0 + 30 gives
  // 30 at first.
  Padding()->SetTop(FTabTopMargin + FTabHeight);
}

TUIPackPageControl::~TUIPackPageControl() = default;

void TUIPackPageControl::SetTabTopMargin(float margin) {
  FTabTopMargin = std::max(0.0f, margin);
  // The padding has to follow the margin, or the pages would no longer start where the strip ends:
  // a margin of 6 moves them to 36.
  Padding()->SetTop(FTabTopMargin + FTabHeight);
  Repaint();
}

void TUIPackPageControl::SetTabTextSpacing(float spacing) {
  FTabTextSpacing = std::max(0.0f, spacing);
  Repaint();
}

void TUIPackPageControl::SetTabLeftMargin(float margin) {
  FTabLeftMargin = std::max(0.0f, margin);
  Repaint();
}

void TUIPackPageControl::SetTabSpacing(float spacing) {
  FTabSpacing = std::max(0.0f, spacing);
  Repaint();
}

TPageControlContainer* TUIPackPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? FPages[index] : nullptr;
}

TPageControlContainer* TUIPackPageControl::NewContainer() {
  // The page gets the same owner as the control, or the control itself when that has none.
  return new TPageControlContainer(Owner() ? Owner() : this);
}

TPageControlContainer* TUIPackPageControl::AddContainer() {
  TPageControlContainer* page = NewContainer();
  FPages.push_back(page);
  // Each page needs its caption entry at the same index, as painting and measuring read FCaptions
  // for every page.
  FCaptions.emplace_back();
  page->SetParent(this);
  page->SetAlign(TAlignLayout::Client);
  // The first page is activated through the setter, so it raises OnChange as well. Later pages
  // leave the active index alone, and UpdatePages hides them.
  if (FActivePageIndex < 0)
    SetActivePageIndex(0);
  else
    UpdatePages();
  return page;
}

void TUIPackPageControl::DoRemoveObject(TFmxObject* child) {
  const auto it = std::find(FPages.begin(), FPages.end(), child);
  if (it != FPages.end()) {
    // The caption goes first because its position is worked out from the iterator, which erasing
    // from FPages invalidates.
    FCaptions.erase(FCaptions.begin() + (it - FPages.begin()));
    FPages.erase(it);
    // Keeps the index within the pages: removing the last of three while it is active moves it
    // from 2 to 1, and removing the sole page gives -1, so that the next page added becomes
    // active. OnChange is not raised here.
    if (FActivePageIndex >= PageCount()) FActivePageIndex = PageCount() - 1;
  }
  TControl::DoRemoveObject(child);
  UpdatePages();
}

void TUIPackPageControl::SetActivePageIndex(int index) {
  // Choosing the page that is already active does nothing, so OnChange is raised for real changes
  // alone.
  if (index < 0 || index >= PageCount() || index == FActivePageIndex) return;
  FActivePageIndex = index;
  UpdatePages();
  if (OnChange) OnChange(this);
}

void TUIPackPageControl::UpdatePages() {
  for (int i = 0; i < PageCount(); ++i) FPages[i]->SetVisible(i == FActivePageIndex);
  Repaint();
}

QString TUIPackPageControl::TabCaption(int index) const {
  return index >= 0 && index < PageCount() ? FCaptions[index] : QString();
}

void TUIPackPageControl::SetTabCaption(int index, const QString& caption) {
  if (index < 0 || index >= PageCount()) return;
  FCaptions[index] = caption;
  Repaint();
}

// Walks the tabs from the left, since each one's place depends on the widths before it. With the
// default spacings, a caption 20 wide gives 20 + 2 * 10 = 40, so the first tab spans 4 to 44; the
// next starts at 46, and with a caption 50 wide it ends at 116. An index outside the pages gives
// an empty rectangle.
TRectF TUIPackPageControl::TabRect(int index) const {
  const QFontMetricsF metrics(TFont().ToQFont());
  float left = FTabLeftMargin;
  for (int i = 0; i < PageCount(); ++i) {
    const float w =
        std::max(40.0f, float(metrics.horizontalAdvance(FCaptions[i])) + 2 * FTabTextSpacing);
    if (i == index) return {left, FTabTopMargin, left + w, FTabTopMargin + FTabHeight};
    left += w + FTabSpacing;
  }
  return {};
}

void TUIPackPageControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  // The base call may end with this control destroyed, so that is checked before any member is
  // read.
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contains({x, y})) {
      // The loop ends here because an OnChange handler may have altered the pages.
      SetActivePageIndex(i);
      return;
    }
}

void TUIPackPageControl::Paint() {
  TCanvas* c = Canvas();
  const float top = FTabTopMargin + FTabHeight;
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect({0, top, Width(), Height()}, 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFD1D5DB);
  // The half-pixel offsets centre the 1-wide line on a pixel row. The top edge lies at top - 0.5,
  // inside the strip's last row, where the tabs are painted over it.
  c->DrawRect({0.5f, top - 0.5f, Width() - 0.5f, Height() - 0.5f}, 0, 0, kAllCorners, 1);
  for (int i = 0; i < PageCount(); ++i) {
    const TRectF r = TabRect(i);
    const bool active = i == FActivePageIndex;
    c->Fill()->SetColor(active ? TAlphaColors::White : 0xFFF3F4F6);
    c->FillRect(r, 4, 4, {TCorner::TopLeft, TCorner::TopRight}, 1);
    c->Stroke()->SetColor(0xFFD1D5DB);
    // The bottom side is left out, so the active tab's white fill runs into the white page below
    // without a line between them.
    c->DrawRect(r.Inset({0.5f, 0.5f, 0.5f, 0}), 4, 4, {TCorner::TopLeft, TCorner::TopRight}, 1,
                {TSide::Top, TSide::Left, TSide::Right});
    if (active) {
      c->Stroke()->SetColor(0xFF3B82F6);
      c->Stroke()->SetThickness(2);
      c->DrawLine({r.Left + 2, r.Top + 1}, {r.Right - 2, r.Top + 1}, 1);
      // Set back to 1 for the outlines of the tabs that follow.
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

ZT_RTTI_CLASS(TUIPackPageControlPages) {
  using C = TUIPackPageControlPages;
  b.Method("Add", &C::Add);
  b.Public();
  b.Property("Count", &C::Count);
  b.IndexedProperty("Items", &C::Items, nullptr, true, {"Index"});
}

ZT_RTTI_CLASS(TUIPackTabSetTabSize) {
  using C = TUIPackTabSetTabSize;
  b.Published();
  // Height has no setter, so scripts can read the tab height but not change it.
  b.Property("Height", &C::Height);
  b.Property("TopMargin", &C::TopMargin, &C::SetTopMargin);
  b.Property("TextSpacing", &C::TextSpacing, &C::SetTextSpacing);
}

ZT_RTTI_CLASS(TUIPackTabSetLayout) {
  using C = TUIPackTabSetLayout;
  b.Published();
  b.Property("LeftMargin", &C::LeftMargin, &C::SetLeftMargin);
  b.Property("TabSpacing", &C::TabSpacing, &C::SetTabSpacing);
}

ZT_RTTI_CLASS(TUIPackPageControl) {
  using C = TUIPackPageControl;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("AddContainer", &C::AddContainer);
  b.Method("Pages", &C::Pages, {"AIndex"});
  b.Public();
  b.Property("PageCount", &C::PageCount);
  b.Property("Containers", &C::Containers);
  b.Published();
  b.Property("ActivePageIndex", &C::ActivePageIndex, &C::SetActivePageIndex);
  b.Property("TabTopMargin", &C::TabTopMargin, &C::SetTabTopMargin);
  b.Property("TabTextSpacing", &C::TabTextSpacing, &C::SetTabTextSpacing);
  b.Property("TabSize", &C::TabSize).Stored(false);
  b.Property("TabLayout", &C::TabLayout).Stored(false);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
