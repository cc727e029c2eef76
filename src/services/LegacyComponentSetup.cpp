/*
 * Turns a JSON text of settings into property changes on one control. SetupComponent parses the
 * text, wraps the object in TSetupSettings and hands it to the helpers in a fixed order: layout,
 * centring of side buttons, caption or prompt text, and the Pro style last. Number and Color take
 * the current value as their fallback, so a missing or unreadable setting writes back what was
 * there. Steps run in code order and not in the order of the JSON, so where two keys touch the
 * same property the later step wins.
 */
#include "services/LegacyComponentSetup.h"

#include "components/ProButton.h"
#include "components/ProEdit.h"
#include "components/ProImage.h"
#include "components/ProLabel.h"
#include "components/ProListView.h"
#include "components/ProListViewSettings.h"
#include "components/ProSettings.h"
#include "components/ProVisualControl.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TztComponentSetup, TPersistent)

namespace {

// The settings object with the lookups of the setup keys: exact name first, then the first name
// equal ignoring case; values read as text, numbers with a point, colours as hexadecimal.
class TSetupSettings {
 public:
  explicit TSetupSettings(const TJSONObject& AObject) : FObject(AObject) {}

  // The result points into the settings object and is null when no name matches. An exact match
  // wins even if a name differing only in case comes earlier in the object.
  const TJSONValue* Member(const char* AKey) const {
    const QString key = QString::fromLatin1(AKey);
    if (const TJSONValue* exact = FObject.GetValue(key)) return exact;
    for (int i = 0; i < FObject.Count(); ++i)
      if (FObject.Pairs(i)->Name().compare(key, Qt::CaseInsensitive) == 0)
        return FObject.Pairs(i)->JsonValue();
    return nullptr;
  }
  bool Has(const char* AKey) const { return Member(AKey) != nullptr; }
  // Objects and arrays have no text of their own here, so they read as empty.
  QString Text(const char* AKey) const {
    const TJSONValue* value = Member(AKey);
    return value ? value->Value() : QString();
  }
  double Number(const char* AKey, double ACurrent) const {
    bool ok = false;
    const double value = Text(AKey).trimmed().toDouble(&ok);  // the point, whatever the locale
    return ok && std::isfinite(value) ? value : ACurrent;
  }
  // Six digits get an opaque alpha in front: "#3366CC" becomes "FF3366CC" and then 0xFF3366CC.
  // Eight digits carry their own alpha, as in "803366CC". Text that is empty or not hexadecimal
  // gives ACurrent.
  TAlphaColor Color(const char* AKey, TAlphaColor ACurrent) const {
    QString text = Text(AKey).trimmed();
    text.remove(QLatin1Char('#'));
    if (text.isEmpty()) return ACurrent;
    if (text.size() == 6) text.prepend(QStringLiteral("FF"));
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    return ok ? static_cast<TAlphaColor>(value & 0xFFFFFFFFu) : ACurrent;
  }
  // Tells a colour that is deliberately none from one that is not given: a missing key is false,
  // while a JSON null or one of the three words is true. Callers test this before Color, which
  // cannot express "no colour".
  bool EmptyColor(const char* AKey) const {
    const TJSONValue* value = Member(AKey);
    if (!value) return false;
    if (value->IsNull()) return true;
    const QString text = value->Value().trimmed();
    for (const char* word : {"null", "transparent", "none"})
      if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  bool Yes(const char* AKey) const {
    return Text(AKey).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
  }

 private:
  // Held by reference, so the parsed JSON must outlive this object.
  const TJSONObject& FObject;
};

// The position of a name in the enum's run-time name list is taken as the enum value, so the two
// must stay in the same order. AAlign is written only on a match.
bool AlignByName(const QString& AName, TAlignLayout& AAlign) {
  const QString name = AName.trimmed();
  const QStringList& names = ZtRttiType(static_cast<TAlignLayout*>(nullptr))->Names();
  for (int i = 0; i < names.size() && i < kAlignLayoutCount; ++i)
    if (name.compare(names.at(i), Qt::CaseInsensitive) == 0) {
      AAlign = static_cast<TAlignLayout>(i);
      return true;
    }
  return false;
}

// One word list serves both axes: "Left" and "Top" both give faLeading, so the caller decides
// which axis is meant. An unknown word returns false and leaves AAlign untouched.
bool FontAlignByWord(const QString& AWord, TZtFontAlign& AAlign) {
  const QString word = AWord.trimmed();
  const auto is = [&word](const char* w) {
    return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  if (is("Left") || is("Top") || is("Leading"))
    AAlign = TZtFontAlign::faLeading;
  else if (is("Right") || is("Bottom") || is("Trailing"))
    AAlign = TZtFontAlign::faTrailing;
  else if (is("Center"))
    AAlign = TZtFontAlign::faCenter;
  else
    return false;
  return true;
}

// Works on any TControl. Each value is read with the current one as fallback, so {"Width": 200}
// changes the width and passes the present height back in.
void ApplyLayout(TControl& c, const TSetupSettings& s) {
  c.SetSize(static_cast<float>(s.Number("Width", c.Width())),
            static_cast<float>(s.Number("Height", c.Height())));
  c.Position()->SetX(static_cast<float>(s.Number("PositionX", c.Position()->X())));
  c.Position()->SetY(static_cast<float>(s.Number("PositionY", c.Position()->Y())));
  TAlignLayout align = c.Align();
  if (s.Has("Align") && AlignByName(s.Text("Align"), align)) c.SetAlign(align);
  TBounds* m = c.Margins();
  m->SetTop(static_cast<float>(s.Number("MarginTop", m->Top())));
  m->SetBottom(static_cast<float>(s.Number("MarginBottom", m->Bottom())));
  m->SetLeft(static_cast<float>(s.Number("MarginLeft", m->Left())));
  m->SetRight(static_cast<float>(s.Number("MarginRight", m->Right())));
}

// A Pro button at a side of its parent is centred vertically in the parent's inner height.
void CentreSideButton(TZtProButton& AButton, const TSetupSettings& s) {
  // Runs after ApplyLayout because it needs the new Align and height, and its result replaces any
  // MarginTop and MarginBottom set there.
  if (!s.Has("Height")) return;
  const TAlignLayout align = AButton.Align();
  if (align != TAlignLayout::Left && align != TAlignLayout::Right &&
      align != TAlignLayout::MostLeft && align != TAlignLayout::MostRight)
    return;
  TControl* parent = AButton.ParentControl();
  if (!parent) return;
  const double inner = parent->Height() - parent->Padding()->Top() - parent->Padding()->Bottom();
  // With a parent height of 60, padding of 5 above and below and a button height of 30, the inner
  // height is 50 and each margin is (50 - 30) / 2 = 10. A button taller than the inner height gets
  // 0, not a negative margin.
  const auto margin =
      static_cast<float>(std::max(0.0, (inner - s.Number("Height", AButton.Height())) / 2));
  AButton.Margins()->SetTop(margin);
  AButton.Margins()->SetBottom(margin);
}

void ApplyProStyle(TZtProVisualControl& c, const TSetupSettings& s) {
  TZtProSettings* p = c.ProSettings();
  // Sizes below 1 are raised to 1, so a TextSize of 0 or -4 gives 1.
  if (s.Has("TextSize"))
    p->SetFontSize(std::max(1.0f, static_cast<float>(s.Number("TextSize", p->FontSize()))));
  // Bold is only ever added: "no" or a missing key leaves the present style, and the other style
  // flags are kept.
  if (s.Yes("TextBold")) {
    TFontStyles style = p->FontStyle();
    style.Include(TFontStyle::fsBold);
    p->SetFontStyle(style);
  }
  TZtFontAlign fontAlign = p->FontHorzAlign();
  if (s.Has("TextHorizontalAlign") && FontAlignByWord(s.Text("TextHorizontalAlign"), fontAlign))
    p->SetFontHorzAlign(fontAlign);
  fontAlign = p->FontVertAlign();
  if (s.Has("TextVerticalAlign") && FontAlignByWord(s.Text("TextVerticalAlign"), fontAlign))
    p->SetFontVertAlign(fontAlign);
  if (s.Has("TextColor")) p->SetFontColor(s.Color("TextColor", p->FontColor()));
  if (auto* label = ObjectAs<TZtProLabel>(&c)) {
    // "Horizontal" leaves word wrap as it is, while "Vertical" also turns it on so that the text
    // can grow downwards. Other values change neither setting.
    const QString mode = s.Text("AutoSize").trimmed();
    if (mode.compare(QLatin1String("Horizontal"), Qt::CaseInsensitive) == 0) {
      label->ProSettings()->SetAutoSize(true);
    } else if (mode.compare(QLatin1String("Vertical"), Qt::CaseInsensitive) == 0) {
      label->ProSettings()->SetAutoSize(true);
      label->ProSettings()->SetWordWrap(true);
    }
  }
  const bool clearFill = s.EmptyColor("BackgroundColor");
  // Kept as a lambda because it runs twice: here in its turn, and again at the end, since a
  // BorderColor key switches transparency off in between.
  const auto applyClearFill = [p] {
    p->SetBackgroundColor(0);
    p->SetIsFill(false);
    p->SetIsTransparent(true);
  };
  if (clearFill) {
    applyClearFill();
  } else if (s.Has("BackgroundColor")) {
    p->SetBackgroundColor(s.Color("BackgroundColor", p->BackgroundColor()));
    p->SetIsFill(true);
    p->SetIsTransparent(false);
  }
  if (s.Has("RoundWidth")) {
    p->SetRoundWidth(s.Number("RoundWidth", p->RoundWidth()));
    p->SetIsRound(true);
  }
  if (s.Has("RoundHeight")) {
    p->SetRoundHeight(s.Number("RoundHeight", p->RoundHeight()));
    p->SetIsRound(true);
  }
  // An empty border colour sets the width to 0, but BorderWidth is read afterwards and can raise
  // it again: "none" with a BorderWidth of 2 ends with colour 0 and width 2.
  if (s.EmptyColor("BorderColor")) {
    p->SetBorderColor(0);
    p->SetBorderWidth(0);
  } else if (s.Has("BorderColor")) {
    p->SetBorderColor(s.Color("BorderColor", p->BorderColor()));
    // A colour alone would not show on a border of width 0, so it gets width 1; an existing width
    // is kept.
    if (p->BorderWidth() == 0) p->SetBorderWidth(1);
    p->SetIsTransparent(false);
  }
  if (s.Has("BorderWidth")) p->SetBorderWidth(s.Number("BorderWidth", p->BorderWidth()));
  if (s.Yes("ImgFit")) {
    p->SetPictureAutoFit(true);
    p->SetPictureStretch(false);
  }
  // Comes after ImgFit, so stretching wins when both say "yes".
  if (s.Yes("ImgStretch")) {
    p->SetPictureAutoFit(false);
    p->SetPictureStretch(true);
  }
  if (auto* list = ObjectAs<TZtProListView>(&c)) {
    TZtProListViewSettings* l = list->ListSettings();
    if (s.Has("ItemSpace"))
      l->SetItemSpace(static_cast<float>(s.Number("ItemSpace", l->ItemSpace())));
    if (s.Has("ItemHeight"))
      l->SetItemHeight(static_cast<float>(s.Number("ItemHeight", l->ItemHeight())));
    if (s.Has("ItemWidth"))
      l->SetItemWidth(static_cast<float>(s.Number("ItemWidth", l->ItemWidth())));
    if (s.Has("ItemColumnCount")) {
      // Fractions are cut off and the result is held between 1 and 1000000: 2.9 gives 2, 0.5 gives
      // 1 and 1e9 gives 1000000. The upper limit is applied before the cast because converting a
      // double outside the range of int is undefined.
      const double count = std::trunc(s.Number("ItemColumnCount", l->ColCount()));
      l->SetColCount(count <= 0 ? 1 : static_cast<int>(std::min(count, 1e6)));
    }
    if (s.Has("ListType")) {
      const QString type = s.Text("ListType").trimmed();
      // Any type other than "Cart" or "Fluid", misspelt ones included, selects the plain list.
      l->SetViewType(type.compare(QLatin1String("Cart"), Qt::CaseInsensitive) == 0
                         ? TZtListViewType::lvIcon
                     : type.compare(QLatin1String("Fluid"), Qt::CaseInsensitive) == 0
                         ? TZtListViewType::lvWaterFall
                         : TZtListViewType::lvList);
    }
  }
  if (s.Has("ImgUrl")) {
    if (auto* button = ObjectAs<TZtProButton>(&c)) {
      // The picture takes the place of the text. SetupComponent sets the caption before this runs,
      // so a button given both keys ends up without text.
      button->SetText(QString());
      button->ztSetImage(s.Text("ImgUrl"));
    } else if (auto* image = ObjectAs<TZtProImage>(&c)) {
      image->ztSetImage(s.Text("ImgUrl"));
    }
  }
  // A cleared fill stays cleared whatever the keys after it did.
  if (clearFill) applyClearFill();
}

}  // namespace

void TztComponentSetup::SetupComponent(TComponent* AComponent, const QString& AJSONProperties) {
  auto* control = ObjectAs<TControl>(AComponent);
  if (!control) return;
  const std::unique_ptr<TJSONValue> root = ParseJson(AJSONProperties);
  // The cast yields null for an empty root as well as for JSON that is not an object, such as an
  // array, and both leave the control unchanged.
  const auto* object = dynamic_cast<const TJSONObject*>(root.get());
  if (!object) return;
  const TSetupSettings s(*object);
  ApplyLayout(*control, s);
  if (auto* button = ObjectAs<TZtProButton>(control)) {
    CentreSideButton(*button, s);
    if (s.Has("caption")) button->SetText(s.Text("caption"));
  }
  if (auto* edit = ObjectAs<TZtProEdit>(control))
    if (s.Has("PromptText")) edit->SetTextPrompt(s.Text("PromptText"));
  // Style keys reach only Pro visual controls; other controls get no more than the layout step.
  if (auto* pro = ObjectAs<TZtProVisualControl>(control)) ApplyProStyle(*pro, s);
}

ZT_RTTI_CLASS(TztComponentSetup) {
  b.Constructor<>("Create");
  b.Method("SetupComponent", &TztComponentSetup::SetupComponent, {"AComponent", "AJSONProperties"});
}

}  // namespace zt
