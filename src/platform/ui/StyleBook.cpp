/*
 * Keeps a style resource as lines of text, together with the name of the file it was last read
 * from or written to. Assigning the file name is itself a load, and clearing drops both lines and
 * name.
 */
#include "platform/ui/StyleBook.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

namespace zt {

ZT_DEFINE_CLASS(TStyleBook, TFmxObject)

TStyleBook::TStyleBook(TComponent* AOwner)
    : TFmxObject(AOwner), FResource(std::make_unique<TStringList>()) {}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the
// complete type to delete it.
TStyleBook::~TStyleBook() = default;

void TStyleBook::SetFileName(const QString& AFileName) {
  if (AFileName.isEmpty()) {
    Clear();
    return;
  }
  // The name is not compared with the current one, so assigning it again rereads the file.
  LoadFromFile(AFileName);
}

bool TStyleBook::IsEmpty() const {
  return FResource->Count() == 0;
}

void TStyleBook::LoadFromFile(const QString& AFileName) {
  FResource->LoadFromFile(AFileName);
  // Set after the load, so a load that throws leaves the previous name.
  FFileName = AFileName;
}

void TStyleBook::SaveToFile(const QString& AFileName) {
  FResource->SaveToFile(AFileName);
  FFileName = AFileName;
}

void TStyleBook::Clear() {
  FResource->Clear();
  FFileName.clear();
}

ZT_RTTI_CLASS(TStyleBook) {
  using C = TStyleBook;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("LoadFromFile", &C::LoadFromFile, {"AFileName"});
  b.Method("SaveToFile", &C::SaveToFile, {"AFileName"});
  b.Method("Clear", &C::Clear);
  b.Public();
  b.Property("IsEmpty", &C::IsEmpty);
  b.Published();
  b.Property("Resource", &C::Resource);
  b.Property("FileName", &C::FileName, &C::SetFileName);
  b.Property("UseStyleManager", &C::UseStyleManager, &C::SetUseStyleManager).Default(false);
}

}  // namespace zt
