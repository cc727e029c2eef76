/*
 * Keeps the application-wide state: the forms in creation order, the active form and the handling
 * of exceptions that escape event code. Forms report their own creation, activation, hiding and
 * destruction, and the active form follows from those calls. TQtApplication::notify catches what
 * an event handler throws and hands it on, so that it ends in HandleException.
 */
#include "platform/ui/Application.h"

#include "platform/rtl/MainThreadQueue.h"

#include "platform/ui/Form.h"
#include "platform/ui/UiExceptions.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TApplication, TComponent)

TApplication::TApplication() : TComponent(nullptr) {
  // The handler captures this, so the destructor has to clear it, or a later exception would call
  // into a destroyed object.
  SetUiExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
}

TApplication::~TApplication() {
  SetUiExceptionHandler(nullptr);
}

void TApplication::ProcessMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleException(std::exception_ptr error) {
  // Declared outside the try so that a wrapper made in a catch block is still alive when it is
  // reported below.
  std::unique_ptr<Exception> wrapped;
  Exception* e = nullptr;
  try {
    std::rethrow_exception(error);
  } catch (Exception& ours) {
    e = &ours;
    if (dynamic_cast<EAbort*>(e)) return;  // silent, as in the original
    if (OnException)
      OnException(this, e);
    else
      ShowException(e);
    return;
  } catch (const std::exception& other) {
    wrapped = std::make_unique<Exception>(QString::fromUtf8(other.what()));
  } catch (...) {
    wrapped = std::make_unique<Exception>(QStringLiteral("Unknown exception"));
  }
  if (OnException)
    OnException(this, wrapped.get());
  else
    ShowException(wrapped.get());
}

void TApplication::ShowException(Exception* e) {
  // Headless runs have nobody to click a dialog away; the log carries the message.
  qWarning().noquote() << e->Message();
}

void TApplication::Terminate() {
  FTerminated = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

void TApplication::FormCreated(TCustomForm* form) {
  FForms.push_back(form);
}

void TApplication::FormDestroyed(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  if (FMainForm == form) FMainForm = nullptr;
  if (FActiveForm == form) FormHidden(form);
}

void TApplication::FormActivated(TCustomForm* form) {
  FActiveForm = form;
  // A copy: a listener may add another.
  const auto listeners = FFormActivatedListeners;
  for (const auto& listener : listeners) listener(form);
}

void TApplication::AddFormActivatedListener(std::function<void(TCustomForm*)> listener) {
  FFormActivatedListeners.push_back(std::move(listener));
}

// With A, B and C created in that order, all visible and C active, hiding C makes B active. When
// no other form is visible, the active form stays null.
void TApplication::FormHidden(TCustomForm* form) {
  if (FActiveForm != form) return;
  FActiveForm = nullptr;
  // The most recently created visible form takes over.
  for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
    if (*it != form && (*it)->Visible()) {
      FActiveForm = *it;
      break;
    }
}

TApplication& Application() {
  static auto* app = new TApplication();  // lives for the process, like the original's
  return *app;
}

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // current_exception has to be taken inside the catch block; the event then counts as not
    // handled.
    HandleUiException(std::current_exception());
    return false;
  }
}

}  // namespace zt
