/*
 * Adapts plain helper functions to the form the script machine calls: arguments are read by
 * position, passed to a helper, and any result is written back as the output argument. The
 * procedures keep no state and do not check which object they were called on, so a caller that
 * needs that check has to wrap them. Errors raised by a helper pass straight through.
 */
#include "api/GlobalObjectProcs.h"

#include "api/GlobalObjectShared.h"
#include "api/ScriptArgs.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <QCoreApplication>

namespace zt::globalprocs {

void IdProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(4);
}

void AskProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(AskYesNoQuestion(ArgText(m, 0)));
}

void DateDiffProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(
      ScriptDateDiff(ArgText(m, 0), m->GetInputArgAsDateTime(1), m->GetInputArgAsDateTime(2)));
}

void CreateGuidProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(NewGuidText());
}

void EncryptProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(XorBase64Encrypt(ArgText(m, 0)));
}

void DecryptProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(XorBase64Decrypt(ArgText(m, 0)));
}

void StreamToBase64Proc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(StreamToBase64Text(ObjectArg<TMemoryStream>(m, 0)));
}

void FileToBase64Proc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(FileToBase64Text(ArgText(m, 0)));
}

void FileToStreamProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(FileToMemoryStream(ArgText(m, 0))));
}

// The file name comes first and the Base64 text second. No output argument is set.
void Base64ToFileProc(TvxVirtualMachine* m) {
  Base64ToFileWrite(ArgText(m, 0), ArgText(m, 1));
}

void Base64ToStreamProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(Base64ToMemoryStream(ArgText(m, 0))));
}

void ShellExecProc(TvxVirtualMachine* m) {
  ShellExecOpen(ArgText(m, 0), ArgText(m, 1));
}

void DeleteFileProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(DeleteFileIfExists(ArgText(m, 0)));
}

// Handlers for pending events run inside this call, so other program code may run and change state
// before the script continues.
void ProcessMessagesProc(TvxVirtualMachine*) {
  QCoreApplication::processEvents();
}

void ClearTemporaryProc(TvxVirtualMachine*) {
  ClearTempFolder();
}

void UrlImageDownloadProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(DownloadUrlToFile(ArgText(m, 0), ArgText(m, 1)));
}

// The JSON text is argument 0 and the keys to follow are argument 1.
void ParseJsonProc(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ParseJsonPath(ArgText(m, 0), ArgText(m, 1)));
}

}  // namespace zt::globalprocs
