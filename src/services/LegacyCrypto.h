#pragma once

#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"
#include "services/LegacyCryptoPack.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zt {

class TJSONObject;

// AES for scripts: the component's own modes plus cipher feedback (CFB128) computed here from
// single-block AES, and ISO 10126 padding applied here in every mode.
class TZTAES : public TAESCipherComponent {
  ZT_CLASS(TZTAES, TAESCipherComponent)
 public:
  static constexpr int kCFBMode = 16;
  enum TScriptPadding : int { spPKCS7 = 0, spNone = 1, spNone2 = 2, spISO10126 = 3 };

  explicit TZTAES(TComponent* AOwner = nullptr);

  int AType() const { return FScriptAType; }
  void SetAType(int value);
  int IVMode() const { return FScriptIVMode; }
  void SetIVMode(int value);
  int PaddingMode() const { return FScriptPadding; }
  void SetPaddingMode(int value);

  QString Encrypt(const QString& s);
  QString Decrypt(const QString& s);
  QString DecryptStr(const QString& AValue) { return Decrypt(AValue); }

  // The padding rules the wrapper applies itself; exposed for the known-answer tests.
  static QByteArray Pad(const QByteArray& data, int padding);
  static QByteArray Unpad(const QByteArray& data, int padding);
  // CFB with a 128-bit segment over single-block AES with this object's key.
  QByteArray CFB(const QByteArray& data, const QByteArray& iv, bool encrypt) const;
  QByteArray EncryptBlock(const QByteArray& block) const;

 private:
  QByteArray ScriptIV() const;
  QByteArray RunPackRaw(const QByteArray& data, bool encrypt);

  int FScriptAType = mCBC;
  int FScriptIVMode = ivRandom;
  int FScriptPadding = padPKCS7;
};

class TZTSHA2Hash : public THashComponent {
  ZT_CLASS(TZTSHA2Hash, THashComponent)
 public:
  explicit TZTSHA2Hash(TComponent* AOwner = nullptr) : THashComponent(AOwner, false) {}
};

class TZTSHA3Hash : public THashComponent {
  ZT_CLASS(TZTSHA3Hash, THashComponent)
 public:
  explicit TZTSHA3Hash(TComponent* AOwner = nullptr) : THashComponent(AOwner, true) {}
};

// A JSON web token signed with HMAC; setting a claim again replaces its value.
class TZTJWT : public TComponent {
  ZT_CLASS(TZTJWT, TComponent)
 public:
  explicit TZTJWT(TComponent* AOwner = nullptr);
  ~TZTJWT() override;

  void SetClaim(const QString& AName, const Variant& AValue);
  // JWS compact serialization: 256 HS256, 384 (and 284, an old alias) HS384, 512 HS512; any
  // other hash type gives the empty text.
  QString CompactToken(const QString& ASecret, int AHashType);
  QString ClaimsJSON() const;

 private:
  std::unique_ptr<TJSONObject> FClaims;
};

// One object of each cryptography class, owned here.
class TZTCrypto : public TComponent {
  ZT_CLASS(TZTCrypto, TComponent)
 public:
  explicit TZTCrypto(TComponent* AOwner = nullptr);
  ~TZTCrypto() override;

  TZTAES* AES() const { return FAES; }
  void SetAES(TZTAES* value) { Adopt(FAES, value); }
  TZTSHA3Hash* SHA3Hash() const { return FSHA3; }
  void SetSHA3Hash(TZTSHA3Hash* value) { Adopt(FSHA3, value); }
  TZTSHA2Hash* SHA2Hash() const { return FSHA2; }
  void SetSHA2Hash(TZTSHA2Hash* value) { Adopt(FSHA2, value); }
  TZTJWT* JWT() const { return FJWT; }
  void SetJWT(TZTJWT* value) { Adopt(FJWT, value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Frees the object held before unless it is the same one, and keeps the given one as its own.
  // Holding means owning as a component: an object taken from another owner (another bundle, a
  // form) leaves that owner, and one freed elsewhere empties its slot, so no object ever has two
  // owners that both free it.
  template <class T>
  void Adopt(T*& slot, T* value) {
    if (slot == value) return;
    if (value) InsertComponent(value);
    delete std::exchange(slot, value);
  }

  TZTAES* FAES = nullptr;
  TZTSHA3Hash* FSHA3 = nullptr;
  TZTSHA2Hash* FSHA2 = nullptr;
  TZTJWT* FJWT = nullptr;
};

}  // namespace zt
