/*
 * Runs an HTTP exchange on a libcurl multi handle, polled in short slices so that a cancel flag,
 * an overall deadline and a silence limit can end it early. Execute loops over redirect hops; for
 * each one ExecuteHop builds a TTransfer on its stack, Configure points the callbacks at it and
 * Run drives the handle. The callbacks fill the response and note activity and refusals in that
 * TTransfer, and ExecuteHop turns what they noted into an exception or a reply. Configure must
 * come before Run, and the handle's results must be read before the next Configure.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpRedirect.h"
#include "platform/net/HttpSafety.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(EHttpError, Exception)

namespace {

using TClock = std::chrono::steady_clock;
// How often a waiting transfer looks at its cancel flag and its silence clock.
constexpr int kPollSliceMs = 25;

// Later callers block until the first one has finished, so no handle is made while libcurl's
// global set-up is still running in another thread.
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State the libcurl callbacks share with Run and ExecuteHop during one hop. It borrows the
// response and the request, and being new for each hop it makes the size limit apply to each
// reply, not to the sum of a redirect chain.
struct TTransfer {
  THttpResponse* Response = nullptr;
  const THttpRequest* Request = nullptr;
  qint64 Received = 0;
  // The status of the reply whose body is arriving; a redirect's body never reaches the sink.
  int Status = 0;
  bool TooLarge = false;
  bool SinkRefused = false;
  // Moved forward by body data, by header lines and by changed byte counts; Run measures silence
  // from here.
  TClock::time_point LastActivity;
  curl_off_t LastDown = 0;
  curl_off_t LastUp = 0;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<TTransfer*>(user);
  const auto bytes = static_cast<qsizetype>(size * count);
  transfer->LastActivity = TClock::now();
  // libcurl hands over the body already decompressed, so the limit holds for the unpacked size: a
  // small compressed reply that expands beyond it is stopped. A reply of exactly MaxReplyBytes
  // still passes.
  transfer->Received += bytes;
  // Returning less than was given makes libcurl stop the transfer.
  if (transfer->Received > transfer->Request->MaxReplyBytes) {
    transfer->TooLarge = true;
    return 0;
  }
  if (transfer->Request->BodySink && !IsRedirectStatus(transfer->Status)) {
    bool taken = false;
    // Nothing may unwind through libcurl: a sink that throws counts as one that refused.
    try {
      taken = transfer->Request->BodySink(data, bytes);
    } catch (...) {
      taken = false;
    }
    if (!taken) {
      transfer->SinkRefused = true;
      return 0;
    }
  } else {
    // Redirect bodies land here even when a sink is set, so a redirect that Execute returns
    // instead of following still has its text in Body.
    transfer->Response->Body.append(data, bytes);
  }
  return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<TTransfer*>(user);
  transfer->LastActivity = TClock::now();
  const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
  // A new status line starts the headers of the next reply in a redirect chain.
  if (line.startsWith("HTTP/")) {
    transfer->Response->Headers.clear();
    // "HTTP/1.1 404 Not Found": the reason is what follows the code.
    const qsizetype codeStart = line.indexOf(' ');
    // In the example the spaces are at 8 and 12, giving status 404 and reason "Not Found". "HTTP/2
    // 200" has no second space, so its reason is left empty.
    const qsizetype reasonStart = codeStart < 0 ? -1 : line.indexOf(' ', codeStart + 1);
    transfer->Response->StatusText =
        reasonStart < 0 ? QString() : QString::fromLatin1(line.mid(reasonStart + 1));
    transfer->Status = codeStart < 0 ? 0 : line.mid(codeStart + 1, 3).toInt();
  }
  const qsizetype colon = line.indexOf(':');
  if (colon > 0)
    transfer->Response->Headers.emplace_back(QString::fromLatin1(line.left(colon).trimmed()),
                                             QString::fromUtf8(line.mid(colon + 1).trimmed()));
  return size * count;
}

// libcurl calls this regularly even when nothing moves, so the call itself proves no life; a
// changed count does. Counting uploads keeps a long request body from being taken for silence
// before the server has answered. A non-zero result would abort the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* transfer = static_cast<TTransfer*>(user);
  if (dlnow != transfer->LastDown || ulnow != transfer->LastUp) {
    transfer->LastDown = dlnow;
    transfer->LastUp = ulnow;
    transfer->LastActivity = TClock::now();
  }
  return 0;
}

// Sorts libcurl's own failures into the kinds a caller can act on. Stops made by Run and refusals
// made by OnBody don't get here, since ExecuteHop throws for those first.
THttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return THttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return THttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return THttpFailure::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
      return THttpFailure::Protocol;
    default:
      return THttpFailure::Other;
  }
}

// Why a transfer was stopped before libcurl finished it.
enum class TStop { None, Cancelled, Silent, Deadline };

}  // namespace

// The handles outlive single requests: the multi handle holds the connection cache, which is what
// lets a later request reuse an open connection. Either handle is null when libcurl could not make
// it, and Execute then refuses to run.
struct THttpClient::TImpl {
  CURLM* Multi = nullptr;
  CURL* Easy = nullptr;
  // libcurl keeps only a pointer to this list, so it has to live until the transfer is over; it is
  // freed at the next Configure or with the client.
  curl_slist* Headers = nullptr;

  TImpl() {
    EnsureCurlGlobalInit();
    Multi = curl_multi_init();
    Easy = curl_easy_init();
  }
  ~TImpl() {
    if (Headers) curl_slist_free_all(Headers);
    if (Easy) curl_easy_cleanup(Easy);
    if (Multi) curl_multi_cleanup(Multi);
  }

  void ConfigureProxy(const THttpProxy& proxy);
  void Configure(const THttpRequest& request, const THttpTimeouts& timeouts, TTransfer& transfer,
                 const QByteArray& url);
  CURLcode Run(TTransfer& transfer, const THttpTimeouts& timeouts, TClock::time_point deadline,
               const THttpCancel* cancel, TStop& stop);
  QString RedirectUrl() const;
};

// libcurl packs both ends of the range into one number, the minimum in the low 16 bits and the
// maximum above them. Tls12 to Tls13 gives 6 | (7 << 16) = 458758.
long CurlSslVersion(const THttpRequest& request) {
  long minimum = CURL_SSLVERSION_DEFAULT;
  switch (request.MinTls) {
    case THttpTlsVersion::Default:
      minimum = CURL_SSLVERSION_DEFAULT;
      break;
    case THttpTlsVersion::Tls10:
      minimum = CURL_SSLVERSION_TLSv1_0;
      break;
    case THttpTlsVersion::Tls11:
      minimum = CURL_SSLVERSION_TLSv1_1;
      break;
    case THttpTlsVersion::Tls12:
      minimum = CURL_SSLVERSION_TLSv1_2;
      break;
    case THttpTlsVersion::Tls13:
      minimum = CURL_SSLVERSION_TLSv1_3;
      break;
  }
  long maximum = CURL_SSLVERSION_MAX_DEFAULT;
  switch (request.MaxTls) {
    case THttpTlsVersion::Default:
      maximum = CURL_SSLVERSION_MAX_DEFAULT;
      break;
    case THttpTlsVersion::Tls10:
      maximum = CURL_SSLVERSION_MAX_TLSv1_0;
      break;
    case THttpTlsVersion::Tls11:
      maximum = CURL_SSLVERSION_MAX_TLSv1_1;
      break;
    case THttpTlsVersion::Tls12:
      maximum = CURL_SSLVERSION_MAX_TLSv1_2;
      break;
    case THttpTlsVersion::Tls13:
      maximum = CURL_SSLVERSION_MAX_TLSv1_3;
      break;
  }
  return minimum | maximum;
}

void THttpClient::TImpl::ConfigureProxy(const THttpProxy& proxy) {
  // With the option left unset, libcurl still honours proxy environment variables such as
  // https_proxy.
  if (proxy.Host.isEmpty()) return;
  // curl_easy_setopt copies string options, so the temporaries may go right after each call.
  curl_easy_setopt(Easy, CURLOPT_PROXY, proxy.Host.toUtf8().constData());
  // Without a port here, one written in the host text applies, or else libcurl's default.
  if (proxy.Port > 0) curl_easy_setopt(Easy, CURLOPT_PROXYPORT, static_cast<long>(proxy.Port));
  if (!proxy.Username.isEmpty()) {
    curl_easy_setopt(Easy, CURLOPT_PROXYUSERNAME, proxy.Username.toUtf8().constData());
    curl_easy_setopt(Easy, CURLOPT_PROXYPASSWORD, proxy.Password.toUtf8().constData());
  }
}

void THttpClient::TImpl::Configure(const THttpRequest& request, const THttpTimeouts& timeouts,
                                   TTransfer& transfer, const QByteArray& url) {
  // Clears the options of the previous request, such as its proxy, method and body, but keeps live
  // connections and TLS sessions.
  curl_easy_reset(Easy);
  curl_easy_setopt(Easy, CURLOPT_URL, url.constData());
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program that
  // makes requests on several threads.
  curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
  // Any other scheme ends in CURLE_UNSUPPORTED_PROTOCOL, which the caller sees as a Protocol
  // failure.
  curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed one hop at a time by Execute, which decides where a request may go
  // and what it may take along; libcurl alone would re-post a body to any host.
  curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate names the host being contacted; the peer check alone would
  // accept a valid certificate of some other host.
  curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(Easy, CURLOPT_SSLVERSION, CurlSslVersion(request));
  curl_easy_setopt(Easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.ConnectMs));
  ConfigureProxy(request.Proxy);
  curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(Easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(Easy, CURLOPT_HEADERDATA, &transfer);
  // Progress calls are off by default; without this line OnProgress would not run.
  curl_easy_setopt(Easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(Easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(Easy, CURLOPT_XFERINFODATA, &transfer);

  const QByteArray method = request.Method.toUpper().toLatin1();
  if (method == "GET") {
    curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    // Tells libcurl to expect no body; merely renaming the method would leave it waiting for the
    // bytes that Content-Length announces.
    curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L);
  } else {
    if (method == "POST" || !request.Body.isEmpty()) {
      // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise it
      // would measure the text with strlen and cut a body at its first zero byte. An empty POST
      // passes here too and sends a length of 0.
      curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.Body.size()));
      curl_easy_setopt(Easy, CURLOPT_COPYPOSTFIELDS, request.Body.constData());
    }
    // This replaces just the method word. A PUT with a body travels as a POST under another name,
    // a DELETE without one as a GET.
    if (method != "POST") curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, method.constData());
  }

  // The reset above made the handle forget the old list, so it can be freed now.
  if (Headers) curl_slist_free_all(Headers);
  Headers = nullptr;
  // No "Expect: 100-continue" round trip: it only adds a pause before small JSON bodies.
  Headers = curl_slist_append(Headers, "Expect:");
  for (const auto& [name, value] : request.Headers)
    Headers =
        curl_slist_append(Headers, (name + QStringLiteral(": ") + value).toUtf8().constData());
  curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers);
}

// Drives the transfer until it finishes, fails or is stopped. An early stop is reported through
// `stop` alone and leaves the result at CURLE_OK, so the caller has to look at `stop` first.
CURLcode THttpClient::TImpl::Run(TTransfer& transfer, const THttpTimeouts& timeouts,
                                 TClock::time_point deadline, const THttpCancel* cancel,
                                 TStop& stop) {
  curl_multi_add_handle(Multi, Easy);
  CURLcode result = CURLE_OK;
  bool done = false;
  // The response time-out counts from the moment the request is ready to go out, so that a slow
  // connect is judged by the connect time-out alone. Until that moment is known the connect
  // time-out is added, which keeps the limit finite also when the moment is never reported.
  bool connected = false;
  while (!done) {
    int running = 0;
    if (curl_multi_perform(Multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    // Completion is read before the stop conditions are tested, so a reply that has just finished
    // wins over a cancel or a deadline in the same round.
    while (CURLMsg* message = curl_multi_info_read(Multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    if (cancel && cancel->IsCancelled()) {
      stop = TStop::Cancelled;
      break;
    }
    if (TClock::now() >= deadline) {
      stop = TStop::Deadline;
      break;
    }
    if (!connected) {
      curl_off_t pretransfer = 0;
      curl_easy_getinfo(Easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
      if (pretransfer > 0) {
        connected = true;
        // Restarts the silence clock, so time spent connecting is not charged to the server's
        // response.
        transfer.LastActivity = TClock::now();
      }
    }
    const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(
        TClock::now() - transfer.LastActivity);
    // With ConnectMs 5000 and ResponseMs 10000, silence may last 15000 ms before the request is
    // ready to go out and 10000 ms after that.
    const int limit = connected ? timeouts.ResponseMs : timeouts.ResponseMs + timeouts.ConnectMs;
    if (silence.count() >= limit) {
      stop = TStop::Silent;
      break;
    }
    // Returns early when a socket is ready, so the slice delays only the noticing of a cancel or a
    // time-out, not the data.
    curl_multi_poll(Multi, nullptr, 0, kPollSliceMs, nullptr);
  }
  // Needed on every way out: the handle must be free to be added again, and it must stop using the
  // TTransfer, which dies with ExecuteHop.
  curl_multi_remove_handle(Multi, Easy);
  return result;
}

// libcurl resolves a relative Location against the current address, so the result is absolute. It
// is empty when the reply named no target.
QString THttpClient::TImpl::RedirectUrl() const {
  char* location = nullptr;
  curl_easy_getinfo(Easy, CURLINFO_REDIRECT_URL, &location);
  return location ? QString::fromUtf8(location) : QString();
}

THttpClient::THttpClient(THttpTimeouts timeouts)
    : FImpl(std::make_unique<TImpl>()), FTimeouts(timeouts) {}

THttpClient::~THttpClient() = default;

THttpResponse THttpClient::Execute(const THttpRequest& request, const THttpCancel* cancel) {
  if (!FImpl->Multi || !FImpl->Easy) throw EHttpError(QStringLiteral("HTTP client not available"));
  // A line break in a header would let its text write further headers or a body of its own.
  CheckHeaders(request.Headers);
  // Set once for the whole chain, so redirects cannot stretch the total time.
  const auto deadline = TClock::now() + std::chrono::milliseconds(FTimeouts.EffectiveTotalMs());
  THttpRequest hop = request;
  for (int redirects = 0;; ++redirects) {
    THttpResponse response = ExecuteHop(hop, deadline, cancel);
    if (!IsRedirectStatus(response.Status)) return response;
    const QString location = FImpl->RedirectUrl();
    if (location.isEmpty()) return response;
    // Ten redirects are followed, making at most eleven requests; an eleventh redirect that names
    // a target throws.
    if (redirects == kMaxHttpRedirects)
      throw EHttpError(QStringLiteral("Too many redirects"), THttpFailure::Protocol);
    // Takes the original request as well as the last hop, because origin and credentials are
    // judged against what the caller first asked for.
    std::optional<THttpRequest> next = FollowRedirect(request, hop, response.Status, location);
    if (!next) return response;
    hop = std::move(*next);
  }
}

THttpResponse THttpClient::ExecuteHop(const THttpRequest& request,
                                      std::chrono::steady_clock::time_point deadline,
                                      const THttpCancel* cancel) {
  const QByteArray url = request.Url.toUtf8();
  THttpResponse response;
  TTransfer transfer;
  transfer.Response = &response;
  transfer.Request = &request;
  transfer.LastActivity = TClock::now();
  FImpl->Configure(request, FTimeouts, transfer, url);
  TStop stop = TStop::None;
  const CURLcode code = FImpl->Run(transfer, FTimeouts, deadline, cancel, stop);
  if (stop == TStop::Cancelled)
    throw EHttpError(QStringLiteral("Request cancelled"), THttpFailure::Cancelled);
  if (stop == TStop::Silent)
    throw EHttpError(QStringLiteral("No response within %1 ms").arg(FTimeouts.ResponseMs),
                     THttpFailure::Timeout);
  if (stop == TStop::Deadline)
    throw EHttpError(
        QStringLiteral("No complete reply within %1 ms").arg(FTimeouts.EffectiveTotalMs()),
        THttpFailure::Timeout);
  // These refusals surface in libcurl as a plain write error, so they are tested before the code
  // to keep their precise reason.
  if (transfer.TooLarge)
    throw EHttpError(QStringLiteral("Reply refused: larger than the limit of %1 bytes")
                         .arg(request.MaxReplyBytes),
                     THttpFailure::TooLarge);
  if (transfer.SinkRefused)
    throw EHttpError(QStringLiteral("The reply could not be stored"), THttpFailure::Other);
  if (code != CURLE_OK)
    throw EHttpError(QString::fromUtf8(curl_easy_strerror(code)), FailureOf(code));
  long status = 0;
  curl_easy_getinfo(FImpl->Easy, CURLINFO_RESPONSE_CODE, &status);
  response.Status = static_cast<int>(status);
  char* effective = nullptr;
  // The text belongs to the handle and is copied before the next request can replace it.
  curl_easy_getinfo(FImpl->Easy, CURLINFO_EFFECTIVE_URL, &effective);
  if (effective) response.EffectiveUrl = QString::fromUtf8(effective);
  return response;
}

}  // namespace zt
