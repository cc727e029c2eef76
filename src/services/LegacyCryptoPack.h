#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TComponent.h"

#include <QByteArray>
#include <QString>

namespace zt {

// Raised by the cryptography components for wrong keys, malformed texts and failed ciphers.
ZT_EXCEPTION(ECryptoError, Exception)

// Text encodings the cryptography components read and write; the ordinals are what scripts pass.
enum class TCryptoFormat : int {
  Base64 = 0,
  Hex = 1,
  Base64Url = 2,
  Base32 = 3,
  Raw = 4,
  NoFormat = 5,
  Decimal = 6,
  ByteList = 7
};

// Raw and no format carry one byte per character; every other format is an encoding.
bool IsByteTextFormat(int format);
// Bytes to text in a format (hexadecimal upper case); raw formats give one character per byte.
QString EncodeCryptoText(const QByteArray& bytes, int format);
// Text in a format to bytes; raises ECryptoError for a text the format cannot hold.
QByteArray DecodeCryptoText(const QString& text, int format);
// The low 8 bits of each character.
QByteArray ByteTextToBytes(const QString& text);
QString BytesToByteText(const QByteArray& bytes);
// Cryptographically strong random bytes.
QByteArray RandomCryptoBytes(int count);

// The AES component scripts derive from: ECB, CBC, OFB, CTR, CBC with ciphertext stealing and
// GCM over OpenSSL. With a random IV the IV leads the ciphertext; GCM appends its 16-byte tag.
class TAESCipherComponent : public TComponent {
  ZT_CLASS(TAESCipherComponent, TComponent)
 public:
  enum TMode : int { mECB = 0, mCBC = 1, mOFB = 2, mCTR = 3, mCTS = 4, mGCM = 5 };
  enum TIVMode : int { ivRandom = 0, ivUserDefined = 1 };
  enum TPadding : int { padPKCS7 = 0, padNone = 1 };

  explicit TAESCipherComponent(TComponent* AOwner = nullptr);

  int AESMode() const { return FMode; }
  void SetAESMode(int value);
  int PackIVMode() const { return FIVMode; }
  void SetPackIVMode(int value);
  int PackPadding() const { return FPadding; }
  void SetPackPadding(int value);
  int InputFormat() const { return FInputFormat; }
  void SetInputFormat(int value);
  int OutputFormat() const { return FOutputFormat; }
  void SetOutputFormat(int value);
  bool Unicode() const { return FUnicode; }
  void SetUnicode(bool value) { FUnicode = value; }
  int KeyLength() const { return FKeyLength; }
  void SetKeyLength(int value);
  // The key text, decoded from the input format; its length must be the key length in bytes.
  const QString& Key() const { return FKeyText; }
  void SetKey(const QString& value);
  const QString& IV() const { return FIV; }
  void SetIV(const QString& value) { FIV = value; }

  QString EncryptText(const QString& AValue);
  QString DecryptText(const QString& AValue);

  // The building blocks the script wrapper reuses.
  QByteArray TextToPlainBytes(const QString& text) const;
  QString PlainBytesToText(const QByteArray& bytes) const;
  QString BytesToOutputText(const QByteArray& bytes) const;
  QByteArray OutputTextToBytes(const QString& text) const;
  // The user-defined IV: low bytes of the IV text, cut or zero-filled to 16.
  QByteArray UserIV() const;
  QByteArray KeyBytes() const;

  // One cipher run on bytes under the current mode, key, IV mode and padding.
  QByteArray EncryptBytes(const QByteArray& plain) const;
  QByteArray DecryptBytes(const QByteArray& data) const;

 private:
  int FMode = mCBC;
  int FIVMode = ivRandom;
  int FPadding = padPKCS7;
  int FInputFormat = static_cast<int>(TCryptoFormat::Raw);
  int FOutputFormat = static_cast<int>(TCryptoFormat::Raw);
  bool FUnicode = true;
  int FKeyLength = 128;
  QString FKeyText;
  QString FIV;
};

// A digest component for one hash family: text or file digests and HMACs in hexadecimal.
class THashComponent : public TComponent {
  ZT_CLASS(THashComponent, TComponent)
 public:
  explicit THashComponent(TComponent* AOwner, bool sha3);

  int HashSizeBits() const { return FSizeBits; }
  // 224, 256, 384 or 512.
  void SetHashSizeBits(int value);

  QString Hash(const QString& AValue) const;
  QString HashFile(const QString& AFileName) const;
  QString HMAC(const QString& AValue, const QString& AKey) const;
  // Compares in constant time so a caller cannot learn a valid code byte by byte.
  bool VerifyHMAC(const QString& AValue, const QString& AKey, const QString& AHMAC) const;

  QByteArray DigestBytes(const QByteArray& data) const;
  QByteArray HMACBytes(const QByteArray& data, const QByteArray& key) const;

 private:
  const char* DigestName() const;
  bool FSha3;
  int FSizeBits = 256;
};

// Compares two byte strings without leaking where they differ.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);
// Base64url without padding, as JSON web tokens write it.
QString Base64UrlNoPad(const QByteArray& bytes);

}  // namespace zt
