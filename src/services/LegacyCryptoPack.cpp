/*
 * Converts between text and bytes in several encodings and runs AES, SHA-2 or SHA-3 digests and
 * HMAC over the bytes through OpenSSL. An AES text call decodes its text, runs one cipher pass and
 * encodes the result; decryption takes the same path backwards, reading its input in the output
 * format. The AES settings live in the component. SetKey reads the input format and the key
 * length, so both have to be set before the key. Failures raise ECryptoError, while VerifyHMAC
 * answers false for a code that is not hexadecimal.
 */
#include "services/LegacyCryptoPack.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cctype>
#include <cstring>
#include <memory>

namespace zt {

ZT_DEFINE_CLASS(ECryptoError, Exception)
ZT_DEFINE_CLASS(TAESCipherComponent, TComponent)
ZT_DEFINE_CLASS(THashComponent, TComponent)

namespace {

constexpr int kBlockSize = 16;
constexpr int kGcmTagSize = 16;
const char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Being noreturn, this can end a function that returns a value, as the two format switches below
// do, without a dummy return after it.
[[noreturn]] void ThrowCryptoError(const QString& message) {
  throw ECryptoError(message);
}

// Bytes enter the buffer from the right and leave in groups of 5 bits from the left. The single
// byte 0x66 gives group 12 (M), the 3 bits left over are shifted to 24 (Y), and filling up to 8
// characters makes "MY======".
QString EncodeBase32(const QByteArray& bytes) {
  QString out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : bytes) {
    // High bits that were already written are shifted out of the unsigned buffer over time. That
    // does no harm, because at most 12 bits are pending and each read masks out its own 5.
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 5) {
      out += QLatin1Char(kBase32Alphabet[(buffer >> (bits - 5)) & 31]);
      bits -= 5;
    }
  }
  if (bits > 0) out += QLatin1Char(kBase32Alphabet[(buffer << (5 - bits)) & 31]);
  while (out.size() % 8 != 0) out += QLatin1Char('=');
  return out;
}

// Accepts lower case and missing padding. Bits that do not fill a byte at the end are dropped:
// "MY" holds 10 bits, of which 8 make 0x66 and 2 are ignored. White space inside the text raises
// an error.
QByteArray DecodeBase32(const QString& text) {
  QByteArray out;
  unsigned buffer = 0;
  int bits = 0;
  QString body = text.trimmed();
  while (body.endsWith(QLatin1Char('='))) body.chop(1);
  for (const QChar ch : body) {
    const char* at =
        ch.unicode() < 128 ? std::strchr(kBase32Alphabet, ch.toUpper().toLatin1()) : nullptr;
    // strchr also finds the terminating zero of the alphabet, so a null character would otherwise
    // pass as index 32.
    if (at == nullptr || ch.unicode() == 0) ThrowCryptoError(QStringLiteral("Invalid Base32 text"));
    buffer = (buffer << 5) | static_cast<unsigned>(at - kBase32Alphabet);
    bits += 5;
    if (bits >= 8) {
      out += static_cast<char>((buffer >> (bits - 8)) & 0xFF);
      bits -= 8;
    }
  }
  return out;
}

QByteArray DecodeHex(const QString& text) {
  const QString body = text.trimmed();
  if (body.size() % 2 != 0) ThrowCryptoError(QStringLiteral("Invalid hexadecimal text"));
  // fromHex skips characters it does not know instead of failing, so the text is checked first.
  // Characters outside ASCII are replaced by x, which is no hexadecimal digit and keeps the
  // argument of isxdigit in its permitted range.
  for (const QChar ch : body) {
    if (!std::isxdigit(ch.unicode() < 128 ? ch.toLatin1() : 'x'))
      ThrowCryptoError(QStringLiteral("Invalid hexadecimal text"));
  }
  return QByteArray::fromHex(body.toLatin1());
}

QByteArray DecodeBase64(const QString& text, QByteArray::Base64Options options) {
  // Without the abort option Qt would skip invalid characters and return whatever remains; with it
  // the result tests false and the text is rejected.
  auto result = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                               options | QByteArray::AbortOnBase64DecodingErrors);
  if (!result) ThrowCryptoError(QStringLiteral("Invalid Base64 text"));
  return *result;
}

// Numbers separated by commas or white space, each within 0 to 255.
QByteArray DecodeNumberList(const QString& text, bool hexPrefixed) {
  QByteArray out;
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  for (const QString& item : text.split(separators, Qt::SkipEmptyParts)) {
    bool ok = false;
    int value = -1;
    // With hexPrefixed set, an item lacking 0x is never parsed, so ok stays false and it is
    // rejected below. "0x0A,0xFF" gives the bytes 10 and 255, while a bare "10" raises.
    if (!hexPrefixed) {
      value = item.toInt(&ok, 10);
    } else if (item.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
      value = item.mid(2).toInt(&ok, 16);
    }
    if (!ok || value < 0 || value > 255) ThrowCryptoError(QStringLiteral("Invalid byte list text"));
    out += static_cast<char>(value);
  }
  return out;
}

// The deleters let the smart pointers release the OpenSSL objects when ThrowCryptoError leaves
// RunCipher halfway.
struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct TCipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using TCipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree>;
using TCipherPtr = std::unique_ptr<EVP_CIPHER, TCipherFree>;

// The mode is used as an index, so the names must stay in the order of TMode; SetAESMode keeps the
// value within the table. Mode 5 with 256 bits asks for "AES-256-GCM".
TCipherPtr FetchCipher(int mode, int keyBits) {
  static const char* const kModeNames[] = {"ECB", "CBC", "OFB", "CTR", "CBC-CTS", "GCM"};
  const QByteArray name =
      QStringLiteral("AES-%1-%2").arg(keyBits).arg(QLatin1String(kModeNames[mode])).toLatin1();
  TCipherPtr cipher(EVP_CIPHER_fetch(nullptr, name.constData(), nullptr));
  if (!cipher) ThrowCryptoError(QStringLiteral("AES cipher not available"));
  return cipher;
}

unsigned char* Bytes(QByteArray& data) {
  return reinterpret_cast<unsigned char*>(data.data());
}
const unsigned char* Bytes(const QByteArray& data) {
  return reinterpret_cast<const unsigned char*>(data.constData());
}

// One OpenSSL cipher run; `tag` is written after encryption and checked on decryption (GCM).
QByteArray RunCipher(int mode, int keyBits, const QByteArray& key, const QByteArray& iv, bool pad,
                     bool encrypt, const QByteArray& input, QByteArray* tag) {
  const TCipherPtr cipher = FetchCipher(mode, keyBits);
  TCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  const int enc = encrypt ? 1 : 0;
  const bool gcm = mode == TAESCipherComponent::mGCM;
  // The first initialization sets only cipher and direction. Key and IV follow in a second call,
  // because the GCM IV length has to be changed before the IV is read.
  bool ok = ctx && EVP_CipherInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, enc, nullptr) == 1;
  // GCM expects a 12-byte IV by default. Here it takes 16 bytes like the other modes, so the same
  // IV code serves them all.
  if (ok && gcm)
    ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kBlockSize, nullptr) == 1;
  ok = ok && EVP_CipherInit_ex2(ctx.get(), nullptr, Bytes(key),
                                mode == TAESCipherComponent::mECB ? nullptr : Bytes(iv), enc,
                                nullptr) == 1;
  if (!ok) ThrowCryptoError(QStringLiteral("AES cipher could not start"));
  // OpenSSL pads by default, so padding has to be switched off explicitly. In ECB and CBC the
  // input must then be a multiple of 16 bytes or the final call fails.
  EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
  // Update may write almost a block more than its input and the final call up to one block, so two
  // spare blocks hold both.
  QByteArray out(input.size() + 2 * kBlockSize, '\0');
  int length = 0;
  int finalLength = 0;
  // The whole input goes in with one call, which ciphertext stealing requires: that mode cannot be
  // fed in pieces and refuses input shorter than one block.
  if (EVP_CipherUpdate(ctx.get(), Bytes(out), &length, Bytes(input),
                       static_cast<int>(input.size())) != 1)
    ThrowCryptoError(QStringLiteral("AES data length is invalid for this mode"));
  // The expected tag has to be in place before the final call, since that is where it is compared.
  // Until then the decrypted bytes are unverified, and a mismatch throws before they are returned.
  if (gcm && !encrypt &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag->data()) != 1)
    ThrowCryptoError(QStringLiteral("AES authentication failed"));
  if (EVP_CipherFinal_ex(ctx.get(), Bytes(out) + length, &finalLength) != 1) {
    ThrowCryptoError(gcm ? QStringLiteral("AES authentication failed")
                         : QStringLiteral("AES data length or padding is invalid"));
  }
  // The tag exists only once the final call has finished the encryption.
  if (gcm && encrypt) {
    tag->resize(kGcmTagSize);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag->data());
  }
  out.resize(length + finalLength);
  return out;
}

bool ModeUsesIV(int mode) {
  return mode != TAESCipherComponent::mECB;
}
// ECB and CBC work on whole blocks and can need filling. The other modes give as many bytes as
// they take, so the padding setting has no effect on them.
bool ModePads(int mode) {
  return mode == TAESCipherComponent::mECB || mode == TAESCipherComponent::mCBC;
}

}  // namespace

bool IsByteTextFormat(int format) {
  return format == static_cast<int>(TCryptoFormat::Raw) ||
         format == static_cast<int>(TCryptoFormat::NoFormat);
}

QString EncodeCryptoText(const QByteArray& bytes, int format) {
  switch (static_cast<TCryptoFormat>(format)) {
    case TCryptoFormat::Base64:
      return QString::fromLatin1(bytes.toBase64());
    case TCryptoFormat::Hex:
      return QString::fromLatin1(bytes.toHex().toUpper());
    case TCryptoFormat::Base64Url:
      return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    case TCryptoFormat::Base32:
      return EncodeBase32(bytes);
    case TCryptoFormat::Decimal:
    case TCryptoFormat::ByteList: {
      QStringList items;
      for (const char c : bytes) {
        // Plain char may be signed; without the cast the byte 0xFF could be written as -1.
        const auto value = static_cast<unsigned char>(c);
        // Upper-casing the digits also changes the prefix, so that is put back: 10 becomes "0x0a",
        // then "0X0A", then "0x0A".
        items << (format == static_cast<int>(TCryptoFormat::Decimal)
                      ? QString::number(value)
                      : QStringLiteral("0x%1")
                            .arg(value, 2, 16, QLatin1Char('0'))
                            .toUpper()
                            .replace(QLatin1String("0X"), QLatin1String("0x")));
      }
      return items.join(format == static_cast<int>(TCryptoFormat::Decimal) ? QStringLiteral(" ")
                                                                           : QStringLiteral(","));
    }
    case TCryptoFormat::Raw:
    case TCryptoFormat::NoFormat:
      return BytesToByteText(bytes);
  }
  // Reached only by a number that matches no format, since each case above returns.
  ThrowCryptoError(QStringLiteral("Invalid text format"));
}

QByteArray DecodeCryptoText(const QString& text, int format) {
  switch (static_cast<TCryptoFormat>(format)) {
    case TCryptoFormat::Base64:
      return DecodeBase64(text, QByteArray::Base64Encoding);
    case TCryptoFormat::Hex:
      return DecodeHex(text);
    case TCryptoFormat::Base64Url:
      return DecodeBase64(text, QByteArray::Base64UrlEncoding);
    case TCryptoFormat::Base32:
      return DecodeBase32(text);
    case TCryptoFormat::Decimal:
      return DecodeNumberList(text, false);
    case TCryptoFormat::ByteList:
      return DecodeNumberList(text, true);
    case TCryptoFormat::Raw:
    case TCryptoFormat::NoFormat:
      return ByteTextToBytes(text);
  }
  ThrowCryptoError(QStringLiteral("Invalid text format"));
}

// Characters above 0xFF lose their high bits without an error: U+0141 becomes 0x41. Text made by
// BytesToByteText has no such characters and comes back unchanged.
QByteArray ByteTextToBytes(const QString& text) {
  QByteArray out(text.size(), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i].unicode() & 0xFF);
  return out;
}

QString BytesToByteText(const QByteArray& bytes) {
  return QString::fromLatin1(bytes);
}

QByteArray RandomCryptoBytes(int count) {
  QByteArray out(count, '\0');
  if (count > 0 && RAND_bytes(Bytes(out), count) != 1)
    ThrowCryptoError(QStringLiteral("No random bytes available"));
  return out;
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
  // The sizes must match before CRYPTO_memcmp runs, as it reads the same count from both sides. A
  // difference in length is therefore answered at once; only the contents are compared in constant
  // time.
  return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

QString Base64UrlNoPad(const QByteArray& bytes) {
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// --- AES ---

TAESCipherComponent::TAESCipherComponent(TComponent* AOwner) : TComponent(AOwner) {}

void TAESCipherComponent::SetAESMode(int value) {
  if (value < mECB || value > mGCM) ThrowCryptoError(QStringLiteral("Invalid AES mode"));
  FMode = value;
}

void TAESCipherComponent::SetPackIVMode(int value) {
  if (value != ivRandom && value != ivUserDefined)
    ThrowCryptoError(QStringLiteral("Invalid IV mode"));
  FIVMode = value;
}

void TAESCipherComponent::SetPackPadding(int value) {
  if (value != padPKCS7 && value != padNone) ThrowCryptoError(QStringLiteral("Invalid padding"));
  FPadding = value;
}

void TAESCipherComponent::SetInputFormat(int value) {
  // The check relies on ByteList having the highest ordinal. A format added after it needs a new
  // limit here and in SetOutputFormat.
  if (value < 0 || value > static_cast<int>(TCryptoFormat::ByteList))
    ThrowCryptoError(QStringLiteral("Invalid text format"));
  FInputFormat = value;
}

void TAESCipherComponent::SetOutputFormat(int value) {
  if (value < 0 || value > static_cast<int>(TCryptoFormat::ByteList))
    ThrowCryptoError(QStringLiteral("Invalid text format"));
  FOutputFormat = value;
}

// A key already stored is neither cut nor cleared. If it no longer fits, KeyBytes raises at the
// next cipher run until a matching key is set.
void TAESCipherComponent::SetKeyLength(int value) {
  if (value != 128 && value != 192 && value != 256)
    ThrowCryptoError(QStringLiteral("Invalid key length"));
  FKeyLength = value;
}

// The length is checked after decoding: with a 128-bit key length, hexadecimal input needs 32
// digits and raw input 16 characters. A rejected key leaves the previous one in place.
void TAESCipherComponent::SetKey(const QString& value) {
  const QString keyText = IsByteTextFormat(FInputFormat)
                              ? value
                              : BytesToByteText(DecodeCryptoText(value, FInputFormat));
  if (keyText.size() != FKeyLength / 8)
    ThrowCryptoError(QStringLiteral("Keylength incorrect, must be %1").arg(FKeyLength / 8));
  FKeyText = keyText;
}

QByteArray TAESCipherComponent::KeyBytes() const {
  const QByteArray key = ByteTextToBytes(FKeyText);
  // The key length may have changed after the key was set.
  if (key.size() != FKeyLength / 8)
    ThrowCryptoError(QStringLiteral("Keylength incorrect, must be %1").arg(FKeyLength / 8));
  return key;
}

QByteArray TAESCipherComponent::UserIV() const {
  QByteArray iv = ByteTextToBytes(FIV.left(kBlockSize));
  // The text was cut to 16 characters above, so the count of zeros cannot be negative; three
  // characters are followed by 13 zeros.
  iv.append(kBlockSize - iv.size(), '\0');
  return iv;
}

// With Unicode on, decoded bytes are treated as characters and encoded as UTF-8: hexadecimal "E9"
// becomes the bytes C3 A9. With it off, the byte E9 goes in as it is. PlainBytesToText undoes only
// the UTF-8 step, not the input format.
QByteArray TAESCipherComponent::TextToPlainBytes(const QString& text) const {
  const QString byteText =
      IsByteTextFormat(FInputFormat) ? text : BytesToByteText(DecodeCryptoText(text, FInputFormat));
  return FUnicode ? byteText.toUtf8() : ByteTextToBytes(byteText);
}

QString TAESCipherComponent::PlainBytesToText(const QByteArray& bytes) const {
  return FUnicode ? QString::fromUtf8(bytes) : BytesToByteText(bytes);
}

QString TAESCipherComponent::BytesToOutputText(const QByteArray& bytes) const {
  if (bytes.isEmpty()) return {};
  return EncodeCryptoText(bytes, FOutputFormat);
}

QByteArray TAESCipherComponent::OutputTextToBytes(const QString& text) const {
  return DecodeCryptoText(text, FOutputFormat);
}

// The result is laid out as random IV, ciphertext, tag, with the parts that do not apply left out.
// Five plain bytes give 37 in GCM with a random IV (16 + 5 + 16) and 32 in CBC with PKCS7. A
// user-defined IV is not stored, so decryption needs the same one set again.
QByteArray TAESCipherComponent::EncryptBytes(const QByteArray& plain) const {
  const QByteArray key = KeyBytes();
  const bool randomIV = FIVMode == ivRandom && ModeUsesIV(FMode);
  const QByteArray iv = randomIV ? RandomCryptoBytes(kBlockSize) : UserIV();
  QByteArray tag;
  const QByteArray cipher = RunCipher(FMode, FKeyLength, key, iv,
                                      ModePads(FMode) && FPadding == padPKCS7, true, plain, &tag);
  return (randomIV ? iv : QByteArray()) + cipher + tag;
}

QByteArray TAESCipherComponent::DecryptBytes(const QByteArray& data) const {
  const QByteArray key = KeyBytes();
  const bool randomIV = FIVMode == ivRandom && ModeUsesIV(FMode);
  const bool gcm = FMode == mGCM;
  const int overhead = (randomIV ? kBlockSize : 0) + (gcm ? kGcmTagSize : 0);
  // Besides rejecting short data, this keeps the length given to mid below from going negative,
  // which Qt would take as everything up to the end. For 37 GCM bytes with a random IV the
  // overhead is 32 and the body 5.
  if (data.size() < overhead) ThrowCryptoError(QStringLiteral("AES ciphertext is too short."));
  const QByteArray iv = randomIV ? data.left(kBlockSize) : UserIV();
  QByteArray tag = gcm ? data.right(kGcmTagSize) : QByteArray();
  const QByteArray body = data.mid(randomIV ? kBlockSize : 0, data.size() - overhead);
  return RunCipher(FMode, FKeyLength, key, iv, ModePads(FMode) && FPadding == padPKCS7, false, body,
                   &tag);
}

QString TAESCipherComponent::EncryptText(const QString& AValue) {
  return BytesToOutputText(EncryptBytes(TextToPlainBytes(AValue)));
}

QString TAESCipherComponent::DecryptText(const QString& AValue) {
  return PlainBytesToText(DecryptBytes(OutputTextToBytes(AValue)));
}

// --- Hashes ---

THashComponent::THashComponent(TComponent* AOwner, bool sha3) : TComponent(AOwner), FSha3(sha3) {}

void THashComponent::SetHashSizeBits(int value) {
  if (value != 224 && value != 256 && value != 384 && value != 512)
    ThrowCryptoError(QStringLiteral("Invalid hash size"));
  FSizeBits = value;
}

const char* THashComponent::DigestName() const {
  switch (FSizeBits) {
    case 224:
      return FSha3 ? "SHA3-224" : "SHA224";
    case 384:
      return FSha3 ? "SHA3-384" : "SHA384";
    case 512:
      return FSha3 ? "SHA3-512" : "SHA512";
    // Stands for 256, the one other size SetHashSizeBits lets through.
    default:
      return FSha3 ? "SHA3-256" : "SHA256";
  }
}

QByteArray THashComponent::DigestBytes(const QByteArray& data) const {
  QByteArray out(EVP_MAX_MD_SIZE, '\0');
  size_t length = 0;
  if (EVP_Q_digest(nullptr, DigestName(), nullptr, data.constData(),
                   static_cast<size_t>(data.size()), Bytes(out), &length) != 1)
    ThrowCryptoError(QStringLiteral("Hash failed"));
  out.resize(static_cast<qsizetype>(length));
  return out;
}

QByteArray THashComponent::HMACBytes(const QByteArray& data, const QByteArray& key) const {
  QByteArray out(EVP_MAX_MD_SIZE, '\0');
  size_t length = 0;
  // Success is reported differently from EVP_Q_digest: this call returns a pointer, null on
  // failure, rather than 1. The buffer has the largest digest size and is cut to the written
  // length afterwards.
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, DigestName(), nullptr, key.constData(),
                static_cast<size_t>(key.size()), Bytes(data), static_cast<size_t>(data.size()),
                Bytes(out), static_cast<size_t>(out.size()), &length) == nullptr)
    ThrowCryptoError(QStringLiteral("HMAC failed"));
  out.resize(static_cast<qsizetype>(length));
  return out;
}

QString THashComponent::Hash(const QString& AValue) const {
  return EncodeCryptoText(DigestBytes(AValue.toUtf8()), static_cast<int>(TCryptoFormat::Hex));
}

// Hashes the bytes as stored, without text conversion, and reads the whole file into memory first.
QString THashComponent::HashFile(const QString& AFileName) const {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    ThrowCryptoError(QStringLiteral("Cannot open file %1").arg(AFileName));
  return EncodeCryptoText(DigestBytes(file.readAll()), static_cast<int>(TCryptoFormat::Hex));
}

QString THashComponent::HMAC(const QString& AValue, const QString& AKey) const {
  return EncodeCryptoText(HMACBytes(AValue.toUtf8(), AKey.toUtf8()),
                          static_cast<int>(TCryptoFormat::Hex));
}

// Bytes are compared rather than text, so the given code may be in either letter case and have
// white space around it. Only decoding errors turn into false; a failure while computing the HMAC
// still raises.
bool THashComponent::VerifyHMAC(const QString& AValue, const QString& AKey,
                                const QString& AHMAC) const {
  QByteArray given;
  try {
    given = DecodeHex(AHMAC);
  } catch (const ECryptoError&) {
    return false;
  }
  return ConstantTimeEquals(HMACBytes(AValue.toUtf8(), AKey.toUtf8()), given);
}

}  // namespace zt
