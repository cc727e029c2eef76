#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TObject.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <memory>

namespace zt {

class TListViewItem;
class TListViewItemObjects;

ZT_ENUM(TAccessoryType, More, Checkmark, Detail)

// One named part of a list view item: its size, where it sits in the item (Align and VertAlign
// place it at the item's leading edge, centre or trailing edge, then the offset moves it) and
// whether it shows. The parts a dynamic appearance gives every item are copies of the
// appearance's own.
class TListItemDrawable : public TObject {
  ZT_CLASS(TListItemDrawable, TObject)
 public:
  explicit TListItemDrawable(TListViewItem* AItem = nullptr, const QString& AName = {});
  // A part a script frees leaves its item first.
  ~TListItemDrawable() override;

  const QString& Name() const { return FName; }
  void SetName(const QString& AName) { FName = AName; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  float Width() const { return FWidth; }
  void SetWidth(float AValue);
  float Height() const { return FHeight; }
  void SetHeight(float AValue);
  float OffsetX() const { return FOffsetX; }
  float OffsetY() const { return FOffsetY; }
  void SetOffset(float AX, float AY);
  TTextAlign Align() const { return FAlign; }
  void SetAlign(TTextAlign AValue);
  TTextAlign VertAlign() const { return FVertAlign; }
  void SetVertAlign(TTextAlign AValue);
  TListViewItem* Item() const { return FItem; }

  // Where the part lands in an item of the given size, in the item's coordinates.
  TRectF PlacedIn(float AItemWidth, float AItemHeight) const;
  // A copy of the part, belonging to no item yet.
  virtual std::unique_ptr<TListItemDrawable> Clone() const;

 protected:
  TListItemDrawable(const TListItemDrawable& AOther);
  void Changed();

 private:
  friend class TListViewItemObjects;

  TListViewItem* FItem;
  TListViewItemObjects* FOwner = nullptr;  // set for the parts an item holds apart
  QString FName;
  bool FVisible = true;
  float FWidth = 0;
  float FHeight = 0;
  float FOffsetX = 0;
  float FOffsetY = 0;
  TTextAlign FAlign = TTextAlign::Leading;
  TTextAlign FVertAlign = TTextAlign::Leading;
};

// A text part (an item's text, its detail, or one a script or an appearance names). An empty
// colour (0) and a font size of 0 take the list's look for the part.
class TListItemText : public TListItemDrawable {
  ZT_CLASS(TListItemText, TListItemDrawable)
 public:
  explicit TListItemText(TListViewItem* AItem = nullptr, const QString& AName = {})
      : TListItemDrawable(AItem, AName) {}

  const QString& Text() const { return FText; }
  void SetText(const QString& AText);
  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor AColor);
  TTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TTextAlign AValue);
  TTextAlign TextVertAlign() const { return FTextVertAlign; }
  void SetTextVertAlign(TTextAlign AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);
  float FontSize() const { return FFontSize; }
  void SetFontSize(float AValue);
  bool Bold() const { return FBold; }
  void SetBold(bool AValue);

  std::unique_ptr<TListItemDrawable> Clone() const override;

 private:
  QString FText;
  TAlphaColor FTextColor = 0;
  TTextAlign FTextAlign = TTextAlign::Leading;
  TTextAlign FTextVertAlign = TTextAlign::Center;
  bool FWordWrap = false;
  float FFontSize = 0;
  bool FBold = false;
};

// A picture part; it shows nothing until it is given a picture.
class TListItemImage : public TListItemDrawable {
  ZT_CLASS(TListItemImage, TListItemDrawable)
 public:
  explicit TListItemImage(TListViewItem* AItem = nullptr, const QString& AName = {})
      : TListItemDrawable(AItem, AName) {}
  bool Stretch() const { return FStretch; }
  void SetStretch(bool AValue) { FStretch = AValue; }
  std::unique_ptr<TListItemDrawable> Clone() const override;

 private:
  bool FStretch = false;
};

// A button part showing a text.
class TListItemTextButton : public TListItemDrawable {
  ZT_CLASS(TListItemTextButton, TListItemDrawable)
 public:
  explicit TListItemTextButton(TListViewItem* AItem = nullptr, const QString& AName = {})
      : TListItemDrawable(AItem, AName) {}
  const QString& Text() const { return FText; }
  void SetText(const QString& AText);
  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor AColor);
  std::unique_ptr<TListItemDrawable> Clone() const override;

 private:
  QString FText;
  TAlphaColor FTextColor = 0;
};

// A mark at the item's side: a check mark, or an arrow for more or detail.
class TListItemAccessory : public TListItemDrawable {
  ZT_CLASS(TListItemAccessory, TListItemDrawable)
 public:
  explicit TListItemAccessory(TListViewItem* AItem = nullptr, const QString& AName = {})
      : TListItemDrawable(AItem, AName) {}
  TAccessoryType AccessoryType() const { return FAccessoryType; }
  void SetAccessoryType(TAccessoryType AValue);
  std::unique_ptr<TListItemDrawable> Clone() const override;

 private:
  TAccessoryType FAccessoryType = TAccessoryType::More;
};

}  // namespace zt
