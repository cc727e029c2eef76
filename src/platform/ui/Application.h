#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"

#include <QApplication>
#include <exception>
#include <functional>
#include <vector>

namespace zt {

class TCustomForm;

using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;

// The application object of the framework: the message loop is Qt's; this adds the original's
// face to it (ProcessMessages, the main form, the application-wide exception event) and keeps the
// list of forms and the active one (the original's Screen).
class TApplication : public TComponent {
  ZT_CLASS(TApplication, TComponent)
 public:
  TApplication();
  ~TApplication() override;

  // Runs the events that are waiting (input, timers, queued work) and returns.
  void ProcessMessages();
  // Every exception caught at an event boundary arrives here: OnException when set, else
  // ShowException. Exceptions that are not ours are wrapped in an Exception with their text.
  void HandleException(std::exception_ptr error);
  void ShowException(Exception* e);
  TExceptionEvent OnException;

  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* form) { FMainForm = form; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& t) { FTitle = t; }
  // Leaves the message loop.
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Forms in creation order, and the active one (the last shown or activated that is visible).
  const std::vector<TCustomForm*>& Forms() const { return FForms; }
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* ActiveForm() const { return FActiveForm; }

  // Called by forms.
  void FormCreated(TCustomForm* form);
  void FormDestroyed(TCustomForm* form);
  void FormActivated(TCustomForm* form);
  void FormHidden(TCustomForm* form);
  // Told each time a form becomes the active one, after it is recorded as such; a listener stays
  // for the life of the process and must not throw.
  void AddFormActivatedListener(std::function<void(TCustomForm*)> listener);

 private:
  std::vector<std::function<void(TCustomForm*)>> FFormActivatedListeners;
  TCustomForm* FMainForm = nullptr;
  TCustomForm* FActiveForm = nullptr;
  std::vector<TCustomForm*> FForms;
  QString FTitle;
  bool FTerminated = false;
};

// The process's application object, created on first use.
TApplication& Application();

// A QApplication that catches what escapes an event handler and hands it to the application
// object, so that nothing throws through Qt's dispatcher. The program's main uses it.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zt
