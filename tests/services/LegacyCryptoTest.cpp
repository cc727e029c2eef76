/*
 * Checks the script-facing cryptography against published vectors, round trips and refused input.
 * The AES tests go through one object whose mode, IV mode, padding, key length and text format are
 * set first and then shape each Encrypt and Decrypt; several tests change one setting between two
 * calls to isolate its effect. The hash, HMAC and token tests compare texts exactly, including the
 * case of the digits. The last two tests follow ownership: who frees an object after it has been
 * handed to a bundle, taken from another owner or deleted from outside.
 */
#include "services/LegacyCrypto.h"

#include "platform/rtl/TObject.h"

#include "support/ExceptionMessage.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

namespace zt {
namespace {

using test::MessageOf;

QByteArray Hex(const char* text) {
  return QByteArray::fromHex(QByteArray(text));
}
// Turns each byte into one character, the form in which the AES object takes its IV and, with
// Unicode off, gives its plaintext.
QString ByteText(const char* hex) {
  return BytesToByteText(Hex(hex));
}

// An AES object that takes and gives hexadecimal bytes, so the known answers apply directly.
std::unique_ptr<TZTAES> HexAES(int keyBits, const char* keyHex, int aType, const char* ivHex) {
  auto aes = std::make_unique<TZTAES>();
  // With Unicode off the plaintext is handled as raw bytes, so decrypted vectors that are not
  // valid UTF-8 survive.
  aes->SetUnicode(false);
  aes->SetInputFormat(static_cast<int>(TCryptoFormat::Hex));
  // The length goes in before the key, because SetKey checks the key against the length in force.
  aes->SetKeyLength(keyBits);
  aes->SetKey(QString::fromLatin1(keyHex));
  aes->SetAType(aType);
  // In this mode the IV given below is used and is not put in front of the ciphertext, so the
  // output is as long as the vector.
  aes->SetIVMode(1);
  aes->SetIV(ByteText(ivHex));
  // Mode 1 adds no padding: two blocks in give two blocks out.
  aes->SetPaddingMode(1);
  return aes;
}

constexpr const char* kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char* kIV = "000102030405060708090a0b0c0d0e0f";
// These 64 digits are 32 bytes, exactly two AES blocks, so the vectors need no padding.
constexpr const char* kPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

// AType picks the mode: the rows use 0 for ECB, 1 for CBC, 2 for OFB, 3 for CTR and kCFBMode for
// CFB. ECB has no use for an IV, so kIV merely fills the field there.
struct AesVector {
  const char* Name;
  int KeyBits;
  const char* Key;
  int AType;
  const char* IV;
  const char* Cipher;
};

// NIST SP 800-38A examples (first two blocks).
const AesVector kAesVectors[] = {
    {"ECB-128", 128, kKey128, 0, kIV,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
    {"ECB-192", 192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 0, kIV,
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"},
    {"ECB-256", 256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 0, kIV,
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"},
    {"CBC-128", 128, kKey128, 1, kIV,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"OFB-128", 128, kKey128, 2, kIV,
     "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"},
    {"CTR-128", 128, kKey128, 3, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
     "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"},
    {"CFB128-128", 128, kKey128, TZTAES::kCFBMode, kIV,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"},
};

TEST(LegacyCryptoTest, AesModesMatchKnownAnswers) {
  for (const AesVector& v : kAesVectors) {
    SCOPED_TRACE(v.Name);
    auto aes = HexAES(v.KeyBits, v.Key, v.AType, v.IV);
    // Hexadecimal output is in capitals, hence toUpper, while Decrypt takes lower-case digits as
    // well.
    EXPECT_EQ(aes->Encrypt(QString::fromLatin1(kPlain)), QString::fromLatin1(v.Cipher).toUpper());
    EXPECT_EQ(aes->Decrypt(QString::fromLatin1(v.Cipher)), ByteText(kPlain));
  }
}

TEST(LegacyCryptoTest, NewObjectUsesCbcRandomIvPkcs7AndHexOutput) {
  TZTAES aes;
  EXPECT_EQ(aes.AType(), 1);
  EXPECT_EQ(aes.IVMode(), 0);
  EXPECT_EQ(aes.PaddingMode(), 0);
  EXPECT_EQ(aes.OutputFormat(), static_cast<int>(TCryptoFormat::Hex));
  // Sixteen characters fit the key length of a new object, which is 128 bits.
  aes.SetKey(QStringLiteral("0123456789abcdef"));
  const QString text = QStringLiteral("Merhaba dünya, çğüş");
  const QString first = aes.Encrypt(text);
  const QString second = aes.Encrypt(text);
  EXPECT_NE(first, second);  // a fresh IV each time
  // 16 IV bytes and the UTF-8 text padded to whole blocks, two hex digits a byte.
  const int padded = (text.toUtf8().size() / 16 + 1) * 16;
  // The text is 24 bytes in UTF-8, so it pads to (24 / 16 + 1) * 16 = 32 bytes. With the IV that
  // makes 48 bytes, or 96 digits.
  EXPECT_EQ(first.size(), (16 + padded) * 2);
  // Decrypt takes the IV from the front of the text, so the same object can read both results
  // although their IVs differ.
  EXPECT_EQ(aes.Decrypt(first), text);
  EXPECT_EQ(aes.DecryptStr(second), text);
}

TEST(LegacyCryptoTest, PackModesRoundTripWithRandomIv) {
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    TZTAES aes;
    aes.SetKeyLength(256);
    aes.SetKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
    aes.SetAType(mode);
    // The length is no multiple of 16, so the block modes cannot round-trip this text without
    // padding.
    const QString text = QStringLiteral("twenty-three bytes ...");
    EXPECT_EQ(aes.Decrypt(aes.Encrypt(text)), text);
  }
}

TEST(LegacyCryptoTest, GcmRejectsAlteredCiphertext) {
  TZTAES aes;
  aes.SetKey(QStringLiteral("0123456789abcdef"));
  aes.SetAType(5);
  QString cipher = aes.Encrypt(QStringLiteral("pay 10"));
  // Swaps one hex digit for another, so the text still decodes and the exception has to come from
  // the decryption itself. Digit 40 belongs to byte 20.
  cipher[40] = cipher[40] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  EXPECT_THROW(aes.Decrypt(cipher), ECryptoError);
}

// Follows the length of one five-byte text through the settings. CFB works like a stream, so
// without padding five bytes stay five, or 10 digits. PKCS7 fills them to 16 bytes, or 32 digits,
// and a random IV in front adds another 16 bytes, which makes 64.
TEST(LegacyCryptoTest, CfbLengthsFollowPaddingAndIvMode) {
  TZTAES aes;
  aes.SetKey(QStringLiteral("0123456789abcdef"));
  aes.SetAType(TZTAES::kCFBMode);
  aes.SetIVMode(2);
  aes.SetPaddingMode(1);
  const QString hello = QStringLiteral("hello");
  const QString unpadded = aes.Encrypt(hello);
  EXPECT_EQ(unpadded.size(), 10);
  EXPECT_EQ(aes.Decrypt(unpadded), hello);

  aes.SetPaddingMode(0);
  EXPECT_EQ(aes.Encrypt(hello).size(), 32);

  aes.SetIVMode(0);
  const QString first = aes.Encrypt(hello);
  const QString second = aes.Encrypt(hello);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.size(), (16 + 16) * 2);
  EXPECT_EQ(aes.Decrypt(first), hello);
  EXPECT_EQ(aes.Decrypt(second), hello);
  // Thirty digits are 15 bytes, one short of the IV that has to come first.
  EXPECT_EQ(MessageOf([&] { aes.Decrypt(QString(30, QLatin1Char('A'))); }),
            QStringLiteral("AES ciphertext is too short."));
}

TEST(LegacyCryptoTest, PaddingAddsAndRemovesBytes) {
  const QByteArray block(16, 'x');
  // A full block gets a whole block of padding, sixteen bytes of value 16, so that Unpad finds a
  // count to read even when the data ends on a boundary.
  EXPECT_EQ(TZTAES::Pad(block, TZTAES::spPKCS7), block + QByteArray(16, '\x10'));
  EXPECT_EQ(TZTAES::Pad(block, TZTAES::spNone), block);
  EXPECT_EQ(TZTAES::Pad(block, TZTAES::spNone2), block);

  const QByteArray first = TZTAES::Pad("abc", TZTAES::spISO10126);
  const QByteArray second = TZTAES::Pad("abc", TZTAES::spISO10126);
  // Stops the test if the size is wrong, since the lines below read fixed positions.
  ASSERT_EQ(first.size(), 16);
  // Three bytes need 13 more. The last one holds the count, 0x0D, and the twelve before it are
  // random.
  EXPECT_EQ(first.back(), '\x0d');
  EXPECT_NE(first.mid(3, 12), second.mid(3, 12));  // random fill
  EXPECT_EQ(TZTAES::Unpad(first, TZTAES::spISO10126), QByteArray("abc"));
  EXPECT_EQ(TZTAES::Unpad(QByteArray("abc") + QByteArray(13, '\x0d'), TZTAES::spPKCS7),
            QByteArray("abc"));

  struct Case {
    QByteArray Data;
    int Padding;
    bool Valid;
  };
  // The last byte gives the number of bytes to remove and has to lie between 1 and 16, without
  // exceeding the data. PKCS7 also wants each removed byte to hold that count, while ISO 10126
  // looks at the last byte alone: "ab" 01 03 03 fails the first and passes the second. Where a
  // text ends in a zero byte its size is passed too, because the constructor would otherwise stop
  // at that byte.
  const Case cases[] = {
      {QByteArray(), TZTAES::spPKCS7, false},
      {QByteArray("abc\x00", 4), TZTAES::spPKCS7, false},
      {QByteArray("abc\x11"), TZTAES::spPKCS7, false},
      {QByteArray("\x05\x05"), TZTAES::spPKCS7, false},        // longer than the data
      {QByteArray("ab\x01\x03\x03"), TZTAES::spPKCS7, false},  // fill bytes differ
      {QByteArray("ab\x01\x03\x03"), TZTAES::spISO10126, true},
      {QByteArray("abc\x00", 4), TZTAES::spISO10126, false},
      {QByteArray("abc\x11"), TZTAES::spISO10126, false},
      {QByteArray("abc\x00", 4), TZTAES::spNone, true},
  };
  for (const Case& c : cases) {
    // Names the failing row by its bytes in hexadecimal, since some of them cannot be printed.
    SCOPED_TRACE(c.Data.toHex().toStdString() + " padding " + std::to_string(c.Padding));
    if (c.Valid) {
      EXPECT_NO_THROW(TZTAES::Unpad(c.Data, c.Padding));
    } else {
      EXPECT_EQ(MessageOf([&] { TZTAES::Unpad(c.Data, c.Padding); }),
                QStringLiteral("AES padding is invalid."));
    }
  }
}

TEST(LegacyCryptoTest, DecryptionChecksTheLastPlaintextByte) {
  // 0 and 17 are the values just outside the valid count range of 1 to 16.
  for (const char last : {'\x00', '\x11'}) {
    TZTAES aes;
    aes.SetUnicode(false);
    aes.SetKey(QStringLiteral("0123456789abcdef"));
    aes.SetAType(TZTAES::kCFBMode);
    aes.SetIVMode(2);
    aes.SetPaddingMode(1);
    // Fifteen characters and the chosen last one make exactly 16 bytes, because Unicode is off.
    // Nothing is added on encryption, so this last byte is what the padding check will read.
    const QString plain = QString(15, QLatin1Char('p')) + QChar(last);
    const QString cipher = aes.Encrypt(plain);
    // Only the padding mode changes between the calls. Key, mode and IV stay the same, so the
    // decryption itself succeeds and the error comes from removing the padding.
    for (const int padding : {0, 3}) {
      aes.SetPaddingMode(padding);
      EXPECT_EQ(MessageOf([&] { aes.Decrypt(cipher); }), QStringLiteral("AES padding is invalid."));
    }
    // With padding off the same ciphertext comes back whole, odd last byte included.
    aes.SetPaddingMode(1);
    EXPECT_EQ(aes.Decrypt(cipher), plain);
  }
}

TEST(LegacyCryptoTest, IsoPaddingInPackModeRoundTrips) {
  TZTAES aes;
  aes.SetKey(QStringLiteral("0123456789abcdef"));
  // This mode uses a fixed IV and leaves it out of the output, so any difference between two
  // results comes from the padding.
  aes.SetIVMode(2);
  aes.SetPaddingMode(3);
  const QString text = QStringLiteral("sixteen bytes!!!");
  const QString first = aes.Encrypt(text);
  EXPECT_EQ(first.size(), 64);          // a whole block of padding after a full block
  EXPECT_NE(first, aes.Encrypt(text));  // the random fill changes the last block
  EXPECT_EQ(aes.Decrypt(first), text);
  // The component underneath pads nothing in this mode; otherwise the text would be padded twice
  // and be longer than 64 digits.
  EXPECT_EQ(aes.PackPadding(), TAESCipherComponent::padNone);
}

TEST(LegacyCryptoTest, InvalidScriptSettingsChangeNothing) {
  TZTAES aes;
  // The setter has to check before it stores: after the exception both AType and the component's
  // AESMode still hold their earlier values.
  EXPECT_EQ(MessageOf([&] { aes.SetAType(6); }), QStringLiteral("Geçersiz AType."));
  EXPECT_EQ(aes.AType(), 1);
  EXPECT_EQ(aes.AESMode(), 1);
  EXPECT_EQ(MessageOf([&] { aes.SetIVMode(3); }), QStringLiteral("Geçersiz IVMode."));
  EXPECT_EQ(aes.IVMode(), 0);
  EXPECT_EQ(MessageOf([&] { aes.SetPaddingMode(4); }), QStringLiteral("Geçersiz PaddingMode."));
  EXPECT_EQ(aes.PaddingMode(), 0);

  // Moves the component to mode 0 first, so that the next check can tell an untouched mode from
  // the default of 1.
  aes.SetAType(0);
  aes.SetAType(TZTAES::kCFBMode);
  EXPECT_EQ(aes.AESMode(), 0);  // CFB leaves the component's own mode alone
  aes.SetAType(1);
  EXPECT_EQ(aes.AESMode(), 1);

  aes.SetIVMode(2);
  // Mode 2 fills in an IV of sixteen zero characters itself and shows up as user-defined in the
  // component.
  EXPECT_EQ(aes.IV(), QString(16, QChar(0)));
  EXPECT_EQ(aes.PackIVMode(), TAESCipherComponent::ivUserDefined);
}

TEST(LegacyCryptoTest, KeyMustMatchTheKeyLength) {
  TZTAES aes;
  // The number in the message is the key length in bytes: 128 / 8 = 16 here and 256 / 8 = 32
  // further down.
  EXPECT_EQ(MessageOf([&] { aes.SetKey(QStringLiteral("short")); }),
            QStringLiteral("Keylength incorrect, must be 16"));
  // The refused key was not accepted, so Encrypt meets the same check again instead of working
  // with no valid key.
  EXPECT_EQ(MessageOf([&] { aes.Encrypt(QStringLiteral("x")); }),
            QStringLiteral("Keylength incorrect, must be 16"));
  aes.SetKeyLength(256);
  EXPECT_EQ(MessageOf([&] { aes.SetKey(QStringLiteral("0123456789abcdef")); }),
            QStringLiteral("Keylength incorrect, must be 32"));
}

TEST(LegacyCryptoTest, TextFormatsRoundTrip) {
  // A zero byte and bytes above 0x7F show up any format that treats the data as text.
  const QByteArray bytes = Hex("00ff10a5");
  for (int format = 0; format <= 7; ++format) {
    SCOPED_TRACE(format);
    EXPECT_EQ(DecodeCryptoText(EncodeCryptoText(bytes, format), format), bytes);
  }
  // Six bytes are 48 bits, which take ten Base32 digits of five bits; six signs fill the text up
  // to a multiple of eight.
  EXPECT_EQ(EncodeCryptoText("foobar", static_cast<int>(TCryptoFormat::Base32)),
            QStringLiteral("MZXW6YTBOI======"));
  EXPECT_EQ(EncodeCryptoText(bytes, static_cast<int>(TCryptoFormat::ByteList)),
            QStringLiteral("0x00,0xFF,0x10,0xA5"));
  // The first text has an odd number of digits, and the second has characters that are no digits.
  EXPECT_THROW(DecodeCryptoText(QStringLiteral("abc"), static_cast<int>(TCryptoFormat::Hex)),
               ECryptoError);
  EXPECT_THROW(DecodeCryptoText(QStringLiteral("zz"), static_cast<int>(TCryptoFormat::Hex)),
               ECryptoError);
  EXPECT_THROW(DecodeCryptoText(QStringLiteral("!!!"), static_cast<int>(TCryptoFormat::Base64)),
               ECryptoError);
}

// The expected digest of "abc" for one family and size. Sha3 chooses which class is created.
struct HashVector {
  bool Sha3;
  int Bits;
  const char* Digest;
};

TEST(LegacyCryptoTest, HashesMatchKnownAnswers) {
  const HashVector vectors[] = {
      {false, 224, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
      {false, 256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {false, 384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca13"
       "4c825a7"},
      {false, 512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a"
       "3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {true, 224, "e642824c3f8cf24ad09234ee7d3c766fc9a3a5168d0c94ad73b46fdf"},
      {true, 256, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
      {true, 384,
       "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c2596da7cf0e49be4b298d88cea927ac7f539f1edf22"
       "8376d25"},
      {true, 512,
       "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec5764"
       "7e3934057340b4cf408d5a56592f8274eec53f0"},
  };
  for (const HashVector& v : vectors) {
    SCOPED_TRACE(std::to_string(v.Bits) + (v.Sha3 ? " sha3" : " sha2"));
    // Both classes are driven through their common base, so the same checks serve each family.
    std::unique_ptr<THashComponent> hash;
    if (v.Sha3) {
      hash = std::make_unique<TZTSHA3Hash>();
    } else {
      hash = std::make_unique<TZTSHA2Hash>();
    }
    // Every object starts at 256 bits, whatever size the row asks for afterwards.
    EXPECT_EQ(hash->HashSizeBits(), 256);
    hash->SetHashSizeBits(v.Bits);
    EXPECT_EQ(hash->Hash(QStringLiteral("abc")), QString::fromLatin1(v.Digest).toUpper());
  }
  TZTSHA2Hash sha2;
  // A size outside the family is refused, and the earlier one stays in force.
  EXPECT_THROW(sha2.SetHashSizeBits(128), ECryptoError);
  EXPECT_EQ(sha2.HashSizeBits(), 256);
}

TEST(LegacyCryptoTest, HashFileDigestsTheFileBytes) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write("abc");
  // Closing writes the buffered bytes out before HashFile opens the file by name. The file itself
  // stays until the QTemporaryFile is destroyed.
  file.close();
  TZTSHA2Hash sha2;
  EXPECT_EQ(sha2.HashFile(file.fileName()), sha2.Hash(QStringLiteral("abc")));
  EXPECT_THROW(sha2.HashFile(file.fileName() + QStringLiteral(".missing")), ECryptoError);
}

TEST(LegacyCryptoTest, HmacMatchesKnownAnswersAndVerifies) {
  // RFC 4231, test case 2.
  const QString key = QStringLiteral("Jefe");
  const QString data = QStringLiteral("what do ya want for nothing?");
  const std::pair<int, const char*> vectors[] = {
      {224, "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
      {256, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {384,
       "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecf"
       "ab21649"},
      {512,
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f"
       "8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
  };
  TZTSHA2Hash sha2;
  for (const auto& [bits, mac] : vectors) {
    SCOPED_TRACE(bits);
    sha2.SetHashSizeBits(bits);
    EXPECT_EQ(sha2.HMAC(data, key), QString::fromLatin1(mac).toUpper());
    // The code is accepted in lower case, although HMAC returns capitals, so the check does not
    // compare the two texts as they stand.
    EXPECT_TRUE(sha2.VerifyHMAC(data, key, QString::fromLatin1(mac)));
    EXPECT_FALSE(sha2.VerifyHMAC(data + QLatin1Char('.'), key, QString::fromLatin1(mac)));
  }
  // A code that is malformed or empty counts as a mismatch and gives false; no exception is
  // raised.
  EXPECT_FALSE(sha2.VerifyHMAC(data, key, QStringLiteral("not hex")));
  EXPECT_FALSE(sha2.VerifyHMAC(data, key, QString()));
}

TEST(LegacyCryptoTest, CompactTokenSignsWithHmac) {
  TZTJWT jwt;
  // Claims are written in the order they are set, and the signature covers that text, so a
  // different order here would give a different token.
  jwt.SetClaim(QStringLiteral("sub"), Variant(QStringLiteral("1234567890")));
  jwt.SetClaim(QStringLiteral("name"), Variant(QStringLiteral("John Doe")));
  jwt.SetClaim(QStringLiteral("iat"), Variant::FromInt64(1516239022));
  EXPECT_EQ(jwt.CompactToken(QStringLiteral("your-256-bit-secret"), 256),
            QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                           "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MD"
                           "IyfQ.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"));
  const QString hs384 = jwt.CompactToken(QStringLiteral("k"), 384);
  EXPECT_TRUE(hs384.startsWith(QStringLiteral("eyJhbGciOiJIUzM4NCIs")));
  // 284 is accepted as another spelling of 384 and gives the same token.
  EXPECT_EQ(jwt.CompactToken(QStringLiteral("k"), 284), hs384);
  EXPECT_EQ(jwt.CompactToken(QStringLiteral("k"), 512).split(QLatin1Char('.')).size(), 3);
  // Other sizes give an empty text instead of an exception, so callers have to check for it.
  EXPECT_EQ(jwt.CompactToken(QStringLiteral("k"), 128), QString());

  // Setting a claim again drops the old entry and adds the new one at the end, so "sub" moves
  // behind "iat" and also changes its type.
  jwt.SetClaim(QStringLiteral("sub"), Variant(true));
  EXPECT_EQ(jwt.ClaimsJSON(), QStringLiteral(R"({"name":"John Doe","iat":1516239022,"sub":true})"));
}

TEST(LegacyCryptoTest, BundleOwnsAndReplacesItsObjects) {
  TZTCrypto crypto;
  ASSERT_NE(crypto.AES(), nullptr);
  ASSERT_NE(crypto.SHA3Hash(), nullptr);
  ASSERT_NE(crypto.SHA2Hash(), nullptr);
  ASSERT_NE(crypto.JWT(), nullptr);
  TZTAES* first = crypto.AES();
  // Giving the bundle the object it already holds must not free it, as replacing it with a
  // different one does below.
  crypto.SetAES(first);
  EXPECT_TRUE(IsLiveObject(first));
  EXPECT_EQ(crypto.AES(), first);
  auto* replacement = new TZTAES();  // the bundle takes it over
  crypto.SetAES(replacement);
  // The old object was freed by the setter, so the pointer is good for nothing but this question.
  EXPECT_FALSE(IsLiveObject(first));
  EXPECT_EQ(crypto.AES(), replacement);
}

TEST(LegacyCryptoTest, AnObjectHasOneOwnerWhoeverItIsGivenTo) {
  // Handed from one bundle to another: the first lets go, only the second frees it.
  auto first = std::make_unique<TZTCrypto>();
  // Held by unique_ptr so that the bundles can be destroyed one at a time, in a chosen order.
  auto second = std::make_unique<TZTCrypto>();
  TZTAES* shared = first->AES();
  second->SetAES(shared);
  EXPECT_EQ(first->AES(), nullptr);
  EXPECT_EQ(second->AES(), shared);
  EXPECT_EQ(shared->Owner(), second.get());
  // The object must outlive the bundle it came from, since its owner is now the second one.
  first.reset();
  EXPECT_TRUE(IsLiveObject(shared));
  second.reset();
  EXPECT_FALSE(IsLiveObject(shared));

  // Taken from a form-like owner: the owner no longer frees it.
  TZTCrypto crypto;
  // Declared outside the block so that it can still be examined once the form is gone.
  TZTSHA2Hash* fromForm = nullptr;
  {
    TComponent form(nullptr);
    fromForm = new TZTSHA2Hash(&form);
    crypto.SetSHA2Hash(fromForm);
  }
  EXPECT_TRUE(IsLiveObject(fromForm));
  EXPECT_EQ(crypto.SHA2Hash(), fromForm);

  // Freed by the script while the bundle holds it: the bundle forgets it.
  delete crypto.JWT();
  // The getter has to return null here, not the address of the deleted object. Setting null on the
  // empty slot must then work as well.
  EXPECT_EQ(crypto.JWT(), nullptr);
  crypto.SetJWT(nullptr);

  // An object that owns the bundle cannot become the bundle's own.
  auto* outer = new TZTSHA3Hash();
  // The bundle is owned by the hash, so making the hash its member would have each of them own and
  // free the other.
  auto* inner = new TZTCrypto(outer);
  EXPECT_THROW(inner->SetSHA3Hash(outer), Exception);
  // The refused call left the bundle with the hash object it had.
  EXPECT_NE(inner->SHA3Hash(), outer);
  // Deleting the owner takes the bundle with it, so inner has no delete of its own.
  delete outer;
  EXPECT_FALSE(IsLiveObject(inner));
}

}  // namespace
}  // namespace zt
