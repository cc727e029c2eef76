/*
 * Resolves a picture text to a bitmap; the first kind that fits decides, so a web address whose
 * download fails is not tried again as a file or asset. Asset names are turned into a URL and
 * share the download path.
 */
#include "components/ProPictureSource.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/Bitmap.h"
#include "runtime/AssetManager.h"

#include <QDir>
#include <QFileInfo>

namespace zt {

namespace {

bool IsWebAddress(const QString& source) {
  return source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

bool DownloadBitmap(const QString& Url, TBitmap* ABitmap) {
  if (!ABitmap) return false;
  try {
    THttpClient client;
    THttpRequest request;
    request.Url = Url;
    const THttpResponse response = client.Execute(request);
    if (response.Status != 200) return false;
    // Decoding goes into a temporary first, so a body that fails to decode never reaches the
    // caller's bitmap.
    TBitmap loaded;
    loaded.LoadFromBytes(response.Body);
    ABitmap->Assign(loaded);
    return true;
  } catch (...) {
    return false;
  }
}

bool LoadPictureSource(const QString& Source, const QString& BaseFolder, TBitmap* ABitmap) {
  const QString source = Source.trimmed();
  if (source.isEmpty() || !ABitmap) return false;
  if (IsWebAddress(source)) return DownloadBitmap(source, ABitmap);
  QString path = source;
  if (!BaseFolder.isEmpty() && QFileInfo(path).isRelative()) path = QDir(BaseFolder).filePath(path);
  if (QFileInfo(path).isFile()) {
    ABitmap->LoadFromFile(path);
    return true;
  }
  // The lookup takes the trimmed text, not the path joined with BaseFolder.
  const QString url = ResolveAssetUrl(source);
  return !url.isEmpty() && DownloadBitmap(url, ABitmap);
}

}  // namespace zt
