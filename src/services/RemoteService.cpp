/*
 * Finds a remote service's address and secret in a project parameter and runs queries and
 * procedures through a REST client it owns. Connect reads the registration, fills gaps, passes
 * address, name and secret to the client and signs in. The other calls are passed on to that
 * client, and SyncFromRest then copies its connection flag, token and last text into the public
 * fields. RemoteExec adds a small command format on top, which it sorts into Query or ExecProc.
 * OnFetchProjectParam has to be set before Connect can work.
 */
#include "services/RemoteService.h"

#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "runtime/BridgeHooks.h"
#include "runtime/JsonEnvelope.h"
#include "services/RemoteServiceRest.h"

namespace zt {

ZT_DEFINE_CLASS(TztRemoteService, TComponent)

namespace {

const QString kRegistrationModule = QStringLiteral("PROJECT.DATA.REMOTESERVICE");
const QString kExecPrefix = QStringLiteral("TztRemoteService.RemoteExec: ");

struct TRemoteCommand {
  QString Type;
  QString Command;
};

// A command is structured only when it names "commandtype" in quotes and reads as JSON with a
// string "commandtype"; anything else is SQL text.
bool TryParseRemoteCommand(const QString& text, TRemoteCommand& command) {
  const QString trimmed = text.trimmed();
  // A cheap test that spares ordinary SQL the JSON parse; the letter case of the key doesn't
  // matter here.
  if (!trimmed.toLower().contains(QStringLiteral("\"commandtype\""))) return false;
  const bool isJson = trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['));
  // Text without brackets is read as the inside of an object: "commandtype": "GET", "command": "X"
  // gets braces around it before parsing.
  const auto parsed = ParseJson(isJson ? trimmed : QLatin1Char('{') + trimmed + QLatin1Char('}'));
  const TJSONValue* object = parsed.get();
  // Of an array only the first item counts. An empty one gives null, fails the object test below
  // and so leaves the text to be treated as SQL.
  if (const auto* list = dynamic_cast<const TJSONArray*>(object))
    object = list->Count() > 0 ? list->Items(0) : nullptr;
  if (!dynamic_cast<const TJSONObject*>(object)) return false;
  const auto* type =
      dynamic_cast<const TJSONString*>(JsonMember(object, QStringLiteral("commandtype")));
  if (!type) return false;
  command.Type = type->Value();
  // The command itself is optional: without a string "command" the text still counts as
  // structured, with an empty Command.
  const auto* name =
      dynamic_cast<const TJSONString*>(JsonMember(object, QStringLiteral("command")));
  command.Command = name ? name->Value() : QString();
  return true;
}

// A bare "Key": "Value" list without brackets is read as the one object of an array.
QString RegistrationJson(const QString& valueText) {
  // For example "SingleToken": "abc" becomes [{"SingleToken": "abc"}], while text that already
  // starts with a bracket, or is empty, is only trimmed.
  const QString trimmed = valueText.trimmed();
  if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('[')) &&
      !trimmed.startsWith(QLatin1Char('{')))
    return QStringLiteral("[{") + valueText + QStringLiteral("}]");
  return trimmed;
}

// Accepts an object or an array whose first item is an object. Everything else, a null from a
// failed parse included, gives null. The result points into the parsed tree, so the caller must
// keep that tree alive.
const TJSONValue* RegistrationObject(const TJSONValue* parsed) {
  if (const auto* list = dynamic_cast<const TJSONArray*>(parsed))
    return list->Count() > 0 && dynamic_cast<const TJSONObject*>(list->Items(0)) ? list->Items(0)
                                                                                 : nullptr;
  return dynamic_cast<const TJSONObject*>(parsed) ? parsed : nullptr;
}

// Three outcomes: a missing key keeps the current value, the text "1" switches the flag on, and
// other text switches it off.
bool FlagOf(const TJSONValue* object, const QString& key, bool current) {
  const TJSONValue* value = JsonMember(object, key);
  return value ? JsonValueAsText(value) == QLatin1String("1") : current;
}

}  // namespace

TztRemoteService::TztRemoteService(TComponent* AOwner)
    : TComponent(AOwner), FRest(std::make_unique<TztRemoteRestService>()) {}

// Defined here and not in the header, because unique_ptr needs the complete REST client type to
// delete it.
TztRemoteService::~TztRemoteService() = default;

// Strips slashes and known endings until a pass changes nothing, since endings can be stacked.
// "host/ztrmsrvc.dll/soap/IztRemoteService/" loses the slash and the SOAP ending in the first
// pass, the module name in the second, and the third finds "host" unchanged and stops.
QString TztRemoteService::NormalizeServiceAddress(const QString& AAddress) {
  static const QString suffixes[] = {QStringLiteral("/soap/iztremoteservice"),
                                     QStringLiteral("/ztrmsrvc.dll"),
                                     QStringLiteral("/api/remote/v2")};
  QString address = AAddress.trimmed();
  for (bool changed = true; changed;) {
    const QString before = address;
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    for (const QString& suffix : suffixes) {
      if (address.toLower().endsWith(suffix)) {
        address.chop(suffix.size());
        // One ending per pass: the next pass first removes slashes that the cut has laid bare,
        // then tries all endings again.
        break;
      }
    }
    changed = address != before;
  }
  return address;
}

// Returns false only when no parameter has this name. The hook is called unchecked, so Connect
// tests it beforehand and also catches what is thrown here.
bool TztRemoteService::ReadRegistration(const QString& AName) {
  const TZtRemoteParamResult param = OnFetchProjectParam(kRegistrationModule, AName);
  if (!param.Found) {
    RemoteResult = QStringLiteral("TztRemoteService: \"") + AName +
                   QStringLiteral("\" adinda panelde kayitli bir uzak servis bulunamadi.");
    return false;
  }
  RemoteServiceParams = RegistrationJson(param.ValueText);
  RemoteServiceAddr = param.ValueStr;
  RemoteServiceIsRegistered = param.ValueInteger == 1;
  RemoteServiceRegisterDate = param.ValueDate;
  // Emptied before parsing, so that a registration without a SingleToken doesn't keep the one from
  // an earlier read.
  RemoteServiceSingleToken.clear();
  const auto parsed = ParseJson(RemoteServiceParams);
  const TJSONValue* registration = RegistrationObject(parsed.get());
  // A registration without a JSON object is still valid: the address then comes from ValueStr
  // alone.
  if (!registration) return true;
  RemoteServiceSingleToken = ReadJsonText(registration, QStringLiteral("SingleToken"));
  RemoteServiceUseCryption =
      FlagOf(registration, QStringLiteral("UseCryption"), RemoteServiceUseCryption);
  RemoteServiceUseZipCompress =
      FlagOf(registration, QStringLiteral("UseZipCompress"), RemoteServiceUseZipCompress);
  const QString address = ReadJsonText(registration, QStringLiteral("ServiceAddress"));
  // An address in the JSON wins over ValueStr, but a blank one doesn't erase it.
  if (!address.trimmed().isEmpty()) RemoteServiceAddr = address;
  QString secret = ReadJsonText(registration, QStringLiteral("ClientSecret"));
  if (secret.trimmed().isEmpty())
    secret = ReadJsonText(registration, QStringLiteral("clientSecret"));
  // If both spellings are blank, ClientSecret stays as it was, so a secret set before Connect
  // remains in force.
  if (!secret.trimmed().isEmpty()) ClientSecret = secret;
  return true;
}

// Each early return leaves RemoteConnected false and its reason in RemoteResult; the REST client
// is touched only once address and secret are both known.
bool TztRemoteService::Connect() {
  RemoteConnected = false;
  // Without a service name the component's own name is looked up. It is stored in
  // RemoteServiceName further down, only after the registration was read.
  const QString name = RemoteServiceName.trimmed().isEmpty() ? Name() : RemoteServiceName.trimmed();
  if (!OnFetchProjectParam) {
    RemoteResult = QStringLiteral(
        "TztRemoteService: proje parametre servisine erisim yok (OnFetchProjectParam bagli "
        "degil - bu ortamda musteri paneli verisine ulasilamaz).");
    return false;
  }
  try {
    if (!ReadRegistration(name)) return false;
  } catch (const std::exception& failure) {
    RemoteResult = QStringLiteral("TztRemoteService.Connect: parametre okuma hatasi: ") +
                   QString::fromUtf8(failure.what());
    return false;
  }
  // SingleToken stands in for the secret only when there is no ClientSecret, so this must follow
  // the reading of the registration.
  if (ClientSecret.trimmed().isEmpty()) ClientSecret = RemoteServiceSingleToken;
  // Reduced before the blank test, because an address such as "/api/remote/v2" has nothing left
  // afterwards and must be reported as empty.
  RemoteServiceAddr = NormalizeServiceAddress(RemoteServiceAddr);
  if (RemoteServiceName.trimmed().isEmpty()) RemoteServiceName = name;
  if (RemoteServiceAddr.trimmed().isEmpty()) {
    RemoteResult = QStringLiteral("TztRemoteService: ServiceAddress / Value_Str bos.");
    return false;
  }
  if (ClientSecret.trimmed().isEmpty()) {
    RemoteResult =
        QStringLiteral("TztRemoteService: ClientSecret (veya SingleToken) panel JSON'unda yok.");
    return false;
  }
  FRest->SetBaseUrl(RemoteServiceAddr);
  FRest->SetServiceName(name);
  FRest->SetClientSecret(ClientSecret);
  const bool connected = FRest->Connect();
  SyncFromRest();
  return connected;
}

bool TztRemoteService::RefreshSession() {
  const bool refreshed = FRest->RefreshSession();
  SyncFromRest();
  return refreshed;
}

// No test of RemoteConnected is needed: an unconnected client sends nothing and leaves "Call
// Connect first.", which the sync copies to RemoteResult. The sync also picks up a token that the
// client renewed during the call.
QString TztRemoteService::Query(const QString& ASql) {
  const QString result = FRest->Query(ASql);
  SyncFromRest();
  return result;
}

QString TztRemoteService::ExecProc(const QString& AName, const QString& AData) {
  const QString result = FRest->ExecProc(AName, AData);
  SyncFromRest();
  return result;
}

// Needs no session, but the client gets its base address in Connect.
QString TztRemoteService::Health() {
  const QString result = FRest->Health();
  SyncFromRest();
  return result;
}

QString TztRemoteService::RemoteExec(const QString& ACommand, const QString& AData) {
  if (!RemoteConnected) {
    RemoteResult = kExecPrefix + QStringLiteral("once Connect cagirin.");
    return {};
  }
  TRemoteCommand command;
  if (!TryParseRemoteCommand(ACommand, command)) return Query(ACommand);
  // Upper-cased, so {"commandtype": "proc", "command": "P1"} runs ExecProc("P1", AData). AData is
  // used for PROC alone; the command of a GET is sent as query text.
  const QString type = command.Type.toUpper();
  if (type == QLatin1String("PROC")) return ExecProc(command.Command, AData);
  if (type == QLatin1String("GET")) return Query(command.Command);
  // These outcomes are the component's own: copying the REST client's older text over them
  // would hide why nothing was sent.
  if (type == QLatin1String("COMPILE"))
    RemoteResult = kExecPrefix + QStringLiteral("COMPILE REST kapisinda desteklenmiyor.");
  else
    RemoteResult = kExecPrefix + QStringLiteral("bilinmeyen commandtype \"") + command.Type +
                   QStringLiteral("\".");
  return {};
}

void TztRemoteService::SyncFromRest() {
  RemoteConnected = FRest->Connected();
  RemoteServiceActiveToken = FRest->AccessToken();
  // The client's text is empty after a success without a message; RemoteResult then keeps its
  // previous text.
  if (!FRest->LastResult().isEmpty()) RemoteResult = FRest->LastResult();
}

ZT_RTTI_CLASS(TztRemoteService) {
  using C = TztRemoteService;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Connect", &C::Connect);
  b.Method("RefreshSession", &C::RefreshSession);
  b.Method("Query", &C::Query, {"ASql"});
  b.Method("ExecProc", &C::ExecProc, {"AName", "AData"});
  b.Method("Health", &C::Health);
  b.Method("RemoteExec", &C::RemoteExec, {"ACommand", "AData"});
  b.Published();
  b.Property("RemoteServiceName", &C::RemoteServiceName);
  b.Property("RemoteServiceAddr", &C::RemoteServiceAddr);
  // This and RemoteResult are registered with a null setter, unlike the other fields: both are
  // outcomes that the component writes itself.
  b.Property("RemoteConnected", &C::RemoteConnected, nullptr);
  b.Property("RemoteResult", &C::RemoteResult, nullptr);
  b.Property("RemoteServiceParams", &C::RemoteServiceParams);
  b.Property("RemoteServiceIsRegistered", &C::RemoteServiceIsRegistered);
  b.Property("RemoteServiceRegisterDate", &C::RemoteServiceRegisterDate);
  b.Property("RemoteServiceSingleToken", &C::RemoteServiceSingleToken);
  b.Property("RemoteServiceActiveToken", &C::RemoteServiceActiveToken);
  b.Property("RemoteServiceUseCryption", &C::RemoteServiceUseCryption);
  b.Property("RemoteServiceUseZipCompress", &C::RemoteServiceUseZipCompress);
  b.Property("ClientSecret", &C::ClientSecret);
}

}  // namespace zt
