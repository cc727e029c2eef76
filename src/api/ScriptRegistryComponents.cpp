/*
 * Fills a scripter with the component classes scripts can use, driven by constant tables that pair
 * a script name with a host class and a way of registering it. The tables are walked in a fixed
 * order, and each row becomes a class definition built from type information. Hand-written members
 * are added between and after the tables, because they attach to classes that must already be
 * registered. The tables are read-only, so everything that accumulates lives in the scripter
 * passed through every step. Form factory methods and script constants come last, once the class
 * tables are done.
 */
#include "api/ScriptConstants.h"
#include "api/ScriptRegistry.h"
#include "api/ScriptRegistryComponentMembers.h"
#include "api/ScriptRegistryDefine.h"
#include "components/BridgeStyleProcs.h"
#include "components/LegacyForms.h"
#include "components/NativeContainerWrappers.h"
#include "components/NativeControlWrappers.h"
#include "components/NativeImageWrappers.h"
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMediaWrappers.h"
#include "components/NativeMenuWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"
#include "components/ProButton.h"
#include "components/ProButtonSettings.h"
#include "components/ProComboBox.h"
#include "components/ProDateEdit.h"
#include "components/ProEdit.h"
#include "components/ProGrid.h"
#include "components/ProImage.h"
#include "components/ProItems.h"
#include "components/ProLabel.h"
#include "components/ProListView.h"
#include "components/ProListViewDesignerPanel.h"
#include "components/ProListViewSettings.h"
#include "components/ProMemo.h"
#include "components/ProPanel.h"
#include "components/ProRadioGroup.h"
#include "components/ProSearchEdit.h"
#include "components/ProSettings.h"
#include "components/ProSwitch.h"
#include "components/ProTextSettings.h"
#include "components/ProWebBrowser.h"
#include "components/ScriptChart.h"
#include "components/ScriptListView.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TMemoryStream.h"  // the REST parameters hold streams by value
#include "services/ETradeServices.h"
#include "services/HttpComponent.h"
#include "services/MQTTChannel.h"
#include "services/MQTTClient.h"
#include "services/OpenAIEngine.h"
#include "services/RemoteService.h"
#include "services/Rest.h"
#include "services/ScriptWebBrowser.h"

namespace zt {

namespace {

// Selects three things in DefineRow: the name the class is registered under, whether types used by
// its members are pulled in, and what happens when the class is already there.
enum class TRowOption : std::uint8_t {
  // From type information under the class's own name; a class registered before stays as it is.
  A,
  // The same, and the types the members use are defined too.
  ARecursive,
  // From type information under the row's script name; members defined earlier stay, new ones
  // are added.
  B,
};

// One line of a registration table. It holds plain pointers and owns nothing: the names are string
// literals, and the class references come from StaticClass().
struct TComponentClassRow {
  // Used for registering in B rows alone; A and ARecursive rows take the name from the host class.
  // RegisterComponentApi also compares it with the member lists, so its exact spelling matters
  // there.
  const char* ScriptName;
  // May be null, in which case DefineRow leaves the row out.
  TClass HostClass;
  TRowOption Option;
};

// Turns one table row into one DefineClassByRTTI call. Both paths expose public and published
// members; they differ in the name, the recursion flag and the redefine option.
void DefineRow(TvxCustomScripter* AScripter, const TComponentClassRow& ARow) {
  // This check has to come first, since the A path below reads HostClass->Name. The second
  // TUIPackTabSetLayout row has a null class and ends here.
  if (!ARow.HostClass) return;
  if (ARow.Option == TRowOption::B) {
    // The script name replaces the class's own: the row {"TztLayout", TZtLayout} registers
    // TztLayout. The recursion flag is fixed at false, so types used by the members need rows of
    // their own. With roInclude a second row for the same class adds to the entry instead of being
    // ignored.
    AScripter->DefineClassByRTTI(ARow.HostClass, QString::fromLatin1(ARow.ScriptName),
                                 kPublicAndPublished, false, TRedefineOption::roInclude);
    return;
  }
  // ScriptName is not used here, so changing it in an A or ARecursive row does not rename the
  // class for scripts. The comparison yields true for ARecursive and false for A, which is the
  // only difference between the two.
  AScripter->DefineClassByRTTI(ARow.HostClass, ARow.HostClass->Name, kPublicAndPublished,
                               ARow.Option == TRowOption::ARecursive, TRedefineOption::roNone);
}

// Defines the rows strictly in table order. Taking a span lets a caller pass a whole table or a
// slice of one, as RegisterComponentApi does with kGridAndTabTypes.
void DefineRows(TvxCustomScripter* AScripter, std::span<const TComponentClassRow> ARows) {
  for (const TComponentClassRow& row : ARows) DefineRow(AScripter, row);
}

// Finds a class by its host name, the name under which A and ARecursive rows are registered. A
// null class gives null without a lookup. Callers here use the result directly, so the row of the
// class must have been defined before.
TvxClass* Registered(TvxCustomScripter* AScripter, TClass AClass) {
  return AClass ? AScripter->ClassByName(AClass->Name) : nullptr;
}

// One row per registered class. A row without a class names a control that is not built yet; it
// is skipped until its wrapper lands and the row names the class (and its header is included).
const TComponentClassRow kStyleObjects[] = {
    {"TZtProSettings", TZtProSettings::StaticClass(), TRowOption::A},
    {"TZtProButtonSettings", TZtProButtonSettings::StaticClass(), TRowOption::A},
    {"TZtProListViewSettings", TZtProListViewSettings::StaticClass(), TRowOption::A},
    {"TZtTextSettings", TZtTextSettings::StaticClass(), TRowOption::A},
    {"TZtFontSettings", TZtFontSettings::StaticClass(), TRowOption::A},
};

// A rows do not bring in the types their members use, so helper classes have their own rows ahead
// of the control: TZtProItems before TZtProListView, and TZtProImagePicture and
// TZtProImageProperties before TZtProImage.
const TComponentClassRow kProControls[] = {
    {"TZtProPanel", TZtProPanel::StaticClass(), TRowOption::A},
    {"TZtProLabel", TZtProLabel::StaticClass(), TRowOption::A},
    {"TZtProButton", TZtProButton::StaticClass(), TRowOption::A},
    {"TZtProEdit", TZtProEdit::StaticClass(), TRowOption::A},
    {"TZtProSearchEdit", TZtProSearchEdit::StaticClass(), TRowOption::A},
    {"TZtProDateEdit", TZtProDateEdit::StaticClass(), TRowOption::A},
    {"TZtProRadioGroup", TZtProRadioGroup::StaticClass(), TRowOption::A},
    {"TZtProSwitch", TZtProSwitch::StaticClass(), TRowOption::A},
    {"TZTProMemo", TZTProMemo::StaticClass(), TRowOption::A},
    {"TZTProWebBrowser", TZTProWebBrowser::StaticClass(), TRowOption::A},
    {"TZtProListViewDesignerPanel", TZtProListViewDesignerPanel::StaticClass(), TRowOption::A},
    {"TZtProItems", TZtProItems::StaticClass(), TRowOption::A},
    {"TZtProListView", TZtProListView::StaticClass(), TRowOption::A},
    {"TZtProImagePicture", TZtProImagePicture::StaticClass(), TRowOption::A},
    {"TZtProImageProperties", TZtProImageProperties::StaticClass(), TRowOption::A},
    {"TZtProImage", TZtProImage::StaticClass(), TRowOption::A},
};

// The grid and tab set option types of the chart pack come before and after the Pro grid; the
// record TUIPackGridCellRecRange is defined between the grid appearance and the Pro grid.
const TComponentClassRow kGridAndTabTypes[] = {
    {"TUIPackGridOptions", TUIPackGridOptions::StaticClass(), TRowOption::ARecursive},
    {"TUIPackGridAppearance", TUIPackGridAppearance::StaticClass(), TRowOption::ARecursive},
    {"TZTProGrid", TZTProGrid::StaticClass(), TRowOption::A},
    {"TZTProComboBox", TZTProComboBox::StaticClass(), TRowOption::A},
    {"TUIPackTabSetTabSize", TUIPackTabSetTabSize::StaticClass(), TRowOption::ARecursive},
    {"TUIPackTabSetLayout", TUIPackTabSetLayout::StaticClass(), TRowOption::ARecursive},
    {"TUIPackTabSetLayout", nullptr, TRowOption::ARecursive},
};

// Wrappers, data, network and service components. TZtVertScrollBox appears twice; the second
// row gives the registered entry its letter case.
const TComponentClassRow kWrappersAndServices[] = {
    {"TZTGridDefaultDrawCell", TZTGridDefaultDrawCell::StaticClass(), TRowOption::B},
    {"TztLayout", TZtLayout::StaticClass(), TRowOption::B},
    {"TztVertScrollBox", TZtVertScrollBox::StaticClass(), TRowOption::B},
    {"TztComboBox", TztComboBox::StaticClass(), TRowOption::B},
    {"TztSwitch", TztSwitch::StaticClass(), TRowOption::B},
    {"TZtCheckBox", TZtCheckBox::StaticClass(), TRowOption::B},
    {"TZtRadioButton", TZtRadioButton::StaticClass(), TRowOption::B},
    {"TZtExpander", TZtExpander::StaticClass(), TRowOption::B},
    {"TZtNumberBox", TZtNumberBox::StaticClass(), TRowOption::B},
    {"TSearchBox", TSearchBox::StaticClass(), TRowOption::B},
    {"TztRectangle", TztRectangle::StaticClass(), TRowOption::B},
    {"TZtCircle", TZtCircle::StaticClass(), TRowOption::B},
    {"TZtImage", TZtImage::StaticClass(), TRowOption::B},
    {"TZtDateEdit", TZtDateEdit::StaticClass(), TRowOption::B},
    {"TZtMemo", TZtMemo::StaticClass(), TRowOption::B},
    {"TZtTimer", TZtTimer::StaticClass(), TRowOption::B},
    {"TZtScaledLayout", TZtScaledLayout::StaticClass(), TRowOption::B},
    {"TZtFramedScrollBox", TZtFramedScrollBox::StaticClass(), TRowOption::B},
    {"TZtVertScrollBox", TZtVertScrollBox::StaticClass(), TRowOption::B},
    {"TztLabel", TztLabel::StaticClass(), TRowOption::B},
    {"TztEdit", TztEdit::StaticClass(), TRowOption::B},
    {"TZtPanel", TZtPanel::StaticClass(), TRowOption::B},
    {"TztButton", TztButton::StaticClass(), TRowOption::B},
    {"TztListView", TztListView::StaticClass(), TRowOption::B},
    {"TztStringGrid", TztStringGrid::StaticClass(), TRowOption::B},
    {"TZTGridLayout", TZTGridLayout::StaticClass(), TRowOption::B},
    {"TZtFlowLayout", TZtFlowLayout::StaticClass(), TRowOption::B},
    {"TZtHorzScrollBox", TZtHorzScrollBox::StaticClass(), TRowOption::B},
    {"TZtPageControl", TZtPageControl::StaticClass(), TRowOption::B},
    {"TZtPageControlContainer", TZtPageControlContainer::StaticClass(), TRowOption::B},
    {"TZtMediaPlayer", TZtMediaPlayer::StaticClass(), TRowOption::B},
    {"TZtBitMapListAnimation", TZtBitMapListAnimation::StaticClass(), TRowOption::B},
    {"TZtMenuFrame", TZtMenuFrame::StaticClass(), TRowOption::B},
    {"TztStringList", TZtStringList::StaticClass(), TRowOption::B},
    {"TztCanvas", TztCanvas::StaticClass(), TRowOption::B},
    {"TztGIFImage", TztGIFImage::StaticClass(), TRowOption::B},
    {"TZtRadioGroup", TZtRadioGroup::StaticClass(), TRowOption::B},
    {"TZtHTMLText", TZtHTMLText::StaticClass(), TRowOption::B},
    {"TZtSyntaxMemo", TZtSyntaxMemo::StaticClass(), TRowOption::B},
    {"TZtQRCodeGenerator", TZtQRCodeGenerator::StaticClass(), TRowOption::B},
    {"TZTChart", TZtChart::StaticClass(), TRowOption::B},
    {"TztControl", TztControl::StaticClass(), TRowOption::B},
    {"TZTAnimatedImage", TZTAnimatedImage::StaticClass(), TRowOption::B},
    {"TZtWebBrowser", TZtWebBrowser::StaticClass(), TRowOption::B},
    {"TZtHttp", TZtHttp::StaticClass(), TRowOption::B},
    {"TZTRest", TZTRest::StaticClass(), TRowOption::B},
    {"TztMQTTClient", TztMQTTClient::StaticClass(), TRowOption::B},
    {"TztMQTT", TztMQTT::StaticClass(), TRowOption::B},
    {"TztRemoteService", TztRemoteService::StaticClass(), TRowOption::B},
    {"TztETradeServices", TztETradeServices::StaticClass(), TRowOption::B},
    {"TztOpenAIEngine", TztOpenAIEngine::StaticClass(), TRowOption::B},
};

// Script names from kWrappersAndServices whose extra members are added as soon as their row is
// defined, before the next row. The spelling must equal the row's ScriptName exactly, or the
// comparison in RegisterComponentApi never matches.
const char* const kMembersRightAfterTheirClass[] = {"TZTGridLayout", "TztStringList",
                                                    "TZtWebBrowser"};

// Classes whose extra members wait until every table has been processed. The names come from
// several tables: TZtProEdit from kProControls, TZTProGrid from kGridAndTabTypes, TztCanvas from
// kWrappersAndServices. They are script names, so the host class TZtChart is listed as TZTChart. A
// name that is not registered adds nothing, so a misspelling here goes unnoticed.
const char* const kMembersAfterAllClasses[] = {
    "TZtProListView",  "TztComboBox",   "TZtMediaPlayer",   "TZtRadioGroup",    "TZTChart",
    "TztGIFImage",     "TztCanvas",     "TztControl",       "TZTAnimatedImage", "TZtHttp",
    "TZTRest",         "TztMQTTClient", "TztMQTT",          "TztRemoteService", "TztETradeServices",
    "TztOpenAIEngine", "TZtProEdit",    "TZTProWebBrowser", "TZTProComboBox",   "TZtProRadioGroup",
    "TZTProGrid",
};

// Adds the font style properties by hand, on top of what type information gave the two classes.
// Needs kStyleObjects to be defined first, because both lookups are dereferenced at once.
void DefineStyleObjectMembers(TvxCustomScripter* AScripter) {
  using S = TZtBridgeStyleProcs;
  // Scripts see the value as a variant, and both reading and writing go through the bridge
  // procedures rather than straight to the host property.
  Registered(AScripter, TZtProSettings::StaticClass())
      ->DefineProp(QStringLiteral("FontStyle"), TvxTypeKind::tkVariant,
                   Host<&S::ProSettingsFontStyleGetProc>(),
                   Host<&S::ProSettingsFontStyleSetProc>());
  Registered(AScripter, TZtFontSettings::StaticClass())
      ->DefineProp(QStringLiteral("Style"), TvxTypeKind::tkVariant,
                   Host<&S::FontSettingsStyleGetProc>(), Host<&S::FontSettingsStyleSetProc>());
}

// Needs the TZtProLabel row of kProControls to be defined already. The property's type,
// TZtProSettings, comes from the earlier kStyleObjects table.
void DefineProLabelMembers(TvxCustomScripter* AScripter) {
  // The setter argument is empty: scripts get the settings object through the getter, and no
  // procedure is supplied for assigning another one.
  Registered(AScripter, TZtProLabel::StaticClass())
      ->DefineProp(QStringLiteral("Properties"), TvxTypeKind::tkClass,
                   Host<&TZtBridgeStyleProcs::ProLabelPropertiesGetProc>(), {},
                   TZtProSettings::StaticClass());
}

}  // namespace

// The order of the calls is part of the contract: each group of members follows the table that
// registers its class, and style objects precede the controls whose properties refer to them. When
// adding a class, put its row before any step that looks it up.
void TZtScriptRegistry::RegisterComponentApi(TvxCustomScripter* AScripter) {
  DefineRows(AScripter, kStyleObjects);
  DefineStyleObjectMembers(AScripter);
  DefineRows(AScripter, kProControls);
  DefineProLabelMembers(AScripter);
  // Index 2 is the TZTProGrid row, so the first slice holds rows 0 and 1 and the second starts at
  // the Pro grid. Adding or removing a row ahead of TZTProGrid means changing this number too, or
  // the record below is defined at the wrong point.
  const auto proGrid = std::begin(kGridAndTabTypes) + 2;
  DefineRows(AScripter, {std::begin(kGridAndTabTypes), proGrid});
  // A record has no host class and so cannot be a table row, which is why the table is split
  // around this call.
  AScripter->DefineRecordByRTTI(TRttiTraits<TUIPackGridCellRecRange>::Type());
  DefineRows(AScripter, {proGrid, std::end(kGridAndTabTypes)});
  // Walked by hand instead of through DefineRows, so that members can be added between two rows.
  // For example, the members of TZTGridLayout are in place before TZtFlowLayout is defined.
  for (const TComponentClassRow& row : kWrappersAndServices) {
    DefineRow(AScripter, row);
    // qstrcmp is case-sensitive, so a row differing from a listed name only in letter case does
    // not trigger the call.
    for (const char* name : kMembersRightAfterTheirClass)
      if (qstrcmp(row.ScriptName, name) == 0)
        DefineComponentMembersOf(AScripter, QString::fromLatin1(name));
  }
  // Runs once all four tables are done, so these members are added with every class of the tables
  // already known to the scripter.
  for (const char* name : kMembersAfterAllClasses)
    DefineComponentMembersOf(AScripter, QString::fromLatin1(name));
  // The factories hand component objects back to scripts, and by now the component classes in the
  // tables have been defined.
  DefineFormFactoryMethods(AScripter);
  RegisterScriptConstants(AScripter);
}

}  // namespace zt
