#pragma once

#include "platform/ui/Shapes.h"

namespace zt {

class TText;

// One plain card of the Pro list view: an accent bar, an avatar with initials, a title, a detail
// line and a badge, laid out as a wide list row or as a tile.
class TZtProListCard : public TRectangle {
  ZT_CLASS(TZtProListCard, TRectangle)
 public:
  explicit TZtProListCard(TComponent* AOwner = nullptr) : TRectangle(AOwner) {}

  // Builds the parts; AOwner of the parts is the card itself.
  void Build(const QString& ACaption, const QString& ADetail, const QString& ABadge,
             TAlphaColor AAccentColor);
  // Places the parts for a tile (true) or a list row (false).
  void LayoutContent(bool Tile);

  // Lower case (ASCII letters only) caption, detail and badge, for the list's filter.
  QString SearchText;
  TAlphaColor AccentColor = 0;
  TRectangle* Accent = nullptr;
  TCircle* Avatar = nullptr;
  TText* AvatarText = nullptr;
  TText* TitleText = nullptr;
  TText* DetailText = nullptr;
  TRectangle* Badge = nullptr;
  TText* BadgeText = nullptr;

  void MouseEnter() override;
  void MouseLeave() override;
};

// Each channel moved towards white by Amount / 255; opaque.
TAlphaColor ProTint(TAlphaColor Color, int Amount);
// The first letter of the trimmed caption and the letter after its first blank, upper-cased.
QString ProInitials(const QString& Caption);
// Lower case for the ASCII letters only, as the list's search has always compared.
QString AsciiLower(const QString& Text);

}  // namespace zt
