#pragma once

#include <QString>

namespace zt {

// The installation's device identifier: a braced upper-case GUID kept in the INI file
// "zentavo.device" (section "Device", key "Id") in the documents folder. Made on first use and
// kept until the file is deleted. Raises the file error when the file cannot be written.
QString GetDeviceId();
QString DeviceFilePath();

// Tests keep the file in a folder of their own; an empty text restores the documents folder.
void SetDeviceFilePathForTesting(const QString& path);

}  // namespace zt
