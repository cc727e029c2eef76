#include "api/ScriptRegistryComponentMembers.h"

#include "api/ScriptRegistryDefine.h"
#include "components/BridgeStyleProcs.h"
#include "engine/core/Scripter.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using B = TZentavoRttiBridge;
using S = TZtBridgeStyleProcs;
constexpr TvxTypeKind tkNone = TvxTypeKind::tkNone;
constexpr TvxTypeKind tkInteger = TvxTypeKind::tkInteger;
constexpr TvxTypeKind tkFloat = TvxTypeKind::tkFloat;
constexpr TvxTypeKind tkString = TvxTypeKind::tkString;
constexpr TvxTypeKind tkClass = TvxTypeKind::tkClass;
constexpr TvxTypeKind tkVariant = TvxTypeKind::tkVariant;

// Classes are named by their script names and found in the scripter's registry, so a row takes
// effect once its class is registered. A row whose procedure is not bound yet (the comment names
// the procedure it takes) is left out: its factory does not exist yet.

struct TFactoryRow {
  const char* Name;
  int ArgCount;
  const char* ResultClass;
  TMachineProc Proc;
  const char* Hints;
};

// Factory methods on TForm up to AddNewButton; the form property KeyboardPan follows them.
const TFactoryRow kFactoriesBeforeKeyboardPan[] = {
    {"CreateProSettings", 0, "TZtProSettings", {}, ""},  // TZtProFactory::CreateProSettingsProc
    {"AddNewProPanel",
     2,
     "TZtProPanel",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProPanelProc
    {"AddNewProLabel",
     3,
     "TZtProLabel",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtProFactory::AddNewProLabelProc
    {"AddNewProButton",
     3,
     "TZtProButton",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtProFactory::AddNewProButtonProc
    {"AddNewProEdit",
     3,
     "TZtProEdit",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtProFactory::AddNewProEditProc
    {"AddNewProSearchEdit",
     3,
     "TZtProSearchEdit",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtProFactory::AddNewProSearchEditProc
    {"AddNewProDateEdit",
     2,
     "TZtProDateEdit",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProDateEditProc
    {"AddNewProRadioGroup",
     2,
     "TZtProRadioGroup",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProRadioGroupProc
    {"AddNewProSwitch",
     2,
     "TZtProSwitch",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProSwitchProc
    {"AddNewProMemo",
     3,
     "TZTProMemo",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtProFactory::AddNewProMemoProc
    {"AddNewProWebBrowser",
     2,
     "TZTProWebBrowser",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProWebBrowserProc
    {"AddNewProListViewDesignerPanel",
     2,
     "TZtProListViewDesignerPanel",
     {},
     "xOwner:TComponent; xName:String"},        // TZtProFactory::AddNewProListViewDesignerPanelProc
    {"NewProItems", 0, "TZtProItems", {}, ""},  // TZtProFactory::NewProItemsProc
    {"AddNewProListView",
     2,
     "TZtProListView",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProListViewProc
    {"AddNewProImage",
     2,
     "TZtProImage",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProImageProc
    {"AddNewProStatusBadge",
     4,
     "TZtProLabel",
     {},
     "xOwner:TComponent; xName:String; xCaption:String; xStatus:String"},  // TZtProFactory::AddNewProStatusBadgeProc
    {"AddNewProSecondaryButton",
     3,
     "TZtProButton",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtProFactory::AddNewProSecondaryButtonProc
    {"AddNewLayout",
     2,
     "TztLayout",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewLayoutProc
    {"AddNewMediaPlayer",
     2,
     "TZtMediaPlayer",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewMediaPlayerProc
    {"AddNewBitmapListAnimation",
     2,
     "TZtBitMapListAnimation",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewBitmapListAnimationProc
    {"AddNewMenuFrame",
     2,
     "TZtMenuFrame",
     {},
     "xOwner:TComponent; xName:String"},            // TZtNativeFactory::AddNewMenuFrameProc
    {"NewStringList", 0, "TztStringList", {}, ""},  // TZtNativeFactory::NewStringListProc
    {"NewCanvas", 0, "TztCanvas", {}, ""},          // TZtNativeFactory::NewCanvasProc
    {"AddNewRadioGroup",
     3,
     "TZtRadioGroup",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewRadioGroupProc
    {"AddNewHTMLText",
     3,
     "TZtHTMLText",
     {},
     "xOwner:TComponent; xName:String; xText:String"},  // TZtNativeFactory::AddNewHTMLTextProc
    {"AddNewSyntaxMemo",
     2,
     "TZtSyntaxMemo",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewSyntaxMemoProc
    {"AddNewQRCodeGenerator",
     3,
     "TZtQRCodeGenerator",
     {},
     "xOwner:TComponent; xName:String; xText:String"},  // TZtNativeFactory::AddNewQRCodeGeneratorProc
    {"AddNewChart",
     3,
     "TZTChart",
     {},
     "xOwner:TComponent; xName:String; xTitle:String"},  // TZtNativeFactory::AddNewChartProc
    {"AddNewGIFImage",
     2,
     "TztGIFImage",
     {},
     "xOwner:TComponent; xName:String"},                  // TZtNativeFactory::AddNewGIFImageProc
    {"NewControl", 1, "TztControl", {}, "xName:String"},  // TZtNativeFactory::NewControlProc
    {"AddNewAnimatedImage",
     2,
     "TZTAnimatedImage",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewAnimatedImageProc
    {"AddNewWebBrowser",
     2,
     "TZtWebBrowser",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNetworkFactory::AddNewWebBrowserProc
    {"AddNewHttp",
     2,
     "TZtHttp",
     {},
     "xOwner:TComponent; xName:String"},            // TZtNetworkFactory::AddNewHttpProc
    {"NewRest", 1, "TZTRest", {}, "xName:String"},  // TZtNetworkFactory::NewRestProc
    {"AddNewMqttClient",
     2,
     "TztMQTTClient",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNetworkFactory::AddNewMqttClientProc
    {"NewMQTT",
     2,
     "TztMQTT",
     {},
     "xOwnerProjectGUID:String; xOwnerClientGUID:String"},  // TZtNetworkFactory::NewMQTTProc
    {"NewRemoteService",
     1,
     "TztRemoteService",
     {},
     "xName:String"},  // TZtNetworkFactory::NewRemoteServiceProc
    {"AddNewRemoteService",
     1,
     "TztRemoteService",
     {},
     "xName:String"},  // TZtNetworkFactory::NewRemoteServiceProc
    {"NewETradeServices",
     1,
     "TztETradeServices",
     {},
     "xName:String"},  // TZtNetworkFactory::NewETradeServicesProc
    {"NewOpenAIEngine",
     1,
     "TztOpenAIEngine",
     {},
     "xName:String"},  // TZtNetworkFactory::NewOpenAIEngineProc
    {"AddNewVertScrollBox",
     2,
     "TZtVertScrollBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewVertScrollBoxProc
    {"AddNewComboBox",
     2,
     "TztComboBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewComboBoxProc
    {"AddNewSwitch",
     2,
     "TztSwitch",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewSwitchProc
    {"AddNewCheckBox",
     3,
     "TZtCheckBox",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewCheckBoxProc
    {"AddNewRadioButton",
     3,
     "TZtRadioButton",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewRadioButtonProc
    {"AddNewExpander",
     3,
     "TZtExpander",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewExpanderProc
    {"AddNewNumberBox",
     2,
     "TZtNumberBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewNumberBoxProc
    {"AddNewSearchBox",
     3,
     "TSearchBox",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtNativeFactory::AddNewSearchBoxProc
    {"AddNewRectangle",
     2,
     "TztRectangle",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewRectangleProc
    {"AddNewCircle",
     2,
     "TZtCircle",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewCircleProc
    {"AddNewImage",
     2,
     "TZtImage",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewImageProc
    {"AddNewDateEdit",
     2,
     "TZtDateEdit",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewDateEditProc
    {"AddNewMemo",
     3,
     "TZtMemo",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewMemoProc
    {"AddNewTimer",
     3,
     "TZtTimer",
     {},
     "xOwner:TComponent; xName:String; xInterval:Integer"},  // TZtNativeFactory::AddNewTimerProc
    {"AddNewSensorsMotion",
     2,
     "TZtMotionSensor",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewMotionSensorProc
    {"AddNewScaledLayout",
     2,
     "TZtScaledLayout",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewScaledLayoutProc
    {"AddNewFramedScrollBox",
     2,
     "TZtFramedScrollBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewFramedScrollBoxProc
    {"AddNewLabel",
     3,
     "TztLabel",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewNativeLabelProc
    {"AddNewEdit",
     3,
     "TztEdit",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtNativeFactory::AddNewNativeEditProc
    {"AddNewPanel",
     2,
     "TZtPanel",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewNativePanelProc
    {"AddNewButton",
     3,
     "TztButton",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewNativeButtonProc
};

const TFactoryRow kFactoriesAfterKeyboardPan[] = {
    {"AddNewListView",
     2,
     "TztListView",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewNativeListViewProc
    {"AddNewNativeLabel",
     3,
     "TztLabel",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewNativeLabelProc
    {"AddNewNativeEdit",
     3,
     "TztEdit",
     {},
     "xOwner:TComponent; xName:String; xPromptText:String"},  // TZtNativeFactory::AddNewNativeEditProc
    {"AddNewNativePanel",
     2,
     "TZtPanel",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewNativePanelProc
    {"AddNewNativeButton",
     3,
     "TztButton",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewNativeButtonProc
    {"AddNewNativeListView",
     2,
     "TztListView",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewNativeListViewProc
    {"AddNewStringGrid",
     2,
     "TztStringGrid",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewStringGridProc
    {"AddNewGridLayout",
     2,
     "TZTGridLayout",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewGridLayoutProc
    {"AddNewFlowLayout",
     2,
     "TZtFlowLayout",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewFlowLayoutProc
    {"AddNewHorzScrollBox",
     2,
     "TZtHorzScrollBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewHorzScrollBoxProc
    {"AddNewPageControl",
     2,
     "TZtPageControl",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNativeFactory::AddNewPageControlProc
    {"AddNewPageControlContainer",
     3,
     "TZtPageControlContainer",
     {},
     "xOwner:TComponent; xName:String; xCaption:String"},  // TZtNativeFactory::AddNewPageControlContainerProc
    {"AddNewProComboBox",
     2,
     "TZTProComboBox",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProComboBoxProc
    {"AddNewProGrid",
     2,
     "TZTProGrid",
     {},
     "xOwner:TComponent; xName:String"},  // TZtProFactory::AddNewProGridProc
    {"AddNewMQTTConnection",
     2,
     "TztMQTT",
     {},
     "xOwner:TComponent; xName:String"},  // TZtNetworkFactory::AddNewMQTTConnectionProc
};

struct TMemberMethodRow {
  const char* ClassName;
  const char* Name;
  int ArgCount;
  TvxTypeKind Result;
  const char* ResultClass;
  TMachineProc Proc;
  bool ClassMethod;
  int Optional;
  const char* Hints;
};

const TMemberMethodRow kMemberMethods[] = {
    {"TztStringList", "SaveToFile", 2, tkNone, nullptr, Host<&B::StringsSaveToFileProc>(), false, 1,
     "FileName:String;Encoding:TObject"},
    {"TztStringList", "LoadFromFile", 2, tkNone, nullptr, Host<&B::StringsLoadFromFileProc>(),
     false, 1, "FileName:String;Encoding:TObject"},
    {"TztStringList", "Add", 1, tkInteger, nullptr, Host<&B::StringsAddProc>(), false, 1,
     "S:String"},
    {"TztStringList", "Insert", 2, tkNone, nullptr, Host<&B::StringListInsertProc>(), false, 2,
     "Index:Integer;S:String"},
    {"TztStringList", "Delete", 1, tkNone, nullptr, Host<&B::StringsDeleteProc>(), false, 1,
     "Index:Integer"},
    {"TztStringList", "Clear", 0, tkNone, nullptr, Host<&B::StringsClearProc>(), false, 0, ""},
    {"TztStringList", "IndexOf", 1, tkInteger, nullptr, Host<&B::StringsIndexOfProc>(), false, 1,
     "S:String"},
    {"TZtWebBrowser",
     "Navigate",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AURL:String"},  // TZtNetworkFactory::WebBrowserNavigateProc
    {"TZtProListView",
     "AddItem",
     4,
     tkNone,
     nullptr,
     {},
     false,
     4,
     "ACaption:String; ADetail:String; ABadge:String; AAccentColor:Integer"},  // TZtProFactory::ProListViewAddItemProc
    {"TZtProListView",
     "ClearList",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProListViewClearProc
    {"TztComboBox",
     "AddItem",
     2,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AText:String; AValue:String"},  // TZtNativeFactory::ComboBoxAddItemProc
    {"TztComboBox",
     "GetItemIndex",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "selectedIndex:Integer"},  // TZtNativeFactory::ComboBoxGetItemIndexProc
    {"TztComboBox",
     "GetValueIndex",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "selectedIndex:Integer"},  // TZtNativeFactory::ComboBoxGetValueIndexProc
    {"TZtMediaPlayer",
     "Play",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::MediaPlayerPlayProc
    {"TZtMediaPlayer",
     "Stop",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::MediaPlayerStopProc
    {"TZtMediaPlayer",
     "Clear",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::MediaPlayerClearProc
    {"TZtRadioGroup",
     "AddItem",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AText:String"},  // TZtNativeFactory::RadioGroupAddItemProc
    {"TZTChart",
     "InitSample",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::ChartInitSampleProc
    {"TztGIFImage",
     "LoadFromFile",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AFileName:String"},  // TZtNativeFactory::GIFImageLoadFromFileProc
    {"TztGIFImage",
     "Play",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::GIFImagePlayProc
    {"TztGIFImage",
     "Stop",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::GIFImageStopProc
    {"TztCanvas",
     "AssignControl",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AControl:TControl"},  // TZtNativeFactory::CanvasAssignControlProc
    {"TztCanvas",
     "BeginScene",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::CanvasBeginSceneProc
    {"TztCanvas",
     "EndScene",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::CanvasEndSceneProc
    {"TztControl",
     "ComponentName",
     0,
     tkString,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::ControlComponentNameProc
    {"TztControl",
     "SetName",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AName:String"},  // TZtNativeFactory::ControlSetNameProc
    {"TztControl",
     "GetClassName",
     0,
     tkString,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNativeFactory::ControlGetClassNameProc
    {"TZTAnimatedImage",
     "LoadFromFile",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AFileName:String"},  // TZtNativeFactory::AnimatedImageLoadFromFileProc
    {"TZtHttp",
     "GetRequest",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "AURL:String"},  // TZtNetworkFactory::HttpGetRequestProc
    {"TZtHttp",
     "PostRequest",
     2,
     tkString,
     nullptr,
     {},
     false,
     2,
     "AURL:String; AParamsText:String"},  // TZtNetworkFactory::HttpPostRequestProc
    {"TZTRest",
     "AddHeader",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "AKey:String; AValue:String"},  // TZtNetworkFactory::RestAddHeaderProc
    {"TZTRest",
     "AddQuery",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "AKey:String; AValue:String"},  // TZtNetworkFactory::RestAddQueryProc
    {"TZTRest",
     "AddBody",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "ABody:String; AContentType:String"},  // TZtNetworkFactory::RestAddBodyProc
    {"TZTRest",
     "Execute",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::RestExecuteProc
    {"TZTRest",
     "ExecuteAsync",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::RestExecuteAsyncProc
    {"TztMQTTClient",
     "Connect",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::MqttConnectProc
    {"TztMQTTClient",
     "Disconnect",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::MqttDisconnectProc
    {"TztMQTTClient",
     "Subscribe",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "ATopic:String; AQoS:Integer"},  // TZtNetworkFactory::MqttSubscribeProc
    {"TztMQTTClient",
     "Unsubscribe",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "ATopic:String"},  // TZtNetworkFactory::MqttUnsubscribeProc
    {"TztMQTTClient",
     "Publish",
     3,
     tkNone,
     nullptr,
     {},
     false,
     3,
     "ATopic:String; APayload:String; AQoS:Integer"},  // TZtNetworkFactory::MqttPublishProc
    {"TztMQTTClient",
     "Send",
     3,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "APayload:String; AQoS:Integer; ARetain:Boolean"},  // TZtNetworkFactory::MqttSendProc
    {"TztMQTT",
     "Connect",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::OldMqttConnectProc
    {"TztMQTT",
     "Disconnect",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::OldMqttDisconnectProc
    {"TztMQTT",
     "Publish",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "ATopic:String; APayload:String"},  // TZtNetworkFactory::OldMqttPublishProc
    {"TztMQTT",
     "Send",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "APayload:String"},  // TZtNetworkFactory::OldMqttSendProc
    {"TztRemoteService",
     "Connect",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::RemoteServiceConnectProc
    {"TztRemoteService",
     "RemoteExec",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "ztCommand:String; ztData:String"},  // TZtNetworkFactory::RemoteServiceRemoteExecProc
    {"TztRemoteService",
     "Query",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "ASql:String"},  // TZtNetworkFactory::RemoteServiceQueryProc
    {"TztRemoteService",
     "ExecProc",
     2,
     tkString,
     nullptr,
     {},
     false,
     2,
     "AName:String; AData:String"},  // TZtNetworkFactory::RemoteServiceExecProcProc
    {"TztRemoteService",
     "RefreshSession",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::RemoteServiceRefreshSessionProc
    {"TztRemoteService",
     "Health",
     0,
     tkString,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtNetworkFactory::RemoteServiceHealthProc
    {"TztETradeServices",
     "Create",
     0,
     tkClass,
     "TztETradeServices",
     {},
     true,
     0,
     ""},  // TZtNetworkFactory::ETradeServicesCreateProc
    {"TztETradeServices",
     "DoOperation",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "AParams:String"},  // TZtNetworkFactory::ETradeServicesDoOperationProc
    {"TztETradeServices",
     "DoOperationThread",
     3,
     tkNone,
     nullptr,
     {},
     false,
     3,
     "AParams:String;AOnCompletedProc:String;AOnErrorProc:String"},  // TZtNetworkFactory::ETradeServicesDoOperationThreadProc
    {"TztOpenAIEngine",
     "SetToken",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AToken:String"},  // TZtNetworkFactory::OpenAISetTokenProc
    {"TztOpenAIEngine",
     "SetTemperature",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AValue:Single"},  // TZtNetworkFactory::OpenAISetTemperatureProc
    {"TztOpenAIEngine",
     "SetModel",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AValue:String"},  // TZtNetworkFactory::OpenAISetModelProc
    {"TztOpenAIEngine",
     "SendAIMessage",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AText:String"},  // TZtNetworkFactory::OpenAISendAIMessageProc
    {"TZtProEdit",
     "SetNextFocus",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "ANextControl:TObject"},  // TZtProFactory::ProEditSetNextFocusProc
    {"TZTProWebBrowser",
     "EvaluateJavaScript",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AJavaScript:String"},  // TZtProFactory::ProWebBrowserEvaluateJavaScriptProc
    {"TZTProWebBrowser",
     "Navigate",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AURL:String"},  // TZtProFactory::ProWebBrowserNavigateProc
    {"TZTProWebBrowser",
     "GoBack",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProWebBrowserGoBackProc
    {"TZTProWebBrowser",
     "GoForward",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProWebBrowserGoForwardProc
    {"TZTProWebBrowser",
     "Reload",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProWebBrowserReloadProc
    {"TZTProWebBrowser",
     "LoadFile",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AFileName:String"},  // TZtProFactory::ProWebBrowserLoadFileProc
    {"TZTProWebBrowser",
     "ClearCache",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProWebBrowserClearCacheProc
    {"TZTProWebBrowser",
     "LoadHTML",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AHTML:String"},  // TZtProFactory::ProWebBrowserLoadHTMLProc
    {"TZTProComboBox",
     "AddItem",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "AText:String; AValue:String"},  // TZtProFactory::ProComboBoxAddItemProc
    {"TZTProComboBox",
     "GetValueIndex",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "selectedIndex:Integer"},  // TZtProFactory::ProComboBoxGetValueIndexProc
    {"TZTProComboBox",
     "GetItemIndex",
     1,
     tkString,
     nullptr,
     {},
     false,
     1,
     "selectedIndex:Integer"},  // TZtProFactory::ProComboBoxGetItemIndexProc
    {"TZTProComboBox",
     "SetNextFocus",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "ANextControl:TObject"},  // TZtProFactory::ProComboBoxSetNextFocusProc
    {"TZtProRadioGroup",
     "AddItem",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "AText:String"},  // TZtProFactory::ProRadioGroupAddItemProc
    {"TZTProGrid",
     "ConnectDataSet",
     1,
     tkNone,
     nullptr,
     {},
     false,
     1,
     "ADataSet:TDataSet"},  // TZtProFactory::ProGridConnectDataSetProc
    {"TZTProGrid",
     "BeginUpdate",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProGridBeginUpdateProc
    {"TZTProGrid",
     "EndUpdate",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProGridEndUpdateProc
    {"TZTProGrid",
     "ClearSelection",
     0,
     tkNone,
     nullptr,
     {},
     false,
     0,
     ""},  // TZtProFactory::ProGridClearSelectionProc
    {"TZTProGrid",
     "AutoSizeColumns",
     2,
     tkNone,
     nullptr,
     {},
     false,
     2,
     "Accurate:Boolean;Padding:Integer"},  // TZtProFactory::ProGridAutoSizeColumnsProc
};

struct TMemberPropRow {
  const char* ClassName;
  const char* Name;
  TvxTypeKind Kind;
  const char* PropClass;
  int IndexCount;
  TMachineProc Getter;
  TMachineProc Setter;
};

const TMemberPropRow kMemberProps[] = {
    {"TZTGridLayout",
     "ItemHeight",
     tkFloat,
     nullptr,
     0,
     {},
     {}},  // TZtNativeFactory::GridLayoutItemHeightGetProc,
           // TZtNativeFactory::GridLayoutItemHeightSetProc
    {"TZTGridLayout",
     "ItemWidth",
     tkFloat,
     nullptr,
     0,
     {},
     {}},  // TZtNativeFactory::GridLayoutItemWidthGetProc,
           // TZtNativeFactory::GridLayoutItemWidthSetProc
    {"TztStringList", "Count", tkInteger, nullptr, 0, Host<&B::StringsCountGetProc>(), {}},
    {"TztStringList", "Capacity", tkInteger, nullptr, 0, Host<&B::StringListCapacityGetProc>(),
     Host<&B::StringListCapacitySetProc>()},
    {"TztStringList", "Sorted", tkVariant, nullptr, 0, Host<&B::StringListSortedGetProc>(),
     Host<&B::StringListSortedSetProc>()},
    {"TztStringList", "Text", tkString, nullptr, 0, Host<&B::StringsTextGetProc>(),
     Host<&B::StringsTextSetProc>()},
    {"TztStringList", "Strings", tkString, nullptr, 1, Host<&B::StringsItemGetProc>(),
     Host<&B::StringsItemSetProc>()},
    {"TztComboBox",
     "Items",
     tkString,
     nullptr,
     1,
     {},
     {}},  // TZtNativeFactory::ComboBoxGetItemIndexProc
    {"TZTProComboBox",
     "Items",
     tkString,
     nullptr,
     1,
     {},
     {}},  // TZtProFactory::ProComboBoxItemsGetProc
    {"TZTProGrid", "Cells", tkString, nullptr, 2, {}, {}},  // TZtProFactory::ProGridCellsGetProc,
                                                            // TZtProFactory::ProGridCellsSetProc
    {"TZTProGrid",
     "ColumnWidths",
     tkFloat,
     nullptr,
     1,
     {},
     {}},  // TZtProFactory::ProGridColumnWidthsGetProc, TZtProFactory::ProGridColumnWidthsSetProc
    {"TZTProGrid",
     "RowHeights",
     tkFloat,
     nullptr,
     1,
     {},
     {}},  // TZtProFactory::ProGridRowHeightsGetProc, TZtProFactory::ProGridRowHeightsSetProc
    {"TZTProGrid",
     "HorzAlignments",
     tkInteger,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridHorzAlignmentsGetProc,
           // TZtProFactory::ProGridHorzAlignmentsSetProc
    {"TZTProGrid",
     "VertAlignments",
     tkInteger,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridVertAlignmentsGetProc,
           // TZtProFactory::ProGridVertAlignmentsSetProc
    {"TZTProGrid",
     "FontSizes",
     tkFloat,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridFontSizesGetProc, TZtProFactory::ProGridFontSizesSetProc
    {"TZTProGrid",
     "FontStyles",
     tkVariant,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridFontStylesGetProc, TZtProFactory::ProGridFontStylesSetProc
    {"TZTProGrid",
     "FontNames",
     tkString,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridFontNamesGetProc, TZtProFactory::ProGridFontNamesSetProc
    {"TZTProGrid",
     "Colors",
     tkInteger,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridColorsGetProc,
           // TZtProFactory::ProGridColorsSetProc
    {"TZTProGrid",
     "FontColors",
     tkInteger,
     nullptr,
     2,
     {},
     {}},  // TZtProFactory::ProGridFontColorsGetProc, TZtProFactory::ProGridFontColorsSetProc
    {"TZTProGrid",
     "RowCount",
     tkInteger,
     nullptr,
     0,
     {},
     {}},  // TZtProFactory::ProGridRowCountGetProc, TZtProFactory::ProGridRowCountSetProc
    {"TZTProGrid",
     "ColumnCount",
     tkInteger,
     nullptr,
     0,
     {},
     {}},  // TZtProFactory::ProGridColumnCountGetProc, TZtProFactory::ProGridColumnCountSetProc
};

// Bound to the bridge's FormKeyboardPanGetProc and FormKeyboardPanSetProc once they exist.
const TMemberPropRow kKeyboardPan = {"TForm", "KeyboardPan", tkVariant, nullptr, 0, {}, {}};

TClass HostClassNamed(TvxCustomScripter* AScripter, const char* AName) {
  if (!AName) return nullptr;
  TvxClass* entry = AScripter->ClassByName(QString::fromLatin1(AName));
  return entry ? entry->ClassRef : nullptr;
}

void DefineProp(TvxCustomScripter* AScripter, TvxClass* AClass, const TMemberPropRow& ARow) {
  if (!AClass || (!ARow.Getter.Assigned() && !ARow.Setter.Assigned())) return;
  AClass->DefineProp(QString::fromLatin1(ARow.Name), ARow.Kind, ARow.Getter, ARow.Setter,
                     HostClassNamed(AScripter, ARow.PropClass), false, ARow.IndexCount);
}

void DefineFactories(TvxCustomScripter* AScripter, TvxClass* AForm,
                     std::span<const TFactoryRow> ARows) {
  for (const TFactoryRow& row : ARows) {
    if (!row.Proc.Assigned()) continue;
    AForm->DefineMethod(QString::fromLatin1(row.Name), row.ArgCount, tkClass,
                        HostClassNamed(AScripter, row.ResultClass), row.Proc, false, row.ArgCount,
                        QString::fromLatin1(row.Hints));
  }
}

}  // namespace

void DefineComponentMembersOf(TvxCustomScripter* AScripter, const QString& AClassName) {
  TvxClass* entry = AScripter->ClassByName(AClassName);
  if (!entry) return;
  for (const TMemberMethodRow& row : kMemberMethods) {
    if (!row.Proc.Assigned() ||
        AClassName.compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) != 0)
      continue;
    entry->DefineMethod(QString::fromLatin1(row.Name), row.ArgCount, row.Result,
                        HostClassNamed(AScripter, row.ResultClass), row.Proc, row.ClassMethod,
                        row.Optional, QString::fromLatin1(row.Hints));
  }
  for (const TMemberPropRow& row : kMemberProps)
    if (AClassName.compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) == 0)
      DefineProp(AScripter, entry, row);
}

void DefineFormFactoryMethods(TvxCustomScripter* AScripter) {
  TvxClass* form = AScripter->ClassByName(QStringLiteral("TForm"));
  if (!form) return;
  DefineFactories(AScripter, form, kFactoriesBeforeKeyboardPan);
  DefineProp(AScripter, form, kKeyboardPan);
  DefineFactories(AScripter, form, kFactoriesAfterKeyboardPan);
}

}  // namespace zt
