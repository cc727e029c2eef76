#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/Bitmap.h"

#include <functional>
#include <memory>
#include <vector>

namespace zt {

// One picture of a multi-resolution bitmap, meant for screens of that scale.
class TMultiResBitmap;

class TCustomBitmapItem : public TPersistent {
  ZT_CLASS(TCustomBitmapItem, TPersistent)
 public:
  explicit TCustomBitmapItem(float AScale = 1, std::function<void()> AChanged = {});
  // An item freed by a script leaves its list first.
  ~TCustomBitmapItem() override;

  float Scale() const { return FScale; }
  void SetScale(float AScale);
  TBitmap* Bitmap() { return &FBitmap; }
  bool IsEmpty() const { return FBitmap.IsEmpty(); }

 private:
  friend class TMultiResBitmap;
  float FScale;
  TBitmap FBitmap;
  std::function<void()> FChanged;
  TMultiResBitmap* FOwner = nullptr;
};

// The pictures of an image for several screen scales. A control that shows it picks the item of
// the scale nearest its screen's (1 on this desktop) that holds a picture.
class TMultiResBitmap : public TPersistent {
  ZT_CLASS(TMultiResBitmap, TPersistent)
 public:
  TMultiResBitmap() = default;
  ~TMultiResBitmap() override;

  int Count() const { return int(FItems.size()); }
  // nil outside 0 .. Count - 1.
  TCustomBitmapItem* Items(int AIndex) const;
  // A new empty item of scale 1.
  TCustomBitmapItem* Add();
  void Delete(int AIndex);
  void Clear();
  // The item of exactly that scale, or (without AExactMatch) the one of the nearest scale; empty
  // items count only with AIncludeEmpty. nil when none fits.
  TCustomBitmapItem* ItemByScale(float AScale, bool AExactMatch, bool AIncludeEmpty) const;
  // The bitmap of the item of that scale; reading makes the item when there is none.
  TBitmap* Bitmaps(float AScale);
  // The picture to show at scale 1: the nearest non-empty item's, nil when all are empty.
  TBitmap* BestBitmap() const;

  // Called after any item changes (a control repaints).
  std::function<void()> OnChanged;

 private:
  friend class TCustomBitmapItem;
  void Changed();
  void Release(TCustomBitmapItem* AItem);

  std::vector<std::unique_ptr<TCustomBitmapItem>> FItems;
};

}  // namespace zt
