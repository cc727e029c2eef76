/*
 * Turns unhandled exceptions and script errors into JSON files in a queue folder and uploads them
 * one at a time. A capture passes the duplicate test and the limit per run, is written to disk,
 * and joins the upload queue if a session token exists. The folder outlives the process: a file
 * whose upload was not confirmed stays there for FlushPending, unless trimming drops it first.
 * PumpUploads starts an upload and FinishUpload starts the next. One mutex guards the shared state
 * and is not recursive, so helpers that lock must not be called while it is held.
 */
#include "runtime/CrashReporter.h"

#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/ApiClient.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/CurrentProject.h"
#include "runtime/DeviceIdentity.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/JsonEnvelope.h"
#include "runtime/StackRedaction.h"

#include <cxxabi.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QSysInfo>
#include <deque>
#include <mutex>
#include <typeinfo>

namespace zt {

namespace {

const QString kUploadEndpoint = QStringLiteral("Diagnostics/CrashReport");
// Elapsed time is cut to whole seconds before the comparison, so a repeat after 59.9 seconds is
// still a duplicate and one after 60 is not.
constexpr qint64 kDuplicateWindowSeconds = 60;

// The in-memory side of the queue, shared by all threads and touched only under Lock. Pending
// holds paths still waiting. CurrentUpload holds the one already taken from Pending, which must
// still be known so that its file is neither queued again nor trimmed.
struct TCrashQueueState {
  std::mutex Lock;
  std::deque<QString> Pending;
  QString CurrentUpload;
  bool UploadInFlight = false;
  int ReportsWritten = 0;
  QString LastFingerprint;
  QDateTime LastTime;
  TCrashReporterOptions Options;
};

// A static inside the function is created on first use and the language makes that thread-safe, so
// a capture works however early it comes.
TCrashQueueState& State() {
  static TCrashQueueState state;
  return state;
}

// Returns a copy, so the caller works without the lock. Now and CrashQueueFolder go through here
// and must therefore be called before locking, not after.
TCrashReporterOptions Options() {
  TCrashQueueState& state = State();
  std::lock_guard lock(state.Lock);
  return state.Options;
}

// The clock runs outside the lock, because the copied options are all it needs.
QDateTime Now() {
  const auto clock = Options().Clock;
  return clock ? clock() : QDateTime::currentDateTime();
}

bool SamePath(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The caller must already hold the lock. The upload under way counts as pending although it has
// left the deque.
bool IsPending(const TCrashQueueState& state, const QString& path) {
  if (!state.CurrentUpload.isEmpty() && SamePath(state.CurrentUpload, path)) return true;
  for (const QString& pending : state.Pending)
    if (SamePath(pending, path)) return true;
  return false;
}

bool HoldsSessionToken() {
  return !SessionToken().isEmpty();
}

// The project's own exceptions know their class name. Others are named from their dynamic type:
// with the Itanium ABI "St13runtime_error" reads "std::runtime_error". If demangling fails, the
// raw name is used.
QString DemangledClassName(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : typeid(e).name());
  // The null buffer made __cxa_demangle allocate the text with malloc, so it is released with
  // free; a null pointer after a failure is allowed.
  std::free(demangled);
  return name;
}

QString ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return QString::fromUtf8(e.what());
}

// Maps to a fixed set of names. On Linux Qt reports the distribution, such as "ubuntu", which ends
// up as "Unknown".
QString PlatformName() {
  const QString os = QSysInfo::productType();
  if (os == QLatin1String("windows")) return QStringLiteral("Windows");
  if (os == QLatin1String("macos") || os == QLatin1String("osx")) return QStringLiteral("macOS");
  if (os == QLatin1String("ios")) return QStringLiteral("iOS");
  if (os == QLatin1String("android")) return QStringLiteral("Android");
  return QStringLiteral("Unknown");
}

// A failing device id costs the report one field, not the whole report.
QString DeviceIdOrEmpty() {
  try {
    return GetDeviceId();
  } catch (...) {
    return {};
  }
}

// The stack dump can hold whatever the script had in hand, and a message may quote the token.
QString MessageForReport(const QString& message) {
  QString text = RedactStackContent(message);
  const QString token = SessionToken();
  // The test for an empty token matters: replacing an empty string would match at every position
  // and scatter the marker through the text.
  if (!token.isEmpty()) text.replace(token, QStringLiteral("[REDACTED]"));
  return text;
}

QString BuildReportText(const QString& reportId, const QString& kind, const QString& className,
                        const QString& message) {
  // Translation works on the raw message, so its summary may quote the same content and goes
  // through MessageForReport as well.
  const TZtTranslatedLog translated = TranslateRuntimeError(message);
  // Taken once, so the three project fields come from the same reading.
  const TCurrentProject project = CurrentProject();
  TJSONObject report;
  report.AddPair(QStringLiteral("reportId"), reportId);
  report.AddPair(QStringLiteral("occurredAt"), CrashTimestamp(Now()));
  report.AddPair(QStringLiteral("kind"), kind);
  report.AddPair(QStringLiteral("exceptionClass"), className);
  report.AddPair(QStringLiteral("message"), MessageForReport(message));
  report.AddPair(QStringLiteral("summary"), MessageForReport(translated.Summary));
  report.AddPair(QStringLiteral("position"), translated.Position);
  report.AddPair(QStringLiteral("appVersion"), AppVersion());
  report.AddPair(QStringLiteral("platform"), PlatformName());
  report.AddPair(QStringLiteral("osVersion"), QSysInfo::prettyProductName());
  report.AddPair(QStringLiteral("deviceId"), DeviceIdOrEmpty());
  report.AddPair(QStringLiteral("userGuid"), SessionMemberGuid());
  report.AddPair(QStringLiteral("userEmail"), SessionEmail());
  report.AddPair(QStringLiteral("firmGuid"), project.FirmGuid);
  report.AddPair(QStringLiteral("projectGuid"), project.ProjectGuid);
  report.AddPair(QStringLiteral("projectName"), project.ProjectName);
  return WriteJson(report, TJsonTextForm::AsciiEscaped);
}

// Testing and recording happen under one lock, so two threads with the same error cannot both
// pass. Only the last fingerprint is remembered: A, B, A gives three reports. A duplicate does not
// move the time forward, so with an error at 0, 30 and 61 seconds the second is dropped and the
// third is written.
bool IsDuplicateReport(const QString& fingerprint) {
  // Read before locking, because Now takes the same mutex through Options.
  const QDateTime now = Now();
  TCrashQueueState& state = State();
  std::lock_guard lock(state.Lock);
  const bool duplicate = !fingerprint.isEmpty() && fingerprint == state.LastFingerprint &&
                         state.LastTime.isValid() &&
                         state.LastTime.msecsTo(now) / 1000 < kDuplicateWindowSeconds;
  if (!duplicate) {
    state.LastFingerprint = fingerprint;
    state.LastTime = now;
  }
  return duplicate;
}

// The slot is taken before the file is written, so a failed write uses one up too. This bounds how
// much an error loop can put on disk in one run.
bool CountWrittenReport() {
  TCrashQueueState& state = State();
  std::lock_guard lock(state.Lock);
  if (state.ReportsWritten >= state.Options.MaxWrittenPerRun) return false;
  ++state.ReportsWritten;
  return true;
}

// QDir::Time puts the newest first and Reversed turns that round, so reports are listed, and later
// uploaded, oldest first.
QFileInfoList QueuedFiles(const QString& folder) {
  return QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden,
                                    QDir::Time | QDir::Reversed);
}

// Deletes the oldest reports above the limit but spares those queued or being uploaded. With a
// limit of 20, 22 files and one of them pending, the two oldest of the other 21 go. If too few can
// be removed, the folder stays above the limit.
void TrimCrashQueue(const QString& folder) {
  if (!QDir(folder).exists()) return;
  const int maxKept = Options().MaxKept;
  QFileInfoList candidates;
  const QFileInfoList files = QueuedFiles(folder);
  {
    TCrashQueueState& state = State();
    // The lock covers only the choice of candidates; deleting files happens after it is released.
    std::lock_guard lock(state.Lock);
    for (const QFileInfo& file : files)
      if (!IsPending(state, file.absoluteFilePath())) candidates.append(file);
  }
  // Starts from all files, pending ones included, because the limit applies to the whole folder.
  qsizetype remaining = files.size();
  while (remaining > maxKept && !candidates.isEmpty()) {
    qsizetype oldest = 0;
    for (qsizetype i = 1; i < candidates.size(); ++i)
      if (candidates[i].lastModified() < candidates[oldest].lastModified()) oldest = i;
    QFile::remove(candidates[oldest].absoluteFilePath());
    candidates.removeAt(oldest);
    --remaining;
  }
}

// Declared ahead because FinishUpload and PumpUploads call each other.
void PumpUploads();

// Every way an upload can end leads here. The flag must be cleared before pumping, or PumpUploads
// would return at once and the queue would stand still. The inner block releases the lock that
// PumpUploads takes again.
void FinishUpload() {
  {
    TCrashQueueState& state = State();
    std::lock_guard lock(state.Lock);
    state.UploadInFlight = false;
    state.CurrentUpload.clear();
  }
  PumpUploads();
}

// False when the file cannot be opened or holds invalid UTF-8; the text is then not to be used.
bool ReadUtf8File(const QString& path, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QStringDecoder decoder(QStringDecoder::Utf8);
  text = decoder(file.readAll());
  return !decoder.hasError();
}

void PumpUploads() {
  // Without a session nothing leaves the queue. Files stay on disk and waiting paths stay in
  // Pending until a later call finds a token.
  if (!HoldsSessionToken()) return;
  QString path;
  {
    TCrashQueueState& state = State();
    std::lock_guard lock(state.Lock);
    // Testing the flag, taking the path and setting the flag share one locked section, so two
    // threads cannot both start an upload.
    if (state.UploadInFlight || state.Pending.empty()) return;
    path = state.Pending.front();
    state.Pending.pop_front();
    state.CurrentUpload = path;
    state.UploadInFlight = true;
  }
  QString text;
  // A file that has vanished or cannot be read is passed over, and the next one gets its turn. An
  // unreadable file stays in the folder.
  if (!QFileInfo::exists(path) || !ReadUtf8File(path, text)) return FinishUpload();
  // Posted after the lock is released, since the callbacks lock again through FinishUpload.
  TApiClient::PostJsonQuiet(
      kUploadEndpoint, text,
      [path](TJSONValue* reply) {
        // Only a reply object with a true status deletes the file. After a refusal or a transport
        // error it stays on disk and is not retried until something queues it again, such as
        // FlushPending.
        if (dynamic_cast<TJSONObject*>(reply) && ReadJsonBool(reply, QStringLiteral("status")) &&
            QFileInfo::exists(path))
          QFile::remove(path);
        FinishUpload();
      },
      [](const QString&, int) { FinishUpload(); });
}

// A path already waiting or uploading is not added twice, so repeated flushes do no harm. The pump
// is called either way, which also restarts a queue that had stopped for lack of a token.
void EnqueueUpload(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  {
    TCrashQueueState& state = State();
    std::lock_guard lock(state.Lock);
    if (!IsPending(state, path)) state.Pending.push_back(path);
  }
  PumpUploads();
}

void WriteCrashReport(const QString& kind, const QString& className, const QString& message) {
  // The project is part of the fingerprint, so the same error in another project is reported
  // separately.
  const QString fingerprint = kind + QLatin1Char('|') + className + QLatin1Char('|') + message +
                              QLatin1Char('|') + CurrentProject().ProjectGuid;
  // The order matters: a duplicate returns before CountWrittenReport and uses up no slot of the
  // limit.
  if (IsDuplicateReport(fingerprint) || !CountWrittenReport()) return;
  const QString guid = GUIDToString(CreateGUID());
  // Cuts the first and last character, the braces around the guid, so the id can serve as a file
  // name.
  const QString reportId = guid.mid(1, guid.size() - 2);
  const QString text = BuildReportText(reportId, kind, className, message);
  const QString folder = CrashQueueFolder();
  QDir().mkpath(folder);
  const QString path = QDir(folder).absoluteFilePath(reportId + QStringLiteral(".json"));
  // The atomic write keeps a flush from picking up a half-written report. Mode 0600 limits access
  // to the owner, as the report holds the user's e-mail address and device id.
  WriteFileAtomically(path, text.toUtf8(), 0600);
  TrimCrashQueue(folder);
  // Without a token the file simply stays in the folder until FlushPending runs with a session.
  if (HoldsSessionToken()) EnqueueUpload(path);
}

template <class F>
void Swallowing(F&& work) {
  try {
    work();
  } catch (...) {
    // The reporter runs while something already went wrong; it must never add a failure.
  }
}

}  // namespace

// Builds a message such as "[HATA] std::runtime_error: text", so the class name is in the message
// as well as in its own field. A null pointer is ignored.
void TCrashReporter::CaptureUnhandled(const std::exception* E) {
  if (!E) return;
  Swallowing([E] {
    const QString className = DemangledClassName(*E);
    WriteCrashReport(
        QStringLiteral("unhandled"), className,
        QStringLiteral("[HATA] ") + className + QStringLiteral(": ") + ExceptionMessage(*E));
  });
}

void TCrashReporter::CaptureScriptError(const QString& AMessage) {
  Swallowing([&AMessage] {
    // Blank messages and syntax errors leave before the duplicate test and the limit, so they
    // affect neither.
    if (AMessage.trimmed().isEmpty() || IsSyntaxError(AMessage)) return;
    WriteCrashReport(ClassifyScriptError(AMessage), ExceptionClassFromMessage(AMessage), AMessage);
  });
}

// Picks up reports left by earlier runs or failed uploads. It does nothing without a session, so
// it has to be called once a token exists. The first file starts uploading and the rest wait in
// order.
void TCrashReporter::FlushPending() {
  Swallowing([] {
    const QString folder = CrashQueueFolder();
    if (!HoldsSessionToken() || !QDir(folder).exists()) return;
    for (const QFileInfo& file : QueuedFiles(folder)) EnqueueUpload(file.absoluteFilePath());
  });
}

// The Turkish form is also looked for in the message itself, because upper-casing ASCII letters
// leaves ö and ı unchanged and the capital spellings would not match.
bool IsSyntaxError(const QString& message) {
  const QString upper = AsciiUpper(message);
  return upper.contains(QStringLiteral("SYNTAX ERROR")) ||
         upper.contains(QStringLiteral("SÖZDIZIMI HATASI")) ||
         upper.contains(QStringLiteral("SOZDIZIMI HATASI")) ||
         message.contains(QStringLiteral("Sözdizimi hatası"));
}

// The first matching group wins, so "[Validate] could not be loaded" is script_validate and not
// script_compile. Matching respects case, hence the paired spellings. Anything unmatched counts as
// a runtime error.
QString ClassifyScriptError(const QString& message) {
  const auto containsAny = [&message](std::initializer_list<const char16_t*> parts) {
    for (const char16_t* part : parts)
      if (message.contains(QString::fromUtf16(part))) return true;
    return false;
  };
  if (containsAny({u"[Validate]", u"[Doğrulama]", u"[Dogrulama]", u"unknown property",
                   u"Unknown property", u"tanımsız property", u"tanimsiz property"}))
    return QStringLiteral("script_validate");
  if (containsAny({u"[Compile]", u"[Derleme]", u"could not be compiled", u"could not be loaded",
                   u"derlenemedi", u"yüklenemedi", u"yuklenemedi"}))
    return QStringLiteral("script_compile");
  return QStringLiteral("script_runtime");
}

// "EConvertError: bad value" gives "EConvertError". The part before the first colon and space must
// start with a capital E, be longer than one character and hold only ASCII letters, digits or
// underscores; "[HATA] EFoo: x" therefore gives an empty name.
QString ExceptionClassFromMessage(const QString& message) {
  const qsizetype separator = message.indexOf(QStringLiteral(": "));
  if (separator <= 0) return {};
  const QString candidate = message.left(separator).trimmed();
  if (candidate.size() <= 1 || candidate[0] != QLatin1Char('E')) return {};
  for (const QChar c : candidate) {
    const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    if (!allowed) return {};
  }
  return candidate;
}

// Writes local time with its offset: 10800 seconds give "+03:00", and -12600 give 210 minutes and
// so "-03:30". The sign is handled apart from the absolute value, and a zero offset is written as
// Z.
QString CrashTimestamp(const QDateTime& localTime) {
  const QString stamp = localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  const int offset = localTime.offsetFromUtc();
  if (offset == 0) return stamp + QLatin1Char('Z');
  const int minutes = std::abs(offset) / 60;
  return stamp + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
         QStringLiteral("%1:%2")
             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The path is always absolute, matching the absolute file paths that the queue compares. It locks
// through Options, so call it without holding the lock.
QString CrashQueueFolder() {
  const QString configured = Options().QueueFolder;
  if (!configured.isEmpty()) return QDir(configured).absolutePath();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .absoluteFilePath(QStringLiteral("crash-queue"));
}

// Puts the state back to that of a fresh process, so one test's limit, duplicates and queue do not
// reach the next. Files on disk stay, and a request already sent is not cancelled.
void SetCrashReporterOptionsForTesting(TCrashReporterOptions options) {
  TCrashQueueState& state = State();
  std::lock_guard lock(state.Lock);
  state.Options = std::move(options);
  state.Pending.clear();
  state.CurrentUpload.clear();
  state.UploadInFlight = false;
  state.ReportsWritten = 0;
  state.LastFingerprint.clear();
  state.LastTime = QDateTime();
}

// A snapshot only: the next upload may start or end as soon as the lock is released.
bool CrashUploadInFlight() {
  TCrashQueueState& state = State();
  std::lock_guard lock(state.Lock);
  return state.UploadInFlight;
}

}  // namespace zt
