#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace zt {

class TForm;

// Clipboard access for scripts.
class TZtUtils : public TPersistent {
  ZT_CLASS(TZtUtils, TPersistent)
 public:
  // A text of white space only leaves the clipboard as it was.
  void SaveToClipBoard(const QString& AData);
};

class TZtMath : public TPersistent {
  ZT_CLASS(TZtMath, TPersistent)
 public:
  TZtMath() = default;
  ~TZtMath() override = default;
  // AMinRange up to but not including AMaxRange; AMinRange when the range is empty.
  int GenerateRandom(int AMinRange, int AMaxRange);
};

// Runs another unit and hands it the calling form under a name.
class TztUnit : public TPersistent {
  ZT_CLASS(TztUnit, TPersistent)
 public:
  const QString& UnitName() const { return FUnitNameValue; }
  void SetUnitName(const QString& value) { FUnitNameValue = value; }
  TForm* CallerForm() const { return FCallerFormValue; }
  void SetCallerForm(TForm* value) { FCallerFormValue = value; }
  const QString& CallerFormNameAs() const { return FCallerFormNameAsValue; }
  void SetCallerFormNameAs(const QString& value) { FCallerFormNameAsValue = value; }

  void Run();

 private:
  QString FUnitNameValue;
  TForm* FCallerFormValue = nullptr;  // not owned
  QString FCallerFormNameAsValue;
};

// Links to the operating system's browser, messaging, phone and mail programs.
class TZentavoOS : public TPersistent {
  ZT_CLASS(TZentavoOS, TPersistent)
 public:
  void OpenURL(const QString& AUrl);
  void OpenSMS(const QString& APhoneNumber, const QString& ABody);
  void Dial(const QString& APhoneNumber);
  void OpenEmail(const QString& ARecipient, const QString& ASubject, const QString& ABody);
};

class TZtPlatformInfo : public TPersistent {
  ZT_CLASS(TZtPlatformInfo, TPersistent)
 public:
  // "windows", "macos", "ios", "android"; empty elsewhere.
  QString OS() const;
};

// Where the shell-open routines hand their links; the desktop's URL handler unless a test
// replaces it.
std::function<void(const QUrl&)>& ShellOpenSink();

// Opens a web, text-message, phone or mail link. Links of any other scheme (a file or a program,
// say) are refused, so that a text from outside can never start a program.
void ShellOpen(const QString& AUri);
void ShellOpenSms(const QString& APhoneNumber, const QString& ABody);
void ShellOpenTel(const QString& APhoneNumber);
void ShellOpenMail(const QString& ARecipient, const QString& ASubject, const QString& ABody);
// Percent-encodes everything but the unreserved characters; a space becomes "%20".
QString UriEncodeComponent(const QString& AText);

}  // namespace zt
