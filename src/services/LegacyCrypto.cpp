/*
 * Gives scripts AES encryption, SHA-2 and SHA-3 hashes and signed JSON web tokens, with TZTCrypto
 * holding one object of each kind. TZTAES keeps the script's choice of mode, IV and padding beside
 * the settings of its base component, because the two can differ: CFB mode and ISO 10126 padding
 * are worked out here, and the rest goes to the base. Encrypt and Decrypt branch on those script
 * fields in the same order, so a change to one needs its mirror in the other. Bad settings and
 * malformed data raise ECryptoError.
 */
#include "services/LegacyCrypto.h"

#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"

#include <limits>

namespace zt {

ZT_DEFINE_CLASS(TZTAES, TAESCipherComponent)
ZT_DEFINE_CLASS(TZTSHA2Hash, THashComponent)
ZT_DEFINE_CLASS(TZTSHA3Hash, THashComponent)
ZT_DEFINE_CLASS(TZTJWT, TComponent)
ZT_DEFINE_CLASS(TZTCrypto, TComponent)

namespace {

// The AES block size in bytes, which is also the length of the IV, whatever the key length.
constexpr int kBlock = 16;

[[noreturn]] void Fail(const char* message) {
  throw ECryptoError(QString::fromUtf8(message));
}

// True for the two paddings whose last byte holds the number of bytes added. Pad and Unpad pass
// data through unchanged for the others.
bool PadsWithLength(int padding) {
  return padding == TZTAES::spPKCS7 || padding == TZTAES::spISO10126;
}

std::unique_ptr<TJSONValue> VariantToJson(const Variant& value) {
  switch (value.VType()) {
    case varEmpty:
    case varNull:
      return std::make_unique<TJSONNull>();
    case varBoolean:
      return std::make_unique<TJSONBool>(value.AsBoolean());
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return std::make_unique<TJSONNumber>(value.AsInt64());
    case varUInt64:
      // Values up to 9223372036854775807 stay exact as integers. Larger ones do not fit a signed
      // 64-bit number and go through a double, which keeps about 15 to 17 significant digits.
      if (value.AsUInt64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::make_unique<TJSONNumber>(value.AsInt64());
      return std::make_unique<TJSONNumber>(value.AsDouble());
    case varSingle:
    case varDouble:
    case varCurrency:
      return std::make_unique<TJSONNumber>(value.AsDouble());
    default:
      return std::make_unique<TJSONString>(value.ToString());
  }
}

}  // namespace

// --- AES ---

TZTAES::TZTAES(TComponent* AOwner) : TAESCipherComponent(AOwner) {
  // The script fields start from the component's own settings, so that reading a property before
  // setting it reports what is in force.
  FScriptAType = AESMode();
  FScriptIVMode = PackIVMode();
  FScriptPadding = PackPadding();
  SetOutputFormat(static_cast<int>(TCryptoFormat::Hex));
}

void TZTAES::SetAType(int value) {
  if (value == kCFBMode) {
    // CFB is computed here, so the component keeps its own mode for when the script returns.
    FScriptAType = value;
    return;
  }
  // The component is changed before the script field, so a rejected value leaves FScriptAType as
  // it was.
  if (value < mECB || value > mGCM) Fail("Geçersiz AType.");
  SetAESMode(value);
  FScriptAType = value;
}

void TZTAES::SetIVMode(int value) {
  switch (value) {
    case 0:
      SetPackIVMode(ivRandom);
      break;
    case 1:
      SetPackIVMode(ivUserDefined);
      break;
    case 2:
      SetPackIVMode(ivUserDefined);
      // This overwrites an IV given earlier, so a script that goes from 2 back to 1 has to set its
      // IV again.
      SetIV(QString(kBlock, QChar(0)));
      break;
    default:
      Fail("Geçersiz IVMode.");
  }
  FScriptIVMode = value;
}

void TZTAES::SetPaddingMode(int value) {
  if (value < spPKCS7 || value > spISO10126) Fail("Geçersiz PaddingMode.");
  // Only PKCS7 is left to the component. For ISO 10126 it must add nothing, or the data would be
  // padded twice.
  SetPackPadding(value == spPKCS7 ? padPKCS7 : padNone);
  FScriptPadding = value;
}

QByteArray TZTAES::Pad(const QByteArray& data, int padding) {
  if (!PadsWithLength(padding)) return data;
  // Always between 1 and 16, so there is always a count for Unpad to read. Five bytes get 11 more,
  // while 16 bytes get a whole extra block. For ISO 10126 those 11 are 10 random bytes followed by
  // the count.
  const int n = kBlock - static_cast<int>(data.size() % kBlock);
  QByteArray fill = padding == spPKCS7
                        ? QByteArray(n, static_cast<char>(n))
                        : RandomCryptoBytes(n - 1) + QByteArray(1, static_cast<char>(n));
  return data + fill;
}

QByteArray TZTAES::Unpad(const QByteArray& data, int padding) {
  if (!PadsWithLength(padding)) return data;
  if (data.isEmpty()) Fail("AES padding is invalid.");
  // Read as unsigned so that bytes from 128 up come out as large counts and fail the range check
  // instead of turning negative.
  const int n = static_cast<unsigned char>(data.back());
  if (n < 1 || n > kBlock || n > data.size()) Fail("AES padding is invalid.");
  // PKCS7 repeats the count in each added byte, so all of them are compared. ISO 10126 filler is
  // random and only its count can be checked.
  if (padding == spPKCS7) {
    for (qsizetype i = data.size() - n; i < data.size(); ++i) {
      if (static_cast<unsigned char>(data[i]) != n) Fail("AES padding is invalid.");
    }
  }
  return data.left(data.size() - n);
}

QByteArray TZTAES::EncryptBlock(const QByteArray& block) const {
  if (block.size() != kBlock) Fail("AES block size is invalid.");
  // A separate plain ECB cipher, so this object's own settings never leak into the keystream.
  TAESCipherComponent single;
  single.SetAESMode(mECB);
  single.SetPackPadding(padNone);
  single.SetPackIVMode(ivUserDefined);
  single.SetIV(QString(kBlock, QChar(0)));
  single.SetUnicode(false);
  single.SetInputFormat(static_cast<int>(TCryptoFormat::Raw));
  single.SetOutputFormat(static_cast<int>(TCryptoFormat::Raw));
  single.SetKeyLength(KeyLength());
  single.SetKey(Key());
  // One block in and one block out, with neither padding nor chaining. The cipher is set up anew
  // on each call, so CFB pays for that once per 16 bytes.
  const QByteArray out = single.EncryptBytes(block);
  if (out.size() < kBlock) Fail("AES block encrypt failed.");
  return out.left(kBlock);
}

// Cipher feedback with whole blocks. Both directions encrypt the register and XOR the result with
// the data, so the block cipher is never run backwards. The output is as long as the input: 20
// bytes are handled as 16 and 4, the last 4 using just the start of their keystream. For data that
// is not empty, iv must be 16 bytes or EncryptBlock fails.
QByteArray TZTAES::CFB(const QByteArray& data, const QByteArray& iv, bool encrypt) const {
  QByteArray reg = iv;
  QByteArray out;
  out.reserve(data.size());
  for (qsizetype offset = 0; offset < data.size(); offset += kBlock) {
    const QByteArray segment = data.mid(offset, kBlock);
    const QByteArray keystream = EncryptBlock(reg);
    QByteArray result(segment.size(), '\0');
    for (qsizetype i = 0; i < segment.size(); ++i) result[i] = segment[i] ^ keystream[i];
    out += result;
    if (segment.size() < kBlock) break;
    // The register always takes the ciphertext, which is the output when encrypting and the input
    // when decrypting. Mixing them up would garble everything after the first block.
    reg = encrypt ? result : segment;
  }
  return out;
}

// In mode 0 each call draws new bytes, so Encrypt calls it once and stores the result with the
// ciphertext. Decrypt has to take the IV from there and must not call this for mode 0.
QByteArray TZTAES::ScriptIV() const {
  switch (FScriptIVMode) {
    case 0:
      return RandomCryptoBytes(kBlock);
    case 1:
      return UserIV();
    default:
      return QByteArray(kBlock, '\0');
  }
}

QString TZTAES::Encrypt(const QString& s) {
  if (FScriptAType == kCFBMode) {
    const QByteArray iv = ScriptIV();
    QByteArray cipher = CFB(Pad(TextToPlainBytes(s), FScriptPadding), iv, true);
    // A random IV travels in front of the ciphertext. Five bytes of text with PKCS7 become 16
    // bytes plus the IV, 32 in all, or 64 digits in the default hexadecimal output.
    if (FScriptIVMode == 0) cipher.prepend(iv);
    return BytesToOutputText(cipher);
  }
  if (FScriptPadding == spISO10126) {
    // The component itself pads nothing here: its padding is none for this script value.
    return BytesToOutputText(EncryptBytes(Pad(TextToPlainBytes(s), spISO10126)));
  }
  return EncryptText(s);
}

QString TZTAES::Decrypt(const QString& s) {
  if (FScriptAType == kCFBMode) {
    QByteArray data = OutputTextToBytes(s);
    QByteArray iv;
    if (FScriptIVMode == 0) {
      // Data of exactly 16 bytes passes as an IV with nothing behind it. Unpad then fails for the
      // two paddings that carry a count, and otherwise the text is empty.
      if (data.size() < kBlock) Fail("AES ciphertext is too short.");
      iv = data.left(kBlock);
      data.remove(0, kBlock);
    } else {
      iv = ScriptIV();
    }
    return PlainBytesToText(Unpad(CFB(data, iv, false), FScriptPadding));
  }
  if (FScriptPadding == spISO10126) {
    return PlainBytesToText(Unpad(DecryptBytes(OutputTextToBytes(s)), spISO10126));
  }
  return DecryptText(s);
}

// --- JSON web token ---

TZTJWT::TZTJWT(TComponent* AOwner) : TComponent(AOwner), FClaims(std::make_unique<TJSONObject>()) {}

TZTJWT::~TZTJWT() = default;

void TZTJWT::SetClaim(const QString& AName, const Variant& AValue) {
  // Removing the old pair first means that setting a claim twice leaves one pair with the later
  // value.
  FClaims->RemovePair(AName);
  FClaims->AddPair(AName, VariantToJson(AValue));
}

QString TZTJWT::ClaimsJSON() const {
  return FClaims->ToString();
}

// Returns header, claims and signature joined by dots, or an empty string for an unknown hash
// type, so callers must check the result rather than wait for an exception. The claims are kept,
// and further tokens can be made from them.
QString TZTJWT::CompactToken(const QString& ASecret, int AHashType) {
  int bits = 0;
  switch (AHashType) {
    case 256:
    case 384:
    case 512:
      bits = AHashType;
      break;
    case 284:  // scripts written against the old library pass 284 for HS384
      bits = 384;
      break;
    default:
      return {};
  }
  TJSONObject header;
  header.AddPair(QStringLiteral("alg"), QStringLiteral("HS%1").arg(bits));
  header.AddPair(QStringLiteral("typ"), QStringLiteral("JWT"));
  // The signature covers exactly this text, so it is built once and used for both signing and
  // output. Serialising the claims again could break the match if they had changed.
  const QString signingInput = Base64UrlNoPad(header.ToString().toUtf8()) + QLatin1Char('.') +
                               Base64UrlNoPad(ClaimsJSON().toUtf8());
  THashComponent hmac(nullptr, false);
  hmac.SetHashSizeBits(bits);
  const QByteArray signature = hmac.HMACBytes(signingInput.toUtf8(), ASecret.toUtf8());
  // The raw signature bytes are encoded, not their hexadecimal text: 32 bytes for HS256 give 43
  // characters without padding.
  return signingInput + QLatin1Char('.') + Base64UrlNoPad(signature);
}

// --- Bundle ---

TZTCrypto::TZTCrypto(TComponent* AOwner)
    : TComponent(AOwner),
      FAES(new TZTAES(this)),
      FSHA3(new TZTSHA3Hash(this)),
      FSHA2(new TZTSHA2Hash(this)),
      FJWT(new TZTJWT(this)) {
  // Asks for the removal notices that Notification relies on to clear its pointers.
  WantNotifications();
}

// The parts are deleted here, while this class's Notification can still run. A part freed earlier
// has a null pointer by now, and deleting null does nothing.
TZTCrypto::~TZTCrypto() {
  delete FJWT;
  delete FSHA2;
  delete FSHA3;
  delete FAES;
}

// Clears the pointer to a part that is being destroyed, so that neither the properties nor the
// destructor use it afterwards. Only addresses are compared; the part itself is not touched.
void TZTCrypto::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAES) FAES = nullptr;
  if (AComponent == FSHA3) FSHA3 = nullptr;
  if (AComponent == FSHA2) FSHA2 = nullptr;
  if (AComponent == FJWT) FJWT = nullptr;
}

// --- Run-time type information ---

ZT_RTTI_CLASS(TAESCipherComponent) {
  using C = TAESCipherComponent;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("EncryptText", &C::EncryptText, {"AValue"});
  b.Method("DecryptText", &C::DecryptText, {"AValue"});
  b.Published();
  b.Property("AESMode", &C::AESMode, &C::SetAESMode);
  b.Property("InputFormat", &C::InputFormat, &C::SetInputFormat);
  b.Property("OutputFormat", &C::OutputFormat, &C::SetOutputFormat);
  b.Property("Unicode", &C::Unicode, &C::SetUnicode);
  b.Property("KeyLength", &C::KeyLength, &C::SetKeyLength);
  b.Property("Key", &C::Key, &C::SetKey);
  b.Property("IV", &C::IV, &C::SetIV);
}

// Registers no constructor here; the SHA-2 and SHA-3 classes each register their own.
ZT_RTTI_CLASS(THashComponent) {
  using C = THashComponent;
  b.Method("Hash", &C::Hash, {"AValue"});
  b.Method("HashFile", &C::HashFile, {"AFileName"});
  b.Method("HMAC", &C::HMAC, {"AValue", "AKey"});
  b.Method("VerifyHMAC", &C::VerifyHMAC, {"AValue", "AKey", "AHMAC"});
  b.Published();
  b.Property("hashSizeBits", &C::HashSizeBits, &C::SetHashSizeBits);
}

ZT_RTTI_CLASS(TZTAES) {
  using C = TZTAES;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Encrypt", &C::Encrypt, {"s"});
  b.Method("Decrypt", &C::Decrypt, {"s"});
  b.Method("DecryptStr", &C::DecryptStr, {"AValue"});
  b.Property("AType", &C::AType, &C::SetAType);
  b.Property("IVMode", &C::IVMode, &C::SetIVMode);
  b.Property("paddingMode", &C::PaddingMode, &C::SetPaddingMode);
}

ZT_RTTI_CLASS(TZTSHA2Hash) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}

ZT_RTTI_CLASS(TZTSHA3Hash) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}

ZT_RTTI_CLASS(TZTJWT) {
  using C = TZTJWT;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("SetClaim", &C::SetClaim, {"AName", "AValue"});
  b.Method("CompactToken", &C::CompactToken, {"ASecret", "AHashType"});
}

ZT_RTTI_CLASS(TZTCrypto) {
  using C = TZTCrypto;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("AES", &C::AES, &C::SetAES);
  b.Property("SHA3Hash", &C::SHA3Hash, &C::SetSHA3Hash);
  b.Property("SHA2Hash", &C::SHA2Hash, &C::SetSHA2Hash);
  b.Property("JWT", &C::JWT, &C::SetJWT);
}

}  // namespace zt
