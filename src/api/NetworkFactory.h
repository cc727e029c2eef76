#pragma once

#include <QString>

namespace zt {

class TvxVirtualMachine;

// Host procedures through which scripts create the network and service components on a form
// (web browser, HTTP, REST, MQTT, remote data, e-trade, AI chat) and call their script methods.
// No state and no instances: the registry binds each procedure to its script name.
class TZtNetworkFactory {
 public:
  TZtNetworkFactory() = delete;

  // Creating methods of TForm.
  static void AddNewWebBrowserProc(TvxVirtualMachine* AMachine);
  static void AddNewHttpProc(TvxVirtualMachine* AMachine);
  static void NewRestProc(TvxVirtualMachine* AMachine);
  static void AddNewMqttClientProc(TvxVirtualMachine* AMachine);
  static void AddNewMQTTConnectionProc(TvxVirtualMachine* AMachine);
  static void NewMQTTProc(TvxVirtualMachine* AMachine);
  static void NewRemoteServiceProc(TvxVirtualMachine* AMachine);
  static void NewETradeServicesProc(TvxVirtualMachine* AMachine);
  static void NewOpenAIEngineProc(TvxVirtualMachine* AMachine);
  // Class method TztETradeServices.Create: no owner, no name.
  static void ETradeServicesCreateProc(TvxVirtualMachine* AMachine);

  // Object methods: they do nothing (and set no result) when the current object is not of
  // their class.
  static void WebBrowserNavigateProc(TvxVirtualMachine* AMachine);
  static void HttpGetRequestProc(TvxVirtualMachine* AMachine);
  static void HttpPostRequestProc(TvxVirtualMachine* AMachine);
  static void RestAddHeaderProc(TvxVirtualMachine* AMachine);
  static void RestAddQueryProc(TvxVirtualMachine* AMachine);
  static void RestAddBodyProc(TvxVirtualMachine* AMachine);
  static void RestExecuteProc(TvxVirtualMachine* AMachine);
  static void RestExecuteAsyncProc(TvxVirtualMachine* AMachine);
  static void MqttConnectProc(TvxVirtualMachine* AMachine);
  static void MqttDisconnectProc(TvxVirtualMachine* AMachine);
  static void MqttSubscribeProc(TvxVirtualMachine* AMachine);
  static void MqttUnsubscribeProc(TvxVirtualMachine* AMachine);
  static void MqttPublishProc(TvxVirtualMachine* AMachine);
  static void MqttSendProc(TvxVirtualMachine* AMachine);
  static void OldMqttConnectProc(TvxVirtualMachine* AMachine);
  static void OldMqttDisconnectProc(TvxVirtualMachine* AMachine);
  static void OldMqttPublishProc(TvxVirtualMachine* AMachine);
  static void OldMqttSendProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceConnectProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceRemoteExecProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceQueryProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceExecProcProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceRefreshSessionProc(TvxVirtualMachine* AMachine);
  static void RemoteServiceHealthProc(TvxVirtualMachine* AMachine);
  static void ETradeServicesDoOperationProc(TvxVirtualMachine* AMachine);
  static void ETradeServicesDoOperationThreadProc(TvxVirtualMachine* AMachine);
  static void OpenAISetTokenProc(TvxVirtualMachine* AMachine);
  static void OpenAISetTemperatureProc(TvxVirtualMachine* AMachine);
  static void OpenAISetModelProc(TvxVirtualMachine* AMachine);
  static void OpenAISendAIMessageProc(TvxVirtualMachine* AMachine);

  // The address a web browser navigates to for a script's text: trimmed, a "[caption](address)"
  // link unwrapped, "https://" put in front of an address without a scheme; empty for a blank
  // text.
  static QString NormalizeBrowserAddress(const QString& AText);
};

}  // namespace zt
