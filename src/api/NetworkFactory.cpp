/*
 * Host procedures that let a script build network and service components and call their methods. A
 * creating procedure asks the factory protocol for the owner, holds the new component in a
 * unique_ptr while it is named, and hands it to FactoryFinish, so an error raised before that
 * point frees the half-built object. The object procedures take the machine's current object, cast
 * it to the class they serve, convert the script arguments by position and forward the call; where
 * the method yields a value, it goes back through ReturnOutputArg. No state is kept here between
 * calls.
 */
#include "api/NetworkFactory.h"

#include "api/FactoryProtocol.h"
#include "api/ScriptArgs.h"
#include "api/SystemGlobals.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TMemoryStream.h"  // the REST parameters hold streams by value
#include "platform/rtl/TStringList.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/ETradeServices.h"
#include "services/HttpComponent.h"
#include "services/MQTTChannel.h"
#include "services/MQTTClient.h"
#include "services/OpenAIEngine.h"
#include "services/RemoteService.h"
#include "services/Rest.h"
#include "services/ScriptWebBrowser.h"

#include <memory>

namespace zt {

namespace {

using M = TvxVirtualMachine;
using F = TZtNetworkFactory;

QString Arg(M* AMachine, int AIndex) {
  return FactoryArgString(AMachine, AIndex);
}

// A parameter list: a string list of name=value lines, or the text of one. Any other object is
// a conversion error, as for every text argument.
TStrings* ParameterListArg(M* AMachine, int AIndex, TStringList& AFromText) {
  // The argument is fetched as a Variant first, because converting it to text straight away would
  // lose the object a script may have passed.
  const Variant value = FactoryArg(AMachine, AIndex);
  if (value.ObjectSerial() != 0)
    if (auto* list = ObjectAs<TStrings>(VariantToObject(value))) return list;
  // Reached for plain text and also for an object that is no string list; the text conversion
  // inside Arg is what rejects the latter.
  AFromText.SetText(Arg(AMachine, AIndex));
  // The result points either at the script's own list or at the caller's AFromText, so the caller
  // must not free it and must keep AFromText alive while the result is in use.
  return &AFromText;
}

// Counterpart of FactoryNameFromArg for methods whose name comes first in the argument list.
void NameFromArg0(M* AMachine, TComponent* AComponent) {
  TZentavoRttiBridge::SetComponentName(AComponent, Arg(AMachine, 0));
}

// The components a form owns without showing them: argument 0 is not read, the name comes from
// argument 1 and there is no parent.
template <class T>
void CreateOwnedNamedByArg1(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  auto component = std::make_unique<T>(owner);
  // Naming can fail, so it happens while the unique_ptr still owns the component and before
  // FactoryFinish takes it over.
  FactoryNameFromArg(AMachine, component.get());
  FactoryFinish(AMachine, std::move(component), nullptr);
}

// The same, named from argument 0 (the methods whose only argument is the name).
template <class T>
T* CreateOwnedNamedByArg0(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  auto component = std::make_unique<T>(owner);
  NameFromArg0(AMachine, component.get());
  return FactoryFinish(AMachine, std::move(component), nullptr);
}

// Both GUIDs are fixed at construction, so the two creating methods below must have them ready
// before the channel exists; they differ only in where the GUIDs and the name come from.
std::unique_ptr<TztMQTT> NewChannel(TComponent* AOwner, const QString& AProjectGuid,
                                    const QString& AClientGuid) {
  return std::make_unique<TztMQTT>(AOwner, AProjectGuid, AClientGuid);
}

}  // namespace

QString TZtNetworkFactory::NormalizeBrowserAddress(const QString& AText) {
  QString address = AText.trimmed();
  if (address.isEmpty()) return {};
  const qsizetype link = address.indexOf(QLatin1String("]("));
  // All three tests must hold before anything is cut: an opening bracket, a "](" that was found
  // (indexOf gives -1 otherwise) and a closing parenthesis at the very end. The 3 taken off the
  // length stands for "](" and that final parenthesis.
  if (address.startsWith(QLatin1Char('[')) && link > 0 && address.endsWith(QLatin1Char(')')))
    address = address.mid(link + 2, address.size() - link - 3);
  if (!address.contains(QLatin1String("://"))) address.prepend(QLatin1String("https://"));
  return address;
}

// The one creating method here that reads a parent and passes it to FactoryFinish, since the
// browser is shown on the form; the others pass nullptr.
void TZtNetworkFactory::AddNewWebBrowserProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  TComponent* parent = FactoryParentArg(AMachine);
  auto browser = std::make_unique<TZtWebBrowser>(owner);
  FactoryNameFromArg(AMachine, browser.get());
  FactoryFinish(AMachine, std::move(browser), parent);
}

void TZtNetworkFactory::AddNewHttpProc(M* AMachine) {
  CreateOwnedNamedByArg1<TZtHttp>(AMachine);
}

void TZtNetworkFactory::NewRestProc(M* AMachine) {
  // No owner: the project session is the only one that frees it.
  auto rest = std::make_unique<TZTRest>();
  NameFromArg0(AMachine, rest.get());
  FactoryFinish(AMachine, std::move(rest), nullptr);
}

void TZtNetworkFactory::AddNewMqttClientProc(M* AMachine) {
  CreateOwnedNamedByArg1<TztMQTTClient>(AMachine);
}

void TZtNetworkFactory::AddNewMQTTConnectionProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  // The channel identifies itself with the current project and user, so the script supplies only
  // the name; NewMQTTProc takes both GUIDs from its arguments instead.
  auto channel = NewChannel(owner, TZtSystemGlobals::CurrentProjectGuid(),
                            TZtSystemGlobals::CurrentUserGuid());
  FactoryNameFromArg(AMachine, channel.get());
  FactoryFinish(AMachine, std::move(channel), nullptr);
}

void TZtNetworkFactory::NewMQTTProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  // Kept in a variable because it is used twice: as the channel's client GUID and as the tail of
  // its name, so "A1" gives a component called "MQTT_A1".
  const QString clientGuid = Arg(AMachine, 1);
  auto channel = NewChannel(owner, Arg(AMachine, 0), clientGuid);
  // A client identifier that is no identifier tail (a GUID with hyphens or braces) makes the
  // name invalid; the half-built channel is freed with the error instead of lingering unreported.
  TZentavoRttiBridge::SetComponentName(channel.get(), QStringLiteral("MQTT_") + clientGuid);
  FactoryFinish(AMachine, std::move(channel), nullptr);
}

void TZtNetworkFactory::NewRemoteServiceProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  auto service = std::make_unique<TztRemoteService>(owner);
  NameFromArg0(AMachine, service.get());
  // The service definition is looked up by this name when the service connects.
  service->RemoteServiceName = Arg(AMachine, 0);
  FactoryFinish(AMachine, std::move(service), nullptr);
}

void TZtNetworkFactory::NewETradeServicesProc(M* AMachine) {
  CreateOwnedNamedByArg0<TztETradeServices>(AMachine);
}

void TZtNetworkFactory::NewOpenAIEngineProc(M* AMachine) {
  CreateOwnedNamedByArg0<TztOpenAIEngine>(AMachine);
}

// Unlike NewETradeServicesProc it passes a null owner and reads no arguments, so no form is tied
// to the lifetime of the object.
void TZtNetworkFactory::ETradeServicesCreateProc(M* AMachine) {
  FactoryFinish(AMachine, std::make_unique<TztETradeServices>(nullptr), nullptr);
}

void TZtNetworkFactory::WebBrowserNavigateProc(M* AMachine) {
  auto* browser = CurrentObjectAs<TZtWebBrowser>(AMachine);
  if (!browser) return;
  const QString address = NormalizeBrowserAddress(Arg(AMachine, 0));
  // A blank address leaves the browser on its present page instead of navigating to nothing.
  if (address.isEmpty()) return;
  // Navigate takes no argument, so the address has to be stored first.
  browser->SetURL(address);
  browser->Navigate();
}

void TZtNetworkFactory::HttpGetRequestProc(M* AMachine) {
  if (auto* http = CurrentObjectAs<TZtHttp>(AMachine))
    AMachine->ReturnOutputArg(http->GetRequest(Arg(AMachine, 0)));
}

void TZtNetworkFactory::HttpPostRequestProc(M* AMachine) {
  auto* http = CurrentObjectAs<TZtHttp>(AMachine);
  if (!http) return;
  // Declared outside the call because ParameterListArg may return its address; it has to outlive
  // PostRequest.
  TStringList fromText;
  AMachine->ReturnOutputArg(
      http->PostRequest(Arg(AMachine, 0), ParameterListArg(AMachine, 1, fromText)));
}

void TZtNetworkFactory::RestAddHeaderProc(M* AMachine) {
  if (auto* rest = CurrentObjectAs<TZTRest>(AMachine))
    rest->AddHeader(Arg(AMachine, 0), Arg(AMachine, 1));
}

void TZtNetworkFactory::RestAddQueryProc(M* AMachine) {
  if (auto* rest = CurrentObjectAs<TZTRest>(AMachine))
    rest->AddQuery(Arg(AMachine, 0), Arg(AMachine, 1));
}

void TZtNetworkFactory::RestAddBodyProc(M* AMachine) {
  if (auto* rest = CurrentObjectAs<TZTRest>(AMachine))
    rest->AddBody(Arg(AMachine, 0), Arg(AMachine, 1));
}

void TZtNetworkFactory::RestExecuteProc(M* AMachine) {
  if (auto* rest = CurrentObjectAs<TZTRest>(AMachine)) rest->Execute();
}

void TZtNetworkFactory::RestExecuteAsyncProc(M* AMachine) {
  if (auto* rest = CurrentObjectAs<TZTRest>(AMachine)) rest->ExecuteAsync();
}

void TZtNetworkFactory::MqttConnectProc(M* AMachine) {
  if (auto* client = CurrentObjectAs<TztMQTTClient>(AMachine)) client->Connect();
}

void TZtNetworkFactory::MqttDisconnectProc(M* AMachine) {
  if (auto* client = CurrentObjectAs<TztMQTTClient>(AMachine)) client->Disconnect();
}

void TZtNetworkFactory::MqttSubscribeProc(M* AMachine) {
  if (auto* client = CurrentObjectAs<TztMQTTClient>(AMachine))
    client->Subscribe(Arg(AMachine, 0), static_cast<int>(FactoryArgInt(AMachine, 1)));
}

void TZtNetworkFactory::MqttUnsubscribeProc(M* AMachine) {
  if (auto* client = CurrentObjectAs<TztMQTTClient>(AMachine))
    client->Unsubscribe(Arg(AMachine, 0));
}

// The closing false is fixed, so a script cannot change that flag through this method;
// MqttSendProc is the one with optional settings.
void TZtNetworkFactory::MqttPublishProc(M* AMachine) {
  if (auto* client = CurrentObjectAs<TztMQTTClient>(AMachine))
    client->Publish(Arg(AMachine, 0), Arg(AMachine, 1),
                    static_cast<int>(FactoryArgInt(AMachine, 2)), false);
}

void TZtNetworkFactory::MqttSendProc(M* AMachine) {
  auto* client = CurrentObjectAs<TztMQTTClient>(AMachine);
  if (!client) return;
  const int count = AMachine->InputArgCount();
  // The count is tested before each optional argument is read, so an absent one is never fetched.
  // Send('x') runs with 0 and false, Send('x', 1) with 1 and false, and only a third argument can
  // turn retain on.
  const int qos = count >= 2 ? AMachine->GetInputArgAsInteger(1) : 0;
  const bool retain = count >= 3 && AMachine->GetInputArgAsBoolean(2);
  client->Send(Arg(AMachine, 0), qos, retain);
}

// The OldMqtt procedures serve TztMQTT channels and the Mqtt ones serve TztMQTTClient. Binding one
// to the other class makes the cast fail and the script call has no effect.
void TZtNetworkFactory::OldMqttConnectProc(M* AMachine) {
  if (auto* channel = CurrentObjectAs<TztMQTT>(AMachine)) channel->Connect();
}

void TZtNetworkFactory::OldMqttDisconnectProc(M* AMachine) {
  if (auto* channel = CurrentObjectAs<TztMQTT>(AMachine)) channel->Disconnect();
}

void TZtNetworkFactory::OldMqttPublishProc(M* AMachine) {
  if (auto* channel = CurrentObjectAs<TztMQTT>(AMachine))
    channel->Publish(Arg(AMachine, 0), Arg(AMachine, 1));
}

void TZtNetworkFactory::OldMqttSendProc(M* AMachine) {
  if (auto* channel = CurrentObjectAs<TztMQTT>(AMachine)) channel->Send(Arg(AMachine, 0));
}

void TZtNetworkFactory::RemoteServiceConnectProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine)) service->Connect();
}

// RemoteExec sets no script result, unlike Query and ExecProc below, which return what the service
// answers.
void TZtNetworkFactory::RemoteServiceRemoteExecProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine))
    service->RemoteExec(Arg(AMachine, 0), Arg(AMachine, 1));
}

void TZtNetworkFactory::RemoteServiceQueryProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine))
    AMachine->ReturnOutputArg(service->Query(Arg(AMachine, 0)));
}

void TZtNetworkFactory::RemoteServiceExecProcProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine))
    AMachine->ReturnOutputArg(service->ExecProc(Arg(AMachine, 0), Arg(AMachine, 1)));
}

void TZtNetworkFactory::RemoteServiceRefreshSessionProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine)) service->RefreshSession();
}

void TZtNetworkFactory::RemoteServiceHealthProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztRemoteService>(AMachine))
    AMachine->ReturnOutputArg(service->Health());
}

void TZtNetworkFactory::ETradeServicesDoOperationProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztETradeServices>(AMachine))
    AMachine->ReturnOutputArg(service->DoOperation(Arg(AMachine, 0)));
}

// Takes three texts where DoOperation takes one, and hands nothing back to the script from this
// call.
void TZtNetworkFactory::ETradeServicesDoOperationThreadProc(M* AMachine) {
  if (auto* service = CurrentObjectAs<TztETradeServices>(AMachine))
    service->DoOperationThread(Arg(AMachine, 0), Arg(AMachine, 1), Arg(AMachine, 2));
}

void TZtNetworkFactory::OpenAISetTokenProc(M* AMachine) {
  if (auto* engine = CurrentObjectAs<TztOpenAIEngine>(AMachine)) engine->SetToken(Arg(AMachine, 0));
}

void TZtNetworkFactory::OpenAISetTemperatureProc(M* AMachine) {
  auto* engine = CurrentObjectAs<TztOpenAIEngine>(AMachine);
  if (!engine) return;
  // A call without an argument sets the temperature to 0 instead of failing on the missing value.
  const double value = AMachine->InputArgCount() > 0 ? AMachine->GetInputArgAsFloat(0) : 0.0;
  engine->SetTemperature(static_cast<float>(value));
}

void TZtNetworkFactory::OpenAISetModelProc(M* AMachine) {
  if (auto* engine = CurrentObjectAs<TztOpenAIEngine>(AMachine)) engine->SetModel(Arg(AMachine, 0));
}

void TZtNetworkFactory::OpenAISendAIMessageProc(M* AMachine) {
  if (auto* engine = CurrentObjectAs<TztOpenAIEngine>(AMachine))
    engine->SendAIMessage(Arg(AMachine, 0));
}

}  // namespace zt
