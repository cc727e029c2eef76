/*
 * Does the work behind the script routines for random numbers, clipboard, JSON lookup, date
 * differences, text encoding, files, downloads, clicks and colours. The functions keep no state
 * between calls and mostly stand alone; they meet in a few helpers, such as ReadWholeFile for file
 * input, Base64Lines for encoded output and ReportedStream for new streams. File operations mostly
 * raise an exception on failure, whereas lookups and conversions return an empty or default value.
 * DownloadUrlToFile stands between the two and turns exceptions into false.
 */
#include "api/GlobalObjectShared.h"

#include "languages/GeneralRandom.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "runtime/BridgeHooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cmath>
#include <memory>

namespace zt {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// Our own default; a deployment that must read texts obfuscated elsewhere sets the variable.
QString SystemTextKey() {
  // Read anew on each call, so a changed variable takes effect with the next text. An empty
  // setting falls back to the default, which keeps the key non-empty; XorWithKey relies on that
  // when it takes the remainder by the key's size.
  const QString configured = qEnvironmentVariable(kSystemTextKeyVariable);
  return configured.isEmpty() ? QStringLiteral("ZentavoScriptTexts-2026") : configured;
}

// Applying the same key twice restores the bytes, so one function serves both directions. The key
// repeats: with a key of 4 characters, byte 5 is combined with character 1. Only the low byte of
// each key character takes part.
QByteArray XorWithKey(QByteArray bytes) {
  const QString key = SystemTextKey();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(key.at(i % key.size()).unicode()));
  return bytes;
}

QByteArray ReadWholeFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(AFileName), file.errorString()));
  return file.readAll();
}

// Rewound after writing so that the script reads from the first byte. The unique_ptr frees the
// stream if writing raises; after release() the session is told of it before the caller gets the
// pointer.
TMemoryStream* ReportedStream(const QByteArray& ABytes) {
  auto stream = std::make_unique<TMemoryStream>();
  if (!ABytes.isEmpty()) stream->Write(ABytes.constData(), ABytes.size());
  stream->Seek(0, TSeekOrigin::soBeginning);
  TMemoryStream* result = stream.release();
  if (OnScriptObjectCreated) OnScriptObjectCreated(result);
  return result;
}

// Accepts digits only, so "-1" and "+1" fail and a result is not negative. "99999999999" passes
// the digit test but overflows int, and toInt then reports the failure.
bool IsWholeNumber(const QString& AText, int& AValue) {
  if (AText.isEmpty()) return false;
  for (const QChar c : AText)
    if (!c.isDigit()) return false;
  bool ok = false;
  AValue = AText.toInt(&ok);
  return ok;
}

}  // namespace

std::int32_t ScriptRandomRange(std::int32_t AMin, std::int32_t AMax) {
  // Subtracted in 64 bits, because -2000000000 and 2000000000 lie 4000000000 apart, more than 32
  // bits hold. A range that wide implies a negative AMin, so adding an offset capped at INT32_MAX
  // cannot overflow either.
  const std::int64_t range = std::int64_t(AMax) - AMin;
  if (range <= 0) return AMin;
  if (range > INT32_MAX) return AMin + RandomInteger(INT32_MAX);
  return AMin + RandomInteger(static_cast<std::int32_t>(range));
}

void SetClipboardText(const QString& AText) {
  if (AText.trimmed().isEmpty()) return;
  if (IClipboardService* clipboard = ClipboardService()) clipboard->SetClipboard(AText);
}

QString GetClipboardText() {
  IClipboardService* clipboard = ClipboardService();
  return clipboard ? clipboard->GetClipboard() : QString();
}

// Walks down one path part at a time: for {"items":[{"id":7}]} the path "items.0.id" goes through
// the member, the array element 0 and the member again to 7. An empty path means the root. The
// current pointer refers into the tree that root owns, so the result is turned into text before
// root goes away.
QString ParseJsonPath(const QString& AJson, const QString& AKeys) {
  const std::unique_ptr<TJSONValue> root = TJSONValue::ParseJSONValue(AJson);
  if (!root) return {};
  TJSONValue* current = root.get();
  const QStringList parts = AKeys.isEmpty() ? QStringList() : AKeys.split(QLatin1Char('.'));
  for (const QString& part : parts) {
    if (auto* object = ObjectAs<TJSONObject>(current)) {
      const TJSONPair* pair = object->Get(part);
      if (!pair) return {};
      current = pair->JsonValue();
    } else if (auto* array = ObjectAs<TJSONArray>(current)) {
      int index = 0;
      // IsWholeNumber has ruled out negative numbers, so the upper bound is the only one left to
      // test.
      if (!IsWholeNumber(part, index) || index >= array->Count()) return {};
      current = array->Items(index);
    } else {
      return {};
    }
  }
  // An object or array comes back as JSON text, a simple value as its plain value.
  if (ObjectAs<TJSONObject>(current) || ObjectAs<TJSONArray>(current)) return current->ToString();
  return current->Value();
}

bool AskYesNoQuestion(const QString& AText) {
  return AskYesNo(QStringLiteral("Soru"), AText);
}

// Moments are day counts with the time as a fraction, and their order does not matter. For "hour",
// 10.0 and 11.5 differ by 1.5 days, which is 129600000 ms or 36 hours. A part name that matches no
// test gives 0.
std::int32_t ScriptDateDiff(const QString& APart, double AStart, double AEnd) {
  const double milliseconds = std::abs(AEnd - AStart) * kMillisecondsPerDay;
  // Rounded to whole milliseconds first, so that a time of day stored as a fraction of a day
  // does not lose a unit to floating point (36 hours must not come out as 35).
  const double whole = std::round(milliseconds);
  const auto has = [&APart](const char* text) { return APart.contains(QLatin1String(text)); };
  double unit = 0;
  // The tests look for substrings and the last match wins, so their order matters: "second" also
  // contains "d" and "n", and passes through days and minutes before it settles on seconds.
  if (has("day") || has("dd") || has("d")) unit = kMillisecondsPerDay;
  if (has("hour") || has("hh")) unit = 3600000.0;
  if (has("minute") || has("mi") || has("n")) unit = 60000.0;
  if (has("second") || has("ss") || has("s")) unit = 1000.0;
  if (unit == 0) return 0;
  const double count = std::floor(whole / unit);
  // Capped because seconds pass the 32-bit limit after about 68 years.
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

QString NewGuidText() {
  QString text = GUIDToString(CreateGUID()).toUpper();
  // Drops the first and last character, which turns 38 characters with braces into the bare 36.
  if (text.startsWith(QLatin1Char('{'))) text = text.mid(1, text.size() - 2);
  return text;
}

QString XorBase64Encrypt(const QString& AText) {
  if (AText.isEmpty()) return {};
  return Base64Lines(XorWithKey(AText.toUtf8()));
}

QString XorBase64Decrypt(const QString& AText) {
  if (AText.isEmpty()) return {};
  QByteArray encoded = AText.toLatin1();
  // The line breaks that Base64Lines inserted have to go first, since the strict decoding below
  // would reject them. Other malformed text gives an empty result.
  encoded.replace("\r", "").replace("\n", "");
  const auto decoded =
      QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return {};
  return QString::fromUtf8(XorWithKey(*decoded));
}

// 60 bytes make 80 characters, so one line of 76 and one of 4. The break goes before each later
// line, which leaves none at the end; 57 bytes fill exactly one line.
QString Base64Lines(const QByteArray& ABytes) {
  const QByteArray flat = ABytes.toBase64();
  QByteArray lines;
  for (qsizetype at = 0; at < flat.size(); at += 76) {
    if (at > 0) lines += "\r\n";
    lines += flat.mid(at, 76);
  }
  return QString::fromLatin1(lines);
}

QString StreamToBase64Text(TMemoryStream* AStream) {
  if (!AStream)
    throw EArgumentException(
        QStringLiteral("StreamToBase64: gecersiz veya atanmamis stream nesnesi."));
  // The bytes are taken from Memory() and Size(), so the whole stream is encoded wherever its
  // position was. The caller finds the stream at its beginning afterwards.
  AStream->Seek(0, TSeekOrigin::soBeginning);
  return Base64Lines(QByteArray(AStream->Memory(), AStream->Size()));
}

QString FileToBase64Text(const QString& AFileName) {
  return Base64Lines(ReadWholeFile(AFileName));
}

TMemoryStream* FileToMemoryStream(const QString& AFileName) {
  return ReportedStream(ReadWholeFile(AFileName));
}

// An existing file is replaced. This decoding skips characters outside the Base64 alphabet, so
// line breaks need no removal here. A write that stores fewer bytes than were decoded raises as
// well.
void Base64ToFileWrite(const QString& AFileName, const QString& ABase64) {
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(AFileName), file.errorString()));
  const QByteArray bytes = QByteArray::fromBase64(ABase64.toLatin1());
  if (file.write(bytes) != bytes.size())
    throw EWriteError(QStringLiteral("Stream write error: %1").arg(file.errorString()));
}

TMemoryStream* Base64ToMemoryStream(const QString& ABase64) {
  return ReportedStream(QByteArray::fromBase64(ABase64.toLatin1()));
}

void ShellExecOpen(const QString& ACommand, const QString& AParams) {
  // No shell in between: the parameters reach the program as separate arguments, so a text a
  // script passes can never turn into a second command.
  if (AParams.trimmed().isEmpty()) {
    // Without parameters the desktop decides how to open the command, which may be a document, an
    // address or a program. Relative paths are resolved against the current folder.
    QDesktopServices::openUrl(QUrl::fromUserInput(ACommand, QDir::currentPath()));
    return;
  }
  // Double quotes keep an argument together: -n "my file" gives two arguments. The program runs
  // detached and is not waited for.
  QProcess::startDetached(ACommand, QProcess::splitCommand(AParams));
}

// False means there was no such file, or the path is a folder. A file that exists but cannot be
// removed raises instead.
bool DeleteFileIfExists(const QString& APath) {
  QFile file(APath);
  if (!QFileInfo(APath).isFile()) return false;
  if (!file.remove()) throw EInOutError(file.errorString());
  return true;
}

QString AppTempFolder() {
  // applicationDirPath needs an application object, so the current folder stands in until there is
  // one. The folder is created on demand, and the closing slash lets callers append a file name
  // directly.
  const QString base =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  const QString folder = QDir(base).filePath(QStringLiteral("Temp"));
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(folder));
  return folder + QLatin1Char('/');
}

// Empties the folder but keeps the folder itself, files first and then subfolders with their
// contents. The first entry that cannot be removed raises, and the entries after it stay.
void ClearTempFolder() {
  QDir folder(AppTempFolder());
  for (const QFileInfo& entry :
       folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (!QFile::remove(entry.absoluteFilePath()))
      throw EInOutError(QStringLiteral("Cannot delete \"%1\"").arg(entry.absoluteFilePath()));
  for (const QFileInfo& entry :
       folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    if (!QDir(entry.absoluteFilePath()).removeRecursively())
      throw EInOutError(QStringLiteral("Cannot delete \"%1\"").arg(entry.absoluteFilePath()));
}

bool DownloadUrlToFile(const QString& AUrl, const QString& ALocalPath) {
  try {
    QFile file(ALocalPath);
    // Opened before the request, so a path that cannot be written gives false without any network
    // traffic. Only status 200 counts as success, so callers have to go by the result and not by
    // the file being there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    THttpClient client;
    THttpRequest request;
    request.Url = AUrl;
    const THttpResponse response = client.Execute(request);
    file.write(response.Body);
    return response.Status == 200;
  } catch (const Exception&) {
    return false;
  }
}

void ClickControl(TObject* AObject) {
  auto* control = ObjectAs<TControl>(AObject);
  if (control && control->OnClick) control->OnClick(control);
}

// "#3366CC" loses its mark, has 6 digits and so becomes "$FF3366CC", fully opaque; "#803366CC" has
// 8 and keeps its own alpha of 80. Text that already starts with "$" is read as it stands, with no
// alpha added.
std::uint32_t HexToAlphaColor(const QString& AText) {
  QString text = AText;
  if (text.startsWith(QLatin1Char('#'))) text.remove(0, 1);
  if (!text.startsWith(QLatin1Char('$')))
    text = (text.size() == 6 ? QStringLiteral("$FF") : QStringLiteral("$")) + text;
  bool ok = false;
  const qulonglong value = text.mid(1).toULongLong(&ok, 16);
  if (!ok) return 0xFF000000u;
  return static_cast<std::uint32_t>(value);
}

}  // namespace zt
