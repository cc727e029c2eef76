#pragma once

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

namespace zt {

// Records unexpected exceptions and failed project opens as small JSON reports in the folder
// "crash-queue" of the documents folder, and uploads them one at a time to the platform while a
// user is signed in; a report the server accepted is deleted, any other stays for a later try.
// The reports hold user data: they are written readable by the user alone, their messages lose
// the engine's stack dump, and the session token never appears in them. No call ever raises.
class TCrashReporter {
 public:
  TCrashReporter() = delete;

  // Nothing for a null exception.
  static void CaptureUnhandled(const std::exception* E);
  // Nothing for a blank message or a syntax error.
  static void CaptureScriptError(const QString& AMessage);
  // Queues every report of the folder for upload when a session token is held.
  static void FlushPending();
};

// The rules the reporter applies to a message, open for tests.
bool IsSyntaxError(const QString& message);
QString ClassifyScriptError(const QString& message);
QString ExceptionClassFromMessage(const QString& message);
// "2026-12-14T11:05:09.042+03:00", or with "Z" when the local offset is zero.
QString CrashTimestamp(const QDateTime& localTime);

QString CrashQueueFolder();

// Tests point the queue at a folder of their own, drive the clock and may lower the limits.
// Setting them also forgets everything the reporter remembered (reports written, the last
// fingerprint, the pending uploads).
struct TCrashReporterOptions {
  QString QueueFolder;               // empty: "crash-queue" in the documents folder
  std::function<QDateTime()> Clock;  // empty: the system clock, local time
  int MaxWrittenPerRun = 10;
  int MaxKept = 40;
};
void SetCrashReporterOptionsForTesting(TCrashReporterOptions options);
bool CrashUploadInFlight();

}  // namespace zt
