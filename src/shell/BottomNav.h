#pragma once

#include "platform/rtl/RttiEvent.h"
#include "platform/ui/Shapes.h"

#include <array>

namespace zt {

class TLabel;

enum class TNavItem { niApps, niFavorites, niAdd, niRecent, niProfile };

using TNavEvent = TEvent<void(TObject* Sender, TNavItem AItem)>;

// The bar along the bottom of the signed-in screens: four tabs and a raised add button in the
// middle. It only highlights a tab and reports taps; the main window decides what a tap shows.
class TBottomNav : public TRectangle {
  ZT_CLASS(TBottomNav, TRectangle)
 public:
  static constexpr int kTabCount = 4;
  static constexpr float kBarHeight = 76;

  explicit TBottomNav(TComponent* owner = nullptr);

  TNavItem ActiveItem() const { return FActive; }
  // Restyles the tabs; raises nothing. niAdd highlights no tab.
  void SetActiveItem(TNavItem item);
  float BottomInset() const { return FBottomInset; }
  // Empty bar below the tabs, for a home indicator or gesture area.
  void SetBottomInset(float inset);

  TNavEvent OnNavigate;

  TRectangle* Item(int index) const { return FItems[static_cast<std::size_t>(index)]; }
  TLabel* Caption(int index) const { return FLabels[static_cast<std::size_t>(index)]; }
  TPath* Icon(int index) const { return FIcons[static_cast<std::size_t>(index)]; }
  TRectangle* Pill(int index) const { return FPills[static_cast<std::size_t>(index)]; }
  TEllipse* AddButton() const { return FAddButton; }

 protected:
  void Resize() override;

 private:
  void Build();
  void LayoutItems();
  void TabClick(TObject* sender);
  void AddClick(TObject* sender);

  std::array<TRectangle*, kTabCount> FItems{};
  std::array<TLabel*, kTabCount> FLabels{};
  std::array<TPath*, kTabCount> FIcons{};
  std::array<TRectangle*, kTabCount> FPills{};
  TEllipse* FAddButton = nullptr;
  TPath* FAddIcon = nullptr;
  TNavItem FActive = TNavItem::niApps;
  float FBottomInset = 0;
};

}  // namespace zt
