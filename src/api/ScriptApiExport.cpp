/*
 * Builds a JSON catalog of the script classes registered in a scripter and writes it to a file.
 * The registry is walked once; each class that passes the filter becomes an entry with properties,
 * events and methods. Registry data supplies names and signatures, while runtime type information
 * and a temporary sample instance supply default values, allowed values and nested sub-properties.
 * One export state per class carries the sample, the chain of objects being described and the
 * names already handled, so the reflected pass has to run before the registry pass. Name lists
 * decide what appears, and the parent property's name can change the answer for the same member.
 */
#include "api/ScriptApiExport.h"

#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TFileStream.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace zt {

namespace {

// Members no designer edits: component bookkeeping, framework internals.
const QStringList kExcludedMembers = {"ComObject",
                                      "ComponentCount",
                                      "ComponentIndex",
                                      "ComponentStyle",
                                      "ComponentState",
                                      "DesignInfo",
                                      "VCLComObject",
                                      "Observers",
                                      "Components",
                                      "Root",
                                      "Stored",
                                      "ChildrenCount",
                                      "Children",
                                      "Data",
                                      "Index",
                                      "ActionClient",
                                      "ClipChildren",
                                      "ClipParent",
                                      "EnableDragHighlight",
                                      "CanParentFocus",
                                      "DisableFocusEffect",
                                      "TouchTargetExpansion",
                                      "HelpType",
                                      "HelpKeyword",
                                      "HelpContext",
                                      "StylesData",
                                      "Action",
                                      "ControlType",
                                      "StyledSettings",
                                      "TintObject",
                                      "IconTintObject"};
// Refused as properties at every depth, even below parents that otherwise let everything through.
// OnChange stands here and in kCatalogEvents without conflict, because DescribeScriptClass sorts
// out events before any property test runs.
const QStringList kNeverListed = {"BackColor", "OnChange", "Parent",   "Owner",    "Canvas",
                                  "Bitmap",    "Gradient", "Resource", "ImageLink"};
// An allow list: DescribeEvent returns null for other event names, and those are dropped from the
// class entry.
const QStringList kCatalogEvents = {"OnClick",     "OnDblClick",  "OnChange",    "OnChangeTracking",
                                    "OnSwitch",    "OnItemClick", "OnCellClick", "OnCellDblClick",
                                    "OnMouseDown", "OnMouseUp",   "OnEnter",     "OnExit",
                                    "OnResize",    "OnKeyDown",   "OnKeyUp"};
// Matched by name alone, so a class that registers its own method under one of these names loses
// it from the catalog as well.
const QStringList kExcludedMethods = {"Create",
                                      "Destroy",
                                      "Free",
                                      "NewInstance",
                                      "FreeInstance",
                                      "InitInstance",
                                      "CleanupInstance",
                                      "AfterConstruction",
                                      "BeforeDestruction",
                                      "DefaultHandler",
                                      "SafeCallException",
                                      "InheritsFrom",
                                      "ClassInfo",
                                      "ClassName",
                                      "ClassParent",
                                      "ClassType",
                                      "InstanceSize",
                                      "MethodAddress",
                                      "MethodName",
                                      "QualifiedClassName",
                                      "UnitName",
                                      "UnitScope",
                                      "ToString"};
// The last resort of IsCatalogPropertyName, reached when no family or parent rule has decided. A
// name listed here can therefore still be refused earlier: Caption on a Pro control, or ListType
// on a class outside the list family.
const QStringList kTopLevelProperties = {"Name",
                                         "Caption",
                                         "ClientWidth",
                                         "ClientHeight",
                                         "Position",
                                         "WindowState",
                                         "BorderStyle",
                                         "Text",
                                         "Visible",
                                         "Enabled",
                                         "Opacity",
                                         "HitTest",
                                         "Align",
                                         "Anchors",
                                         "Width",
                                         "Height",
                                         "Margins",
                                         "Padding",
                                         "TextPrompt",
                                         "ReadOnly",
                                         "ZtTagInt",
                                         "ztTagInt",
                                         "ZtTagStr",
                                         "ztTagStr",
                                         "ZtTag",
                                         "MvTag",
                                         "Thickness",
                                         "Fill",
                                         "Stroke",
                                         "WordWrap",
                                         "Trimming",
                                         "TextSettings",
                                         "ztProSettings",
                                         "IsChecked",
                                         "ItemIndex",
                                         "ListType",
                                         "Selected",
                                         "PictureSourcePath",
                                         "Password",
                                         "IsPassword",
                                         "MaxLength",
                                         "KeyboardType",
                                         "FieldType",
                                         "FilterChar",
                                         "CharCase",
                                         "TextAlign",
                                         "VertTextAlign",
                                         "ztBarcodeReader",
                                         "Date",
                                         "DateValue",
                                         "DateFormat",
                                         "URL",
                                         "ColumnCount",
                                         "RowCount",
                                         "FixedRows",
                                         "FixedColumns",
                                         "DefaultRowHeight",
                                         "AutoSize",
                                         "AutoResize",
                                         "ChartType",
                                         "ChartTitle",
                                         "XAxisText",
                                         "ChartItemsValue",
                                         "ChartItemText",
                                         "FormatLabel",
                                         "XValuesAngle",
                                         "JustifyText",
                                         "Picture",
                                         "FileName"};
// Properties of these types are opened into children whatever their name, except one called
// Properties, which ShouldDescribeChildren stops first.
const QStringList kSettingsTypes = {"TZtProSettings", "TZtProButtonSettings",
                                    "TZtProListViewSettings"};
const QStringList kSubPropertyTypes = {"TZtTextSettings",
                                       "TZtFontSettings",
                                       "TZtProImagePicture",
                                       "TZtProImageProperties",
                                       "TBounds",
                                       "TPosition",
                                       "TBrush",
                                       "TStrokeBrush",
                                       "TFont",
                                       "TTextSettings"};
const QStringList kProSettingsParents = {"ztProSettings", "ProSettings"};
// Values below these parents get a default but never a dfmDefault, since StoredInFormFile rejects
// them before it looks at the property.
const QStringList kNoFormFileParents = {"ztProSettings",  "ProSettings", "TextSettings",
                                        "ztTextSettings", "Font",        "Fill",
                                        "Stroke",         "Picture",     "Properties"};

// Indexed by the numeric value of TvxTypeKind, so the order must follow that enumeration exactly.
// A kind inserted in the middle of the enumeration needs its name at the same place here.
const char* const kTypeKindNames[] = {
    "tkNone",   "tkInteger",   "tkChar",  "tkEnumeration", "tkFloat",   "tkString",  "tkSet",
    "tkClass",  "tkMethod",    "tkWChar", "tkLString",     "tkWString", "tkVariant", "tkArray",
    "tkRecord", "tkInterface", "tkInt64", "tkDynArray",    "tkUString"};

// Ignores case, unlike the QSet lookups on Emitted and seen, which are case-sensitive. Two
// spellings of one name thus match the same list entry but count as two different emitted names.
bool In(const QStringList& list, const QString& name) {
  return list.contains(name, Qt::CaseInsensitive);
}

QString TypeKindName(TvxTypeKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A kind past the end of the table gives an empty string instead of reading out of bounds;
  // callers then write an empty type name or fall back to another source.
  return index < std::size(kTypeKindNames) ? QString::fromLatin1(kTypeKindNames[index]) : QString();
}

// The class itself or one of its ancestors carries the name.
bool Is(TClass cls, const char* name) {
  // Follows the Parent links up to the root, so a null class gives false. The comparison is
  // case-sensitive, which is why the spellings passed in, such as TztEdit and TZtMemo, must match
  // the registered names exactly.
  for (TClass c = cls; c; c = c->Parent)
    if (c->Name == QLatin1String(name)) return true;
  return false;
}

bool IsFormClass(TClass cls) {
  return Is(cls, "TCommonCustomForm") || Is(cls, "TCustomForm") || Is(cls, "TForm");
}

// Traits that switch name rules on or off. They are computed independently of one another, so a
// class may have several, for instance when a list view also descends from the Pro base class.
struct TFamily {
  bool Pro = false;
  bool List = false;
  bool Edit = false;
  bool Image = false;
};

TFamily FamilyOf(TClass cls) {
  TFamily family;
  family.Pro = Is(cls, "TZtProVisualControl");
  family.List = Is(cls, "TZtProListView") || Is(cls, "TztListView");
  family.Edit =
      Is(cls, "TZtProEdit") || Is(cls, "TztEdit") || Is(cls, "TZtMemo") || Is(cls, "TZTProMemo");
  family.Image = Is(cls, "TZtProImage") || Is(cls, "TZtImage");
  return family;
}

// The rules are tried in order and the first that applies decides, so moving one changes the
// result. For example, Fill at the top level of a Pro control is refused by the second rule, while
// on another control it falls through to kTopLevelProperties and is accepted.
bool IsCatalogPropertyName(const QString& name, const QString& parent, const TFamily& family) {
  if (In(kNeverListed, name)) return false;
  if (family.Pro && parent.isEmpty() &&
      In({"Fill", "Stroke", "Corners", "XRadius", "YRadius", "CornerType", "ztTextSettings",
          "TextSettings", "Caption", "Size", "Left", "Top"},
         name))
    return false;
  // These names are settled by family before the parent is considered, so ContentMarginsLeft below
  // ztProSettings is still listed for edits only.
  if (In({"HasError", "ErrorText", "ContentMarginsLeft", "ContentMarginsTop", "ContentMarginsRight",
          "ContentMarginsBottom"},
         name))
    return family.Edit;
  if (In({"ListType", "ViewType", "ColCount", "ItemHeight", "ItemWidth", "ItemSpace"}, name))
    return family.List;
  // Below the Pro settings object the logic turns round: a name is accepted unless refused here or
  // by the rules above. That lets new settings appear in the catalog without being added to a
  // list.
  if (In(kProSettingsParents, parent)) {
    if (name.compare(QLatin1String("TextSettings"), Qt::CaseInsensitive) == 0) return false;
    if (In({"PictureAutoFit", "PictureStretch"}, name)) return family.Image;
    return true;
  }
  const auto parentIs = [&parent](const char* p) {
    return parent.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
  };
  // From here on each known parent has its own short list. Thickness passes below Stroke but not
  // below Fill, although it is also a top-level name, because the parent's rule returns before the
  // fallback.
  if (parentIs("Fill")) return In({"Color", "Kind"}, name);
  if (parentIs("Stroke")) return In({"Color", "Kind", "Thickness"}, name);
  if (parentIs("Position")) return In({"X", "Y"}, name);
  if (parentIs("Margins") || parentIs("Padding"))
    return In({"Left", "Top", "Right", "Bottom"}, name);
  if (parentIs("Font")) return In({"Family", "Size", "Style", "Name"}, name);
  if (parentIs("Picture")) return In({"FileName", "Url"}, name);
  if (parentIs("Properties")) return In({"Picture", "AutoSize"}, name);
  if (parentIs("TextSettings") || parentIs("ztTextSettings")) return true;
  // Serves top-level names and also children of parents that have no rule of their own.
  return In(kTopLevelProperties, name);
}

// Tells whether a property's value is opened into a children array. Refusals come first and
// override the acceptances by name or type below. Callers also require a class type, so a Position
// that is a plain enumeration is never opened.
bool ShouldDescribeChildren(const QString& name, const QString& parent, const QString& typeName,
                            const TFamily& family) {
  if (In({"ProSettings", "SelfOwnMaterial", "Size", "Scale", "RotationCenter"}, name) ||
      (name.compare(QLatin1String("Properties"), Qt::CaseInsensitive) == 0 &&
       In(kSettingsTypes, typeName)))
    return false;
  // On a Pro control these objects stay closed at any depth; the top-level ones are not even
  // listed for that family.
  if (family.Pro && In({"Fill", "Stroke", "ztTextSettings", "TextSettings"}, name)) return false;
  if (name.compare(QLatin1String("TextSettings"), Qt::CaseInsensitive) == 0 &&
      In(kProSettingsParents, parent))
    return false;
  // A property that would not be listed has no entry to hang children on.
  if (!IsCatalogPropertyName(name, parent, family)) return false;
  // Accepted by name, whatever the type is called; the final test accepts by type name, whatever
  // the property is called.
  if (In({"ztProSettings", "Position", "Margins", "Padding", "Fill", "Stroke", "TextSettings",
          "Font", "Picture", "Properties"},
         name) ||
      In(kSettingsTypes, typeName))
    return true;
  return In(kSubPropertyTypes, typeName);
}

// Filters children before IsCatalogPropertyName sees them. It adds what the name rules cannot
// know: readability, visibility and whether the member is an event.
bool IsCatalogChildProperty(const TRttiProperty& property, const QString& parent) {
  if (!property.IsReadable()) return false;
  const QString& name = property.Name();
  if (In(kExcludedMembers, name) || In(kNeverListed, name)) return false;
  const TRttiType* type = property.PropertyType();
  if ((type && type->TypeKind() == TTypeKind::tkMethod) || name.startsWith(QLatin1String("On")))
    return false;
  // The one exception to the published rule: FontStyle below the Pro settings object is kept at
  // any visibility.
  if (name.compare(QLatin1String("FontStyle"), Qt::CaseInsensitive) == 0 &&
      In(kProSettingsParents, parent))
    return true;
  return property.Visibility() == TMemberVisibility::mvPublished;
}

// Our framework keeps colours as unsigned 32-bit integers rather than a type of their own, so a
// colour property is also known by such a type and a name ending in "Color".
bool IsColorValue(const TRttiType* type, const QString& propertyName) {
  if (!type) return false;
  if (type->Name() == QLatin1String("TAlphaColor")) return true;
  const TRttiOrdinalType* ordinal = type->AsOrdinal();
  // Both conditions are needed: an unsigned integer with another name stays a decimal number, and
  // a name ending in Color on another type is not written as a colour.
  return ordinal && ordinal->OrdType() == TOrdType::otULong &&
         propertyName.endsWith(QLatin1String("Color"), Qt::CaseInsensitive);
}

// Gives the text used for default values. An empty result means that the kind has no text form, as
// with objects and records, or that the string itself is empty; AddDefaults tells the two apart by
// the declared type.
QString PropertyValueText(const TValue& value, const QString& propertyName) {
  const TRttiType* type = value.TypeInfo();
  if (!type) return {};
  switch (type->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      // The cast keeps the low 32 bits, so a negative number has no leading sign digits. With
      // eight padded hex digits, 255 becomes #000000FF and -16777216 becomes #FF000000.
      if (IsColorValue(type, propertyName))
        return QLatin1Char('#') +
               QStringLiteral("%1")
                   .arg(static_cast<std::uint32_t>(value.AsInt64()), 8, 16, QLatin1Char('0'))
                   .toUpper();
      return QString::number(value.AsInt64());
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return value.AsString();
    case TTypeKind::tkEnumeration: {
      const TRttiEnumerationType* enumeration = type->AsEnumeration();
      // Tested before the general enumeration case so that the spelling is True or False;
      // StoredInFormFile compares against the text False.
      if ((enumeration && enumeration->IsBoolean()) || type->Name() == QLatin1String("Boolean"))
        return value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
      return enumeration ? enumeration->GetName(value.AsOrdinal()) : QString();
    }
    case TTypeKind::tkFloat:
      return FloatToStr(value.AsDouble(), TFormatSettings());
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return value.AsString();
    case TTypeKind::tkSet: {
      const TRttiSetType* set = type->AsSet();
      if (!set) return {};
      // Keeps the low 32 bits, which removes the sign extension of a set whose bit 31 is on.
      // Elements with an ordinal above 31 are not shown.
      const std::uint64_t mask = static_cast<std::uint64_t>(value.AsOrdinal()) & 0xFFFFFFFFu;
      return QLatin1Char('[') + set->SetToString(mask) + QLatin1Char(']');
    }
    default:
      return {};
  }
}

bool IsStringType(const TRttiType* type) {
  return type && type->IsString();
}

// The sample instance, objects reached from it and the names a class entry has emitted.
struct TExportState {
  TFamily Family;
  // For forms no sample is created, so their values come from the fixed table in AddFormDefaults.
  bool IsForm = false;
  // Borrowed from the unique_ptr in DescribeScriptClass and valid only during that call; null for
  // forms and for classes that could not be created.
  TObject* Instance = nullptr;
  // The objects open on the current branch, outermost first, starting with the sample.
  // DescribeChildProperties refuses an object already in it, which ends reference cycles.
  std::vector<TObject*> Path;
  // Filled by the reflected pass and then by the registry pass. Names are added before they are
  // judged, so a name refused once is not tried again under the same spelling.
  QSet<QString> Emitted;
};

void AddString(TJSONObject& entry, const char* key, const QString& value) {
  entry.AddPair(QString::fromLatin1(key), std::make_unique<TJSONString>(value));
}

void AddBool(TJSONObject& entry, const char* key, bool value) {
  entry.AddPair(QString::fromLatin1(key), std::make_unique<TJSONBool>(value));
}

// Adds the names a value may take, for enumerations and for sets of them. A set takes its names
// from the element type and is marked multiple; an enumeration is marked single.
void AddAllowedValues(TJSONObject& entry, const TRttiType* type) {
  if (!type) return;
  const TRttiEnumerationType* enumeration = nullptr;
  const bool isSet = type->IsSet();
  if (isSet) {
    const TRttiOrdinalType* element = type->AsSet() ? type->AsSet()->ElementType() : nullptr;
    enumeration = element ? element->AsEnumeration() : nullptr;
  } else {
    enumeration = type->AsEnumeration();
  }
  // Booleans get no list, and a set over a non-enumerated element type leaves the entry unchanged.
  if (!enumeration || enumeration->IsBoolean()) return;
  auto values = std::make_unique<TJSONArray>();
  // Both bounds are included: a range from 0 to 2 yields three names.
  for (std::int64_t i = enumeration->MinValue(); i <= enumeration->MaxValue(); ++i)
    values->Add(enumeration->GetName(i));
  entry.AddPair(QStringLiteral("allowedValues"), std::move(values));
  AddString(entry, "selectionMode", isSet ? QStringLiteral("multiple") : QStringLiteral("single"));
}

// Whether a form file would store the value: non-default values of stored published properties.
bool StoredInFormFile(TObject* instance, const QString& name, const QString& parent,
                      const QString& text) {
  if (text.isEmpty() || In(kNoFormFileParents, parent)) return false;
  // Texts that look blank are taken as not stored, whatever default the property declares. This
  // comes before the Width and Height rule, so a zero Width is not marked either.
  if (In({"0", "False", "[]", "None", "#00000000"}, text)) return false;
  // Size and position count as stored without asking the property for its default or its stored
  // flag.
  if (parent.isEmpty() && In({"Width", "Height"}, name)) return true;
  if (parent.compare(QLatin1String("Position"), Qt::CaseInsensitive) == 0 && In({"X", "Y"}, name))
    return true;
  // With no instance there is nothing to compare, so the answer is no; forms therefore get their
  // dfmDefault from AddFormDefaults.
  const TRttiInstanceType* type = instance ? RttiTypeOf(instance->ClassType()) : nullptr;
  const TRttiProperty* property = type ? type->GetProperty(name) : nullptr;
  if (!property || property->Visibility() != TMemberVisibility::mvPublished ||
      !property->IsStored())
    return false;
  const TRttiType* propertyType = property->PropertyType();
  const bool ordinal = propertyType && (propertyType->IsOrdinal() || propertyType->IsSet());
  // Only ordinals and sets with a declared default are compared. A declared default of 1 and a
  // current value of 1 means not stored; a property without a declared default passes as stored.
  if (ordinal && property->Default().has_value()) {
    try {
      const TValue value = property->GetValue(instance);
      const std::int64_t current =
          propertyType->IsSet() ? static_cast<std::int64_t>(value.AsOrdinal()) : value.AsOrdinal();
      if (current == *property->Default()) return false;
    } catch (const std::exception&) {
      // A getter that throws leaves the value unknown, and an unknown value is not claimed to be
      // in the form file.
      return false;
    }
  }
  return true;
}

void AddDefaults(TJSONObject& entry, TObject* instance, const QString& name, const QString& parent,
                 const QString& text, bool isString) {
  // An empty text is a real default for a string but means no readable value for other types, so
  // only strings write an empty default. StoredInFormFile then refuses it as dfmDefault.
  if (text.isEmpty() && !isString) return;
  AddString(entry, "default", text);
  if (StoredInFormFile(instance, name, parent, text)) AddString(entry, "dfmDefault", text);
}

// Declared ahead because this function and DescribeReflectedProperty call each other, one level
// deeper each round.
std::unique_ptr<TJSONArray> DescribeChildProperties(TExportState& state, TObject* instance,
                                                    const TRttiInstanceType* classType,
                                                    const QString& parent, int depth);

// Reads the property on the instance: its value text into the entry, and the class whose
// members describe the value's sub-properties (the object's own class when it holds one).
const TRttiInstanceType* ReadValue(TJSONObject& entry, TObject* instance,
                                   const TRttiProperty& property, const QString& parent,
                                   TObject*& object) {
  const TRttiType* declared = property.PropertyType();
  const TRttiInstanceType* classType = declared ? declared->AsInstance() : nullptr;
  object = nullptr;
  // Without an instance the declared class is still returned, so the children can be listed by
  // name and type without values.
  if (!instance || !property.IsReadable()) return classType;
  try {
    const TValue value = property.GetValue(instance);
    AddDefaults(entry, instance, property.Name(), parent, PropertyValueText(value, property.Name()),
                IsStringType(declared));
    if (classType && value.IsObject() && value.AsObject()) {
      object = value.AsObject();
      // The object may be of a class derived from the declared one; using its own class brings in
      // the members added there.
      if (const TRttiInstanceType* actual = RttiTypeOf(object->ClassType())) classType = actual;
    }
  } catch (const std::exception&) {
    // A getter that fails leaves the entry as it is; children then come from the declared type.
    object = nullptr;
  }
  return classType;
}

// Returns null when the name rules refuse the property, and callers skip it. The depth is that of
// the property itself: 0 at the top level, 1 for its children.
std::unique_ptr<TJSONObject> DescribeReflectedProperty(TExportState& state, TObject* instance,
                                                       const TRttiProperty& property,
                                                       const QString& parent, int depth) {
  const QString& name = property.Name();
  if (!IsCatalogPropertyName(name, parent, state.Family)) return nullptr;
  auto entry = std::make_unique<TJSONObject>();
  const TRttiType* type = property.PropertyType();
  AddString(*entry, "name", name);
  AddString(*entry, "type", type ? type->Name() : QString());
  AddBool(*entry, "writable", property.IsWritable());
  AddAllowedValues(*entry, type);
  TObject* object = nullptr;
  const TRttiInstanceType* classType = ReadValue(*entry, instance, property, parent, object);
  // Together with the limit in DescribeChildProperties this gives at most four levels below a
  // top-level property: one at depth 3 still opens its children at depth 4, and those are not
  // opened further.
  if (depth < 4 && classType &&
      ShouldDescribeChildren(name, parent, type ? type->Name() : QString(), state.Family)) {
    std::unique_ptr<TJSONArray> children =
        DescribeChildProperties(state, object, classType, name, depth + 1);
    // An empty array is left out, so a children key always has content.
    if (children && children->Count() > 0)
      entry->AddPair(QStringLiteral("children"), std::move(children));
  }
  return entry;
}

std::unique_ptr<TJSONArray> DescribeChildProperties(TExportState& state, TObject* instance,
                                                    const TRttiInstanceType* classType,
                                                    const QString& parent, int depth) {
  // When there is no instance the cycle check below has nothing to compare, and this limit alone
  // ends the recursion of a type that refers to itself.
  if (depth > 4) return nullptr;
  // An object that leads back to one being described, such as a sub-object pointing at its
  // control, is not opened again. The same object reached on two separate branches is described on
  // both.
  if (instance && std::find(state.Path.begin(), state.Path.end(), instance) != state.Path.end())
    return nullptr;
  const TRttiInstanceType* type = instance ? RttiTypeOf(instance->ClassType()) : classType;
  if (!type) return nullptr;
  if (instance) state.Path.push_back(instance);
  auto children = std::make_unique<TJSONArray>();
  // If the type yields a name twice, the first property wins.
  QSet<QString> seen;
  for (const TRttiProperty* property : type->GetProperties()) {
    if (!IsCatalogChildProperty(*property, parent) || seen.contains(property->Name())) continue;
    seen.insert(property->Name());
    if (auto child = DescribeReflectedProperty(state, instance, *property, parent, depth))
      children->Add(std::move(child));
  }
  // Balances the push above, so that the path holds just the ancestors when the next sibling is
  // described.
  if (instance) state.Path.pop_back();
  return children;
}

// Tries the most specific source first: the registered class name, the class reference, the
// reflected type, then the bare data kind. The common kinds get script-style names, so tkInt64 is
// reported as Integer; the rest keep their tk name.
QString PropTypeName(const TvxProperty& property) {
  if (!property.FPropertyClassName.isEmpty()) return property.FPropertyClassName;
  if (property.FPropertyClass) return property.FPropertyClass->Name;
  // The cast is unchecked, so whoever fills PropType must store a TRttiType there.
  if (property.PropType) return static_cast<const TRttiType*>(property.PropType)->Name();
  switch (property.DataType) {
    case TvxTypeKind::tkInteger:
    case TvxTypeKind::tkInt64:
      return QStringLiteral("Integer");
    case TvxTypeKind::tkFloat:
      return QStringLiteral("Double");
    case TvxTypeKind::tkString:
    case TvxTypeKind::tkLString:
    case TvxTypeKind::tkWString:
    case TvxTypeKind::tkUString:
      return QStringLiteral("string");
    default:
      return TypeKindName(property.DataType);
  }
}

std::unique_ptr<TJSONObject> DescribeEvent(const TvxProperty& property) {
  if (!In(kCatalogEvents, property.Name)) return nullptr;
  auto entry = std::make_unique<TJSONObject>();
  AddString(*entry, "name", property.Name);
  AddString(*entry, "type", PropTypeName(property));
  AddBool(*entry, "writable", property.Writeable());
  return entry;
}

// Joins two sources: the registry decides name, type and writability, while the reflected property
// of the same name adds allowed values, defaults and children.
std::unique_ptr<TJSONObject> DescribeScriptProperty(TExportState& state,
                                                    const TRttiInstanceType* classType,
                                                    const TvxProperty& property) {
  if (!IsCatalogPropertyName(property.Name, {}, state.Family)) return nullptr;
  auto entry = std::make_unique<TJSONObject>();
  const QString typeName = PropTypeName(property);
  AddString(*entry, "name", property.Name);
  AddString(*entry, "type", typeName);
  AddBool(*entry, "writable", property.Writeable());
  const TRttiProperty* reflected = classType ? classType->GetProperty(property.Name) : nullptr;
  // A property known only to the registry ends here with name, type and writable, since there is
  // no getter to read through reflection.
  if (!reflected) return entry;
  const TRttiType* type = reflected->PropertyType();
  AddAllowedValues(*entry, type);
  TObject* object = nullptr;
  const TRttiInstanceType* valueClass = ReadValue(*entry, state.Instance, *reflected, {}, object);
  // The registry type can be empty when its data kind has no name in the table; the reflected type
  // name then decides whether children are opened.
  const QString recursionType = typeName.isEmpty() && type ? type->Name() : typeName;
  if (valueClass && ShouldDescribeChildren(property.Name, {}, recursionType, state.Family)) {
    // Starts at depth 1 because the property itself counts as depth 0, which gives the same
    // nesting limit as the reflected path.
    std::unique_ptr<TJSONArray> children =
        DescribeChildProperties(state, object, valueClass, property.Name, 1);
    if (children && children->Count() > 0)
      entry->AddPair(QStringLiteral("children"), std::move(children));
  }
  return entry;
}

std::unique_ptr<TJSONObject> DescribeScriptMethod(const TvxMethod& method) {
  auto entry = std::make_unique<TJSONObject>();
  AddString(*entry, "name", method.Name);
  QString result = method.ResultTypeName();
  // Without a named result type, tkNone means a procedure and becomes void; other kinds appear
  // under their tk name.
  if (result.isEmpty())
    result = method.ResultDataType == TvxTypeKind::tkNone ? QStringLiteral("void")
                                                          : TypeKindName(method.ResultDataType);
  AddString(*entry, "returnType", result);
  AddBool(*entry, "classMethod", method.IsClassMethod);
  auto parameters = std::make_unique<TJSONArray>();
  const int count = method.ArgCount();
  for (int i = 0; i < count; ++i) {
    auto parameter = std::make_unique<TJSONObject>();
    // The definitions may be fewer than the arguments. An argument without one is named by
    // position, so the first becomes Arg1, and its type is left empty.
    const TvxDataDef* def =
        i < static_cast<int>(method.ArgDefs.size()) ? &method.ArgDefs[i] : nullptr;
    const QString name =
        def && !def->Name.isEmpty() ? def->Name : QStringLiteral("Arg%1").arg(i + 1);
    QString type;
    if (def) type = def->DataTypeName.isEmpty() ? TypeKindName(def->DataType) : def->DataTypeName;
    AddString(*parameter, "name", name);
    AddString(*parameter, "type", type);
    AddBool(*parameter, "byRef", method.IsByRefArg(i));
    // Optional arguments are the trailing ones: with 4 arguments and a DefArgCount of 1, just
    // index 3 is marked.
    AddBool(*parameter, "optional", i >= count - method.DefArgCount);
    if (def && !def->DefaultValueText.isEmpty())
      AddString(*parameter, "default", def->DefaultValueText);
    parameters->Add(std::move(parameter));
  }
  entry->AddPair(QStringLiteral("parameters"), std::move(parameters));
  return entry;
}

// Supplies the form values that no sample can provide. Names outside the table leave the entry
// alone.
void AddFormDefaults(TJSONObject& entry, const QString& name) {
  static const struct {
    const char* Name;
    const char* Value;
    bool FormFile;
  } kFormDefaults[] = {{"ClientWidth", "707", true},
                       {"ClientHeight", "760", true},
                       {"Position", "ScreenCenter", true},
                       {"WindowState", "wsNormal", false},
                       {"BorderStyle", "Sizeable", false}};
  for (const auto& row : kFormDefaults) {
    if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) != 0) continue;
    // Existing values are removed first so that neither key can occur twice in the entry.
    entry.RemovePair(QStringLiteral("default"));
    entry.RemovePair(QStringLiteral("dfmDefault"));
    AddString(entry, "default", QString::fromLatin1(row.Value));
    // Rows with a false flag describe a default that a form file does not store, so they get no
    // dfmDefault.
    if (row.FormFile) AddString(entry, "dfmDefault", QString::fromLatin1(row.Value));
  }
}

// Works in two ways. For a form it describes the published properties that the name rules accept;
// for other classes it takes just Name and stops, leaving the rest to the registry pass.
void AddReflectedProperties(TExportState& state, const TRttiInstanceType& type,
                            TJSONArray& properties) {
  for (const TRttiProperty* property : type.GetProperties()) {
    if (!property->IsReadable() || property->Visibility() != TMemberVisibility::mvPublished)
      continue;
    const QString& name = property->Name();
    if (!state.IsForm && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0) continue;
    if (state.IsForm && !IsCatalogPropertyName(name, {}, state.Family)) continue;
    if (state.Emitted.contains(name)) continue;
    // Recorded before describing, which keeps the registry pass from adding the same property a
    // second time.
    state.Emitted.insert(name);
    auto entry = DescribeReflectedProperty(state, state.Instance, *property, {}, 0);
    if (!entry) continue;
    if (state.IsForm) AddFormDefaults(*entry, name);
    properties.Add(std::move(entry));
    // Name has been written, and nothing else is wanted from this pass for a class that is not a
    // form.
    if (!state.IsForm) break;
  }
}

// Either sign is enough, so a registered member whose name begins with On is handled as an event
// even if its data kind says otherwise.
bool IsEvent(const TvxProperty& property) {
  return property.DataType == TvxTypeKind::tkMethod ||
         property.Name.startsWith(QLatin1String("On"));
}

// Needs a class with a non-null ClassRef, which IsCatalogClass checks before the call. The sample
// lives until the return, so defaults must be read within this function.
std::unique_ptr<TJSONObject> DescribeScriptClass(const TvxClass& cls) {
  TExportState state;
  state.Family = FamilyOf(cls.ClassRef);
  state.IsForm = IsFormClass(cls.ClassRef);
  std::unique_ptr<TObject> sample;
  // Three conditions guard the sample: forms are not instantiated, the class must be a component,
  // and it must have a factory. Otherwise the class is described without values.
  if (!state.IsForm && cls.ClassRef->InheritsFrom(TComponent::StaticClass()) &&
      cls.ClassRef->Factory) {
    try {
      sample.reset(cls.ClassRef->Factory(nullptr));
    } catch (const std::exception&) {
      // A class that cannot be made on its own is described without values.
      sample.reset();
    }
  }
  state.Instance = sample.get();
  // Puts the sample at the bottom of the path, so a property returning the control itself is not
  // opened as its own child.
  if (state.Instance) state.Path.push_back(state.Instance);
  const TRttiInstanceType* type = RttiTypeOf(cls.ClassRef);

  auto entry = std::make_unique<TJSONObject>();
  auto properties = std::make_unique<TJSONArray>();
  auto events = std::make_unique<TJSONArray>();
  auto methods = std::make_unique<TJSONArray>();
  // Has to precede the registry loop, which skips the names recorded here; in the other order Name
  // could be listed twice.
  if (type) AddReflectedProperties(state, *type, *properties);
  for (const auto& property : cls.Properties) {
    if (In(kExcludedMembers, property->Name) || state.Emitted.contains(property->Name)) continue;
    state.Emitted.insert(property->Name);
    // Events branch off before the property rules, which would refuse OnChange.
    if (IsEvent(*property)) {
      if (auto event = DescribeEvent(*property)) events->Add(std::move(event));
      continue;
    }
    const TRttiProperty* reflected = type ? type->GetProperty(property->Name) : nullptr;
    // A registered property backed by a reflected one that is not published stays out.
    if (reflected && reflected->Visibility() != TMemberVisibility::mvPublished) continue;
    if (auto described = DescribeScriptProperty(state, type, *property))
      properties->Add(std::move(described));
  }
  // Methods are not checked for repeated names, so overloads registered separately each get their
  // own entry.
  for (const auto& method : cls.Methods)
    if (!In(kExcludedMethods, method->Name)) methods->Add(DescribeScriptMethod(*method));
  AddString(*entry, "name", cls.Name);
  AddString(*entry, "ancestor", cls.AncestorName);
  entry->AddPair(QStringLiteral("properties"), std::move(properties));
  entry->AddPair(QStringLiteral("events"), std::move(events));
  entry->AddPair(QStringLiteral("methods"), std::move(methods));
  return entry;
}

// Chooses the classes worth listing. The first test also rejects a null ClassRef, which the later
// tests dereference, so it has to stay first.
bool IsCatalogClass(const TvxClass& cls) {
  const QString& name = cls.Name;
  if (cls.IsImplicit() || name.startsWith(QLatin1String("TvxInternalObject")) ||
      (name.startsWith(QLatin1String("Tat")) && name.endsWith(QLatin1String("Library"))) ||
      !cls.ClassRef || name == QLatin1String("TObject"))
    return false;
  // Comparing in upper case accepts the prefixes TZt, Tzt and TZT alike.
  if (!name.toUpper().startsWith(QLatin1String("TZT"))) return false;
  if (!cls.ClassRef->InheritsFrom(TComponent::StaticClass())) return false;
  const bool form = IsFormClass(cls.ClassRef);
  // Of the form classes only TztForm itself is listed, not forms derived from it; a class that is
  // not a form must be a visual control.
  if (form ? name.compare(QLatin1String("TztForm"), Qt::CaseInsensitive) != 0
           : !cls.ClassRef->InheritsFrom(TControl::StaticClass()))
    return false;
  // Base classes are left out even when they satisfy the prefix and ancestry tests, as TztControl
  // can.
  return !In({"TComponent", "TztComponent", "TControl", "TztControl", "TFmxObject", "TObject"},
             name);
}

}  // namespace

// Returns an object in every case: a null scripter, or one with no matching class, gives an empty
// classes array. The caller owns the tree, which holds copied text and no link to the sample
// instances.
std::unique_ptr<TJSONObject> BuildScriptApiCatalog(TvxCustomScripter* AScripter) {
  auto classes = std::make_unique<TJSONArray>();
  if (AScripter) {
    const TvxClasses& registry = AScripter->Classes();
    for (int i = 0; i < registry.Count(); ++i) {
      const TvxClass* cls = registry.Items(i);
      if (IsCatalogClass(*cls)) classes->Add(DescribeScriptClass(*cls));
    }
  }
  auto root = std::make_unique<TJSONObject>();
  root->AddPair(QStringLiteral("classes"), std::move(classes));
  return root;
}

// The ASCII form matters to ExportScriptApiJson, which narrows this text to single bytes. A form
// that left other characters unescaped would break that step.
QString ScriptApiCatalogText(const TJSONObject& ACatalog) {
  return WriteJson(ACatalog, TJsonTextForm::AsciiShortEscapes);
}

void ExportScriptApiJson(TvxCustomScripter* AScripter, const QString& AFileName) {
  // The UTF-8 byte order mark comes first. The Latin-1 conversion below agrees with it as long as
  // the text is pure ASCII, where both encodings have the same bytes.
  QByteArray bytes("\xEF\xBB\xBF");
  {
    // The inner scope frees the whole tree before the file is opened, leaving just the bytes in
    // memory.
    const std::unique_ptr<TJSONObject> catalog = BuildScriptApiCatalog(AScripter);
    bytes += ScriptApiCatalogText(*catalog).toLatin1();
  }
  // Opened after the text is complete because fmCreate empties an existing file; if building the
  // catalog throws, the previous file is still intact.
  TFileStream file(AFileName, fmCreate);
  file.WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace zt
