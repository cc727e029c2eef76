/*
 * Passes text to and from Qt's clipboard through one shared service object.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zt {

namespace {

class TQtClipboard : public IClipboardService {
 public:
  QString GetClipboard() override { return QGuiApplication::clipboard()->text(); }
  void SetClipboard(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

}  // namespace

IClipboardService* ClipboardService() {
  static TQtClipboard service;
  // Tested on each call, so a plain QCoreApplication, or none yet, gives nullptr.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? &service : nullptr;
}

}  // namespace zt
