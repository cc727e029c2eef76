#include "shell/GlobalExceptionHandler.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "runtime/CrashReporter.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/StackRedaction.h"
#include "shell/MainForm.h"

#include <QDebug>

namespace zt {

QString FriendlyExceptionText(const QString& summary, const QString& message) {
  // The translator's summary always carries the raw text as technical detail; the card shows the
  // detail on its own, so the friendly line stays generic.
  if (!message.isEmpty() && summary.contains(message))
    return QStringLiteral("Kod çalıştırılırken beklenmeyen bir hata oluştu.");
  return summary;
}

void TGlobalExceptionHandler::Handle(TObject*, Exception* E) {
  if (!E) return;
  // Nothing may leave this handler: it runs inside the Qt event dispatcher.
  try {
    TCrashReporter::CaptureUnhandled(E);
    // The engine's stack dump never reaches the screen: the translator shows the message without
    // it, so the generic sentence is chosen by the message as shown, and the card's technical
    // detail leaves the dump out too (it showed the script's values in the clear).
    const QString message = RedactStackContent(E->Message());
    const QString detail = E->ClassName() + QStringLiteral(": ") + message;
    const TZtTranslatedLog translated = TranslateRuntimeError(QStringLiteral("[HATA] ") + detail);
    const QString friendly = FriendlyExceptionText(translated.Summary, message);
    if (FrmMain)
      FrmMain->ShowRuntimeError(friendly, detail, translated.Position);
    else
      ShowMessage(friendly);
  } catch (const std::exception& failure) {
    qWarning().noquote() << "exception handler failed:" << failure.what();
  } catch (...) {
    qWarning().noquote() << "exception handler failed";
  }
}

}  // namespace zt
