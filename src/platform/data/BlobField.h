#pragma once

#include "platform/data/Field.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zt {

class TStream;

// A field holding bytes (pictures, files, any binary column). The bytes are the value of the
// current record like any field's; they move in and out whole, through a byte array, a stream or
// a file.
class TBlobField : public TField {
  ZT_CLASS(TBlobField, TField)
 public:
  using TField::TField;

  // Blob kinds: binary columns whose value is a run of bytes.
  static bool IsBlobType(TFieldType AType);

  QByteArray Bytes() const;
  // Writing needs the dataset in edit or insert state, as for any field.
  void SetBytes(const QByteArray& ABytes);
  std::vector<std::uint8_t> AsBytes() const;
  void SetAsBytes(const std::vector<std::uint8_t>& ABytes);
  int BlobSize() const { return int(Bytes().size()); }

  void LoadFromStream(TStream* AStream);
  // Writes the bytes at the stream's position.
  void SaveToStream(TStream* AStream) const;
  // File errors raise the file stream's "Cannot open file" / "Cannot create file" errors.
  void LoadFromFile(const QString& AFileName);
  void SaveToFile(const QString& AFileName) const;
};

}  // namespace zt
