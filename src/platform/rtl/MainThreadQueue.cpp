#include "platform/rtl/MainThreadQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace zt {

void QueueToMainThread(std::function<void()> work) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool IsMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace zt
