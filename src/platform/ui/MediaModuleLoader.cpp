/*
 * Resolves the media module once per process and hands out the same instance, keeping either the
 * module or the failure text in function statics.
 */
#include "platform/ui/MediaModuleLoader.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/ProgramModule.h"

namespace zt {

const TMediaModule& MediaModule() {
  static const TMediaModule* module = nullptr;
  static QString failure;
  if (module) return *module;
  // A failed load is not tried again; later calls raise the stored reason.
  if (!failure.isEmpty()) throw Exception(failure);
  const QString name = QStringLiteral(ZT_MEDIA_MODULE_NAME);
  const TProgramModuleEntry entry =
      LoadProgramModule(name, QStringLiteral(ZT_MEDIA_MODULE_PATH), kGetMediaModuleSymbol);
  // An entry point that returns null counts as a failure too.
  if (entry.Entry && (module = reinterpret_cast<TGetMediaModule>(entry.Entry)())) return *module;
  failure = entry.Failure;
  if (failure.isEmpty()) failure = QStringLiteral("The media module %1 was not found").arg(name);
  throw Exception(failure);
}

}  // namespace zt
