/*
 * Draws one list entry from text and shape parts, with helpers for tints, initials and
 * lower-casing. Build makes the parts once and fills in texts and colours; LayoutContent then
 * places them for the card's current size, so it has to run after Build and after each change of
 * size. The parts ignore the mouse, which leaves hover and clicks to the card itself.
 */
#include "components/ProListCard.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Text.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProListCard, TRectangle)

namespace {

constexpr TAlphaColor kCardStroke = 0xFFE2E8F0;
constexpr TAlphaColor kCardHover = 0xFFFAFBFF;
constexpr TAlphaColor kTitleColor = 0xFF1E293B;
constexpr TAlphaColor kDetailColor = 0xFF64748B;

QChar AsciiUpper(QChar c) {
  return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

TText* MakeText(TZtProListCard* card, TFmxObject* parent, TAlphaColor color, float size,
                bool bold) {
  // The card owns the text even when another part is its parent. Horizontal alignment is left to
  // the caller.
  auto* text = new TText(card);
  text->SetStored(false);
  text->SetParent(parent);
  text->SetHitTest(false);
  text->Font()->SetFamily(QStringLiteral("Segoe UI"));
  text->Font()->SetSize(size);
  if (bold) text->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
  text->SetColor(color);
  text->SetVertTextAlign(TTextAlign::Center);
  return text;
}

}  // namespace

TAlphaColor ProTint(TAlphaColor Color, int Amount) {
  // Integer arithmetic drops the fraction: a channel of 55 with Amount 224 becomes 55 + 200 * 224
  // / 255 = 55 + 175 = 230. Amount has to stay within 0 to 255, or a channel spills into its
  // neighbour.
  const auto toward = [&](int shift) {
    const int channel = int((Color >> shift) & 0xFF);
    return TAlphaColor(channel + (255 - channel) * Amount / 255) << shift;
  };
  return 0xFF000000u | toward(16) | toward(8) | toward(0);
}

QString ProInitials(const QString& Caption) {
  const QString caption = Caption.trimmed();
  if (caption.isEmpty()) return {};
  QString initials(AsciiUpper(caption[0]));
  const qsizetype blank = caption.indexOf(QLatin1Char(' '));
  // "order list" gives "OL" and "total" gives "T". A first letter outside a to z is taken
  // unchanged.
  if (blank >= 0 && blank < caption.size() - 1) initials += AsciiUpper(caption[blank + 1]);
  return initials;
}

QString AsciiLower(const QString& Text) {
  QString lower = Text;
  for (QChar& c : lower)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() - u'A' + u'a');
  return lower;
}

void TZtProListCard::Build(const QString& ACaption, const QString& ADetail, const QString& ABadge,
                           TAlphaColor AAccentColor) {
  Fill()->SetKind(TBrushKind::Solid);
  Fill()->SetColor(TAlphaColors::White);
  Stroke()->SetKind(TBrushKind::Solid);
  Stroke()->SetColor(kCardStroke);
  Stroke()->SetThickness(1);
  SetXRadius(12);
  SetYRadius(12);
  SetCursor(crHandPoint);
  // The blanks keep the end of one text from joining the start of the next in a search.
  SearchText = AsciiLower(ACaption + QLatin1Char(' ') + ADetail + QLatin1Char(' ') + ABadge);
  AccentColor = AAccentColor;

  Accent = new TRectangle(this);
  Accent->SetStored(false);
  Accent->SetParent(this);
  Accent->Fill()->SetColor(AAccentColor);
  Accent->Stroke()->SetKind(TBrushKind::None);
  Accent->SetXRadius(2);
  Accent->SetYRadius(2);
  Accent->SetHitTest(false);

  Avatar = new TCircle(this);
  Avatar->SetStored(false);
  Avatar->SetParent(this);
  Avatar->Fill()->SetColor(ProTint(AAccentColor, 224));
  Avatar->Stroke()->SetKind(TBrushKind::None);
  Avatar->SetHitTest(false);
  AvatarText = MakeText(this, Avatar, AAccentColor, 13, true);
  AvatarText->SetText(ProInitials(ACaption));
  AvatarText->SetHorzTextAlign(TTextAlign::Center);

  TitleText = MakeText(this, this, kTitleColor, 14, true);
  TitleText->SetText(ACaption);
  TitleText->SetTrimming(TTextTrimming::Character);
  DetailText = MakeText(this, this, kDetailColor, 12, false);
  DetailText->SetText(ADetail);
  DetailText->SetTrimming(TTextTrimming::Character);

  Badge = new TRectangle(this);
  Badge->SetStored(false);
  Badge->SetParent(this);
  Badge->Fill()->SetColor(ProTint(AAccentColor, 232));
  Badge->Stroke()->SetKind(TBrushKind::None);
  Badge->SetXRadius(10);
  Badge->SetYRadius(10);
  Badge->SetHitTest(false);
  BadgeText = MakeText(this, Badge, AAccentColor, 10, true);
  BadgeText->SetAlign(TAlignLayout::Client);
  BadgeText->SetText(ABadge);
  BadgeText->SetHorzTextAlign(TTextAlign::Center);
}

void TZtProListCard::LayoutContent(bool Tile) {
  // There is nothing to place before Build. AvatarText and BadgeText are made in the same call as
  // the parts tested here.
  if (!Accent || !Avatar || !TitleText || !DetailText || !Badge) return;
  const float w = Width();
  const float h = Height();
  Accent->SetVisible(!Tile);
  Badge->SetVisible(!BadgeText->Text().isEmpty());
  TitleText->SetColor(kTitleColor);
  DetailText->SetColor(kDetailColor);
  AvatarText->SetAlign(TAlignLayout::Client);
  if (Tile) {
    Avatar->SetBounds((w - 48) / 2, 16, 48, 48);
    TitleText->SetBounds(12, 72, std::max(0.0f, w - 24), 24);
    TitleText->SetHorzTextAlign(TTextAlign::Center);
    DetailText->SetBounds(12, 96, std::max(0.0f, w - 24), 21);
    DetailText->SetHorzTextAlign(TTextAlign::Center);
    Badge->SetBounds(w - 64 - 10, 10, 64, 22);
  } else {
    Accent->SetBounds(12, 12, 3, std::max(0.0f, h - 24));
    Avatar->SetBounds(24, (h - 42) / 2, 42, 42);
    // A card 400 wide gives the title 226, so it ends at 308, just before the badge at 310. The
    // limit of 0 keeps a narrow card from producing a negative width.
    TitleText->SetBounds(82, 13, std::max(0.0f, w - 174), 23);
    TitleText->SetHorzTextAlign(TTextAlign::Leading);
    DetailText->SetBounds(82, 37, std::max(0.0f, w - 174), 20);
    DetailText->SetHorzTextAlign(TTextAlign::Leading);
    Badge->SetBounds(w - 74 - 16, (h - 24) / 2, 74, 24);
  }
}

void TZtProListCard::MouseEnter() {
  TRectangle::MouseEnter();
  Fill()->SetColor(kCardHover);
  Stroke()->SetColor(ProTint(AccentColor, 112));
}

void TZtProListCard::MouseLeave() {
  TRectangle::MouseLeave();
  // These have to match the colours Build sets, since they are written out again and not
  // remembered.
  Fill()->SetColor(TAlphaColors::White);
  Stroke()->SetColor(kCardStroke);
}

ZT_RTTI_CLASS(TZtProListCard) {}

}  // namespace zt
