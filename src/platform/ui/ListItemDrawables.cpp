/*
 * Implements the parts that make up a list view item: a base with size, alignment, offset and
 * visibility, and the text, image, button and accessory kinds built on it. The setters here store
 * a value and call Changed, which passes the notice to the item the part refers to, if there is
 * one. PlacedIn computes the part's rectangle from the stored values each time it is asked. Clone
 * produces a detached copy, so one part can act as the pattern for many items.
 */
#include "platform/ui/ListItemDrawables.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/ListView.h"

namespace zt {

ZT_DEFINE_CLASS(TListItemDrawable, TObject)
ZT_DEFINE_CLASS(TListItemText, TListItemDrawable)
ZT_DEFINE_CLASS(TListItemImage, TListItemDrawable)
ZT_DEFINE_CLASS(TListItemTextButton, TListItemDrawable)
ZT_DEFINE_CLASS(TListItemAccessory, TListItemDrawable)

namespace {

// Gives the start of an inner length within an outer one. For 20 in 100 the result is 40 when
// centred, 80 when trailing and 0 otherwise. An inner length larger than the outer gives a
// negative start, for example -10 for 120 centred in 100.
float PlacedStart(TTextAlign AAlign, float AOuter, float AInner) {
  switch (AAlign) {
    case TTextAlign::Center:
      return (AOuter - AInner) / 2;
    case TTextAlign::Trailing:
      return AOuter - AInner;
    default:
      return 0;
  }
}

// A copy of a part for another item: it belongs to none until an item takes it.
template <class T>
std::unique_ptr<TListItemDrawable> CopyOf(const T& APart) {
  return std::unique_ptr<TListItemDrawable>(new T(APart));
}

}  // namespace

TListItemDrawable::TListItemDrawable(TListViewItem* AItem, const QString& AName)
    : FItem(AItem), FName(AName) {}

// The item is deliberately not copied, and FOwner, absent from this list, falls back to null, so
// destroying a copy never releases anything from the original's holder. A field added to the class
// must be added here as well, or copies will silently get its default.
TListItemDrawable::TListItemDrawable(const TListItemDrawable& AOther)
    : TObject(AOther),
      FItem(nullptr),
      FName(AOther.FName),
      FVisible(AOther.FVisible),
      FWidth(AOther.FWidth),
      FHeight(AOther.FHeight),
      FOffsetX(AOther.FOffsetX),
      FOffsetY(AOther.FOffsetY),
      FAlign(AOther.FAlign),
      FVertAlign(AOther.FVertAlign) {}

TListItemDrawable::~TListItemDrawable() {
  // The holder is told before the part's memory goes, so that it can let go of its pointer. Parts
  // without a holder skip this.
  if (FOwner) FOwner->Release(this);
}

// Like the other setters here, this notifies the item even when the value stays the same.
void TListItemDrawable::SetVisible(bool AValue) {
  FVisible = AValue;
  Changed();
}

void TListItemDrawable::SetWidth(float AValue) {
  FWidth = AValue;
  Changed();
}

void TListItemDrawable::SetHeight(float AValue) {
  FHeight = AValue;
  Changed();
}

// Both coordinates are stored before the single notice, so the item is not told about a half-moved
// part.
void TListItemDrawable::SetOffset(float AX, float AY) {
  FOffsetX = AX;
  FOffsetY = AY;
  Changed();
}

void TListItemDrawable::SetAlign(TTextAlign AValue) {
  FAlign = AValue;
  Changed();
}

void TListItemDrawable::SetVertAlign(TTextAlign AValue) {
  FVertAlign = AValue;
  Changed();
}

// The offset is added after alignment. A 40 x 20 part in a 200 x 50 item, trailing and vertically
// centred with offset (-8, 0), lands at x = 200 - 40 - 8 = 152 and y = 15. Visibility is not
// considered, so callers have to check it themselves.
TRectF TListItemDrawable::PlacedIn(float AItemWidth, float AItemHeight) const {
  const float x = PlacedStart(FAlign, AItemWidth, FWidth) + FOffsetX;
  const float y = PlacedStart(FVertAlign, AItemHeight, FHeight) + FOffsetY;
  return TRectF::FromBounds(x, y, FWidth, FHeight);
}

std::unique_ptr<TListItemDrawable> TListItemDrawable::Clone() const {
  // Uses new directly because the copy constructor is protected: a member can reach it, but
  // make_unique could not.
  return std::unique_ptr<TListItemDrawable>(new TListItemDrawable(*this));
}

void TListItemDrawable::Changed() {
  // A fresh copy has no item, so it can be adjusted without any notice being sent.
  if (FItem) FItem->Changed();
}

void TListItemText::SetText(const QString& AText) {
  FText = AText;
  Changed();
}

void TListItemText::SetTextColor(TAlphaColor AColor) {
  FTextColor = AColor;
  Changed();
}

// Separate from Align: PlacedIn ignores this value, so changing it does not move the part's
// rectangle.
void TListItemText::SetTextAlign(TTextAlign AValue) {
  FTextAlign = AValue;
  Changed();
}

void TListItemText::SetTextVertAlign(TTextAlign AValue) {
  FTextVertAlign = AValue;
  Changed();
}

void TListItemText::SetWordWrap(bool AValue) {
  FWordWrap = AValue;
  Changed();
}

void TListItemText::SetFontSize(float AValue) {
  FFontSize = AValue;
  Changed();
}

void TListItemText::SetBold(bool AValue) {
  FBold = AValue;
  Changed();
}

// Each kind overrides Clone so that the copy keeps its full type. The base version would produce a
// plain TListItemDrawable without the text and its styling.
std::unique_ptr<TListItemDrawable> TListItemText::Clone() const {
  return CopyOf(*this);
}

std::unique_ptr<TListItemDrawable> TListItemImage::Clone() const {
  return CopyOf(*this);
}

void TListItemTextButton::SetText(const QString& AText) {
  FText = AText;
  Changed();
}

void TListItemTextButton::SetTextColor(TAlphaColor AColor) {
  FTextColor = AColor;
  Changed();
}

std::unique_ptr<TListItemDrawable> TListItemTextButton::Clone() const {
  return CopyOf(*this);
}

void TListItemAccessory::SetAccessoryType(TAccessoryType AValue) {
  FAccessoryType = AValue;
  Changed();
}

std::unique_ptr<TListItemDrawable> TListItemAccessory::Clone() const {
  return CopyOf(*this);
}

ZT_RTTI_CLASS(TListItemDrawable) {
  using C = TListItemDrawable;
  b.Public();
  // SetName only stores the name; unlike the other setters registered here, it sends no notice to
  // the item.
  b.Property("Name", &C::Name, &C::SetName);
  b.Property("Visible", &C::Visible, &C::SetVisible);
  b.Property("Width", &C::Width, &C::SetWidth);
  b.Property("Height", &C::Height, &C::SetHeight);
  b.Property("Align", &C::Align, &C::SetAlign);
  b.Property("VertAlign", &C::VertAlign, &C::SetVertAlign);
}

ZT_RTTI_CLASS(TListItemText) {
  using C = TListItemText;
  b.Public();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("TextColor", &C::TextColor, &C::SetTextColor);
  b.Property("TextAlign", &C::TextAlign, &C::SetTextAlign);
  b.Property("TextVertAlign", &C::TextVertAlign, &C::SetTextVertAlign);
  b.Property("WordWrap", &C::WordWrap, &C::SetWordWrap);
}

ZT_RTTI_CLASS(TListItemImage) {}

ZT_RTTI_CLASS(TListItemTextButton) {
  using C = TListItemTextButton;
  b.Public();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("TextColor", &C::TextColor, &C::SetTextColor);
}

ZT_RTTI_CLASS(TListItemAccessory) {
  using C = TListItemAccessory;
  b.Public();
  b.Property("AccessoryType", &C::AccessoryType, &C::SetAccessoryType);
}

}  // namespace zt
