#include "platform/rtl/TPersistent.h"

#include "platform/rtl/Exception.h"

namespace zt {

ZT_DEFINE_CLASS(TPersistent, TObject)

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
  Dest->AssignError(this);
}

QString TPersistent::GetNamePath() const {
  return ClassName();
}

void TPersistent::AssignError(const TPersistent* Source) const {
  const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

}  // namespace zt
