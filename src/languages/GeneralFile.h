#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <cstdint>
#include <cstdio>

namespace zt {

// A script's text file ("General"'s AssignFile): a buffered character file with a name and a
// mode of closed, input or output, read and written line by line in UTF-8. Made by AssignFile,
// freed by the script; its destructor closes the file.
class TFileClass : public TObject {
  ZT_CLASS(TFileClass, TObject)
 public:
  enum class TMode { fmClosed, fmInput, fmOutput };

  explicit TFileClass(QString fileName = {}) : FFileName(std::move(fileName)) {}
  ~TFileClass() override;
  TFileClass(const TFileClass&) = delete;
  TFileClass& operator=(const TFileClass&) = delete;

  const QString& FileName() const { return FFileName; }
  TMode Mode() const { return FMode; }

  // Each operation raises EInOutError with the system's text when it fails.
  void Reset();
  void Rewrite();
  void Append();
  void Close();
  void Write(const QString& text, bool flush);
  QString ReadLn();
  bool Eof();
  std::int64_t FilePos();
  std::int64_t FileSize();

 private:
  void Open(const char* mode, TMode newMode);
  void RequireMode(TMode mode) const;

  QString FFileName;
  TMode FMode = TMode::fmClosed;
  std::FILE* FFile = nullptr;
};

}  // namespace zt
