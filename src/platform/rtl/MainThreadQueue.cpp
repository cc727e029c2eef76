#include "platform/rtl/MainThreadQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <mutex>

namespace zt {

namespace {

// The application that queued work goes to. It is forgotten, under the lock, while the
// application is being destroyed, so a worker never posts to an object that is going away; work
// already posted is discarded with the application's event queue.
struct QueueTarget {
  std::mutex Lock;
  QCoreApplication* App = nullptr;
  std::function<void(std::exception_ptr)> ErrorHandler;
};

QueueTarget& Target() {
  static auto* target = new QueueTarget();  // outlives every application object
  return *target;
}

void ForgetApplication() {
  auto& target = Target();
  std::lock_guard guard(target.Lock);
  target.App = nullptr;
}

QCoreApplication* CurrentApplication(QueueTarget& target) {
  if (!target.App && !QCoreApplication::closingDown()) {
    target.App = QCoreApplication::instance();
    if (target.App) qAddPostRoutine(&ForgetApplication);
  }
  return target.App;
}

void ReportError(std::exception_ptr error) {
  std::function<void(std::exception_ptr)> handler;
  {
    auto& target = Target();
    std::lock_guard guard(target.Lock);
    handler = target.ErrorHandler;
  }
  if (handler) {
    handler(error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("Queued work failed: %s", e.what());
  } catch (...) {
    qWarning("Queued work failed");
  }
}

}  // namespace

void QueueToMainThread(std::function<void()> work) {
  auto& target = Target();
  std::lock_guard guard(target.Lock);
  QCoreApplication* app = CurrentApplication(target);
  if (!app) return;
  auto guarded = [work = std::move(work)] {
    try {
      work();
    } catch (...) {
      ReportError(std::current_exception());
    }
  };
  QMetaObject::invokeMethod(app, std::move(guarded), Qt::QueuedConnection);
}

bool IsMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void SetQueuedWorkErrorHandler(std::function<void(std::exception_ptr)> handler) {
  auto& target = Target();
  std::lock_guard guard(target.Lock);
  target.ErrorHandler = std::move(handler);
}

}  // namespace zt
