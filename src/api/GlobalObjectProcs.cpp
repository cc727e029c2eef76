#include "api/GlobalObjectProcs.h"

#include "api/GlobalObjectShared.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <QCoreApplication>

namespace zt::globalprocs {

namespace {

QString Text(TvxVirtualMachine* m, int i) {
  return m->GetInputArgAsString(i);
}

template <class T>
T* ObjectArg(TvxVirtualMachine* m, int i) {
  TObject* object = m->GetInputArgAsObject(i);
  if (!object) return nullptr;
  T* typed = ObjectAs<T>(object);
  if (!typed) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return typed;
}

}  // namespace

void IdProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(4);
}

void AskProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(AskYesNoQuestion(Text(m, 0)));
}

void DateDiffProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(
      ScriptDateDiff(Text(m, 0), m->GetInputArgAsDateTime(1), m->GetInputArgAsDateTime(2)));
}

void CreateGuidProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(NewGuidText());
}

void EncryptProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(XorBase64Encrypt(Text(m, 0)));
}

void DecryptProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(XorBase64Decrypt(Text(m, 0)));
}

void StreamToBase64Proc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(StreamToBase64Text(ObjectArg<TMemoryStream>(m, 0)));
}

void FileToBase64Proc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(FileToBase64Text(Text(m, 0)));
}

void FileToStreamProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(FileToMemoryStream(Text(m, 0))));
}

void Base64ToFileProc(TvxVirtualMachine* m) {
  Base64ToFileWrite(Text(m, 0), Text(m, 1));
}

void Base64ToStreamProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(Base64ToMemoryStream(Text(m, 0))));
}

void ShellExecProc(TvxVirtualMachine* m) {
  ShellExecOpen(Text(m, 0), Text(m, 1));
}

void DeleteFileProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(DeleteFileIfExists(Text(m, 0)));
}

void ProcessMessagesProc(TvxVirtualMachine*) {
  QCoreApplication::processEvents();
}

void ClearTemporaryProc(TvxVirtualMachine*) {
  ClearTempFolder();
}

void UrlImageDownloadProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(DownloadUrlToFile(Text(m, 0), Text(m, 1)));
}

void ParseJsonProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ParseJsonPath(Text(m, 0), Text(m, 1)));
}

}  // namespace zt::globalprocs
