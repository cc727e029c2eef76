#include "platform/rtl/TBytesStream.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/TextEncoding.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

// Whatever list a text gives must come back unchanged through the matching writer.
void CheckRoundTrip(zt::TStringList& list, zt::TStringList& again) {
  if (again.ToStringList() != list.ToStringList()) __builtin_trap();
}

}  // namespace

// Text from files and scripts split into lines, comma text and delimited text; every split must
// finish, and writing the result out and splitting it again must give the same items.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool strict = data[0] & 1;
  const QChar delimiter = QLatin1Char(static_cast<char>(0x21 + (data[0] >> 1) % 0x5E));
  const QChar quote = QLatin1Char(static_cast<char>(0x21 + data[1] % 0x5E));
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  const QString text = zt::DecodeTextBytes(bytes);

  zt::TStringList list, again;
  list.SetCommaText(text);
  again.SetCommaText(list.CommaText());
  CheckRoundTrip(list, again);

  if (delimiter != quote) {
    for (auto* l : {&list, &again}) {
      l->SetDelimiter(delimiter);
      l->SetQuoteChar(quote);
      l->SetStrictDelimiter(strict);
    }
    list.SetDelimitedText(text);
    again.SetDelimitedText(list.DelimitedText());
    CheckRoundTrip(list, again);
  }

  zt::TBytesStream stream(bytes);
  list.LoadFromStream(&stream);
  again.SetText(list.Text());
  CheckRoundTrip(list, again);
  return 0;
}
