/*
 * Holds the single definition of each hook variable that the header declares extern, so all code
 * in the process shares the same slots. Every std::function here starts empty, and calling an
 * empty one throws std::bad_function_call, which is why callers test first. ScriptFilesFolder
 * shows that pattern: it asks its hook and otherwise works out an answer itself.
 */
#include "runtime/BridgeHooks.h"

#include <QDir>
#include <QStandardPaths>

namespace zt {

std::function<void(TObject*)> OnScriptObjectCreated;
std::function<void(TObject*)> OnScriptFormClosed;
std::function<void(TObject*)> OnScriptObjectFreed;
std::function<void(const QString&)> OnScriptLog;
std::function<void()> OnRevealConsole;
std::function<bool(const QString&, const QString&, const QString&)> OnSendNotification;
std::function<bool(const QString&, const QString&, const QString&)> OnSendNotifyAllUsers;
std::function<QString()> OnGetLastNotificationError;
QString LastNotificationError;
std::function<void(const QString&)> OnRunUnit;
std::function<void(TComponent*, const QString&)> OnRegisterScriptForm;
std::function<void(int)> OnSleep;
std::function<void(const QString&)> OnRunAutoTest;
std::function<void(const QString&, int)> OnRunStressTest;
std::function<void()> OnScriptFormShown;
std::function<void()> OnLastScriptFormClosed;
std::function<void(const QString&, const QString&, const QString&)> OnAskAndCall;
std::function<void(const QString&)> OnCallRoutine;
std::function<void(const QString&)> OnInputAccepted;
std::function<void(TForm*)> OnFormMenuClick;
std::function<TZtRemoteParamResult(const QString&, const QString&)> OnFetchProjectParam;

std::function<void(TBitmap*, TZtChromeGlyph, std::uint32_t)> OnDrawChromeGlyph;
std::function<bool(TBitmap*, const QString&, const QString&)> OnLoadPictureSource;
std::function<bool(TComponent*, const QString&)> OnSetProPicture;
std::function<bool(TObject*, int&, int&)> OnProGridLastClick;
std::function<QString()> OnCurrentAppFilesPath;
std::function<void(TForm*, TComponent*, const QString&)> OnStartBarcodeScanner;
std::function<TControl*(TForm*)> OnCreateFormListView;
std::function<int(TObject*, TObject*)> OnSelectListViewItem;
std::function<void(TBitmap*)> OnAssignGlobalBitmap;
std::function<bool(TForm*)> OnKeyboardPanGetEnabled;
std::function<void(TForm*, bool)> OnKeyboardPanSetEnabled;
std::function<void(TForm*, bool, TVirtualKeyboardEvent)> OnKeyboardPanSetHandler;

QString ScriptFilesFolder() {
  // The hook's answer is returned as it comes; the closing slash below is added to the fallback
  // folder only.
  if (OnCurrentAppFilesPath) return OnCurrentAppFilesPath();
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Both separators are tested because QDir::separator() is a backslash on Windows while Qt's own
  // paths use a slash. "/data/app" becomes "/data/app/", so a file name can be appended directly.
  // The folder is not created here.
  if (!folder.endsWith(QDir::separator()) && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace zt
