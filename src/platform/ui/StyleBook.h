#pragma once

#include "platform/ui/FmxObject.h"

#include <memory>

namespace zt {

class TStringList;

// A component that holds a style resource: the style text, kept as lines, loaded from and saved
// to a style file. This framework draws its controls itself, so the resource is held for the
// scripts that read, edit and store it; it restyles nothing.
class TStyleBook : public TFmxObject {
  ZT_CLASS(TStyleBook, TFmxObject)
 public:
  explicit TStyleBook(TComponent* AOwner = nullptr);
  ~TStyleBook() override;

  TStringList* Resource() const { return FResource.get(); }
  // The style file the resource was last loaded from or saved to.
  const QString& FileName() const { return FFileName; }
  // Loads the file at once (as the original does when FileName is set); empty clears.
  void SetFileName(const QString& AFileName);
  bool UseStyleManager() const { return FUseStyleManager; }
  void SetUseStyleManager(bool AValue) { FUseStyleManager = AValue; }
  bool IsEmpty() const;

  // File errors raise the file stream's "Cannot open file" / "Cannot create file" errors.
  void LoadFromFile(const QString& AFileName);
  void SaveToFile(const QString& AFileName);
  void Clear();

 private:
  std::unique_ptr<TStringList> FResource;
  QString FFileName;
  bool FUseStyleManager = false;
};

}  // namespace zt
