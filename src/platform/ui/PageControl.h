#pragma once

#include "platform/ui/Control.h"

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TUIPackPageControl;

// One page of a page control: a container for the page's controls, shown while its tab is active.
class TPageControlContainer : public TControl {
  ZT_CLASS(TPageControlContainer, TControl)
 public:
  explicit TPageControlContainer(TComponent* owner = nullptr) : TControl(owner) {}
  TUIPackPageControl* PageControl() const;
  // The page's number in its page control, -1 outside one.
  int PageIndex() const;
};

// The pages of a page control as one object scripts count, index and add to.
class TUIPackPageControlPages : public TObject {
  ZT_CLASS(TUIPackPageControlPages, TObject)
 public:
  explicit TUIPackPageControlPages(TUIPackPageControl* control = nullptr) : FControl(control) {}
  int Count() const;
  // nil outside the pages.
  TPageControlContainer* Items(int index) const;
  TPageControlContainer* Add();

 private:
  TUIPackPageControl* FControl;
};

// The size of a page control's tabs: their height, the room above them and the room left and
// right of each caption.
class TUIPackTabSetTabSize : public TObject {
  ZT_CLASS(TUIPackTabSetTabSize, TObject)
 public:
  explicit TUIPackTabSetTabSize(TUIPackPageControl* control = nullptr) : FControl(control) {}
  float Height() const;
  float TopMargin() const;
  void SetTopMargin(float margin);
  float TextSpacing() const;
  void SetTextSpacing(float spacing);

 private:
  TUIPackPageControl* FControl;
};

// How a page control's tabs sit along their strip: the room before the first tab and the gap
// between neighbouring tabs.
class TUIPackTabSetLayout : public TObject {
  ZT_CLASS(TUIPackTabSetLayout, TObject)
 public:
  explicit TUIPackTabSetLayout(TUIPackPageControl* control = nullptr) : FControl(control) {}
  float LeftMargin() const;
  void SetLeftMargin(float margin);
  float TabSpacing() const;
  void SetTabSpacing(float spacing);

 private:
  TUIPackPageControl* FControl;
};

// Pages behind a strip of tabs: a click on a tab shows its page and raises OnChange.
class TUIPackPageControl : public TControl {
  ZT_CLASS(TUIPackPageControl, TControl)
 public:
  explicit TUIPackPageControl(TComponent* owner = nullptr);
  ~TUIPackPageControl() override;

  float TabHeight() const { return FTabHeight; }
  float TabTopMargin() const { return FTabTopMargin; }
  void SetTabTopMargin(float margin);
  // The room left and right of each tab's caption.
  float TabTextSpacing() const { return FTabTextSpacing; }
  void SetTabTextSpacing(float spacing);
  // The room before the first tab and between neighbouring tabs.
  float TabLeftMargin() const { return FTabLeftMargin; }
  void SetTabLeftMargin(float margin);
  float TabSpacing() const { return FTabSpacing; }
  void SetTabSpacing(float spacing);

  int PageCount() const { return int(FPages.size()); }
  TUIPackPageControlPages* Containers() const { return FContainers.get(); }
  TUIPackTabSetTabSize* TabSize() const { return FTabSize.get(); }
  TUIPackTabSetLayout* TabLayout() const { return FTabLayout.get(); }
  TPageControlContainer* Pages(int index) const;
  // Adds a page with an empty tab and returns it; the first page becomes the active one.
  TPageControlContainer* AddContainer();
  int ActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int index);
  // The caption of the tab of page `index`; empty (and ignored on writing) outside the pages.
  QString TabCaption(int index) const;
  void SetTabCaption(int index, const QString& caption);
  TRectF TabRect(int index) const;

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;

  TNotifyEvent OnChange;

 protected:
  // The page object of a new page (descendants give their own kind).
  virtual TPageControlContainer* NewContainer();
  void Paint() override;
  void DoRemoveObject(TFmxObject* child) override;

 private:
  void UpdatePages();

  std::vector<TPageControlContainer*> FPages;
  std::unique_ptr<TUIPackPageControlPages> FContainers;
  std::unique_ptr<TUIPackTabSetTabSize> FTabSize;
  std::unique_ptr<TUIPackTabSetLayout> FTabLayout;
  std::vector<QString> FCaptions;
  int FActivePageIndex = -1;
  float FTabHeight = 30;
  float FTabTopMargin = 0;
  float FTabTextSpacing = 10;
  float FTabLeftMargin = 4;
  float FTabSpacing = 2;
};

}  // namespace zt
