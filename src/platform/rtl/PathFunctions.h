#pragma once

#include "platform/rtl/RttiDeclare.h"

#include <QString>

namespace zt::io {

// The file-path functions scripts know as the record TPath: pure text work on paths with "/" as
// the separator, and the user's standard folders. It has no fields; every member is a class
// function. (The shape control of the same name lives in the UI layer.)
struct TPath {
  static QString Combine(const QString& Path1, const QString& Path2);
  static QString GetFileName(const QString& Path);
  // The extension with its point (".txt"); empty when the name has none.
  static QString GetExtension(const QString& Path);
  static bool HasExtension(const QString& Path);
  static QString GetFileNameWithoutExtension(const QString& Path);
  // The folder part without a closing separator; empty for a bare name.
  static QString GetDirectoryName(const QString& Path);
  // Extension with or without its point; an empty one removes the extension.
  static QString ChangeExtension(const QString& Path, const QString& Extension);
  static bool IsPathRooted(const QString& Path);
  static QString GetFullPath(const QString& Path);
  // The temporary folder, with a closing separator.
  static QString GetTempPath();
  static QString GetHomePath();
  static QString GetDocumentsPath();
};
ZT_RTTI_DECLARE_RECORD(TPath)

}  // namespace zt::io
