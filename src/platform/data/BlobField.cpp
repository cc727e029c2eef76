/*
 * Gives a field's value as raw bytes and moves it to and from vectors, streams and files. The
 * Bytes and SetBytes pair converts between the stored Variant and a byte array, and the other
 * accessors go through it; the file methods open a stream and pass it to the stream methods.
 */
#include "platform/data/BlobField.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"

namespace zt {

ZT_DEFINE_CLASS(TBlobField, TField)

bool TBlobField::IsBlobType(TFieldType AType) {
  switch (AType) {
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftGraphic:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftOraBlob:
    case TFieldType::ftStream:
      return true;
    // A type not listed above counts as non-blob, so a new binary type needs its own case.
    default:
      return false;
  }
}

QByteArray TBlobField::Bytes() const {
  const Variant value = Value();
  // Null and empty values both read as zero bytes, so callers cannot tell them apart here.
  if (value.IsNull() || value.IsEmpty()) return {};
  return value.AsAnsiString();
}

void TBlobField::SetBytes(const QByteArray& ABytes) {
  SetValue(Variant::FromAnsiString(ABytes));
}

std::vector<std::uint8_t> TBlobField::AsBytes() const {
  const QByteArray bytes = Bytes();
  // The range copy turns signed chars into unsigned bytes: a char of -1 becomes 255.
  return {bytes.begin(), bytes.end()};
}

void TBlobField::SetAsBytes(const std::vector<std::uint8_t>& ABytes) {
  SetBytes(QByteArray(reinterpret_cast<const char*>(ABytes.data()), qsizetype(ABytes.size())));
}

void TBlobField::LoadFromStream(TStream* AStream) {
  if (!AStream) return;
  // Rewinding loads the whole stream wherever the caller left its position; SaveToStream, by
  // contrast, writes from the current position.
  AStream->SetPosition(0);
  QByteArray bytes(qsizetype(AStream->Size()), Qt::Uninitialized);
  if (!bytes.isEmpty()) AStream->ReadBuffer(bytes.data(), bytes.size());
  // Reached for an empty stream as well, so the previous value is still replaced.
  SetBytes(bytes);
}

void TBlobField::SaveToStream(TStream* AStream) const {
  if (!AStream) return;
  const QByteArray bytes = Bytes();
  if (!bytes.isEmpty()) AStream->WriteBuffer(bytes.constData(), bytes.size());
}

void TBlobField::LoadFromFile(const QString& AFileName) {
  TFileStream file(AFileName, fmOpenRead);
  LoadFromStream(&file);
}

void TBlobField::SaveToFile(const QString& AFileName) const {
  TFileStream file(AFileName, fmCreate);
  SaveToStream(&file);
}

ZT_RTTI_CLASS(TBlobField) {
  using C = TBlobField;
  b.Method("LoadFromStream", &C::LoadFromStream, {"Stream"});
  b.Method("SaveToStream", &C::SaveToStream, {"Stream"});
  b.Method("LoadFromFile", &C::LoadFromFile, {"FileName"});
  b.Method("SaveToFile", &C::SaveToFile, {"FileName"});
  b.Public();
  b.Property("AsBytes", &C::AsBytes, &C::SetAsBytes);
  b.Property("BlobSize", &C::BlobSize);
}

}  // namespace zt
