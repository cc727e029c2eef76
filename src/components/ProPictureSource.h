#pragma once

#include <QString>

namespace zt {

class TBitmap;

// The one picture loader of the Pro controls and of the scripts' picture procedures. An http or
// https address (any letter case, blanks around it ignored) is downloaded; otherwise the text is a
// file, relative to BaseFolder unless rooted; otherwise it is looked up as a project asset name.
// False, with the bitmap untouched, when nothing could be loaded. A file that exists but does not
// decode raises the bitmap's loading error: the caller shows that, it is not a missing picture.
bool LoadPictureSource(const QString& Source, const QString& BaseFolder, TBitmap* ABitmap);

// A plain GET of Url on the calling thread; only status 200 loads the body into ABitmap. Every
// failure (no connection, another status, a body that is no picture) gives false and leaves the
// bitmap as it was.
bool DownloadBitmap(const QString& Url, TBitmap* ABitmap);

}  // namespace zt
