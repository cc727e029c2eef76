#pragma once

#include <QString>

namespace zt {

class Exception;
class TObject;

// The one handler of every exception that escapes to the main message loop: it files a crash
// report, turns the exception into a readable Turkish text and shows it on the main window's
// error card, or in a message box while no main window exists. It never rethrows, never ends the
// process and never stops a running project.
class TGlobalExceptionHandler {
 public:
  TGlobalExceptionHandler() = delete;

  static void Handle(TObject* Sender, Exception* E);
};

// "Kod çalıştırılırken beklenmeyen bir hata oluştu." unless the message is empty, in which case
// the translator's own summary stands.
QString FriendlyExceptionText(const QString& summary, const QString& message);

}  // namespace zt
