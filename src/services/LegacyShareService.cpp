/*
 * Collects files, texts and a count of images, then hands them to two replaceable sinks. The Add
 * methods fill FShareItems, and AddFile and AddText also set FLastFilePath; Share passes the first
 * to ShareSink and the second to RevealFileSink. Share empties neither, so Clear must come before
 * an unrelated share, as ShareText and ShareFile do themselves.
 */
#include "services/LegacyShareService.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zt {

ZT_DEFINE_CLASS(TztShareService, TObject)

std::function<void(const TZtShareItems&)>& ShareSink() {
  static std::function<void(const TZtShareItems&)> sink = [](const TZtShareItems&) {};
  return sink;
}

std::function<void(const QString&)>& RevealFileSink() {
  // The folder that holds the file; desktops differ in how (or whether) they select the file.
  static std::function<void(const QString&)> sink = [](const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  };
  return sink;
}

void TztShareService::AddFile(const QString& AFileName) {
  QString path = AFileName;
  // With a root of "/a", "b.txt" becomes "/a/b.txt"; absolute paths, or an empty root, leave the
  // name unchanged. Whether the file exists is not checked.
  if (!FAssetsRootPath.isEmpty() && !QDir::isAbsolutePath(AFileName))
    path = QDir(FAssetsRootPath).filePath(AFileName);
  FShareItems.Files << path;
  FLastFilePath = path;
}

void TztShareService::AddImage(TBitmap* AImage) {
  // Only the number of images is kept, and null is not counted.
  if (AImage) ++FShareItems.Images;
}

void TztShareService::AddText(const QString& AText) {
  FShareItems.Texts << AText;
  const QString stem = QDir(QDir::tempPath())
                           .filePath(QStringLiteral("ZentavoShare_") +
                                     FormatDateTime(QStringLiteral("yyyymmdd_hhnnsszzz"), Now()));
  // Two texts in the same millisecond still get files of their own.
  QString path = stem + QStringLiteral(".txt");
  // The first free name wins: after the plain stem come "_2", "_3" and so on.
  for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("_%1.txt").arg(n);
  TFileStream file(path, fmCreate);
  // The three leading bytes are the UTF-8 byte order mark, which tells editors the encoding. The
  // copy in Texts has none.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + AText.toUtf8();
  file.WriteBuffer(bytes.constData(), bytes.size());
  FLastFilePath = path;
}

void TztShareService::Clear() {
  // The assets root and the share control survive a clear.
  FShareItems = {};
  FLastFilePath.clear();
}

void TztShareService::Share() {
  // Set at this point because Clear resets the anchor along with the items.
  FShareItems.Anchor = FShareControl;
  if (ShareSink()) ShareSink()(FShareItems);
  // Images alone set no path, so then no folder is opened.
  if (!FLastFilePath.isEmpty() && RevealFileSink()) RevealFileSink()(FLastFilePath);
}

void TztShareService::ShareText(const QString& AText) {
  Clear();
  AddText(AText);
  Share();
}

void TztShareService::ShareFile(const QString& AFilePath, const QString&) {
  Clear();
  AddFile(AFilePath);
  Share();
}

ZT_RTTI_CLASS(TztShareService) {
  using C = TztShareService;
  b.Constructor<>("Create");
  b.Method("AddFile", &C::AddFile, {"AFileName"});
  b.Method("AddImage", &C::AddImage, {"AImage"});
  b.Method("AddText", &C::AddText, {"AText"});
  b.Method("Clear", &C::Clear);
  b.Method("Share", &C::Share);
  b.Method("ShareText", &C::ShareText, {"AText"});
  b.Method("ShareFile", &C::ShareFile, {"AFilePath", "AMime"});
  b.Property("AssetsRootPath", &C::AssetsRootPath, &C::SetAssetsRootPath);
  b.Property("ShareControl", &C::ShareControl, &C::SetShareControl);
}

}  // namespace zt
