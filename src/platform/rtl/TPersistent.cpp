/*
 * Supplies the fallback for copying between objects: Assign hands the job to the source's
 * AssignTo, whose default raises EConvertError naming both classes.
 */
#include "platform/rtl/TPersistent.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TPersistent, TObject)
ZT_RTTI_CLASS(TPersistent) {
  b.Method("Assign", &TPersistent::Assign, {"Source"});
  b.Method("GetNamePath", &TPersistent::GetNamePath);
}

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
  // Raised on Dest with this object as the source, so the message names the two classes the right
  // way round.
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
