#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zt {

class TJSONValue;
class TStringList;

// Project assets: files that scripts add to the project's asset folder (downloaded or copied,
// never leaving a half-written file in place), and the platform's list of the project's assets,
// through which a bare asset name (a picture of a Pro image) resolves to its download address.
// Called on the main thread from script calls; downloads and the server list block it.

// The given folder made absolute, or "Assets" beside the executable when the folder is blank;
// created when missing.
QString AssetsFolder(const QString& folder);
// The file name under which an asset is stored: only the file-name part of the target name (or,
// without one, of the source) counts, so a name from outside can never leave the asset folder.
// Raises EArgumentException for a name the file system cannot hold.
QString AssetFileName(const QString& source, const QString& targetName);
// Stores the asset (an http/https address or a local file) and returns the stored file's full
// path. Never raises: on failure the previous file stays in place and its path is returned, or
// the empty text when there was none.
QString AddAsset(const QString& folder, const QString& source, const QString& targetName);
// Full paths of all files of the asset folder, in a sorted list owned by the caller.
std::unique_ptr<TStringList> ListAssets(const QString& folder);

// Fills the server asset cache for the open project (one blocking request). A failed load is not
// retried for the same key.
void LoadServerAssets(const QString& key);
void ResetAssetCache();
// The download address of a bare asset name (no path, no address), or the empty text.
QString ResolveAssetUrl(const QString& name);

// Steps of reading the server list, open for tests.
QString ExtensionForMimeType(const QString& mimeType);
QString AssetNameFromUrl(const QString& value, const QString& mimeType);
bool IsOkStatus(const TJSONValue* reply);

// Tests make the final move of a replacement fail to see that the previous file comes back; an
// empty function restores the file system's rename.
using TAssetFileMove = std::function<bool(const QString& from, const QString& to)>;
void SetAssetFileMoveForTesting(TAssetFileMove move);

}  // namespace zt
