#pragma once

#include <QString>
#include <cstdint>

namespace zt {

class TMemoryStream;
class TObject;

// Operations shared by the global routines and the global object's methods, so the two script
// forms of one operation never drift apart.

// AMin plus a pseudo-random number below AMax - AMin from the program's one generator; AMin
// when the range is empty or reversed.
std::int32_t ScriptRandomRange(std::int32_t AMin, std::int32_t AMax);
void SetClipboardText(const QString& AText);
QString GetClipboardText();
// One value of a JSON text by a dotted path of member names and array indexes; empty when the
// text or the path does not lead to a value.
QString ParseJsonPath(const QString& AJson, const QString& AKeys);
bool AskYesNoQuestion(const QString& AText);
// Whole days, hours, minutes or seconds between two moments, chosen by the part name.
std::int32_t ScriptDateDiff(const QString& APart, double AStart, double AEnd);
QString NewGuidText();

// Text obfuscation scripts use to keep values out of plain sight; not encryption. The key is a
// setting (ZENTAVO_SYSTEM_TEXT_KEY) with a compiled-in default.
inline constexpr const char* kSystemTextKeyVariable = "ZENTAVO_SYSTEM_TEXT_KEY";
QString XorBase64Encrypt(const QString& AText);
QString XorBase64Decrypt(const QString& AText);

// Base64 with "=" padding, broken into lines of 76 characters by CR LF.
QString Base64Lines(const QByteArray& ABytes);
QString StreamToBase64Text(TMemoryStream* AStream);
QString FileToBase64Text(const QString& AFileName);
// New streams are reported to the project session, which frees them when the project closes.
TMemoryStream* FileToMemoryStream(const QString& AFileName);
void Base64ToFileWrite(const QString& AFileName, const QString& ABase64);
TMemoryStream* Base64ToMemoryStream(const QString& ABase64);
void ShellExecOpen(const QString& ACommand, const QString& AParams);
bool DeleteFileIfExists(const QString& APath);
QString AppTempFolder();
void ClearTempFolder();
bool DownloadUrlToFile(const QString& AUrl, const QString& ALocalPath);
void ClickControl(TObject* AObject);
// "#RRGGBB", "#AARRGGBB", "RRGGBB" or "$AARRGGBB" as an alpha colour; opaque black when
// unreadable.
std::uint32_t HexToAlphaColor(const QString& AText);

}  // namespace zt
