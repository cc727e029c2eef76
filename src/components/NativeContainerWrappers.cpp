/*
 * Gives scripts their own versions of the platform's grid, layout and page controls. The flow
 * layout exposes its direction and justification as text, translating names and aliases to
 * enumeration values, and fits its height to its children after each realign or resize. The page
 * control creates pages of the matching container class, and such a page reads and writes its
 * caption through the control. The blocks at the end publish the members and the shared tags of
 * each class.
 */
#include "components/NativeContainerWrappers.h"

#include "platform/rtl/Exception.h"

#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TztStringGrid, TStringGrid)
ZT_DEFINE_CLASS(TZtFlowLayout, TFlowLayout)
ZT_DEFINE_CLASS(TZTGridLayout, TGridLayout)
ZT_DEFINE_CLASS(TZtScaledLayout, TScaledLayout)
ZT_DEFINE_CLASS(TZtPageControlContainer, TPageControlContainer)
ZT_DEFINE_CLASS(TZtPageControl, TUIPackPageControl)

namespace {

struct TAlias {
  const char* Text;
  int Value;
};

// Returns the one canonical spelling, so a value set through an alias such as "full" reads back as
// "Justify".
QString JustifyName(TFlowJustify AValue) {
  switch (AValue) {
    case TFlowJustify::Right:
      return QStringLiteral("Right");
    case TFlowJustify::Center:
      return QStringLiteral("Center");
    case TFlowJustify::Justify:
      return QStringLiteral("Justify");
    default:
      return QStringLiteral("Left");
  }
}

// The enumeration value named by the text (any letter case) or by an alias; -1 for neither.
int ValueNamed(const QString& AText, std::initializer_list<TAlias> ANames,
               std::initializer_list<TAlias> AAliases) {
  // The whole text has to match, so "Cent" finds nothing; callers trim outer spaces beforehand.
  // Values must not be negative, because -1 reports a miss.
  for (const TAlias& name : ANames)
    if (AText.compare(QLatin1String(name.Text), Qt::CaseInsensitive) == 0) return name.Value;
  for (const TAlias& alias : AAliases)
    if (AText.compare(QLatin1String(alias.Text), Qt::CaseInsensitive) == 0) return alias.Value;
  return -1;
}

TFlowJustify JustifyFromText(const QString& AValue, const char* AProperty) {
  const QString text = AValue.trimmed();
  // The numbers are cast to TFlowJustify below, so they must stay equal to its ordinals. For
  // example, " c " is trimmed, matches the alias C and gives 2.
  const int value = ValueNamed(text, {{"Left", 0}, {"Right", 1}, {"Center", 2}, {"Justify", 3}},
                               {{"L", 0}, {"R", 1}, {"C", 2}, {"Full", 3}, {"Justified", 3}});
  // Empty text matches no name either and raises too; the property name serves only the message.
  if (value < 0)
    throw EArgumentException(
        QStringLiteral("Invalid %1 value \"%2\". Use Left, Right, Center, or Justify (aliases: "
                       "L/R/C, Full/Justified).")
            .arg(QLatin1String(AProperty), text));
  return TFlowJustify(value);
}

}  // namespace

// TZtFlowLayout --------------------------------------------------------------------------------

QString TZtFlowLayout::FlowDirectionText() const {
  return FlowDirection() == TFlowDirection::RightToLeft ? QStringLiteral("RightToLeft")
                                                        : QStringLiteral("LeftToRight");
}

void TZtFlowLayout::SetFlowDirectionText(const QString& Value) {
  const QString text = Value.trimmed();
  const int value = ValueNamed(text, {{"LeftToRight", 0}, {"RightToLeft", 1}},
                               {{"LTR", 0},
                                {"Left-To-Right", 0},
                                {"Left To Right", 0},
                                {"RTL", 1},
                                {"Right-To-Left", 1},
                                {"Right To Left", 1}});
  // Raising before the assignment leaves the current direction unchanged when the text is unknown.
  if (value < 0)
    throw EArgumentException(QStringLiteral("Invalid FlowDirection value \"%1\". Use LeftToRight "
                                            "or RightToLeft (aliases: LTR/RTL).")
                                 .arg(text));
  SetFlowDirection(TFlowDirection(value));
}

QString TZtFlowLayout::JustifyText() const {
  return JustifyName(Justify());
}

void TZtFlowLayout::SetJustifyText(const QString& Value) {
  SetJustify(JustifyFromText(Value, "Justify"));
}

QString TZtFlowLayout::JustifyLastLineText() const {
  return JustifyName(JustifyLastLine());
}

void TZtFlowLayout::SetJustifyLastLineText(const QString& Value) {
  SetJustifyLastLine(JustifyFromText(Value, "JustifyLastLine"));
}

// The base class has to place the children first, because FitHeight measures where they ended up.
void TZtFlowLayout::Realign() {
  TFlowLayout::Realign();
  FitHeight();
}

// A new width can wrap the children differently, so the height is measured again here.
void TZtFlowLayout::Resize() {
  TFlowLayout::Resize();
  FitHeight();
}

// The height follows the content; small differences are left alone so that rounding cannot make
// the layout and its parent realign each other without end.
void TZtFlowLayout::FitHeight() {
  // SetHeight below can lead back here through Resize or Realign; the flag ends that recursion.
  // During a batch of updates the height is left alone.
  if (FFitting || IsUpdating()) return;
  // Starting at the top padding gives a layout without visible children just its two paddings as
  // height.
  float bottom = Padding()->Top();
  for (int i = 0; i < ControlsCount(); ++i) {
    const TControl* child = Controls(i);
    if (!child->Visible()) continue;
    // Child bounds already include the offset from the top padding. With a bottom padding of 5, a
    // lowest child ending at 40 and a bottom margin of 3, bottom is 43 and the height becomes 48;
    // a current height of 48.4 would stay.
    bottom = std::max(bottom, child->BoundsRect().Bottom + child->Margins()->Bottom());
  }
  const float height = bottom + Padding()->Bottom();
  if (std::fabs(height - Height()) <= 0.5f) return;
  FFitting = true;
  SetHeight(height);
  FFitting = false;
}

// TZtPageControl -------------------------------------------------------------------------------

TZtPageControl::TZtPageControl(TComponent* AOwner) : TUIPackPageControl(AOwner) {
  SetTabTopMargin(15);
  SetTabTextSpacing(20);
}

TPageControlContainer* TZtPageControl::NewContainer() {
  // The page belongs to the control's owner, usually the form, and to the control itself only when
  // that has no owner.
  return new TZtPageControlContainer(Owner() ? Owner() : this);
}

// The caption lives in the page control under the page's index, not in the page. Outside a
// TZtPageControl the cast gives null and the text is empty.
QString TZtPageControlContainer::Text() const {
  auto* control = dynamic_cast<TZtPageControl*>(PageControl());
  return control ? control->TabCaption(PageIndex()) : QString();
}

void TZtPageControlContainer::SetText(const QString& Value) {
  // Without such a control the value is dropped, not remembered, so the page must be in place
  // before its text is set.
  if (auto* control = dynamic_cast<TZtPageControl*>(PageControl()))
    control->SetTabCaption(PageIndex(), Value);
}

// Type information -----------------------------------------------------------------------------

ZT_RTTI_CLASS(TztStringGrid) {
  using C = TztStringGrid;
  b.Public();
  b.Method("GetCellValue", &C::GetCellValue, {"ACol", "ARow"});
  b.Published();
  // The tags join the section opened just before, so this call has to follow Published.
  PublishZtTags(b);
  b.Property("ColorControlColID", &C::ColorControlColID);
  b.Property("ColorControlCellValue", &C::ColorControlCellValue);
  b.Property("ZTUseDefaultDrawCell", &C::ZTUseDefaultDrawCell);
  b.Property("SelectedRow", &C::SelectedRow);
}

ZT_RTTI_CLASS(TZtFlowLayout) {
  using C = TZtFlowLayout;
  b.Published();
  PublishZtTags(b);
  // The text setters raise on unknown names, so a script's mistake shows up at the assignment.
  b.Property("FlowDirectionText", &C::FlowDirectionText, &C::SetFlowDirectionText);
  b.Property("JustifyText", &C::JustifyText, &C::SetJustifyText);
  b.Property("JustifyLastLineText", &C::JustifyLastLineText, &C::SetJustifyLastLineText);
}

// This class and the scaled layout add no properties here beyond the shared tags.
ZT_RTTI_CLASS(TZTGridLayout) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtScaledLayout) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtPageControlContainer) {
  using C = TZtPageControlContainer;
  b.Published();
  PublishZtTags(b);
  b.Property("Text", &C::Text, &C::SetText);
}

ZT_RTTI_CLASS(TZtPageControl) {
  b.Published();
  PublishZtTags(b);
}

}  // namespace zt
