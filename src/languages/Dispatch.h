#pragma once

#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantInterface.h"

#include <QString>
#include <cstdint>

namespace zt {

// Late binding by name, in the shape of the automation interface scripts of the original
// platform called: a host object implements it, is handed to scripts as a dispatch value
// (Variant::FromDispatch), and scripts then read, write and call its members by name.
// Status codes are 32-bit results: 0 is success, negative values are failures.

inline constexpr std::int32_t kDispIdUnknown = -1;
inline constexpr std::int32_t kDispIdPropertyPut = -3;
// A name the object does not know.
inline constexpr std::int32_t kStatusMemberNotFound = static_cast<std::int32_t>(0x80020003u);
inline constexpr std::int32_t kStatusNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kStatusPointer = static_cast<std::int32_t>(0x80004003u);

// The arguments of one call: in reverse order (slot 0 holds the last argument), and the
// identifiers of the named ones among the first slots (the value of a property write is named
// kDispIdPropertyPut).
struct TDispParams {
  const Variant* Args = nullptr;
  int ArgCount = 0;
  const std::int32_t* NamedArgs = nullptr;
  int NamedArgCount = 0;
};

// What a failing member reports besides its status.
struct TExcepInfo {
  QString Source;
  QString Description;
};

class IvxDispatch : public IVariantInterface {
 public:
  // The identifier of a member name; kDispIdUnknown and a failure status when there is none.
  virtual std::int32_t GetIDsOfNames(const QString& name, std::int32_t& dispId) = 0;
  // Calls member `dispId` with the invocation flags (1 method, 2 property read, 4 property
  // write); a failure may fill `excepInfo`.
  virtual std::int32_t Invoke(std::int32_t dispId, std::uint16_t flags, const TDispParams& params,
                              Variant& result, TExcepInfo& excepInfo) = 0;
};

}  // namespace zt
