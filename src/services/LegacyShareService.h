#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zt {

class TBitmap;
class TControl;

// What a share hands to the platform: files, pictures and texts, anchored to a control.
struct TZtShareItems {
  QStringList Files;
  QStringList Texts;
  int Images = 0;
  TControl* Anchor = nullptr;
};

// The platform's share operation (a desktop has none of its own: by default nothing is shown)
// and the file manager that shows a shared file; tests replace both.
std::function<void(const TZtShareItems&)>& ShareSink();
std::function<void(const QString& AFilePath)>& RevealFileSink();

// Shares files, pictures and texts; a shared text is also written to a file in the temporary
// folder, which the file manager then shows.
class TztShareService : public TObject {
  ZT_CLASS(TztShareService, TObject)
 public:
  TztShareService() = default;

  void AddFile(const QString& AFileName);
  void AddImage(TBitmap* AImage);
  void AddText(const QString& AText);
  void Clear();
  void Share();
  void ShareText(const QString& AText);
  void ShareFile(const QString& AFilePath, const QString& AMime);

  const QString& AssetsRootPath() const { return FAssetsRootPath; }
  void SetAssetsRootPath(const QString& AValue) { FAssetsRootPath = AValue; }
  TControl* ShareControl() const { return FShareControl; }
  void SetShareControl(TControl* AValue) { FShareControl = AValue; }
  const TZtShareItems& Items() const { return FShareItems; }
  const QString& LastFilePath() const { return FLastFilePath; }

 private:
  QString FAssetsRootPath;
  TControl* FShareControl = nullptr;  // not owned
  TZtShareItems FShareItems;
  QString FLastFilePath;
};

}  // namespace zt
