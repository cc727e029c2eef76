#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Shapes.h"

namespace zt {

enum class TFlowDirection { LeftToRight, RightToLeft };
ZT_RTTI_ENUM(TFlowDirection, LeftToRight, RightToLeft)
enum class TFlowJustify { Left, Right, Center, Justify };
ZT_RTTI_ENUM(TFlowJustify, Left, Right, Center, Justify)

// Lays its child controls out in lines like words of a text: left to right (or right to left),
// a new line when the next child would not fit, each line justified.
class TFlowLayout : public TLayout {
  ZT_CLASS(TFlowLayout, TLayout)
 public:
  explicit TFlowLayout(TComponent* owner = nullptr);

  TFlowDirection FlowDirection() const { return FFlowDirection; }
  void SetFlowDirection(TFlowDirection d);
  TFlowJustify Justify() const { return FJustify; }
  void SetJustify(TFlowJustify j);
  TFlowJustify JustifyLastLine() const { return FJustifyLastLine; }
  void SetJustifyLastLine(TFlowJustify j);
  float HorizontalGap() const { return FHorizontalGap; }
  void SetHorizontalGap(float gap);
  float VerticalGap() const { return FVerticalGap; }
  void SetVerticalGap(float gap);

  void Realign() override;

 private:
  void Flow();

  TFlowDirection FFlowDirection = TFlowDirection::LeftToRight;
  TFlowJustify FJustify = TFlowJustify::Left;
  TFlowJustify FJustifyLastLine = TFlowJustify::Left;
  float FHorizontalGap = 0;
  float FVerticalGap = 0;
  bool FFlowing = false;
};

// Places its child controls in a grid of equal cells, row by row (or column by column).
class TGridLayout : public TLayout {
  ZT_CLASS(TGridLayout, TLayout)
 public:
  enum class TOrientation { Horizontal, Vertical };
  explicit TGridLayout(TComponent* owner = nullptr);

  float ItemWidth() const { return FItemWidth; }
  void SetItemWidth(float w);
  float ItemHeight() const { return FItemHeight; }
  void SetItemHeight(float h);
  bool Vertical() const { return FOrientation == TOrientation::Vertical; }
  void SetVertical(bool v);

  void Realign() override;

 private:
  void PlaceItems();

  float FItemWidth = 64;
  float FItemHeight = 64;
  TOrientation FOrientation = TOrientation::Horizontal;
  bool FPlacing = false;
};

// Shows its content designed for OriginalWidth x OriginalHeight scaled to its own size: each child
// control is scaled and placed by the same factors.
class TScaledLayout : public TLayout {
  ZT_CLASS(TScaledLayout, TLayout)
 public:
  explicit TScaledLayout(TComponent* owner = nullptr);

  float OriginalWidth() const { return FOriginalWidth; }
  void SetOriginalWidth(float w);
  float OriginalHeight() const { return FOriginalHeight; }
  void SetOriginalHeight(float h);

  void Realign() override;

 private:
  float FOriginalWidth = 100;
  float FOriginalHeight = 100;
};

}  // namespace zt
