#pragma once

namespace zt {
class TvxVirtualMachine;

// Script procedures that the global object offers twice: as bare global routines and as methods
// of the global object (where a check of the called object wraps them). One body serves both.
namespace globalprocs {
void IdProc(TvxVirtualMachine* m);
void AskProc(TvxVirtualMachine* m);
void DateDiffProc(TvxVirtualMachine* m);
void CreateGuidProc(TvxVirtualMachine* m);
void EncryptProc(TvxVirtualMachine* m);
void DecryptProc(TvxVirtualMachine* m);
void StreamToBase64Proc(TvxVirtualMachine* m);
void FileToBase64Proc(TvxVirtualMachine* m);
void FileToStreamProc(TvxVirtualMachine* m);
void Base64ToFileProc(TvxVirtualMachine* m);
void Base64ToStreamProc(TvxVirtualMachine* m);
void ShellExecProc(TvxVirtualMachine* m);
void DeleteFileProc(TvxVirtualMachine* m);
void ProcessMessagesProc(TvxVirtualMachine* m);
void ClearTemporaryProc(TvxVirtualMachine* m);
void UrlImageDownloadProc(TvxVirtualMachine* m);
void ParseJsonProc(TvxVirtualMachine* m);
}  // namespace globalprocs

}  // namespace zt
