/*
 * Stores files in an asset folder and resolves bare asset names to download addresses. AddAsset
 * works out the target path, fetches the source into a part file beside it and lets Replace swap
 * that in, with the previous file kept as a backup until the swap has succeeded. ResolveAssetUrl
 * looks a name up in a shared cache and first calls LoadServerAssets when the cache belongs to
 * another project; CacheReply and its helpers turn the server's reply into that map. The cache and
 * the replaceable move function have a mutex each, and neither is held while a request or a move
 * runs.
 */
#include "runtime/AssetManager.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "platform/rtl/TStringList.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/CurrentProject.h"
#include "runtime/JsonEnvelope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <map>
#include <mutex>

namespace zt {

namespace {

const QString kAssetsFolderName = QStringLiteral("Assets");
const QString kGetAssetsPath = QStringLiteral("/Assets/GetAssets");

// The order is the priority: FirstText returns the first field that holds text, so
// "Asset_Download_Path" counts only when all the others are blank.
const char* const kUrlFields[] = {
    "Asset_Physical_Path", "PhysicalPath", "PHYSICAL_PATH", "physicalPath", "Physical_URL",
    "physicalUrl",         "previewUrl",   "PreviewUrl",    "url",          "Url",
    "Asset_Download_Path"};
const char* const kMimeFields[] = {"Asset_FileType", "MimeType", "MIME_TYPE", "mimeType",
                                   "contentType",    "fileType", "FileType",  "FILE_TYPE"};
const char* const kNameFields[] = {"Asset_FileName", "FileName",  "FILE_NAME", "fileName",
                                   "Asset_Name",     "assetName", "name",      "Name"};

// The server asset cache: lower-case asset name to address, for one firm and project.
struct TServerAssetCache {
  // Guards the other three fields. Loaded means that a load was started for Key, not that it
  // succeeded.
  std::mutex Lock;
  std::map<QString, QString> Urls;
  QString Key;
  bool Loaded = false;
};

TServerAssetCache& Cache() {
  static TServerAssetCache cache;
  return cache;
}

std::mutex& MoveLock() {
  static std::mutex lock;
  return lock;
}

TAssetFileMove& MoveOverride() {
  static TAssetFileMove move;
  return move;
}

// Copies the override out under the lock and calls it afterwards, so a test's function may itself
// set a new override without a deadlock.
bool MoveFile(const QString& from, const QString& to) {
  TAssetFileMove move;
  {
    std::lock_guard lock(MoveLock());
    move = MoveOverride();
  }
  return move ? move(from, to) : QFile::rename(from, to);
}

bool IsWebAddress(const QString& text) {
  return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// Both separators count, so that a name written for either kind of system stays in its folder.
QString FileNamePart(const QString& path) {
  const qsizetype cut =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

// GUIDToString gives the text in braces, 38 characters; dropping the first and last leaves 36.
QString GuidTextWithoutBraces() {
  const QString text = GUIDToString(CreateGUID());
  return text.mid(1, text.size() - 2);
}

// "." and ".." name folders, not files.
bool IsEmptyName(const QString& name) {
  return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

// Refuses control characters (codes below 32) and the slash; a name such as "a b.png" passes.
bool IsAllowedFileName(const QString& name) {
  for (const QChar c : name)
    if (c.unicode() < 32 || c == QLatin1Char('/')) return false;
  return true;
}

// Files the program keeps beside itself go there when that folder is writable, else into the
// user's data folder.
QString ExecutableSideFolder(const QString& name) {
  const QString beside = QCoreApplication::applicationDirPath();
  if (!beside.isEmpty() && QFileInfo(beside).isWritable()) return QDir(beside).filePath(name);
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(name);
}

// The cleaned paths are compared first, which also works for files that do not exist. The second
// test finds one file reached through a symbolic link; it needs both files to exist, because
// canonicalFilePath is empty for a missing file and two missing files would then look equal.
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath()))
    return true;
  return first.exists() && second.exists() &&
         first.canonicalFilePath() == second.canonicalFilePath();
}

// An asset may be a video: it goes to its temporary file as it arrives, never whole into memory.
// It blocks the main thread, hence a deadline for the whole download besides the silence timer,
// and a cap so that a server cannot fill the disk.
constexpr THttpTimeouts kDownloadTimeouts{10000, 60000, 300000};
// 268,435,456 bytes.
constexpr qint64 kMaxAssetBytes = 256LL * 1024 * 1024;

// Writes the reply body to a new file. Any failure raises and may leave a partial file, which
// AddAsset removes in its catch block. The file is closed on return, before Replace renames it.
void Download(const QString& url, const QString& partPath) {
  QFile part(partPath);
  if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw EInOutError(part.errorString());
  THttpRequest request;
  request.Url = url;
  request.MaxReplyBytes = kMaxAssetBytes;
  // A short write, as on a full disk, returns false to the client instead of passing unnoticed.
  request.BodySink = [&part](const char* data, qsizetype size) {
    return part.write(data, size) == size;
  };
  THttpClient client(kDownloadTimeouts);
  const THttpResponse response = client.Execute(request);
  // The body of an error reply may already be in the part file, so the status must be checked
  // before that file can become the asset.
  if (response.Status < 200 || response.Status > 299)
    throw Exception(QStringLiteral("HTTP %1").arg(response.Status));
  // QFile buffers its writes, so a disk error may show only here; without the check a cut-off file
  // could be moved into place.
  if (!part.flush()) throw EInOutError(part.errorString());
}

void CopyLocal(const QString& source, const QString& partPath) {
  // QFile::copy does not overwrite an existing file, so a leftover has to go first.
  QFile::remove(partPath);
  if (!QFile::copy(source, partPath)) throw EInOutError(QStringLiteral("copy failed"));
}

// Does nothing when a target exists, so it cannot overwrite a file that is already in place. This
// lets AddAsset call it after any failure, even when Replace has already called it.
void PutBackupBack(const QString& targetPath, const QString& backupPath) {
  if (QFileInfo::exists(backupPath) && !QFileInfo::exists(targetPath))
    MoveFile(backupPath, targetPath);
}

// The previous file is moved aside first because QFile::rename refuses an existing target. If the
// second move fails, the backup returns to its old name before the error is raised. The backup is
// deleted last, when the new file is in place.
void Replace(const QString& targetPath, const QString& partPath, const QString& backupPath) {
  if (QFileInfo::exists(targetPath) && !MoveFile(targetPath, backupPath))
    throw EInOutError(QStringLiteral("cannot move the previous file aside"));
  if (!MoveFile(partPath, targetPath)) {
    PutBackupBack(targetPath, backupPath);
    throw EInOutError(QStringLiteral("cannot move the new file in place"));
  }
  QFile::remove(backupPath);
}

// Texts are trimmed before the test, so a field with only spaces counts as missing and the next
// one is tried.
QString FirstText(const TJSONValue* entry, const char* const* fields, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const QString text = ReadJsonText(entry, QString::fromLatin1(fields[i])).trimmed();
    if (!text.isEmpty()) return text;
  }
  return {};
}

// Takes the array by reference so that its length is deduced and cannot drift from the table.
template <std::size_t N>
QString FirstText(const TJSONValue* entry, const char* const (&fields)[N]) {
  return FirstText(entry, fields, N);
}

// The extension of a name, dot included, as the original's file routines saw it.
qsizetype ExtensionStart(const QString& name) {
  return name.lastIndexOf(QLatin1Char('.'));
}

TJSONValue* MemberOrAlternative(const TJSONValue* object, const QString& key,
                                const QString& alternative) {
  TJSONValue* value = JsonMember(object, key);
  return value ? value : JsonMember(object, alternative);
}

// Files an address under the full name and under the name without its extension: "Logo.PNG" gives
// "logo.png" and "logo". A later asset with the same full name replaces the earlier address, also
// where that key was first made as a short name.
void CacheAssetName(std::map<QString, QString>& urls, const QString& name, const QString& url) {
  const QString key = name.trimmed().toLower();
  const QString address = url.trimmed();
  if (key.isEmpty() || address.isEmpty()) return;
  urls[key] = address;
  const qsizetype dot = ExtensionStart(key);
  // Position 0 is a name such as ".env", whose short form would be empty; -1 means there is no dot
  // and so no second key.
  if (dot <= 0) return;
  // The first asset cached under a short name keeps it.
  urls.try_emplace(key.left(dot), address);
}

// Reads one list entry, whose details may sit in the entry itself or in a nested asset object. A
// nested address or type wins over the outer one, while both names are kept.
void CacheAssetEntry(std::map<QString, QString>& urls, const TJSONValue* entry) {
  QString url = FirstText(entry, kUrlFields);
  QString mime = FirstText(entry, kMimeFields);
  const QString name = FirstText(entry, kNameFields);
  QString secondName;
  const TJSONValue* asset =
      MemberOrAlternative(entry, QStringLiteral("asset"), QStringLiteral("Asset"));
  if (dynamic_cast<const TJSONObject*>(asset)) {
    const QString assetUrl = FirstText(asset, kUrlFields);
    const QString assetMime = FirstText(asset, kMimeFields);
    if (!assetUrl.isEmpty()) url = assetUrl;
    if (!assetMime.isEmpty()) mime = assetMime;
    secondName = FirstText(asset, kNameFields);
  }
  // The address is filed under up to three names: the one in the address itself, the entry's and
  // the nested object's. Blank candidates give an empty name, which CacheAssetName skips.
  for (const QString& candidate : {url, name, secondName})
    CacheAssetName(urls, AssetNameFromUrl(candidate, mime), url);
}

// Takes a list of assets or a single asset object under data. A null reply, a failed status or any
// other shape adds nothing, so the caller need not check the reply first.
void CacheReply(std::map<QString, QString>& urls, const TJSONValue* reply) {
  if (!dynamic_cast<const TJSONObject*>(reply) || !IsOkStatus(reply)) return;
  const TJSONValue* data =
      MemberOrAlternative(reply, QStringLiteral("data"), QStringLiteral("Data"));
  if (const auto* list = dynamic_cast<const TJSONArray*>(data)) {
    for (int i = 0; i < list->Count(); ++i)
      if (dynamic_cast<const TJSONObject*>(list->Items(i))) CacheAssetEntry(urls, list->Items(i));
  } else if (dynamic_cast<const TJSONObject*>(data)) {
    CacheAssetEntry(urls, data);
  }
}

// Returns null for a status outside 200 to 299; exceptions from the client pass through to
// LoadServerAssets, which catches them.
std::unique_ptr<TJSONValue> RequestServerAssets(const QString& firmGuid,
                                                const QString& projectGuid) {
  QString base = ApiBaseUrl();
  // The path begins with a slash, so one at the end of the base would double it.
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  TJSONObject body;
  body.AddPair(QStringLiteral("firmGuid"), firmGuid);
  body.AddPair(QStringLiteral("projectGuid"), projectGuid);
  THttpRequest request;
  request.Method = QStringLiteral("POST");
  request.Url = base + kGetAssetsPath;
  request.Headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                     {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + SessionToken()}};
  request.Body = WriteJson(body, TJsonTextForm::AsciiEscaped).toUtf8();
  THttpClient client(THttpTimeouts{10000, 20000});
  const THttpResponse response = client.Execute(request);
  if (response.Status < 200 || response.Status > 299) return nullptr;
  return ParseJsonUtf8(response.Body.toStdString());
}

// Joins the two trimmed identifiers, as in "F1|P1"; with no project open the key is just "|",
// which is still a valid key for the cache.
QString CurrentProjectKey() {
  const TCurrentProject project = CurrentProject();
  return project.FirmGuid.trimmed() + QLatin1Char('|') + project.ProjectGuid.trimmed();
}

// The second test recognises a drive prefix such as "C:" on systems where Qt does not treat it as
// absolute.
bool IsRootedPath(const QString& name) {
  return QDir::isAbsolutePath(name) ||
         (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter());
}

}  // namespace

// A relative folder is resolved against the current directory. The result of mkpath is not
// reported here; a folder that cannot be made shows up when a file is opened in it.
QString AssetsFolder(const QString& folder) {
  const QString chosen =
      folder.trimmed().isEmpty() ? ExecutableSideFolder(kAssetsFolderName) : folder;
  const QString absolute = QDir::cleanPath(QDir(chosen).absolutePath());
  QDir().mkpath(absolute);
  return absolute;
}

QString AssetFileName(const QString& source, const QString& targetName) {
  // "../x/logo.png" and "C:\img\logo.png" both become "logo.png".
  QString name = FileNamePart(targetName.trimmed());
  if (IsEmptyName(name)) {
    // Only the path of the address is used, so a query does not end up in the name. It stays
    // percent-encoded, so "%2F" remains three plain characters and cannot turn into a separator.
    if (IsWebAddress(source))
      name = FileNamePart(QUrl(source).path(QUrl::FullyEncoded));
    else
      name = FileNamePart(source);
  }
  // Reached for example with an address that ends in a slash. The random name keeps such assets
  // from replacing each other.
  if (IsEmptyName(name)) name = GuidTextWithoutBraces() + QStringLiteral(".asset");
  if (!IsAllowedFileName(name))
    throw EArgumentException(QStringLiteral("Invalid asset file name: ") + name);
  return name;
}

QString AddAsset(const QString& folder, const QString& source, const QString& targetName) {
  const QString trimmedSource = source.trimmed();
  if (trimmedSource.isEmpty()) return {};
  // Declared outside the try block so that the catch block can tell how far the work got: an empty
  // path means that step was not reached.
  QString targetPath;
  QString partPath;
  QString backupPath;
  try {
    targetPath = QDir(AssetsFolder(folder)).filePath(AssetFileName(trimmedSource, targetName));
    // The part and backup files lie in the target's own folder, so the final renames stay on one
    // file system. The random ending keeps them apart from those of other calls.
    partPath = targetPath + QStringLiteral(".part-") + GuidTextWithoutBraces();
    backupPath = targetPath + QStringLiteral(".backup-") + GuidTextWithoutBraces();
    if (IsWebAddress(trimmedSource)) {
      Download(trimmedSource, partPath);
    } else {
      if (!QFileInfo(trimmedSource).isFile()) throw EInOutError(QStringLiteral("no such file"));
      // The source already is the stored asset, so there is nothing to copy or replace.
      if (SameFile(trimmedSource, targetPath)) return targetPath;
      CopyLocal(trimmedSource, partPath);
    }
    Replace(targetPath, partPath, backupPath);
    return targetPath;
  } catch (...) {
    // Clean-up goes in this order: drop the partial file, restore the backup if the target is
    // missing, then see whether a file stands at the target path. That last test decides between
    // the path and the empty text.
    if (!partPath.isEmpty() && QFileInfo::exists(partPath)) QFile::remove(partPath);
    if (!backupPath.isEmpty()) PutBackupBack(targetPath, backupPath);
    return !targetPath.isEmpty() && QFileInfo::exists(targetPath) ? targetPath : QString();
  }
}

std::unique_ptr<TStringList> ListAssets(const QString& folder) {
  auto list = std::make_unique<TStringList>();
  // Sorting is switched on before the list is filled, so the directory can be read unsorted.
  list->SetSorted(true);
  const QDir dir(AssetsFolder(folder));
  for (const QFileInfo& file :
       dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
    list->Add(file.absoluteFilePath());
  return list;
}

// Works in three steps: claim the cache for the key under the lock, send the request without the
// lock, then take the lock again to store the result. Readers in between find an empty cache
// rather than the previous project's addresses.
void LoadServerAssets(const QString& key) {
  TServerAssetCache& cache = Cache();
  {
    std::lock_guard lock(cache.Lock);
    cache.Key = key;
    cache.Loaded = true;
    cache.Urls.clear();
  }
  const TCurrentProject project = CurrentProject();
  const QString firmGuid = project.FirmGuid.trimmed();
  const QString projectGuid = project.ProjectGuid.trimmed();
  // Without a firm, a project or a token no request is sent. The cache stays empty and counts as
  // loaded until the key changes or ResetAssetCache runs, so a sign-in alone does not trigger a
  // new load.
  if (firmGuid.isEmpty() || projectGuid.isEmpty() || SessionToken().trimmed().isEmpty()) return;
  std::unique_ptr<TJSONValue> reply;
  try {
    reply = RequestServerAssets(firmGuid, projectGuid);
  } catch (const std::exception&) {
    return;
  }
  // Built in a local map, so the lock is held just for the comparison and the move.
  std::map<QString, QString> urls;
  CacheReply(urls, reply.get());
  std::lock_guard lock(cache.Lock);
  // A reset or another project's load while the request ran wins over this late answer.
  if (cache.Key == key && cache.Loaded) cache.Urls = std::move(urls);
}

void ResetAssetCache() {
  TServerAssetCache& cache = Cache();
  std::lock_guard lock(cache.Lock);
  cache.Key.clear();
  cache.Loaded = false;
  cache.Urls.clear();
}

QString ResolveAssetUrl(const QString& name) {
  const QString trimmed = name.trimmed();
  // Paths and addresses are turned away before the cache is looked at, so they cannot cause a
  // blocking request.
  if (trimmed.isEmpty() || IsRootedPath(trimmed) || trimmed.contains(QLatin1Char('/')) ||
      trimmed.contains(QLatin1Char('\\')) || IsWebAddress(trimmed))
    return {};
  const QString key = CurrentProjectKey();
  TServerAssetCache& cache = Cache();
  bool due = false;
  {
    std::lock_guard lock(cache.Lock);
    // Decided under the lock but acted on after it is released, because LoadServerAssets takes the
    // same mutex, which is not recursive.
    due = !cache.Loaded || cache.Key != key;
  }
  if (due) LoadServerAssets(key);
  std::lock_guard lock(cache.Lock);
  // The keys are stored in lower case, so "Logo", "LOGO" and "logo" find the same entry.
  const auto found = cache.Urls.find(trimmed.toLower());
  return found == cache.Urls.end() ? QString() : found->second;
}

// Ignores case and whatever follows a semicolon: "Image/PNG; q=1" gives ".png". An unknown type
// gives the empty text, so AssetNameFromUrl then leaves the name without an extension.
QString ExtensionForMimeType(const QString& mimeType) {
  QString mime = mimeType.trimmed().toLower();
  const qsizetype semicolon = mime.indexOf(QLatin1Char(';'));
  if (semicolon >= 0) mime.truncate(semicolon);
  static const std::map<QString, QString> extensions = {
      {QStringLiteral("image/png"), QStringLiteral(".png")},
      {QStringLiteral("image/jpeg"), QStringLiteral(".jpg")},
      {QStringLiteral("image/gif"), QStringLiteral(".gif")},
      {QStringLiteral("image/webp"), QStringLiteral(".webp")},
      {QStringLiteral("image/svg+xml"), QStringLiteral(".svg")},
      {QStringLiteral("image/bmp"), QStringLiteral(".bmp")},
      {QStringLiteral("application/pdf"), QStringLiteral(".pdf")},
      {QStringLiteral("application/json"), QStringLiteral(".json")},
      {QStringLiteral("video/mp4"), QStringLiteral(".mp4")},
      {QStringLiteral("audio/mpeg"), QStringLiteral(".mp3")},
      {QStringLiteral("text/plain"), QStringLiteral(".txt")},
  };
  const auto found = extensions.find(mime);
  return found == extensions.end() ? QString() : found->second;
}

// Takes the last part of a path or address as a file name: "files/My%20Logo?size=2" with
// "image/png" becomes "My Logo.png".
QString AssetNameFromUrl(const QString& value, const QString& mimeType) {
  QString text = value.trimmed();
  // Cutting at both marks in turn leaves the text before whichever comes first.
  for (const QChar cut : {QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype at = text.indexOf(cut);
    if (at >= 0) text.truncate(at);
  }
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  text = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
  // Decoded only after the split, so an encoded slash belongs to the name instead of starting a
  // new path part.
  QString name = QUrl::fromPercentEncoding(text.toUtf8()).trimmed();
  if (IsEmptyName(name)) return {};
  // Any dot counts as an extension, so "report.v2" is left as it is.
  if (ExtensionStart(name) < 0) name += ExtensionForMimeType(mimeType);
  return name;
}

bool IsOkStatus(const TJSONValue* reply) {
  if (!dynamic_cast<const TJSONObject*>(reply)) return false;
  const TJSONValue* status =
      MemberOrAlternative(reply, QStringLiteral("status"), QStringLiteral("Status"));
  // A reply without a status counts as successful; one that is not an object does not.
  if (!status) return true;
  if (const auto* flag = dynamic_cast<const TJSONBool*>(status)) return flag->AsBoolean();
  // Covers a status sent as text or as a number: "OK", " True " and 1 pass, and any other value
  // fails.
  const QString text = status->Value().trimmed().toLower();
  return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("ok");
}

// Takes the same lock as MoveFile, so a move that is starting gets either the old function or the
// new one.
void SetAssetFileMoveForTesting(TAssetFileMove move) {
  std::lock_guard lock(MoveLock());
  MoveOverride() = std::move(move);
}

}  // namespace zt
