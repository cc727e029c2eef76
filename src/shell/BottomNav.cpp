/*
 * Builds and lays out the bottom bar and turns taps on it into OnNavigate events. The constructor
 * runs Build once to create the controls, then LayoutItems places them by the current width and
 * SetActiveItem colours them. Resize and SetBottomInset run LayoutItems again, so horizontal
 * positions follow the bar's width. The kTabs table ties it together: a tab's index there is also
 * its index in the control arrays and the Tag that TabClick reads back.
 */
#include "shell/BottomNav.h"

#include "platform/ui/Animation.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppIcons.h"
#include "shell/AppUi.h"

#include <QFontMetricsF>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TBottomNav, TRectangle)

namespace {

constexpr TAlphaColor kLine = 0xFFEBEFF6;
constexpr TAlphaColor kPill = 0xFFEFF6FF;
constexpr TAlphaColor kIdle = 0xFF95A1B0;
constexpr TAlphaColor kActive = 0xFF1D4ED8;
constexpr TAlphaColor kAddTop = 0xFF3B82F6;
constexpr float kAddSize = 58;
constexpr float kCaptionSize = 10;
constexpr float kLongestCaptionSize = 9;

// Slot is the column a tab occupies out of five, while its place in kTabs is the index into the
// control arrays. The two differ after the second tab.
struct TTabInfo {
  const char* Caption;
  int Icon;
  TNavItem Item;
  int Slot;
};

// Slot 2 is left out because the add button sits over the middle column. Each entry's position
// must stay in step with the Tag set in Build.
constexpr TTabInfo kTabs[TBottomNav::kTabCount] = {
    {"Uygulamalar", 8, TNavItem::niApps, 0},
    {"Favoriler", 9, TNavItem::niFavorites, 1},
    {"Geçmiş", 11, TNavItem::niRecent, 3},
    {"Profil", 4, TNavItem::niProfile, 4},
};

// The longest caption gets a smaller size so that it fits a phone's column.
float CaptionSize(int tab) {
  return tab == 0 ? kLongestCaptionSize : kCaptionSize;
}

// A column narrower than a phone's (a narrowed window) takes its caption in a size that fits,
// rather than cutting it at both ends and over its neighbours.
void FitCaption(TLabel* caption, float designSize, float column) {
  constexpr float kSmallest = 6;
  const float room = column - 2;
  float size = designSize;
  // Measures the caption in a copy of its own font, so trying a size does not touch the label
  // until the final one is set.
  const auto fits = [caption, room](float at) {
    TFont font;
    font.Assign(*caption->Font());
    font.SetSize(at);
    return QFontMetricsF(font.ToQFont()).horizontalAdvance(caption->Text()) <= room;
  };
  while (size > kSmallest && !fits(size)) size -= 0.25f;
  // The size drops by 0.25 at a time from the design size and stops at 6 even when the text is
  // still too wide. A caption starting at 9 tries 9, 8.75, 8.5 and so on. Starting from the design
  // size on each call lets the caption grow back when the bar widens.
  caption->Font()->SetSize(size);
}

}  // namespace

TBottomNav::TBottomNav(TComponent* owner) : TRectangle(owner) {
  Build();
  FActive = TNavItem::niApps;
  LayoutItems();
  SetActiveItem(FActive);
}

void TBottomNav::Build() {
  SetAlign(TAlignLayout::Bottom);
  SetHeight(kBarHeight);
  Fill()->SetKind(TBrushKind::Solid);
  Fill()->SetColor(AppColors::White);
  Stroke()->SetKind(TBrushKind::None);
  // The add button starts 24 units above the bar's top edge, so clipping would cut off its upper
  // part.
  SetClipChildren(false);

  auto* line = new TRectangle(this);
  line->SetParent(this);
  line->SetAlign(TAlignLayout::Top);
  line->SetHeight(1);
  line->Fill()->SetColor(kLine);
  line->Stroke()->SetKind(TBrushKind::None);
  line->SetHitTest(false);

  for (int i = 0; i < kTabCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    auto* item = new TRectangle(this);
    item->SetParent(this);
    item->Fill()->SetKind(TBrushKind::None);
    item->Stroke()->SetKind(TBrushKind::None);
    item->SetCursor(crHandPoint);
    item->SetTag(i);
    item->OnClick = TNotifyEvent::Bind<&TBottomNav::TabClick>(this);
    FItems[index] = item;

    auto* pill = new TRectangle(this);
    pill->SetParent(item);
    pill->SetBounds(0, 8, 46, 30);
    pill->Fill()->SetColor(kPill);
    pill->Stroke()->SetKind(TBrushKind::None);
    pill->SetXRadius(15);
    pill->SetYRadius(15);
    // The pill, like the icon, ignores hits so that a tap on it reaches the item beneath, which
    // carries the click handler and the Tag.
    pill->SetHitTest(false);
    FPills[index] = pill;

    FIcons[index] =
        CreateIconPath(this, item, kTabs[i].Icon, TRectF::FromBounds(0, 13, 21, 21), kIdle, 1.8f);
    FIcons[index]->SetHitTest(false);

    TLabel* caption = CreateTextLabel(this, item, QString::fromUtf8(kTabs[i].Caption),
                                      TRectF::FromBounds(0, 42, 0, 20), CaptionSize(i), kIdle, true,
                                      TTextAlign::Center);
    caption->SetWordWrap(false);
    caption->SetAutoSize(false);
    FLabels[index] = caption;
  }

  FAddButton = new TEllipse(this);
  FAddButton->SetParent(this);
  FAddButton->SetBounds(0, -24, kAddSize, kAddSize);
  FAddButton->Stroke()->SetKind(TBrushKind::Solid);
  FAddButton->Stroke()->SetColor(AppColors::White);
  FAddButton->Stroke()->SetThickness(4);
  ApplyGradientFill(FAddButton, kAddTop, kActive, true);
  AddShadow(FAddButton, kActive, 0.38f, 6, 90, 0.5f);
  FAddButton->SetCursor(crHandPoint);
  FAddButton->OnClick = TNotifyEvent::Bind<&TBottomNav::AddClick>(this);
  FAddIcon = CreateIconPath(this, FAddButton, 13, TRectF::FromBounds(19, 19, 20, 20),
                            AppColors::White, 2.2f);
  FAddIcon->SetHitTest(false);
}

void TBottomNav::Resize() {
  TRectangle::Resize();
  LayoutItems();
}

// Splits the width into five equal columns. At a width of 375 a column is 75, so slot 3 starts at
// 225, its pill sits at 14.5 and its icon at 27 within the item, and the add button starts at
// 158.5, centred on the middle column.
void TBottomNav::LayoutItems() {
  if (!FAddButton) return;  // resized while still being built
  const float column = Width() / 5;
  for (int i = 0; i < kTabCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    FItems[index]->SetBounds(static_cast<float>(kTabs[i].Slot) * column, 2, column, 72);
    FPills[index]->Position()->SetX((column - 46) / 2);
    FIcons[index]->Position()->SetX((column - 21) / 2);
    FLabels[index]->SetBounds(0, 42, column, 20);
    FitCaption(FLabels[index], CaptionSize(i), column);
  }
  FAddButton->Position()->SetX((Width() - kAddSize) / 2);
}

void TBottomNav::SetActiveItem(TNavItem item) {
  FActive = item;
  for (int i = 0; i < kTabCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const bool active = kTabs[i].Item == item;
    FPills[index]->SetVisible(active);
    FIcons[index]->Stroke()->SetColor(active ? kActive : kIdle);
    FLabels[index]->SetColor(active ? kActive : kIdle);
  }
}

// A negative inset counts as zero. An inset of 34 makes the bar 110 high; the items keep their top
// offsets, so the extra height stays empty beneath them.
void TBottomNav::SetBottomInset(float inset) {
  inset = std::max(0.0f, inset);
  if (inset == FBottomInset) return;
  FBottomInset = inset;
  SetHeight(kBarHeight + inset);
  LayoutItems();
}

void TBottomNav::TabClick(TObject* sender) {
  auto* item = dynamic_cast<TComponent*>(sender);
  // The Tag indexes kTabs, so a sender that is no component or has a Tag outside the table is
  // ignored.
  if (!item || item->Tag() < 0 || item->Tag() >= kTabCount) return;
  SetActiveItem(kTabs[item->Tag()].Item);
  // The highlight has already moved when the event is raised, so a handler reading ActiveItem sees
  // the new tab.
  if (OnNavigate) OnNavigate(this, FActive);
}

void TBottomNav::AddClick(TObject*) {
  TAnimator::AnimateFloat(FAddButton, QStringLiteral("Opacity"), 0.72, 0.07);
  // Only niAdd is reported here. FActive is left alone, so the current tab keeps its highlight
  // unless a handler changes it.
  if (OnNavigate) OnNavigate(this, TNavItem::niAdd);
  TAnimator::AnimateFloat(FAddButton, QStringLiteral("Opacity"), 1, 0.1);
}

}  // namespace zt
