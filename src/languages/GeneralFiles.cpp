/*
 * Gives scripts text files: a file object around a C stdio stream, and the routines that drive it.
 * AssignFile creates the object and puts it in the script's variable; Reset, Rewrite or Append
 * then opens the stream, closing an earlier one first, before anything can be read or written.
 * FFile and FMode change together, so a mode other than closed means that there is a stream, and
 * RequireMode can stand in for a null test.
 */
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralFile.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringLimits.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace zt {

ZT_DEFINE_CLASS(TFileClass, TObject)

namespace {

[[noreturn]] void RaiseIoError(int code) {
  throw EInOutError(QString::fromLocal8Bit(std::strerror(code)));
}

[[noreturn]] void RaiseIoError(const char* text) {
  throw EInOutError(QString::fromLatin1(text));
}

}  // namespace

TFileClass::~TFileClass() {
  // The result is dropped, unlike in Close, because a destructor must not throw.
  if (FFile) std::fclose(FFile);
}

void TFileClass::Open(const char* mode, TMode newMode) {
  if (FFile) Close();
  FFile = std::fopen(FFileName.toUtf8().constData(), mode);
  if (!FFile) RaiseIoError(errno);
  FMode = newMode;
}

void TFileClass::Reset() {
  Open("rb", TMode::fmInput);
}

void TFileClass::Rewrite() {
  Open("wb", TMode::fmOutput);
}

void TFileClass::Append() {
  Open("ab", TMode::fmOutput);
}

void TFileClass::Close() {
  if (!FFile) RaiseIoError("File not open");
  // The members are cleared before fclose because the stream is gone even when fclose fails; a
  // second close, by the destructor for instance, must not touch it.
  std::FILE* file = FFile;
  FFile = nullptr;
  FMode = TMode::fmClosed;
  if (std::fclose(file) != 0) RaiseIoError(errno);
}

void TFileClass::RequireMode(TMode mode) const {
  if (FMode == mode) return;
  if (FMode == TMode::fmClosed) RaiseIoError("File not open");
  RaiseIoError(mode == TMode::fmInput ? "File not open for input" : "File not open for output");
}

void TFileClass::Write(const QString& text, bool flush) {
  RequireMode(TMode::fmOutput);
  const QByteArray bytes = text.toUtf8();
  if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), FFile) !=
      static_cast<std::size_t>(bytes.size()))
    RaiseIoError(errno);
  if (flush && std::fflush(FFile) != 0) RaiseIoError(errno);
}

QString TFileClass::ReadLn() {
  RequireMode(TMode::fmInput);
  QByteArray line;
  // An int and not a char, so that the byte 0xFF stays distinct from EOF.
  int c;
  while ((c = std::fgetc(FFile)) != EOF && c != '\n') {
    // A line without end (a device, a file that never stops growing) must not take all memory.
    if (line.size() >= kMaxStringLength) RaiseStringTooLong();
    line.append(static_cast<char>(c));
  }
  // fgetc returns EOF both at the end of the file and on a failure; only the second is an error.
  // At the end, what was gathered is returned, possibly an empty text.
  if (std::ferror(FFile)) RaiseIoError(errno);
  // Lines ending in CR LF lose both characters: "abc\r\n" gives "abc".
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

bool TFileClass::Eof() {
  RequireMode(TMode::fmInput);
  const int c = std::fgetc(FFile);
  if (c == EOF) return true;
  // The byte was read only to look ahead; putting it back leaves it for the next ReadLn.
  std::ungetc(c, FFile);
  return false;
}

std::int64_t TFileClass::FilePos() {
  if (!FFile) RaiseIoError("File not open");
  const long position = std::ftell(FFile);
  if (position < 0) RaiseIoError(errno);
  return position;
}

std::int64_t TFileClass::FileSize() {
  if (!FFile) RaiseIoError("File not open");
  // fstat does not see bytes still in the stdio buffer, such as a line just written by WriteLn, so
  // they are flushed first.
  if (FMode == TMode::fmOutput && std::fflush(FFile) != 0) RaiseIoError(errno);
  struct stat info {};
  if (::fstat(::fileno(FFile), &info) != 0) RaiseIoError(errno);
  return info.st_size;
}

namespace general {

namespace {

// The file object F designates. Anything else is an I/O error, never an access to memory.
TFileClass& FileArg(TvxVirtualMachine* m) {
  auto* file = ObjectAs<TFileClass>(m->GetInputArgAsObject(0));
  if (!file) RaiseIoError("File not assigned");
  return *file;
}

}  // namespace

void AssignFile(TvxVirtualMachine* m) {
  // The unique_ptr keeps the object until the script's variable holds it, so it is freed if
  // storing it throws.
  auto file = std::make_unique<TFileClass>(m->GetInputArgAsString(1));
  m->SetInputArg(0, ObjectToVariant(file.get()));
  // From here the script owns the file object: it frees it with Free.
  (void)file.release();
}

void Reset(TvxVirtualMachine* m) {
  FileArg(m).Reset();
}

void Rewrite(TvxVirtualMachine* m) {
  FileArg(m).Rewrite();
}

void Append(TvxVirtualMachine* m) {
  FileArg(m).Append();
}

void CloseFile(TvxVirtualMachine* m) {
  FileArg(m).Close();
}

void Write(TvxVirtualMachine* m) {
  FileArg(m).Write(m->GetInputArgAsString(1), true);
}

void WriteLn(TvxVirtualMachine* m) {
  // The line may stay in the buffer until a later flush or the close, whereas Write flushes at
  // once.
  FileArg(m).Write(m->GetInputArgAsString(1) + QLatin1Char('\n'), false);
}

void ReadLn(TvxVirtualMachine* m) {
  m->ReturnOutputArg(FileArg(m).ReadLn());
}

void Eof(TvxVirtualMachine* m) {
  m->ReturnOutputArg(FileArg(m).Eof());
}

void FilePos(TvxVirtualMachine* m) {
  m->ReturnOutputArg(static_cast<std::int32_t>(FileArg(m).FilePos()));
}

void FileSize(TvxVirtualMachine* m) {
  m->ReturnOutputArg(static_cast<std::int32_t>(FileArg(m).FileSize()));
}

}  // namespace general
}  // namespace zt
