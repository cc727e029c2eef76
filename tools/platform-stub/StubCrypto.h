#pragma once

#include <string>

namespace zt::stub {

// Random identifiers and password hashing of the stand-in (OpenSSL).
std::string RandomHex(int bytes);
// A GUID in its usual text form without braces, upper-case hexadecimal.
std::string NewGuid();
// The same GUID for the same text every time (a stable identifier derived from another).
std::string GuidFromText(const std::string& text);
std::string Base64Url(const std::string& bytes);
// PBKDF2-HMAC-SHA256 of the password with the salt, as hex.
std::string HashPassword(const std::string& password, const std::string& saltHex);
bool VerifyPassword(const std::string& password, const std::string& saltHex,
                    const std::string& hashHex);

}  // namespace zt::stub
