/*
 * Seals a text with AES-256-GCM into Base64 and opens such a text again. Protecting loads or
 * creates the key, encrypts the UTF-8 bytes and encodes the result; unprotecting goes the other
 * way with a key that must already exist. Both directions rebuild the same associated data and
 * share one byte layout, so a change to either has to be made on both sides. A failed cipher step,
 * an unusable key or a bad encoding comes back as an empty value, which the next step up tests.
 */
#include "runtime/TokenProtection.h"

#include "platform/rtl/AtomicFileWrite.h"
#include "runtime/JsonEnvelope.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace zt {
namespace {

constexpr int kKeySize = 32;
// OpenSSL's default IV length for GCM, which is why no call sets it; another size would need one
// in both directions.
constexpr int kIvSize = 12;
constexpr int kTagSize = 16;
constexpr char kFormatVersion = 1;

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// For user 1000 this gives "zentavo.session/v1|1000|" plus the machine id. If the id cannot be
// read that part stays empty, and a text sealed in that state no longer opens once the id is
// readable.
QByteArray AssociatedData() {
  QFile machineFile(QStringLiteral("/etc/machine-id"));
  QByteArray machine;
  if (machineFile.open(QIODevice::ReadOnly)) machine = machineFile.readAll().trimmed();
  return QByteArray("zentavo.session/v1|") + QByteArray::number(static_cast<qulonglong>(getuid())) +
         '|' + machine;
}

QByteArray ReadKey(const QString& keyFile) {
  QFile file(keyFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray key = file.readAll();
  return key.size() == kKeySize ? key : QByteArray();
}

// A key of the right size is reused, because texts sealed earlier open only with it. A file of
// another size counts as no key and gets a new one, after which those texts stay closed.
QByteArray ReadOrCreateKey(const QString& keyFile) {
  QByteArray key = ReadKey(keyFile);
  if (!key.isEmpty()) return key;
  key.resize(kKeySize);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return {};
  QDir().mkpath(QFileInfo(keyFile).absolutePath());
  WriteFileAtomically(keyFile, key, 0600);
  return key;
}

// Layout of the result: version (1 byte), IV (12), ciphertext, tag (16). GCM ciphertext is as long
// as the plain text, so a 100-byte token gives 129 bytes. The key must hold 32 bytes.
QByteArray Encrypt(const QByteArray& key, const QByteArray& plain) {
  QByteArray iv(kIvSize, '\0');
  // GCM loses its protection when an IV repeats under one key, so each call draws a new one.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIvSize) != 1) return {};
  TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const QByteArray aad = AssociatedData();
  QByteArray cipher(plain.size(), '\0');
  QByteArray tag(kTagSize, '\0');
  int length = 0;
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  // The order matters: key and IV, associated data (null output), text, final step, then the tag,
  // which can be read only after the final step.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(aad.constData()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out, &length,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
    return {};
  return QByteArray(1, kFormatVersion) + iv + cipher + tag;
}

QByteArray Decrypt(const QByteArray& key, const QByteArray& sealed) {
  // The smallest sealed value is 29 bytes: version, IV and tag around an empty ciphertext. The
  // check keeps the ciphertext length computed below from going negative.
  if (sealed.size() < 1 + kIvSize + kTagSize || sealed.at(0) != kFormatVersion) return {};
  const QByteArray iv = sealed.mid(1, kIvSize);
  const QByteArray cipher = sealed.mid(1 + kIvSize, sealed.size() - 1 - kIvSize - kTagSize);
  QByteArray tag = sealed.right(kTagSize);
  const QByteArray aad = AssociatedData();
  TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  QByteArray plain(cipher.size(), '\0');
  int length = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  // The tag has to be set before the final step, which compares it. Until then the bytes in plain
  // are unverified, so a mismatch of key, user, machine or data drops them.
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(aad.constData()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out, &length,
                        reinterpret_cast<const unsigned char*>(cipher.constData()),
                        static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + length, &length) != 1)
    return {};
  return plain;
}

}  // namespace

QString DefaultTokenKeyFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
             QStringLiteral("/zentavo");
  return folder + QStringLiteral("/session.key");
}

QString ProtectTokenWithKeyFile(const QString& token, const QString& keyFile) {
  if (token.isEmpty()) return {};
  try {
    const QByteArray key = ReadOrCreateKey(keyFile);
    if (key.isEmpty()) return {};
    const QByteArray sealed = Encrypt(key, token.toUtf8());
    // Base64 without line breaks, so that the value stays on one INI line.
    return sealed.isEmpty() ? QString() : QString::fromLatin1(sealed.toBase64());
  } catch (const std::exception&) {
    return {};
  }
}

QString UnprotectTokenWithKeyFile(const QString& protectedText, const QString& keyFile) {
  const QString text = TrimControl(protectedText);
  if (text.isEmpty()) return {};
  const auto decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return {};
  // Uses ReadKey and not ReadOrCreateKey, since a new key could not open an existing text.
  const QByteArray key = ReadKey(keyFile);
  if (key.isEmpty()) return {};
  const QByteArray plain = Decrypt(key, decoded.decoded);
  return plain.isEmpty() ? QString() : QString::fromUtf8(plain);
}

}  // namespace zt
