/*
 * Makes the stub's random identifiers, stable GUIDs, URL-friendly Base64 and password hashes on
 * top of OpenSSL. Random bytes or a SHA-256 digest are turned into hex text, and both kinds of
 * GUID share one formatter. A failing OpenSSL digest, random or key derivation call raises an
 * exception, so no half-made value is returned.
 */
#include "platform-stub/StubCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace zt::stub {
namespace {

// The count is not stored beside the hashes, so changing it makes every password hash in an
// existing database fail to verify.
constexpr int kPbkdf2Iterations = 60000;

std::string ToHex(const unsigned char* data, std::size_t size, bool upper = false) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xF];
  }
  return out;
}

std::vector<unsigned char> RandomBytes(int count) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
  if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("RAND_bytes failed");
  return bytes;
}

}  // namespace

std::string RandomHex(int bytes) {
  const auto data = RandomBytes(bytes);
  return ToHex(data.data(), data.size());
}

namespace {

// Needs at least 16 bytes and changes two of them in place to mark version 4 and the variant: 0xAB
// in byte 6 becomes 0x4B, 0xFF in byte 8 becomes 0xBF. Further digest bytes are ignored.
std::string GuidText(unsigned char* data) {
  data[6] = static_cast<unsigned char>((data[6] & 0x0F) | 0x40);
  data[8] = static_cast<unsigned char>((data[8] & 0x3F) | 0x80);
  const std::string hex = ToHex(data, 16, true);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace

std::string NewGuid() {
  auto data = RandomBytes(16);
  return GuidText(data.data());
}

std::string GuidFromText(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return GuidText(digest);
}

std::string Base64Url(const std::string& bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes begun and a closing zero, hence
  // the extra one: 4 bytes need 4 * 2 + 1 = 9.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& ch : out) {
    if (ch == '+') ch = '-';
    if (ch == '/') ch = '_';
  }
  return out;
}

std::string HashPassword(const std::string& password, const std::string& saltHex) {
  unsigned char out[32];
  // The salt goes in as its hex text, not decoded to bytes.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(saltHex.data()),
                        static_cast<int>(saltHex.size()), kPbkdf2Iterations, EVP_sha256(),
                        sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return ToHex(out, sizeof out);
}

bool VerifyPassword(const std::string& password, const std::string& saltHex,
                    const std::string& hashHex) {
  const std::string computed = HashPassword(password, saltHex);
  // CRYPTO_memcmp needs equal lengths, so sizes are compared first; its time does not depend on
  // where the texts differ.
  return computed.size() == hashHex.size() &&
         CRYPTO_memcmp(computed.data(), hashHex.data(), computed.size()) == 0;
}

}  // namespace zt::stub
