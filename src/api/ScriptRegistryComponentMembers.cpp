/*
 * Adds hand-written members to classes a scripter already knows: factory methods and one property
 * on TForm, and methods and properties on single component classes. Constant tables drive it, each
 * row pairing a script name with the host procedures that do the work in the bridge and factory
 * classes. One entry point takes a class name and defines the rows that match it; the other fills
 * TForm. Both look classes up by name at the moment of the call, so the classes that rows mention
 * should be registered first. Apart from the constant tables, no state is held here.
 */
#include "api/ScriptRegistryComponentMembers.h"

#include "api/NativeControlFactories.h"
#include "api/NativeFactories.h"
#include "api/NetworkFactory.h"
#include "api/ProFactories.h"
#include "api/ScriptRegistryDefine.h"
#include "components/BridgeStyleProcs.h"
#include "engine/scripter/Scripter.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using namespace kinds;
using B = TZentavoRttiBridge;
using S = TZtBridgeStyleProcs;
using P = TZtProFactory;
using N = TZtNativeFactory;
using C = TZtNativeControlFactory;
using W = TZtNetworkFactory;

// Classes are named by their script names and found in the scripter's registry, so a row takes
// effect once its class is registered. A row without a procedure is left out; the comment above
// it names the factory procedure it is bound to once that factory exists.

struct TFactoryRow {
  // The method name scripts call on a form. Two names can share one procedure, as AddNewLabel and
  // AddNewNativeLabel do, so a change to that procedure alters both.
  const char* Name;
  // Must agree with the number of parameters listed in Hints. DefineFactories passes it twice, as
  // the argument count and as the count of optional arguments.
  int ArgCount;
  // Script name of the returned object's class, looked up when the row is defined. Factories can
  // share one: AddNewProLabel and AddNewProStatusBadge both give TZtProLabel.
  const char* ResultClass;
  // Handles the script's call. An empty value is allowed and makes DefineFactories skip the row.
  TMachineProc Proc;
  // Parameter names and types in call order, separated by semicolons. A method without parameters
  // has an empty string here, not null.
  const char* Hints;
};

// Factory methods on TForm up to AddNewButton; the form property KeyboardPan follows them.
// clang-format off
const TFactoryRow kFactoriesBeforeKeyboardPan[] = {
    {"CreateProSettings", 0, "TZtProSettings", Host<&P::CreateProSettingsProc>(), ""},
    {"AddNewProPanel", 2, "TZtProPanel", Host<&P::AddNewProPanelProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProLabel", 3, "TZtProLabel", Host<&P::AddNewProLabelProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewProButton", 3, "TZtProButton", Host<&P::AddNewProButtonProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewProEdit", 3, "TZtProEdit", Host<&P::AddNewProEditProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewProSearchEdit", 3, "TZtProSearchEdit", Host<&P::AddNewProSearchEditProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewProDateEdit", 2, "TZtProDateEdit", Host<&P::AddNewProDateEditProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProRadioGroup", 2, "TZtProRadioGroup", Host<&P::AddNewProRadioGroupProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProSwitch", 2, "TZtProSwitch", Host<&P::AddNewProSwitchProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProMemo", 3, "TZTProMemo", Host<&P::AddNewProMemoProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewProWebBrowser", 2, "TZTProWebBrowser", Host<&P::AddNewProWebBrowserProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProListViewDesignerPanel", 2, "TZtProListViewDesignerPanel", Host<&P::AddNewProListViewDesignerPanelProc>(), "xOwner:TComponent; xName:String"},
    {"NewProItems", 0, "TZtProItems", Host<&P::NewProItemsProc>(), ""},
    {"AddNewProListView", 2, "TZtProListView", Host<&P::AddNewProListViewProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProImage", 2, "TZtProImage", Host<&P::AddNewProImageProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProStatusBadge", 4, "TZtProLabel", Host<&P::AddNewProStatusBadgeProc>(), "xOwner:TComponent; xName:String; xCaption:String; xStatus:String"},
    {"AddNewProSecondaryButton", 3, "TZtProButton", Host<&P::AddNewProSecondaryButtonProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewLayout", 2, "TztLayout", Host<&N::AddNewLayoutProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewMediaPlayer", 2, "TZtMediaPlayer", Host<&C::AddNewMediaPlayerProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewBitmapListAnimation", 2, "TZtBitMapListAnimation", Host<&C::AddNewBitmapListAnimationProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewMenuFrame", 2, "TZtMenuFrame", Host<&N::AddNewMenuFrameProc>(), "xOwner:TComponent; xName:String"},
    {"NewStringList", 0, "TztStringList", Host<&N::NewStringListProc>(), ""},
    {"NewCanvas", 0, "TztCanvas", Host<&N::NewCanvasProc>(), ""},
    {"AddNewRadioGroup", 3, "TZtRadioGroup", Host<&C::AddNewRadioGroupProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewHTMLText", 3, "TZtHTMLText", Host<&C::AddNewHTMLTextProc>(), "xOwner:TComponent; xName:String; xText:String"},
    {"AddNewSyntaxMemo", 2, "TZtSyntaxMemo", Host<&C::AddNewSyntaxMemoProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewQRCodeGenerator", 3, "TZtQRCodeGenerator", Host<&C::AddNewQRCodeGeneratorProc>(), "xOwner:TComponent; xName:String; xText:String"},
    {"AddNewChart", 3, "TZTChart", Host<&N::AddNewChartProc>(), "xOwner:TComponent; xName:String; xTitle:String"},
    {"AddNewGIFImage", 2, "TztGIFImage", Host<&N::AddNewGIFImageProc>(), "xOwner:TComponent; xName:String"},
    {"NewControl", 1, "TztControl", Host<&N::NewControlProc>(), "xName:String"},
    {"AddNewAnimatedImage", 2, "TZTAnimatedImage", Host<&C::AddNewAnimatedImageProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewWebBrowser", 2, "TZtWebBrowser", Host<&W::AddNewWebBrowserProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewHttp", 2, "TZtHttp", Host<&W::AddNewHttpProc>(), "xOwner:TComponent; xName:String"},
    {"NewRest", 1, "TZTRest", Host<&W::NewRestProc>(), "xName:String"},
    {"AddNewMqttClient", 2, "TztMQTTClient", Host<&W::AddNewMqttClientProc>(), "xOwner:TComponent; xName:String"},
    {"NewMQTT", 2, "TztMQTT", Host<&W::NewMQTTProc>(), "xOwnerProjectGUID:String; xOwnerClientGUID:String"},
    {"NewRemoteService", 1, "TztRemoteService", Host<&W::NewRemoteServiceProc>(), "xName:String"},
    {"AddNewRemoteService", 1, "TztRemoteService", Host<&W::NewRemoteServiceProc>(), "xName:String"},
    {"NewETradeServices", 1, "TztETradeServices", Host<&W::NewETradeServicesProc>(), "xName:String"},
    {"NewOpenAIEngine", 1, "TztOpenAIEngine", Host<&W::NewOpenAIEngineProc>(), "xName:String"},
    {"AddNewVertScrollBox", 2, "TZtVertScrollBox", Host<&P::AddNewVertScrollBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewComboBox", 2, "TztComboBox", Host<&C::AddNewComboBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewSwitch", 2, "TztSwitch", Host<&C::AddNewSwitchProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewCheckBox", 3, "TZtCheckBox", Host<&C::AddNewCheckBoxProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewRadioButton", 3, "TZtRadioButton", Host<&C::AddNewRadioButtonProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewExpander", 3, "TZtExpander", Host<&C::AddNewExpanderProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewNumberBox", 2, "TZtNumberBox", Host<&C::AddNewNumberBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewSearchBox", 3, "TSearchBox", Host<&N::AddNewSearchBoxProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewRectangle", 2, "TztRectangle", Host<&N::AddNewRectangleProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewCircle", 2, "TZtCircle", Host<&N::AddNewCircleProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewImage", 2, "TZtImage", Host<&N::AddNewImageProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewDateEdit", 2, "TZtDateEdit", Host<&C::AddNewDateEditProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewMemo", 3, "TZtMemo", Host<&N::AddNewMemoProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewTimer", 3, "TZtTimer", Host<&N::AddNewTimerProc>(), "xOwner:TComponent; xName:String; xInterval:Integer"},
    {"AddNewSensorsMotion", 2, "TZtMotionSensor", Host<&N::AddNewMotionSensorProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewScaledLayout", 2, "TZtScaledLayout", Host<&C::AddNewScaledLayoutProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewFramedScrollBox", 2, "TZtFramedScrollBox", Host<&N::AddNewFramedScrollBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewLabel", 3, "TztLabel", Host<&N::AddNewNativeLabelProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewEdit", 3, "TztEdit", Host<&N::AddNewNativeEditProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewPanel", 2, "TZtPanel", Host<&C::AddNewNativePanelProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewButton", 3, "TztButton", Host<&N::AddNewNativeButtonProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
};
// clang-format on

// clang-format off
const TFactoryRow kFactoriesAfterKeyboardPan[] = {
    {"AddNewListView", 2, "TztListView", Host<&N::AddNewNativeListViewProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewNativeLabel", 3, "TztLabel", Host<&N::AddNewNativeLabelProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewNativeEdit", 3, "TztEdit", Host<&N::AddNewNativeEditProc>(), "xOwner:TComponent; xName:String; xPromptText:String"},
    {"AddNewNativePanel", 2, "TZtPanel", Host<&C::AddNewNativePanelProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewNativeButton", 3, "TztButton", Host<&N::AddNewNativeButtonProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewNativeListView", 2, "TztListView", Host<&N::AddNewNativeListViewProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewStringGrid", 2, "TztStringGrid", Host<&C::AddNewStringGridProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewGridLayout", 2, "TZTGridLayout", Host<&C::AddNewGridLayoutProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewFlowLayout", 2, "TZtFlowLayout", Host<&C::AddNewFlowLayoutProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewHorzScrollBox", 2, "TZtHorzScrollBox", Host<&N::AddNewHorzScrollBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewPageControl", 2, "TZtPageControl", Host<&C::AddNewPageControlProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewPageControlContainer", 3, "TZtPageControlContainer", Host<&C::AddNewPageControlContainerProc>(), "xOwner:TComponent; xName:String; xCaption:String"},
    {"AddNewProComboBox", 2, "TZTProComboBox", Host<&P::AddNewProComboBoxProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewProGrid", 2, "TZTProGrid", Host<&P::AddNewProGridProc>(), "xOwner:TComponent; xName:String"},
    {"AddNewMQTTConnection", 2, "TztMQTT", Host<&W::AddNewMQTTConnectionProc>(), "xOwner:TComponent; xName:String"},
};
// clang-format on

struct TMemberMethodRow {
  // Compared as a whole, ignoring letter case, with the name given to DefineComponentMembersOf.
  // Rows of TztMQTT therefore do not reach TztMQTTClient, although one name begins with the other.
  const char* ClassName;
  const char* Name;
  // Counts the optional parameters too: Send of TztMQTTClient has 3, of which 2 are optional.
  int ArgCount;
  // tkNone marks a method without a result. tkClass needs ResultClass as well, as in the row for
  // TztETradeServices.Create.
  TvxTypeKind Result;
  // Null unless Result is tkClass.
  const char* ResultClass;
  TMachineProc Proc;
  // True lets scripts call the method on the class itself. Create needs this, because there is no
  // object yet to call it on.
  bool ClassMethod;
  // How many of the ArgCount parameters a call may leave out, so it must lie between 0 and
  // ArgCount. SaveToFile has 2 parameters and 1 optional: FileName is required and Encoding may be
  // missing.
  int Optional;
  // Names the optional parameters as well, so the number of entries equals ArgCount, not ArgCount
  // less Optional.
  const char* Hints;
};

// clang-format off
const TMemberMethodRow kMemberMethods[] = {
    {"TztStringList", "SaveToFile", 2, tkNone, nullptr, Host<&B::StringsSaveToFileProc>(), false, 1, "FileName:String;Encoding:TObject"},
    {"TztStringList", "LoadFromFile", 2, tkNone, nullptr, Host<&B::StringsLoadFromFileProc>(), false, 1, "FileName:String;Encoding:TObject"},
    {"TztStringList", "Add", 1, tkInteger, nullptr, Host<&B::StringsAddProc>(), false, 1, "S:String"},
    {"TztStringList", "Insert", 2, tkNone, nullptr, Host<&B::StringListInsertProc>(), false, 2, "Index:Integer;S:String"},
    {"TztStringList", "Delete", 1, tkNone, nullptr, Host<&B::StringsDeleteProc>(), false, 1, "Index:Integer"},
    {"TztStringList", "Clear", 0, tkNone, nullptr, Host<&B::StringsClearProc>(), false, 0, ""},
    {"TztStringList", "IndexOf", 1, tkInteger, nullptr, Host<&B::StringsIndexOfProc>(), false, 1, "S:String"},
    {"TZtWebBrowser", "Navigate", 1, tkNone, nullptr, Host<&W::WebBrowserNavigateProc>(), false, 1, "AURL:String"},
    {"TZtProListView", "AddItem", 4, tkNone, nullptr, Host<&P::ProListViewAddItemProc>(), false, 4, "ACaption:String; ADetail:String; ABadge:String; AAccentColor:Integer"},
    {"TZtProListView", "ClearList", 0, tkNone, nullptr, Host<&P::ProListViewClearProc>(), false, 0, ""},
    {"TztComboBox", "AddItem", 2, tkNone, nullptr, Host<&C::ComboBoxAddItemProc>(), false, 1, "AText:String; AValue:String"},
    {"TztComboBox", "GetItemIndex", 1, tkString, nullptr, Host<&C::ComboBoxGetItemIndexProc>(), false, 1, "selectedIndex:Integer"},
    {"TztComboBox", "GetValueIndex", 1, tkString, nullptr, Host<&C::ComboBoxGetValueIndexProc>(), false, 1, "selectedIndex:Integer"},
    {"TZtMediaPlayer", "Play", 0, tkNone, nullptr, Host<&C::MediaPlayerPlayProc>(), false, 0, ""},
    {"TZtMediaPlayer", "Stop", 0, tkNone, nullptr, Host<&C::MediaPlayerStopProc>(), false, 0, ""},
    {"TZtMediaPlayer", "Clear", 0, tkNone, nullptr, Host<&C::MediaPlayerClearProc>(), false, 0, ""},
    {"TZtRadioGroup", "AddItem", 1, tkNone, nullptr, Host<&C::RadioGroupAddItemProc>(), false, 1, "AText:String"},
    {"TZTChart", "InitSample", 0, tkNone, nullptr, Host<&N::ChartInitSampleProc>(), false, 0, ""},
    {"TztGIFImage", "LoadFromFile", 1, tkNone, nullptr, Host<&N::GIFImageLoadFromFileProc>(), false, 1, "AFileName:String"},
    {"TztGIFImage", "Play", 0, tkNone, nullptr, Host<&N::GIFImagePlayProc>(), false, 0, ""},
    {"TztGIFImage", "Stop", 0, tkNone, nullptr, Host<&N::GIFImageStopProc>(), false, 0, ""},
    {"TztCanvas", "AssignControl", 1, tkNone, nullptr, Host<&N::CanvasAssignControlProc>(), false, 1, "AControl:TControl"},
    {"TztCanvas", "BeginScene", 0, tkNone, nullptr, Host<&N::CanvasBeginSceneProc>(), false, 0, ""},
    {"TztCanvas", "EndScene", 0, tkNone, nullptr, Host<&N::CanvasEndSceneProc>(), false, 0, ""},
    {"TztControl", "ComponentName", 0, tkString, nullptr, Host<&N::ControlComponentNameProc>(), false, 0, ""},
    {"TztControl", "SetName", 1, tkNone, nullptr, Host<&N::ControlSetNameProc>(), false, 1, "AName:String"},
    {"TztControl", "GetClassName", 0, tkString, nullptr, Host<&N::ControlGetClassNameProc>(), false, 0, ""},
    {"TZTAnimatedImage", "LoadFromFile", 1, tkNone, nullptr, Host<&C::AnimatedImageLoadFromFileProc>(), false, 1, "AFileName:String"},
    {"TZtHttp", "GetRequest", 1, tkString, nullptr, Host<&W::HttpGetRequestProc>(), false, 1, "AURL:String"},
    {"TZtHttp", "PostRequest", 2, tkString, nullptr, Host<&W::HttpPostRequestProc>(), false, 2,
     "AURL:String; AParamsText:String"},
    {"TZTRest", "AddHeader", 2, tkNone, nullptr, Host<&W::RestAddHeaderProc>(), false, 2, "AKey:String; AValue:String"},
    {"TZTRest", "AddQuery", 2, tkNone, nullptr, Host<&W::RestAddQueryProc>(), false, 2, "AKey:String; AValue:String"},
    {"TZTRest", "AddBody", 2, tkNone, nullptr, Host<&W::RestAddBodyProc>(), false, 2, "ABody:String; AContentType:String"},
    {"TZTRest", "Execute", 0, tkNone, nullptr, Host<&W::RestExecuteProc>(), false, 0, ""},
    {"TZTRest", "ExecuteAsync", 0, tkNone, nullptr, Host<&W::RestExecuteAsyncProc>(), false, 0, ""},
    {"TztMQTTClient", "Connect", 0, tkNone, nullptr, Host<&W::MqttConnectProc>(), false, 0, ""},
    {"TztMQTTClient", "Disconnect", 0, tkNone, nullptr, Host<&W::MqttDisconnectProc>(), false, 0, ""},
    {"TztMQTTClient", "Subscribe", 2, tkNone, nullptr, Host<&W::MqttSubscribeProc>(), false, 2, "ATopic:String; AQoS:Integer"},
    {"TztMQTTClient", "Unsubscribe", 1, tkNone, nullptr, Host<&W::MqttUnsubscribeProc>(), false, 1, "ATopic:String"},
    {"TztMQTTClient", "Publish", 3, tkNone, nullptr, Host<&W::MqttPublishProc>(), false, 3,
     "ATopic:String; APayload:String; AQoS:Integer"},
    {"TztMQTTClient", "Send", 3, tkNone, nullptr, Host<&W::MqttSendProc>(), false, 2,
     "APayload:String; AQoS:Integer; ARetain:Boolean"},
    {"TztMQTT", "Connect", 0, tkNone, nullptr, Host<&W::OldMqttConnectProc>(), false, 0, ""},
    {"TztMQTT", "Disconnect", 0, tkNone, nullptr, Host<&W::OldMqttDisconnectProc>(), false, 0, ""},
    {"TztMQTT", "Publish", 2, tkNone, nullptr, Host<&W::OldMqttPublishProc>(), false, 2, "ATopic:String; APayload:String"},
    {"TztMQTT", "Send", 1, tkNone, nullptr, Host<&W::OldMqttSendProc>(), false, 1, "APayload:String"},
    {"TztRemoteService", "Connect", 0, tkNone, nullptr, Host<&W::RemoteServiceConnectProc>(), false, 0, ""},
    {"TztRemoteService", "RemoteExec", 2, tkNone, nullptr, Host<&W::RemoteServiceRemoteExecProc>(), false, 2,
     "ztCommand:String; ztData:String"},
    {"TztRemoteService", "Query", 1, tkString, nullptr, Host<&W::RemoteServiceQueryProc>(), false, 1, "ASql:String"},
    {"TztRemoteService", "ExecProc", 2, tkString, nullptr, Host<&W::RemoteServiceExecProcProc>(), false, 2,
     "AName:String; AData:String"},
    {"TztRemoteService", "RefreshSession", 0, tkNone, nullptr, Host<&W::RemoteServiceRefreshSessionProc>(), false, 0, ""},
    {"TztRemoteService", "Health", 0, tkString, nullptr, Host<&W::RemoteServiceHealthProc>(), false, 0, ""},
    {"TztETradeServices", "Create", 0, tkClass, "TztETradeServices", Host<&W::ETradeServicesCreateProc>(), true, 0, ""},
    {"TztETradeServices", "DoOperation", 1, tkString, nullptr, Host<&W::ETradeServicesDoOperationProc>(), false, 1, "AParams:String"},
    {"TztETradeServices", "DoOperationThread", 3, tkNone, nullptr, Host<&W::ETradeServicesDoOperationThreadProc>(), false, 3,
     "AParams:String;AOnCompletedProc:String;AOnErrorProc:String"},
    {"TztOpenAIEngine", "SetToken", 1, tkNone, nullptr, Host<&W::OpenAISetTokenProc>(), false, 1, "AToken:String"},
    {"TztOpenAIEngine", "SetTemperature", 1, tkNone, nullptr, Host<&W::OpenAISetTemperatureProc>(), false, 1, "AValue:Single"},
    {"TztOpenAIEngine", "SetModel", 1, tkNone, nullptr, Host<&W::OpenAISetModelProc>(), false, 1, "AValue:String"},
    {"TztOpenAIEngine", "SendAIMessage", 1, tkNone, nullptr, Host<&W::OpenAISendAIMessageProc>(), false, 1, "AText:String"},
    {"TZtProEdit", "SetNextFocus", 1, tkNone, nullptr, Host<&P::ProEditSetNextFocusProc>(), false, 1, "ANextControl:TObject"},
    {"TZTProWebBrowser", "EvaluateJavaScript", 1, tkNone, nullptr, Host<&P::ProWebBrowserEvaluateJavaScriptProc>(), false, 1, "AJavaScript:String"},
    {"TZTProWebBrowser", "Navigate", 1, tkNone, nullptr, Host<&P::ProWebBrowserNavigateProc>(), false, 1, "AURL:String"},
    {"TZTProWebBrowser", "GoBack", 0, tkNone, nullptr, Host<&P::ProWebBrowserGoBackProc>(), false, 0, ""},
    {"TZTProWebBrowser", "GoForward", 0, tkNone, nullptr, Host<&P::ProWebBrowserGoForwardProc>(), false, 0, ""},
    {"TZTProWebBrowser", "Reload", 0, tkNone, nullptr, Host<&P::ProWebBrowserReloadProc>(), false, 0, ""},
    {"TZTProWebBrowser", "LoadFile", 1, tkNone, nullptr, Host<&P::ProWebBrowserLoadFileProc>(), false, 1, "AFileName:String"},
    {"TZTProWebBrowser", "ClearCache", 0, tkNone, nullptr, Host<&P::ProWebBrowserClearCacheProc>(), false, 0, ""},
    {"TZTProWebBrowser", "LoadHTML", 1, tkNone, nullptr, Host<&P::ProWebBrowserLoadHTMLProc>(), false, 1, "AHTML:String"},
    {"TZTProComboBox", "AddItem", 2, tkNone, nullptr, Host<&P::ProComboBoxAddItemProc>(), false, 2, "AText:String; AValue:String"},
    {"TZTProComboBox", "GetValueIndex", 1, tkString, nullptr, Host<&P::ProComboBoxGetValueIndexProc>(), false, 1, "selectedIndex:Integer"},
    {"TZTProComboBox", "GetItemIndex", 1, tkString, nullptr, Host<&P::ProComboBoxGetItemIndexProc>(), false, 1, "selectedIndex:Integer"},
    {"TZTProComboBox", "SetNextFocus", 1, tkNone, nullptr, Host<&P::ProComboBoxSetNextFocusProc>(), false, 1, "ANextControl:TObject"},
    {"TZtProRadioGroup", "AddItem", 1, tkNone, nullptr, Host<&P::ProRadioGroupAddItemProc>(), false, 1, "AText:String"},
    {"TZTProGrid", "ConnectDataSet", 1, tkNone, nullptr, Host<&P::ProGridConnectDataSetProc>(), false, 1, "ADataSet:TDataSet"},
    {"TZTProGrid", "BeginUpdate", 0, tkNone, nullptr, Host<&P::ProGridBeginUpdateProc>(), false, 0, ""},
    {"TZTProGrid", "EndUpdate", 0, tkNone, nullptr, Host<&P::ProGridEndUpdateProc>(), false, 0, ""},
    {"TZTProGrid", "ClearSelection", 0, tkNone, nullptr, Host<&P::ProGridClearSelectionProc>(), false, 0, ""},
    {"TZTProGrid", "AutoSizeColumns", 2, tkNone, nullptr, Host<&P::ProGridAutoSizeColumnsProc>(), false, 2, "Accurate:Boolean;Padding:Integer"},
};
// clang-format on

struct TMemberPropRow {
  // Matched in the same way as the class name of a method row. The KeyboardPan row names TForm
  // here, but DefineFormFactoryMethods hands the class over directly and this field is not read
  // for it.
  const char* ClassName;
  const char* Name;
  // Kind of the value that one read gives or one write takes. For an indexed property that is a
  // single element, so Strings is tkString although the object holds a list.
  TvxTypeKind Kind;
  // Script name of the value's class, for a property that holds an object. It is null in the
  // present rows, whose values are numbers, strings and variants.
  const char* PropClass;
  // 0 is a plain property such as RowCount, 1 takes one index as Strings does, and 2 takes two as
  // Cells does. Getter and setter must expect the same number of indexes.
  int IndexCount;
  // Can be a procedure that a method uses too: Items of TztComboBox and its method GetItemIndex
  // are bound to the same one, so a change there shows in both.
  TMachineProc Getter;
  // Left empty for a property that scripts may read but not write, such as Count of TztStringList.
  TMachineProc Setter;
};

// clang-format off
const TMemberPropRow kMemberProps[] = {
    {"TZTGridLayout", "ItemHeight", tkFloat, nullptr, 0, Host<&C::GridLayoutItemHeightGetProc>(), Host<&C::GridLayoutItemHeightSetProc>()},
    {"TZTGridLayout", "ItemWidth", tkFloat, nullptr, 0, Host<&C::GridLayoutItemWidthGetProc>(), Host<&C::GridLayoutItemWidthSetProc>()},
    {"TztStringList", "Count", tkInteger, nullptr, 0, Host<&B::StringsCountGetProc>(), {}},
    {"TztStringList", "Capacity", tkInteger, nullptr, 0, Host<&B::StringListCapacityGetProc>(), Host<&B::StringListCapacitySetProc>()},
    {"TztStringList", "Sorted", tkVariant, nullptr, 0, Host<&B::StringListSortedGetProc>(), Host<&B::StringListSortedSetProc>()},
    {"TztStringList", "Text", tkString, nullptr, 0, Host<&B::StringsTextGetProc>(), Host<&B::StringsTextSetProc>()},
    {"TztStringList", "Strings", tkString, nullptr, 1, Host<&B::StringsItemGetProc>(), Host<&B::StringsItemSetProc>()},
    {"TztComboBox", "Items", tkString, nullptr, 1, Host<&C::ComboBoxGetItemIndexProc>(), {}},
    {"TZTProComboBox", "Items", tkString, nullptr, 1, Host<&P::ProComboBoxItemsGetProc>(), {}},
    {"TZTProGrid", "Cells", tkString, nullptr, 2, Host<&P::ProGridCellsGetProc>(), Host<&P::ProGridCellsSetProc>()},
    {"TZTProGrid", "ColumnWidths", tkFloat, nullptr, 1, Host<&P::ProGridColumnWidthsGetProc>(), Host<&P::ProGridColumnWidthsSetProc>()},
    {"TZTProGrid", "RowHeights", tkFloat, nullptr, 1, Host<&P::ProGridRowHeightsGetProc>(), Host<&P::ProGridRowHeightsSetProc>()},
    {"TZTProGrid", "HorzAlignments", tkInteger, nullptr, 2, Host<&P::ProGridHorzAlignmentsGetProc>(), Host<&P::ProGridHorzAlignmentsSetProc>()},
    {"TZTProGrid", "VertAlignments", tkInteger, nullptr, 2, Host<&P::ProGridVertAlignmentsGetProc>(), Host<&P::ProGridVertAlignmentsSetProc>()},
    {"TZTProGrid", "FontSizes", tkFloat, nullptr, 2, Host<&P::ProGridFontSizesGetProc>(), Host<&P::ProGridFontSizesSetProc>()},
    {"TZTProGrid", "FontStyles", tkVariant, nullptr, 2, Host<&P::ProGridFontStylesGetProc>(), Host<&P::ProGridFontStylesSetProc>()},
    {"TZTProGrid", "FontNames", tkString, nullptr, 2, Host<&P::ProGridFontNamesGetProc>(), Host<&P::ProGridFontNamesSetProc>()},
    {"TZTProGrid", "Colors", tkInteger, nullptr, 2, Host<&P::ProGridColorsGetProc>(), Host<&P::ProGridColorsSetProc>()},
    {"TZTProGrid", "FontColors", tkInteger, nullptr, 2, Host<&P::ProGridFontColorsGetProc>(), Host<&P::ProGridFontColorsSetProc>()},
    {"TZTProGrid", "RowCount", tkInteger, nullptr, 0, Host<&P::ProGridRowCountGetProc>(), Host<&P::ProGridRowCountSetProc>()},
    {"TZTProGrid", "ColumnCount", tkInteger, nullptr, 0, Host<&P::ProGridColumnCountGetProc>(), Host<&P::ProGridColumnCountSetProc>()},
};
// clang-format on

const TMemberPropRow kKeyboardPan = {"TForm",
                                     "KeyboardPan",
                                     tkVariant,
                                     nullptr,
                                     0,
                                     Host<&B::FormKeyboardPanGetProc>(),
                                     Host<&B::FormKeyboardPanSetProc>()};

// Turns a script class name into the run-time class that DefineMethod and DefineProp take. Null
// comes back both for a member without a class and for a name that is not registered yet, and the
// callers define the member in either case. Registering the class afterwards does not fill the gap
// until the definition runs again.
TClass HostClassNamed(TvxCustomScripter* AScripter, const char* AName) {
  // Rows whose result or value is not an object carry null, so there is no name to look up.
  if (!AName) return nullptr;
  TvxClass* entry = AScripter->ClassByName(QString::fromLatin1(AName));
  // The entry is the scripter's own record of the class; the callers need the host class it refers
  // to.
  return entry ? entry->ClassRef : nullptr;
}

// Defines one property row on a class the caller has already found. AClass decides where the
// property goes, because the ClassName in the row is not consulted here.
void DefineProp(TvxCustomScripter* AScripter, TvxClass* AClass, const TMemberPropRow& ARow) {
  // One procedure is enough to keep a row; it is dropped only when both are missing. Count of
  // TztStringList has a getter and no setter, so the second test is false and the property is
  // defined.
  if (!AClass || (!ARow.Getter.Assigned() && !ARow.Setter.Assigned())) return;
  // An empty setter is passed on as it is, which leaves the property without a way to write it.
  // IndexCount tells the scripter how many indexes belong in the brackets, so with 0 the property
  // is used without them.
  AClass->DefineProp(QString::fromLatin1(ARow.Name), ARow.Kind, ARow.Getter, ARow.Setter,
                     HostClassNamed(AScripter, ARow.PropClass), false, ARow.IndexCount);
}

// Defines a run of factory rows on AForm, which must not be null. Taking a span lets the two
// tables of different lengths share this code, with the row count coming from the array itself.
void DefineFactories(TvxCustomScripter* AScripter, TvxClass* AForm,
                     std::span<const TFactoryRow> ARows) {
  for (const TFactoryRow& row : ARows) {
    // Only this row is skipped and the loop goes on, so a factory without a procedure adds no
    // method that would have nothing to run.
    if (!row.Proc.Assigned()) continue;
    // Each factory returns an object, hence the fixed tkClass, and the false makes it a method of
    // a form object instead of the class. ArgCount stands a second time as the optional count, so
    // every argument may be left out. AddNewTimer is defined with 3 parameters, all 3 optional,
    // and its procedure has to reckon with a call that gives just the owner.
    AForm->DefineMethod(QString::fromLatin1(row.Name), row.ArgCount, tkClass,
                        HostClassNamed(AScripter, row.ResultClass), row.Proc, false, row.ArgCount,
                        QString::fromLatin1(row.Hints));
  }
}

}  // namespace

// Gives the class its rows from both member tables. Only the name passed in is matched, so this
// call adds no rows listed under an ancestor. For tztmqtt it defines Connect, Disconnect, Publish
// and Send and no property; for TztComboBox it defines three methods and the property Items. A
// member the class already has under the same name is replaced in place, so these rows win over
// earlier definitions and give way to later ones.
void DefineComponentMembersOf(TvxCustomScripter* AScripter, const QString& AClassName) {
  TvxClass* entry = AScripter->ClassByName(AClassName);
  // An unregistered class is passed over without an error and nothing is remembered for it, so the
  // call has to come after the registration.
  if (!entry) return;
  // The whole table is walked on each call instead of stopping after the first group of matches,
  // so the rows of one class need not stand together. Their order would matter only if two rows
  // had the same class and name, where the later one stays.
  for (const TMemberMethodRow& row : kMemberMethods) {
    // Ignoring letter case keeps this test in step with the class lookup above, which accepts any
    // letter case too. An exact comparison could find the class and then add none of its members.
    // The name is compared as given, so blanks around it would prevent a match.
    if (!row.Proc.Assigned() ||
        AClassName.compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) != 0)
      continue;
    // ResultClass is resolved for each row at this point; for rows without one the helper returns
    // null at once. For TztETradeServices.Create the result class is the one being filled, so its
    // entry is known to exist by now.
    entry->DefineMethod(QString::fromLatin1(row.Name), row.ArgCount, row.Result,
                        HostClassNamed(AScripter, row.ResultClass), row.Proc, row.ClassMethod,
                        row.Optional, QString::fromLatin1(row.Hints));
  }
  // There is no test for missing procedures as in the method loop, because DefineProp makes it.
  // For TZTGridLayout this loop supplies everything: ItemHeight and ItemWidth match here, while no
  // method row names that class.
  for (const TMemberPropRow& row : kMemberProps)
    if (AClassName.compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) == 0)
      DefineProp(AScripter, entry, row);
}

// Fills TForm with the methods that create components and with the KeyboardPan property. It should
// run after the result classes are registered: a factory whose result class is still unknown is
// defined all the same, but with no class for its result. Running it again defines the same names
// anew, with the classes known by then.
void DefineFormFactoryMethods(TvxCustomScripter* AScripter) {
  TvxClass* form = AScripter->ClassByName(QStringLiteral("TForm"));
  // Without TForm there is nothing to extend, and DefineFactories relies on this check because it
  // uses the class directly.
  if (!form) return;
  DefineFactories(AScripter, form, kFactoriesBeforeKeyboardPan);
  // KeyboardPan has a row of its own so that it can be defined between the two tables. As a row of
  // kMemberProps it would instead be defined whenever DefineComponentMembersOf is called for
  // TForm.
  DefineProp(AScripter, form, kKeyboardPan);
  // Look in both tables before adding a factory, since a repeated name here would replace the
  // method from the first one. Related names can be split between them: AddNewButton is in the
  // first table, while AddNewNativeButton, with the same procedure, is in this one.
  DefineFactories(AScripter, form, kFactoriesAfterKeyboardPan);
}

}  // namespace zt
