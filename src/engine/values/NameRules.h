#pragma once

#include <QString>

namespace zt {

// Names of classes, members, units, libraries and instances are compared without regard to the
// case of ASCII letters (and only those: other letters must match exactly).
bool SameText(const QString& a, const QString& b);
// A key under which names that SameText calls equal are equal.
QString NameKey(const QString& name);

}  // namespace zt
