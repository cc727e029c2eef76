#pragma once

// Run-time type declarations that go in headers, next to the type (light: no templates).
//
// Enumerations:
//   ZT_ENUM(TAlign, alNone, alTop, alClient)         declares `enum class TAlign` and its type;
//   ZT_RTTI_ENUM(TTextAlign, Center, Leading, Trailing)  the type of an enumeration declared
//                                                        elsewhere (same namespace).
// Values run from 0 in declaration order, as the original's enumerations; value names are the
// identifiers as written. An enumeration with script values of its own declares
// `const TRttiEnumerationType* ZtRttiType(Type*);` in the header and defines it in its source
// with the second MakeEnumerationType.

#include "platform/rtl/RttiTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zt::detail {
// `names`: the identifiers separated by commas.
const TRttiEnumerationType* MakeEnumerationType(const QString& name, const QString& names);
// An enumeration whose elements scripts see as integers other than their ordinals (see
// TRttiEnumerationType): one script value per name, in the same order.
const TRttiEnumerationType* MakeEnumerationType(const QString& name, const QStringList& names,
                                                std::vector<std::int32_t> scriptValues);
}  // namespace zt::detail

#define ZT_RTTI_ENUM(Type, ...)                                                                 \
  inline const ::zt::TRttiEnumerationType* ZtRttiType(Type*) {                                  \
    static const ::zt::TRttiEnumerationType* type =                                             \
        ::zt::detail::MakeEnumerationType(QStringLiteral(#Type), QStringLiteral(#__VA_ARGS__)); \
    return type;                                                                                \
  }

#define ZT_ENUM(Type, ...)                        \
  enum class Type : std::uint8_t { __VA_ARGS__ }; \
  ZT_RTTI_ENUM(Type, __VA_ARGS__)

// Records: declares the record's type in the header; ZT_RTTI_RECORD (RttiBuilder.h) in the
// source registers its members.
#define ZT_RTTI_DECLARE_RECORD(Self) const ::zt::TRttiRecordType* ZtRttiType(Self*);
