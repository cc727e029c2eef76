#pragma once

#include <QString>

namespace zt {

// The platform's clipboard service, as the original's IFMXClipboardService: text in and out.
class IClipboardService {
 public:
  virtual ~IClipboardService() = default;
  virtual QString GetClipboard() = 0;
  virtual void SetClipboard(const QString& text) = 0;
};

// The service, or nullptr when the process has no GUI application (then there is no clipboard).
IClipboardService* ClipboardService();

}  // namespace zt
