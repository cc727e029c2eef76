/*
 * Turns the parameter names written in a type registration into declarations and an out-parameter
 * bit mask for the header's templates, and raises EInvalidOperation when a registration or a
 * constructor call cannot be honoured.
 */
#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/Exception.h"

namespace zt::detail {

std::vector<TParamDecl> ParseParameterNames(std::span<const char* const> names, std::size_t count,
                                            const QString& routine) {
  std::vector<TParamDecl> decls;
  if (names.empty()) {
    // Generated names count from 1: two unnamed parameters become Arg1 and Arg2.
    for (std::size_t i = 0; i < count; ++i)
      decls.push_back({QStringLiteral("Arg%1").arg(i + 1), false});
    return decls;
  }
  if (names.size() != count)
    throw EInvalidOperation(QStringLiteral("Type registration of %1: %2 parameter names for %3 "
                                           "parameters")
                                .arg(routine)
                                .arg(names.size())
                                .arg(count));
  for (const char* raw : names) {
    QString name = QString::fromUtf8(raw).trimmed();
    bool isOut = false;
    // The trailing space in each prefix keeps a name such as "output" whole. Only "out" is
    // recorded; "var" and "const" are just stripped, since the C++ parameter type tells those
    // apart.
    for (const auto& prefix :
         {QStringLiteral("out "), QStringLiteral("var "), QStringLiteral("const ")}) {
      if (!name.startsWith(prefix)) continue;
      isOut = prefix == QStringLiteral("out ");
      name = name.mid(prefix.size()).trimmed();
    }
    decls.push_back({name, isOut});
  }
  return decls;
}

std::uint32_t OutMask(const std::vector<TParamDecl>& decls) {
  std::uint32_t mask = 0;
  // Bit i stands for parameter i, so {"S", "out Value"} gives 2. Stopping at 32 avoids an
  // undefined shift; later parameters get no bit.
  for (std::size_t i = 0; i < decls.size() && i < 32; ++i)
    if (decls[i].IsOut) mask |= 1u << i;
  return mask;
}

void ThrowBadOutParameter(const QString& routine, const QString& parameter) {
  throw EInvalidOperation(
      QStringLiteral("Type registration of %1: out parameter %2 is not passed by reference")
          .arg(routine, parameter));
}

// Also reached with a null class, hence the "(nil)" fallback.
void ThrowAbstractClass(const TClassInfo* cls) {
  throw EInvalidOperation(QStringLiteral("Cannot create an instance of the abstract class %1")
                              .arg(cls ? cls->Name : QStringLiteral("(nil)")));
}

}  // namespace zt::detail
