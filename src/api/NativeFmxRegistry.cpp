/*
 * Makes the framework's classes known to a scripter under their script names. Tables pair each
 * name with a runtime class, and DefineClassRows registers them group by group. For some classes,
 * members are then bound by hand to host procedures of the bridge. The hand-bound part finds its
 * class again by name, so a class's table has to be registered before its members are defined. The
 * helpers skip a class that is not found, which means a wrong order or a renamed row shows up only
 * as members missing from scripts.
 */
#include "api/NativeFmxRegistry.h"

#include "api/ScriptRegistryDefine.h"
#include "components/GridDataBinding.h"
#include "engine/scripter/Scripter.h"
#include "platform/data/BlobField.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/net/IdHttpRequest.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TPersistent.h"
#include "platform/rtl/TStream.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/TStrings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckControls.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FmxChildrenList.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/MultiResBitmap.h"
#include "platform/ui/OrientationSensor.h"
#include "platform/ui/PathData.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StyleBook.h"
#include "platform/ui/TouchManager.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using namespace kinds;
using B = TZentavoRttiBridge;

// One row per class, in registration order.
// clang-format off
const TScriptClassRow kComponentClasses[] = {
    {"TForm", TForm::StaticClass()},
    {"TComponent", TComponent::StaticClass()},
    {"TztComponent", TComponent::StaticClass()},
    {"TPersistent", TPersistent::StaticClass()},
};

// The names are what scripts write and also what Entry looks up. The TStrings and TStringList rows
// must keep their spelling, or the file and list members defined after this table find no class to
// go to.
const TScriptClassRow kControlAndDrawingClasses[] = {
    {"TButton", TButton::StaticClass()},
    {"TEdit", TEdit::StaticClass()},
    {"TLabel", TLabel::StaticClass()},
    {"TImage", TImage::StaticClass()},
    {"TMemo", TMemo::StaticClass()},
    {"TCheckBox", TCheckBox::StaticClass()},
    {"TRadioButton", TRadioButton::StaticClass()},
    {"TListBox", TListBox::StaticClass()},
    {"TComboEdit", TComboEdit::StaticClass()},
    {"TGrid", TGrid::StaticClass()},
    {"TColumn", TColumn::StaticClass()},
    {"TListView", TListView::StaticClass()},
    {"TListViewItem", TListViewItem::StaticClass()},
    {"TListItemText", TListItemText::StaticClass()},
    {"TTextObjectAppearance", TTextObjectAppearance::StaticClass()},
    {"TAppearanceListViewItems", TAppearanceListViewItems::StaticClass()},
    {"TCircle", TCircle::StaticClass()},
    {"TRectangle", TRectangle::StaticClass()},
    {"TBitmap", TBitmap::StaticClass()},
    {"TMultiResBitmap", TMultiResBitmap::StaticClass()},
    {"TMediaPlayer", TMediaPlayer::StaticClass()},
    {"TCanvas", TCanvas::StaticClass()},
    {"TBitmapListAnimation", TBitmapListAnimation::StaticClass()},
    {"TTextSettings", TTextSettings::StaticClass()},
    {"TPathData", TPathData::StaticClass()},
    {"TFmxChildrenList", TFmxChildrenList::StaticClass()},
    {"TTouchManager", TTouchManager::StaticClass()},
    {"TStringList", TStringList::StaticClass()},
    {"TStrings", TStrings::StaticClass()},
};

// Base classes do not always come first: TJSONArray and TJSONObject stand before TJSONValue, just
// as TStringList stands before TStrings in the table above. TStream, by contrast, precedes the
// streams built on it.
const TScriptClassRow kDataAndServiceClasses[] = {
    {"TStream", TStream::StaticClass()},
    {"TBytesStream", TBytesStream::StaticClass()},
    {"TFileStream", TFileStream::StaticClass()},
    {"TMemoryStream", TMemoryStream::StaticClass()},
    {"TDataSource", TDataSource::StaticClass()},
    {"TDataSet", TDataSet::StaticClass()},
    {"TField", TField::StaticClass()},
    {"TBlobField", TBlobField::StaticClass()},
    {"TBindingsList", TBindingsList::StaticClass()},
    {"TBindSourceDB", TBindSourceDB::StaticClass()},
    {"TLinkGridToDataSource", TLinkGridToDataSource::StaticClass()},
    {"TIdHTTPRequest", TIdHTTPRequest::StaticClass()},
    {"TApplication", TApplication::StaticClass()},
    {"TStyleBook", TStyleBook::StaticClass()},
    {"TOrientationSensor", TOrientationSensor::StaticClass()},
    {"TCustomOrientationSensor", TCustomOrientationSensor::StaticClass()},
    {"TJSONArray", TJSONArray::StaticClass()},
    {"TJSONObject", TJSONObject::StaticClass()},
    {"TJSONValue", TJSONValue::StaticClass()},
};

// Classes that members of the classes above return and that scripts reach only through them (an
// item's text objects, a list view's appearance, a multi-resolution bitmap's items). Registering
// them lets a member chain such as Item.Objects.TextObject.Text pass the validator and resolve
// every member, not only published properties.
const TScriptClassRow kMemberResultClasses[] = {
    {"TListBoxItem", TListBoxItem::StaticClass()},
    {"TListViewItemObjects", TListViewItemObjects::StaticClass()},
    {"TListItemDrawable", TListItemDrawable::StaticClass()},
    {"TListItemImage", TListItemImage::StaticClass()},
    {"TListItemTextButton", TListItemTextButton::StaticClass()},
    {"TListItemAccessory", TListItemAccessory::StaticClass()},
    {"TItemAppearanceProperties", TItemAppearanceProperties::StaticClass()},
    {"TItemAppearanceObjects", TItemAppearanceObjects::StaticClass()},
    {"TAppearanceObjects", TAppearanceObjects::StaticClass()},
    {"TCustomBitmapItem", TCustomBitmapItem::StaticClass()},
};
// clang-format on

TvxClass* Entry(TvxCustomScripter* AScripter, const char* AName) {
  // The result can be null when no class has that name, which is why the helpers below test it
  // before defining anything.
  return AScripter->ClassByName(QString::fromLatin1(AName));
}

// Any component reads as visible unless it is a control that is hidden; writing reaches controls
// only.
void DefineVisible(TvxClass* AClass) {
  // TComponent has no Visible property of its own, so type information cannot supply one and it is
  // bound by hand. The kind is tkVariant, as for the boolean Sorted below.
  if (AClass)
    AClass->DefineProp(QStringLiteral("Visible"), tkVariant, Host<&B::ComponentVisibleGetProc>(),
                       Host<&B::ComponentVisibleSetProc>());
}

// The encoding argument is optional.
void DefineStringsFileMembers(TvxClass* AClass) {
  if (!AClass) return;
  // The 2 counts the declared parameters and the later 1 those a call must pass, so both
  // SaveToFile('a.txt') and SaveToFile('a.txt', Enc) are accepted. Compare Insert below, with 2
  // and 2, where nothing can be left out. The text at the end names the parameters in order,
  // separated by semicolons, and has to match the first count.
  AClass->DefineMethod(QStringLiteral("SaveToFile"), 2, tkNone, nullptr,
                       Host<&B::StringsSaveToFileProc>(), false, 1,
                       QStringLiteral("FileName:String;Encoding:TObject"));
  // Same counts as SaveToFile: the file name is required and the encoding may be left out.
  AClass->DefineMethod(QStringLiteral("LoadFromFile"), 2, tkNone, nullptr,
                       Host<&B::StringsLoadFromFileProc>(), false, 1,
                       QStringLiteral("FileName:String;Encoding:TObject"));
}

// Builds on the file members, so TStringList gets these as well as the members below, while
// TStrings gets the file members alone.
void DefineStringListMembers(TvxClass* AClass) {
  if (!AClass) return;
  DefineStringsFileMembers(AClass);
  // The empty braces stand where the setter would go: scripts can read Count but not assign it.
  // The list changes length through Add, Insert, Delete, Clear or Text.
  AClass->DefineProp(QStringLiteral("Count"), tkInteger, Host<&B::StringsCountGetProc>(), {});
  AClass->DefineProp(QStringLiteral("Capacity"), tkInteger, Host<&B::StringListCapacityGetProc>(),
                     Host<&B::StringListCapacitySetProc>());
  AClass->DefineProp(QStringLiteral("Sorted"), tkVariant, Host<&B::StringListSortedGetProc>(),
                     Host<&B::StringListSortedSetProc>());
  // Text is the whole list as one string, an item per line; assigning it replaces all the items.
  AClass->DefineProp(QStringLiteral("Text"), tkString, Host<&B::StringsTextGetProc>(),
                     Host<&B::StringsTextSetProc>());
  // The closing 1 is the number of indexes, which makes this an array property: List.Strings[2]
  // reads the third item, since indexes start at 0. Without it the getter and setter would be
  // given no index to work on.
  AClass->DefineProp(QStringLiteral("Strings"), tkString, Host<&B::StringsItemGetProc>(),
                     Host<&B::StringsItemSetProc>(), nullptr, false, 1);
  // The tkInteger result gives the script the index of the new item. Insert, Delete and Clear are
  // declared tkNone and return nothing.
  AClass->DefineMethod(QStringLiteral("Add"), 1, tkInteger, nullptr, Host<&B::StringsAddProc>(),
                       false, 1, QStringLiteral("S:String"));
  AClass->DefineMethod(QStringLiteral("Insert"), 2, tkNone, nullptr,
                       Host<&B::StringListInsertProc>(), false, 2,
                       QStringLiteral("Index:Integer;S:String"));
  AClass->DefineMethod(QStringLiteral("Delete"), 1, tkNone, nullptr, Host<&B::StringsDeleteProc>(),
                       false, 1, QStringLiteral("Index:Integer"));
  AClass->DefineMethod(QStringLiteral("Clear"), 0, tkNone, nullptr, Host<&B::StringsClearProc>());
  // The integer result leaves room for -1, the usual answer when the string is not in the list.
  AClass->DefineMethod(QStringLiteral("IndexOf"), 1, tkInteger, nullptr,
                       Host<&B::StringsIndexOfProc>(), false, 1, QStringLiteral("S:String"));
}

}  // namespace

// Each table must come before the Entry calls that name its classes. TComponent and TztComponent
// are two script names for one runtime class but are looked up as separate entries, so Visible is
// defined on both.
void TZtNativeFmxRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  DefineClassRows(AScripter, kComponentClasses);
  DefineVisible(Entry(AScripter, "TComponent"));
  DefineVisible(Entry(AScripter, "TztComponent"));
  DefineClassRows(AScripter, kControlAndDrawingClasses);
  // TStrings gets only SaveToFile and LoadFromFile by hand; the fuller set goes to TStringList on
  // the next line.
  DefineStringsFileMembers(Entry(AScripter, "TStrings"));
  DefineStringListMembers(Entry(AScripter, "TStringList"));
  DefineClassRows(AScripter, kDataAndServiceClasses);
  // The origins a stream's Seek takes.
  AScripter->AddEnumeration(TypeOf<TSeekOrigin>());
  DefineClassRows(AScripter, kMemberResultClasses);
}

}  // namespace zt
