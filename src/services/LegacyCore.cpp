/*
 * Small helper classes for scripts: clipboard, random integers, running another unit, opening
 * links and naming the platform. The link methods of TZentavoOS build nothing themselves but pass
 * to the ShellOpen routines, which assemble a link and all end in ShellOpen, where the scheme is
 * checked before the link goes to ShellOpenSink. The sink is shared by the whole program, so
 * replacing it redirects every one of these calls. TztUnit works through two hooks that are set
 * elsewhere and skipped while unset.
 */
#include "services/LegacyCore.h"

#include "languages/GeneralRandom.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace zt {

ZT_DEFINE_CLASS(TZtUtils, TPersistent)
ZT_DEFINE_CLASS(TZtMath, TPersistent)
ZT_DEFINE_CLASS(TztUnit, TPersistent)
ZT_DEFINE_CLASS(TZentavoOS, TPersistent)
ZT_DEFINE_CLASS(TZtPlatformInfo, TPersistent)

void TZtUtils::SaveToClipBoard(const QString& AData) {
  if (AData.trimmed().isEmpty()) return;
  // Qt's clipboard needs a GUI application, so a console program or one without an application
  // object returns here.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(AData);
}

int TZtMath::GenerateRandom(int AMinRange, int AMaxRange) {
  if (AMinRange >= AMaxRange) return AMinRange;
  // Computed in 64 bits because the distance can exceed an int: from the lowest to the highest int
  // it is 4294967295.
  const std::int64_t span = static_cast<std::int64_t>(AMaxRange) - AMinRange;
  // The widest ranges do not fit the generator's 32-bit range; scale a float for those.
  const std::int64_t offset =
      span <= std::numeric_limits<std::int32_t>::max()
          ? RandomInteger(static_cast<std::int32_t>(span))
          : std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(RandomFloat() * span)),
                                   span - 1);
  // The offset stays below span, so the sum fits an int and stays below AMaxRange. For 5 and 10
  // the span is 5 and the results run from 5 to 9.
  return static_cast<int>(AMinRange + offset);
}

void TztUnit::Run() {
  // The default name is stored in the property, so it can be read back after the run and is reused
  // by the next one.
  if (FCallerFormNameAsValue.isEmpty()) FCallerFormNameAsValue = QStringLiteral("CallerForm");
  // The form is registered before the unit starts so that the unit can find its caller by name. A
  // null form is passed on as it is.
  if (OnRegisterScriptForm) OnRegisterScriptForm(FCallerFormValue, FCallerFormNameAsValue);
  if (OnRunUnit) OnRunUnit(FUnitNameValue);
}

void TZentavoOS::OpenURL(const QString& AUrl) {
  ShellOpen(AUrl);
}
void TZentavoOS::OpenSMS(const QString& APhoneNumber, const QString& ABody) {
  ShellOpenSms(APhoneNumber, ABody);
}
void TZentavoOS::Dial(const QString& APhoneNumber) {
  ShellOpenTel(APhoneNumber);
}
void TZentavoOS::OpenEmail(const QString& ARecipient, const QString& ASubject,
                           const QString& ABody) {
  ShellOpenMail(ARecipient, ASubject, ABody);
}

// The branch is chosen when compiling, so the answer names the platform the program was built for.
QString TZtPlatformInfo::OS() const {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_IOS)
  return QStringLiteral("ios");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_ANDROID)
  return QStringLiteral("android");
#else
  return {};
#endif
}

// Returns a reference to one static function, created on first use, so an assignment to the result
// holds for later calls. An empty function may be assigned; ShellOpen then drops the link.
std::function<void(const QUrl&)>& ShellOpenSink() {
  static std::function<void(const QUrl&)> sink = [](const QUrl& url) {
    QDesktopServices::openUrl(url);
  };
  return sink;
}

void ShellOpen(const QString& AUri) {
  if (AUri.trimmed().isEmpty()) return;
  const QUrl url(AUri);
  static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                       QStringLiteral("sms"), QStringLiteral("tel"),
                                       QStringLiteral("mailto")};
  // Text without a scheme, such as a bare host name, has an empty scheme and is dropped without an
  // error.
  if (!url.isValid() || !kSchemes.contains(url.scheme(), Qt::CaseInsensitive)) return;
  if (ShellOpenSink()) ShellOpenSink()(url);
}

void ShellOpenSms(const QString& APhoneNumber, const QString& ABody) {
  QString uri = QStringLiteral("sms:") + APhoneNumber;
  // Encoding keeps the text inside its own field: "a b&c" becomes "a%20b%26c", so the "&" does not
  // start another parameter.
  if (!ABody.isEmpty()) uri += QStringLiteral("?body=") + UriEncodeComponent(ABody);
  ShellOpen(uri);
}

void ShellOpenTel(const QString& APhoneNumber) {
  ShellOpen(QStringLiteral("tel:") + APhoneNumber);
}

// Subject and body are written even when empty, which leaves "?subject=&body=" after the
// recipient.
void ShellOpenMail(const QString& ARecipient, const QString& ASubject, const QString& ABody) {
  ShellOpen(QStringLiteral("mailto:") + ARecipient + QStringLiteral("?subject=") +
            UriEncodeComponent(ASubject) + QStringLiteral("&body=") + UriEncodeComponent(ABody));
}

// Text is encoded as UTF-8 first, so one letter can take several groups: "é" gives "%C3%A9".
QString UriEncodeComponent(const QString& AText) {
  return QString::fromLatin1(QUrl::toPercentEncoding(AText))
      .replace(QLatin1Char('+'), QStringLiteral("%20"));
}

ZT_RTTI_CLASS(TZtUtils) {
  b.Constructor<>("Create");
  b.Method("SaveToClipBoard", &TZtUtils::SaveToClipBoard, {"AData"});
}

ZT_RTTI_CLASS(TZtMath) {
  b.Constructor<>("Create");
  b.Method("GenerateRandom", &TZtMath::GenerateRandom, {"AMinRange", "AMaxRange"});
}

ZT_RTTI_CLASS(TztUnit) {
  using C = TztUnit;
  b.Constructor<>("Create");
  b.Method("Run", &C::Run);
  b.Published();
  b.Property("UnitName", &C::UnitName, &C::SetUnitName);
  b.Property("CallerForm", &C::CallerForm, &C::SetCallerForm);
  b.Property("CallerFormNameAs", &C::CallerFormNameAs, &C::SetCallerFormNameAs);
  // The names starting with "f" are second names for the same three properties. They share getters
  // and setters, so a write through one name shows under the other.
  b.Property("fUnitName", &C::UnitName, &C::SetUnitName);
  b.Property("fCallerForm", &C::CallerForm, &C::SetCallerForm);
  b.Property("fCallerFormNameAs", &C::CallerFormNameAs, &C::SetCallerFormNameAs);
}

ZT_RTTI_CLASS(TZentavoOS) {
  using C = TZentavoOS;
  b.Constructor<>("Create");
  b.Method("OpenURL", &C::OpenURL, {"AUrl"});
  b.Method("OpenSMS", &C::OpenSMS, {"APhoneNumber", "ABody"});
  b.Method("Dial", &C::Dial, {"APhoneNumber"});
  b.Method("OpenEmail", &C::OpenEmail, {"ARecipient", "ASubject", "ABody"});
}

ZT_RTTI_CLASS(TZtPlatformInfo) {
  b.Constructor<>("Create");
  b.Published();
  b.Property("OS", &TZtPlatformInfo::OS);
}

}  // namespace zt
