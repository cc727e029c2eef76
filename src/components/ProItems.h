#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>

namespace zt {

class TBitmap;

// One item record of the Pro list view, as scripts fill it. Field indexes (designer bindings and
// ztSelectedItemData): 0 ZtCaption, 1 ZtText, 2 to 7 ZtText1 to ZtText6, 8 and 9 the image
// sources, 10 RECORD_GUID.
class TZtProItems : public TComponent {
  ZT_CLASS(TZtProItems, TComponent)
 public:
  explicit TZtProItems(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  QString RECORD_GUID;
  QString ZtCaption;
  QString ZtText;
  QString ZtText1;
  QString ZtText2;
  QString ZtText3;
  QString ZtText4;
  QString ZtText5;
  QString ZtText6;
  // Not owned by the record.
  TBitmap* ZtImage1 = nullptr;
  TBitmap* ZtImage2 = nullptr;
  QString ZtImageSource1;
  QString ZtImageSource2;

  // The field a designer binding shows: 0 to 9; empty for any other index.
  QString BoundField(int Index) const;
  // The field ztSelectedItemData reads: 0 to 7 and 10; empty for any other index.
  QString DataField(int Index) const;
  // Copies every field (the bitmaps by reference).
  void CopyFieldsFrom(const TZtProItems& Source);
  // The writable field of a binding index 0 to 9, or nullptr.
  QString* BoundFieldRef(int Index);
};

}  // namespace zt
