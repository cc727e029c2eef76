#include "shell/GlobalExceptionHandler.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "runtime/CrashReporter.h"
#include "runtime/ErrorTranslator.h"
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
    const QString detail = E->ClassName() + QStringLiteral(": ") + E->Message();
    const TZtTranslatedLog translated = TranslateRuntimeError(QStringLiteral("[HATA] ") + detail);
    const QString friendly = FriendlyExceptionText(translated.Summary, E->Message());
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
