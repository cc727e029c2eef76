/*
 * Holds the settings and parameters a script gives a web request, sends it, and keeps the reply
 * for the script to read. Headers, query values, URL segments, form fields and bodies share one
 * parameter list and are told apart by kind. Both ways of executing take their request from
 * BuildRequest, so they send the same thing for the same settings. Execute blocks and raises
 * failures to its caller, while ExecuteAsync hands a finished copy of the request to a background
 * job whose completion captures the outcome and fires OnCompleted. Each capture replaces the reply
 * fields as a whole.
 */
#include "services/Rest.h"

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientPool.h"
#include "platform/net/HttpText.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <chrono>

namespace zt {

ZT_DEFINE_CLASS(TZTRest, TComponent)

namespace {

using Kind = TRESTRequestParameterKind;

// The script's protocol set as the range of TLS versions the transfer offers. SSL 2 and 3 are
// broken and never offered (the TLS library refuses them too), so a set of only those leaves the
// library's own range. libcurl takes a range, so a set with a gap (TLS 1.0 and 1.3) offers the
// versions between as well.
void ApplySecureProtocols(const THTTPSecureProtocols& AProtocols, THttpRequest& ARequest) {
  using P = THTTPSecureProtocol;
  // Ordered from oldest to newest, because the loop takes the first match as the minimum and the
  // last match as the maximum.
  const std::pair<P, THttpTlsVersion> versions[] = {{P::TLS1, THttpTlsVersion::Tls10},
                                                    {P::TLS11, THttpTlsVersion::Tls11},
                                                    {P::TLS12, THttpTlsVersion::Tls12},
                                                    {P::TLS13, THttpTlsVersion::Tls13}};
  for (const auto& [protocol, version] : versions) {
    if (!AProtocols.Contains(protocol)) continue;
    // Default means no minimum has been chosen yet, so the request has to arrive with its TLS
    // range unset. With TLS12 and TLS13 in the set, the first pass gives Tls12 to Tls12 and the
    // second widens it to Tls12 to Tls13.
    if (ARequest.MinTls == THttpTlsVersion::Default) ARequest.MinTls = version;
    ARequest.MaxTls = version;
  }
}

// These names only label body parameters within the list and are not sent. The second one lets
// StreamBody tell a stream assigned as a property from a body given through AddBody or
// AddStreamBody.
const QString kBodyName = QStringLiteral("ztBody");
const QString kStreamBodyName = QStringLiteral("ztStreamBody");
const QString kUserAgent = QStringLiteral("Zentavo TztRest/1.0");
const QString kDefaultAccept =
    QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,");
constexpr int kDefaultTimeoutMs = 30000;

// Returns the exception instead of throwing it, so that the throw stays visible at each call site.
Exception ExecutionError(const QString& reason) {
  return Exception(QStringLiteral("Error executing request: ") + reason);
}

}  // namespace

// Starts with 30000 ms for both timeouts and with TLS 1.2 and 1.3 offered. FSelfRef is the only
// lasting strong reference to the pointer; background jobs get weak ones, so it expires together
// with the component.
TZTRest::TZTRest()
    : TComponent(nullptr),
      FAccept(kDefaultAccept),
      FContentType(QStringLiteral("application/json")),
      FTimeouts{kDefaultTimeoutMs, kDefaultTimeoutMs},
      FSecureProtocols{THTTPSecureProtocol::TLS12, THTTPSecureProtocol::TLS13},
      FSelfRef(std::make_shared<TZTRest*>(this)),
      FListResult(std::make_unique<TStringList>()),
      FFormDataList(std::make_unique<TStringList>()),
      FResponseHeaders(std::make_unique<TStringList>()) {}

TZTRest::~TZTRest() {
  // A background request still running stops waiting for the network; its completion finds the
  // weak reference expired and does nothing.
  FBackgroundCancel.Cancel();
}

// Setting a header again replaces its value only when the name is spelled in the same case, since
// the list compares names exactly.
void TZTRest::AddHeader(const QString& AName, const QString& AValue) {
  ReplaceParam(AName, AValue, Kind::pkHTTPHEADER);
}

void TZTRest::RemoveHeader(const QString& AName) {
  FParams.Remove(AName, Kind::pkHTTPHEADER);
}

QString TZTRest::GetHeader(const QString& AName) const {
  return ParamValue(AName, Kind::pkHTTPHEADER);
}

// The result is a list owned by the component and shared with ListQuery and ListUrlSegment: the
// next call to one of the three overwrites it, so callers must not free it or keep it.
TStrings* TZTRest::ListHeaders() {
  return ListKind(Kind::pkHTTPHEADER);
}

void TZTRest::AddQuery(const QString& AName, const QString& AValue) {
  ReplaceParam(AName, AValue, Kind::pkQUERY);
}

void TZTRest::RemoveQuery(const QString& AName) {
  FParams.Remove(AName, Kind::pkQUERY);
}

QString TZTRest::GetQuery(const QString& AName) const {
  return ParamValue(AName, Kind::pkQUERY);
}

TStrings* TZTRest::ListQuery() {
  return ListKind(Kind::pkQUERY);
}

void TZTRest::AddUrlSegment(const QString& AName, const QString& AValue) {
  // One value per placeholder: a second segment of the same name would never be filled in.
  ReplaceParam(AName, AValue, Kind::pkURLSEGMENT);
}

void TZTRest::RemoveUrlSegment(const QString& AName) {
  FParams.Remove(AName, Kind::pkURLSEGMENT);
}

QString TZTRest::GetUrlSegment(const QString& AName) const {
  return ParamValue(AName, Kind::pkURLSEGMENT);
}

TStrings* TZTRest::ListUrlSegment() {
  return ListKind(Kind::pkURLSEGMENT);
}

// Removing first keeps one value per name and kind. The new value goes to the end of the list,
// which is also the sending order: a=1, b=2 followed by a=3 gives b=2&a=3.
void TZTRest::ReplaceParam(const QString& name, const QString& value, Kind kind) {
  FParams.Remove(name, kind);
  FParams.AddText(name, value, kind);
}

// An absent parameter and one with an empty value both give an empty string. So does a stream
// parameter, whose bytes are not held in Value.
QString TZTRest::ParamValue(const QString& name, Kind kind) const {
  const TRESTRequestParameter* param = FParams.Find(name, kind);
  return param ? param->Value : QString();
}

TStrings* TZTRest::ListKind(Kind kind) {
  FListResult->Clear();
  for (const auto& param : FParams.Items())
    if (param->Kind == kind) FListResult->Add(param->Name + QLatin1Char(':') + param->Value);
  return FListResult.get();
}

// Replaces an earlier body set through AddBody, AddStreamBody or Body, as they share one name. An
// empty content type is filled in from ContentType when the request is built.
void TZTRest::AddBody(const QString& ABody, const QString& AContentType) {
  FParams.Remove(kBodyName, Kind::pkREQUESTBODY);
  FParams.AddText(kBodyName, ABody, Kind::pkREQUESTBODY, AContentType);
}

void TZTRest::AddStreamBody(TStream* AStream, const QString& AContentType) {
  FParams.Remove(kBodyName, Kind::pkREQUESTBODY);
  FParams.AddStream(kBodyName, AStream, Kind::pkREQUESTBODY, AContentType);
}

// Works by kind, so it drops text and stream bodies whatever their name. Form fields are another
// kind and stay.
void TZTRest::ClearBody() {
  FParams.RemoveKind(Kind::pkREQUESTBODY);
}

void TZTRest::ClearParams() {
  FParams.Clear();
}

QString TZTRest::Body() const {
  return ParamValue(kBodyName, Kind::pkREQUESTBODY);
}

// The content type is fixed at this moment: changing ContentType afterwards does not alter a body
// already set here.
void TZTRest::SetBody(const QString& Value) {
  AddBody(Value, FContentType);
}

// Rebuilds a list of its own on every call, so reading it does not disturb a result of the List
// methods. Editing the returned list changes nothing in the request until it is assigned back.
TStrings* TZTRest::FormDataBody() {
  FFormDataList->Clear();
  for (const auto& param : FParams.Items())
    if (param->Kind == Kind::pkGETorPOST)
      FFormDataList->Add(param->Name + QLatin1Char('=') + param->Value);
  return FFormDataList.get();
}

void TZTRest::SetFormDataBody(TStrings* Value) {
  // The request builder prefers a body parameter to form fields, so a body left under this name
  // would keep the fields from being sent.
  FParams.Remove(kBodyName, Kind::pkREQUESTBODY);
  if (!Value) return;
  // One field per name=value line: a name given twice is sent twice, as forms do for lists.
  for (int i = 0; i < Value->Count(); ++i)
    if (Value->Strings(i).contains(QLatin1Char('=')))
      FParams.AddText(Value->Names(i), Value->ValueFromIndex(i), Kind::pkGETorPOST);
}

// Gives the component's own copy, not the stream that was assigned. It is valid until the stream
// body is replaced or removed.
TStream* TZTRest::StreamBody() const {
  const TRESTRequestParameter* param = FParams.Find(kStreamBodyName, Kind::pkREQUESTBODY);
  return param ? param->Stream.get() : nullptr;
}

// The bytes are copied, so the caller keeps its stream and may free it afterwards. Null just
// removes the body. With no content type given here, the value of ContentType at build time
// applies.
void TZTRest::SetStreamBody(TStream* Value) {
  FParams.Remove(kBodyName, Kind::pkREQUESTBODY);
  FParams.Remove(kStreamBodyName, Kind::pkREQUESTBODY);
  if (Value) FParams.AddStream(kStreamBodyName, Value, Kind::pkREQUESTBODY, {});
}

void TZTRest::SetConnectTimeout(int Value) {
  FTimeouts.ConnectMs = Value;
  FTimeouts.ResponseMs = Value;
}

TStrings* TZTRest::GetResponseHeaders() const {
  return FResponseHeaders.get();
}

TStrings* TZTRest::ResponseHeaders() const {
  return FResponseHeaders.get();
}

// Reads the settings as they are now and changes nothing in the component. Proxy and TLS range are
// added last because the shape carries only what ends up in the HTTP message.
THttpRequest TZTRest::BuildRequest() const {
  TRESTRequestShape shape;
  shape.Method = FMethod;
  shape.BaseURL = FBaseURL;
  shape.Resource = FResource;
  shape.Accept = FAccept;
  shape.UserAgent = kUserAgent;
  shape.DefaultContentType = FContentType;
  THttpRequest request = BuildRestHttpRequest(shape, FParams);
  request.Proxy = FProxy;
  ApplySecureProtocols(FSecureProtocols, request);
  return request;
}

void TZTRest::Execute() {
  try {
    const THttpRequest request = BuildRequest();
    // The client is created on first use and kept for later calls. Timeouts are set each time,
    // since the script may have changed them in between.
    if (!FClient) FClient = std::make_unique<THttpClient>(FTimeouts);
    FClient->SetTimeouts(FTimeouts);
    CaptureResponse(FClient->Execute(request));
  } catch (const Exception& failure) {
    // The failure's own object stays here: scripts see one exception with one fixed prefix.
    throw ExecutionError(failure.Message());
  }
}

// Builds the request before any background work starts, so a build failure reaches the caller at
// once and later changes to the parameters do not affect the request under way.
void TZTRest::ExecuteAsync() {
  THttpRequest request;
  try {
    request = BuildRequest();
  } catch (const Exception& failure) {
    throw ExecutionError(failure.Message());
  }
  // One client for background work, so a second call waits for the first instead of racing it.
  const auto waitLimit = std::chrono::milliseconds(FTimeouts.ConnectMs + FTimeouts.ResponseMs);
  // The wait for the single client is bounded by both timeouts together, 60000 ms by default. An
  // existing pool gets the current values through the two setters below.
  if (!FBackgroundPool) FBackgroundPool = THttpClientPool::Create(1, FTimeouts, waitLimit);
  FBackgroundPool->SetTimeouts(FTimeouts);
  FBackgroundPool->SetMaxWait(waitLimit);

  std::weak_ptr<TZTRest*> self = FSelfRef;
  // The job owns its request and holds only a weak reference, so the transfer itself touches no
  // member of the component. Only the returned completion does, after checking that the component
  // still exists.
  RunHttpJob(FBackgroundPool, FBackgroundCancel,
             [request = std::move(request), self](
                 THttpClient* client, const THttpCancel& cancel) -> std::function<void()> {
               // This text stands when the job is given no client; a failed transfer overwrites it
               // with its own message.
               QString failure = QStringLiteral("No HTTP client became free");
               if (client) {
                 try {
                   THttpResponse reply = client->Execute(request, &cancel);
                   return [self, reply = std::move(reply)] {
                     if (auto alive = self.lock()) {
                       (*alive)->CaptureResponse(reply);
                       (*alive)->CompletedTrigger();
                     }
                   };
                 } catch (const Exception& error) {
                   failure = error.Message();
                 }
               }
               return [self, failure] {
                 auto alive = self.lock();
                 if (!alive) return;
                 // The script learns of the end through OnCompleted (with no reply captured) and
                 // of the reason through the application's exception handler: a failure in the
                 // background is neither silent nor a reason to leave the script waiting.
                 (*alive)->CaptureFailure();
                 (*alive)->CompletedTrigger();
                 // Thrown last, because the handler must have been told before the exception
                 // leaves this completion.
                 throw ExecutionError(failure);
               };
             });
}

// Does nothing when no handler is set. Scripts can call it too, which fires the event without a
// request.
void TZTRest::CompletedTrigger() {
  if (FOnCompleted) FOnCompleted(this);
}

// Overwrites all reply state. JSON and stream objects handed out for the previous reply are
// destroyed here, so scripts must fetch them again after each execution.
void TZTRest::CaptureResponse(const THttpResponse& reply) {
  FStatusCode = reply.Status;
  FStatusText = reply.StatusText;
  FResponseHeaders->Clear();
  for (const auto& [name, value] : reply.Headers)
    FResponseHeaders->Add(name + QLatin1Char('=') + value);
  FResponse = DecodeResponseText(reply);
  // A reply that is not JSON has no JSON form; scripts test JSONResponse for nil.
  FJSONResponse = FResponse.isEmpty() ? nullptr : ParseJson(FResponse);
  // An empty body leaves the stream null, so callers test for that before reading.
  FStreamResponse.reset();
  if (!reply.Body.isEmpty()) {
    FStreamResponse = std::make_unique<TMemoryStream>();
    FStreamResponse->Write(reply.Body.constData(), reply.Body.size());
    // Writing leaves the position at the end; without the rewind a script's first read would find
    // nothing.
    FStreamResponse->SetPosition(0);
  }
}

// Clears the previous reply, so that an OnCompleted handler sees status 0 and no content instead
// of mistaking old data for the new result.
void TZTRest::CaptureFailure() {
  FStatusCode = 0;
  FStatusText.clear();
  FResponseHeaders->Clear();
  FResponse.clear();
  FJSONResponse.reset();
  FStreamResponse.reset();
}

ZT_RTTI_TYPE_NAME(THTTPSecureProtocols)

ZT_RTTI_CLASS(TZTRest) {
  using C = TZTRest;
  // The quoted names are what scripts use, so changing one breaks the scripts that call it,
  // whatever the C++ method is called.
  b.Constructor<>("Create");
  b.Method("AddHeader", &C::AddHeader, {"AName", "AValue"});
  b.Method("RemoveHeader", &C::RemoveHeader, {"AName"});
  b.Method("GetHeader", &C::GetHeader, {"AName"});
  b.Method("ListHeaders", &C::ListHeaders);
  b.Method("AddQuery", &C::AddQuery, {"AName", "AValue"});
  b.Method("RemoveQuery", &C::RemoveQuery, {"AName"});
  b.Method("GetQuery", &C::GetQuery, {"AName"});
  b.Method("ListQuery", &C::ListQuery);
  b.Method("AddUrlSegment", &C::AddUrlSegment, {"AName", "AValue"});
  b.Method("RemoveUrlSegment", &C::RemoveUrlSegment, {"AName"});
  b.Method("GetUrlSegment", &C::GetUrlSegment, {"AName"});
  b.Method("ListUrlSegment", &C::ListUrlSegment);
  b.Method("AddBody", &C::AddBody, {"ABody", "AContentType"});
  b.Method("AddStreamBody", &C::AddStreamBody, {"AStream", "AContentType"});
  b.Method("ClearBody", &C::ClearBody);
  b.Method("ClearParams", &C::ClearParams);
  b.Method("GetResource", &C::GetResource);
  b.Method("GetResponseHeaders", &C::GetResponseHeaders);
  b.Method("Execute", &C::Execute);
  b.Method("ExecuteAsync", &C::ExecuteAsync);
  b.Method("CompletedTrigger", &C::CompletedTrigger);
  b.Published();
  b.Property("BaseURL", &C::BaseURL, &C::SetBaseURL);
  b.Property("Method", &C::Method, &C::SetMethod);
  b.Property("Accept", &C::Accept, &C::SetAccept);
  // Properties registered with a getter alone, like this one, are read-only for scripts.
  b.Property("Response", &C::Response);
  b.Property("JSONResponse", &C::JSONResponse);
  b.Property("StreamResponse", &C::StreamResponse);
  b.Property("StatusCode", &C::StatusCode);
  b.Property("StatusText", &C::StatusText);
  b.Property("Body", &C::Body, &C::SetBody);
  b.Property("FormDataBody", &C::FormDataBody, &C::SetFormDataBody);
  b.Property("StreamBody", &C::StreamBody, &C::SetStreamBody);
  b.Property("ContentType", &C::ContentType, &C::SetContentType);
  b.Property("SecureProtocols", &C::SecureProtocols, &C::SetSecureProtocols);
  b.Property("ConnectTimeout", &C::ConnectTimeout, &C::SetConnectTimeout);
  b.Property("ProxyServer", &C::ProxyServer, &C::SetProxyServer);
  b.Property("ProxyPort", &C::ProxyPort, &C::SetProxyPort);
  b.Property("ProxyUsername", &C::ProxyUsername, &C::SetProxyUsername);
  b.Property("ProxyPassword", &C::ProxyPassword, &C::SetProxyPassword);
  b.Property("Resource", &C::Resource, &C::SetResource);
  b.Property("ResponseHeaders", &C::ResponseHeaders);
  b.Event("OnCompleted", &C::OnCompleted, &C::SetOnCompleted);
}

}  // namespace zt
