#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/ui/Shapes.h"
#include "shell/AppEntry.h"
#include "shell/AppUi.h"

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace zt {

class TCircle;
class TEdit;
class TImage;
class TLabel;
class TPath;
class TVertScrollBox;
struct TMemberProject;

enum class TAppsMode { amAll, amFavorites, amRecent };

using TAppEntryEvent = TEvent<void(const TAppEntry& AEntry)>;

// The controls of one project tile, index-aligned with the entries. Only the tiles on or near the
// screen are built: a tile far from the viewport has no controls (Card is null).
struct TAppTile {
  TRectangle* Card = nullptr;
  TRectangle* Cover = nullptr;
  TLabel* Initial = nullptr;
  TLabel* Title = nullptr;
  TLabel* When = nullptr;
  TCircle* FavButton = nullptr;
  TPath* FavIcon = nullptr;
  TCircle* MoreButton = nullptr;
  std::vector<TCircle*> MoreDots;
  TLayout* Panel = nullptr;
  TRectangle* PanelDivider = nullptr;
  TRectangle* LeaveButton = nullptr;
  TLabel* LeaveLabel = nullptr;
  bool Shown = true;
};

// The home screen after sign-in: the member's projects as a grid of tiles in three modes (all,
// favourites, recently used) with search, a header bar, a banner and an empty state. It toggles
// favourites itself; opening, leaving, refreshing and the profile are the host's.
//
// Every passing project has its place in the grid, but only the tiles within a screen's height of
// the viewport are built, and scrolling builds and frees them as they come and go: a list of
// thousands of projects builds as fast as a short one, and a hostile server's hundred thousand
// cannot fill the window with millions of controls.
class TAppsView : public TLayout {
  ZT_CLASS(TAppsView, TLayout)
 public:
  explicit TAppsView(TComponent* AOwner = nullptr);

  void SetProjects(const std::vector<TMemberProject>& AProjects);
  void ShowApplications();
  void ShowFavorites();
  void ShowRecent();
  void SetUser(const QString& AEmail);
  void RefreshLayout();
  void SetSearchEditNativeVisible(bool AVisible);
  void SetRefreshEnabled(bool AEnabled);
  void SetListEnabled(bool AEnabled);
  bool FavoriteMode() const { return FMode == TAppsMode::amFavorites; }
  TAppsMode Mode() const { return FMode; }

  TNotifyEvent OnProfile;
  TNotifyEvent OnRefresh;
  TNotifyEvent OnQuietRequest;
  TAppEntryEvent OnOpenProject;
  TAppEntryEvent OnLeaveProject;
  TAppEntryEvent OnActivationCode;
  TAppStatusEvent OnStatus;

  // What tests and the demo look at.
  const std::vector<TAppEntry>& Entries() const { return FEntries; }
  const std::vector<TAppTile>& Tiles() const { return FTiles; }
  int ExpandedIndex() const { return FExpandedIndex; }
  bool FavoriteBusy() const { return FFavoriteBusy; }
  TLabel* Headline() const { return FHeadline; }
  TLabel* Greeting() const { return FGreeting; }
  TLabel* SectionTitle() const { return FSectionTitle; }
  TLabel* CountLabel() const { return FCount; }
  TLayout* Banner() const { return FBanner; }
  TLabel* BannerTitle() const { return FBannerTitle; }
  TLabel* BannerText() const { return FBannerText; }
  TRectangle* BannerButton() const { return FBannerButton; }
  TLayout* EmptyState() const { return FEmpty; }
  TLabel* EmptyText() const { return FEmptyText; }
  TEdit* SearchEdit() const { return FSearchEdit; }
  TRectangle* RefreshButton() const { return FRefreshButton; }
  TRectangle* Avatar() const { return FAvatar; }
  TLabel* AvatarLetter() const { return FAvatarLetter; }
  TVertScrollBox* Page() const { return FPage; }
  // Tests: a clock for the rule that ignores a tap right after a scroll.
  void SetClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) {
    FClock = std::move(clock);
  }

 protected:
  void Resize() override;

 private:
  void BuildHeader();
  void BuildPage();
  void BuildBanner();
  void BuildSearch();
  void BuildEmptyState();
  void BuildTile(int index);
  void FreeTile(int index);
  void FreeTiles();
  // Builds the tiles of the places near the viewport and frees those far from it.
  void RealizeTiles();
  void SetMode(TAppsMode AMode);
  void FilterPass();
  void LayoutPass();
  void PlaceTileInside(const TAppTile& tile, const TAppEntry& entry, float w);
  void ApplyHeartStyle(int index);
  void ApplyMoreStyle(int index, bool open);
  bool CloseMenu();
  void DropSearchFocus();
  int TagIndex(TObject* Sender) const;
  void TileClick(TObject* Sender);
  void FavoriteClick(TObject* Sender);
  void MoreClick(TObject* Sender);
  void LeaveClick(TObject* Sender);
  void RefreshClick(TObject* Sender);
  void AvatarClick(TObject* Sender);
  void BannerClick(TObject* Sender);
  void SearchChanged(TObject* Sender);
  void ViewportChanged(TObject* Sender);

  TRectangle* FHeaderBar = nullptr;
  TImage* FLogo = nullptr;
  TRectangle* FRefreshButton = nullptr;
  TRectangle* FAvatar = nullptr;
  TLabel* FAvatarLetter = nullptr;
  TVertScrollBox* FPage = nullptr;
  TLayout* FColumn = nullptr;
  TLabel* FGreeting = nullptr;
  TLabel* FHeadline = nullptr;
  TLayout* FBanner = nullptr;
  TLabel* FBannerTitle = nullptr;
  TLabel* FBannerText = nullptr;
  TRectangle* FBannerButton = nullptr;
  TRectangle* FSearchBox = nullptr;
  TPath* FSearchIcon = nullptr;
  TEdit* FSearchEdit = nullptr;
  TLabel* FSectionTitle = nullptr;
  TLabel* FCount = nullptr;
  TLayout* FEmpty = nullptr;
  TCircle* FEmptyDisc = nullptr;
  TLabel* FEmptyTitle = nullptr;
  TLabel* FEmptyText = nullptr;

  std::vector<TAppEntry> FEntries;
  std::vector<TAppTile> FTiles;
  // The passing entries in the order shown, and where each one's tile goes in the column.
  std::vector<int> FOrder;
  std::vector<TRectF> FPlaces;
  // Indexes of the entries whose tile is built.
  std::vector<int> FBuilt;
  TAppsMode FMode = TAppsMode::amAll;
  QString FUserEmail;
  bool FScrollSeen = false;
  std::chrono::steady_clock::time_point FLastScrollTick;
  int FExpandedIndex = -1;
  bool FFavoriteBusy = false;
  bool FBannerWanted = false;
  // The view's own moves of the page (mode switch, content resize) are not the user's scrolling.
  bool FMovingPage = false;
  std::function<std::chrono::steady_clock::time_point()> FClock;
};

// The documentation page behind the banner's button.
inline constexpr const char* kDocumentationUrl = "https://www.zentavo.com/docs/";

}  // namespace zt
