/*
 * Stores the fields of one list record and gives access to them by number as well as by name.
 * BoundFieldRef holds the one table from number to field; reading, copying and the data lookup go
 * through it, while RECORD_GUID and the two bitmap pointers are handled apart.
 */
#include "components/ProItems.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Bitmap.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProItems, TComponent)

QString* TZtProItems::BoundFieldRef(int Index) {
  QString* const fields[] = {&ZtCaption, &ZtText,  &ZtText1, &ZtText2,        &ZtText3,
                             &ZtText4,   &ZtText5, &ZtText6, &ZtImageSource1, &ZtImageSource2};
  return Index >= 0 && Index < int(std::size(fields)) ? fields[Index] : nullptr;
}

QString TZtProItems::BoundField(int Index) const {
  const QString* field = const_cast<TZtProItems*>(this)->BoundFieldRef(Index);
  return field ? *field : QString();
}

QString TZtProItems::DataField(int Index) const {
  // RECORD_GUID has no place in the table. Indexes 8 and 9 give an empty string here, though
  // BoundField returns the image sources for them.
  if (Index == 10) return RECORD_GUID;
  return Index >= 0 && Index <= 7 ? BoundField(Index) : QString();
}

void TZtProItems::CopyFieldsFrom(const TZtProItems& Source) {
  RECORD_GUID = Source.RECORD_GUID;
  // There is no null check: 0 to 9 must stay within the ten entries of the table in BoundFieldRef.
  for (int i = 0; i <= 9; ++i) *BoundFieldRef(i) = Source.BoundField(i);
  ZtImage1 = Source.ZtImage1;
  ZtImage2 = Source.ZtImage2;
}

ZT_RTTI_CLASS(TZtProItems) {
  using C = TZtProItems;
  b.Published();
  b.Property("RECORD_GUID", &C::RECORD_GUID);
  b.Property("ZtCaption", &C::ZtCaption);
  b.Property("ZtText", &C::ZtText);
  b.Property("ZtText1", &C::ZtText1);
  b.Property("ZtText2", &C::ZtText2);
  b.Property("ZtText3", &C::ZtText3);
  b.Property("ZtText4", &C::ZtText4);
  b.Property("ZtText5", &C::ZtText5);
  b.Property("ZtText6", &C::ZtText6);
  b.Property("ZtImage1", &C::ZtImage1);
  b.Property("ZtImage2", &C::ZtImage2);
  b.Property("ZtImageSource1", &C::ZtImageSource1);
  b.Property("ZtImageSource2", &C::ZtImageSource2);
}

}  // namespace zt
