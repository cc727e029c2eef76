#pragma once

#include <QString>

namespace zt {

// Protects the saved sign-in token for the current user on this machine: AES-256-GCM under a
// random per-user key kept in its own 0600 file (never beside the token), with the user id and
// the machine id bound in as associated data. A protected text copied to another user or machine
// does not open there.

// One line of Base64; empty for an empty token or when protection is not possible. Creates the
// key file when it is missing or unusable.
QString ProtectTokenWithKeyFile(const QString& token, const QString& keyFile);
// The token; empty for an empty, damaged or foreign text, or when the key file is missing.
QString UnprotectTokenWithKeyFile(const QString& protectedText, const QString& keyFile);
// The default key file: in the user's application data folder.
QString DefaultTokenKeyFile();

}  // namespace zt
