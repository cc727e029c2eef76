#pragma once

#include "platform/ui/ControlEvents.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zt {

class TBitmap;
class TComponent;
class TControl;
class TForm;
class TObject;

// What the runner reads back of one project parameter it fetched for a script.
struct TZtRemoteParamResult {
  bool Found = false;
  QString ValueStr;
  QString ValueText;
  std::int32_t ValueInteger = 0;
  QString ValueDate;
};

// Script-facing code (forms, factories, services, legacy objects) reaches the running project
// only through these process-wide hooks, so it never needs to know the runner, the session or the
// runtime. The runtime fills them when a project starts and empties them when it stops; every
// caller tests that a hook is set and otherwise skips the call. Main thread only.
//
// Set and emptied by the project session: 1-3, 13, 14. By the runtime's preparation: 4, 10-12,
// 17, 18. By the runner's open and close: 5-8, 15 (16 and 21 stay set until the next open). By
// the system globals' registration: 19, 20 (kept to the end of the process).
extern std::function<void(TObject* AObject)> OnScriptObjectCreated;
extern std::function<void(TObject* AForm)> OnScriptFormClosed;
extern std::function<void(TObject* AObject)> OnScriptObjectFreed;
extern std::function<void(const QString& AText)> OnScriptLog;
extern std::function<void()> OnRevealConsole;
extern std::function<bool(const QString& ATitle, const QString& ABody, const QString& AUserGuid)>
    OnSendNotification;
extern std::function<bool(const QString& ATitle, const QString& ABody,
                          const QString& AWithoutUsers)>
    OnSendNotifyAllUsers;
extern std::function<QString()> OnGetLastNotificationError;
// Written by the notification procedures when their hook is empty; a plain variable.
extern QString LastNotificationError;
extern std::function<void(const QString& AUnitName)> OnRunUnit;
extern std::function<void(TComponent* AForm, const QString& AName)> OnRegisterScriptForm;
extern std::function<void(int AMilliseconds)> OnSleep;
extern std::function<void(const QString& AUnitNamesCsv)> OnRunAutoTest;
extern std::function<void(const QString& AUnitNamesCsv, int ARepeatCount)> OnRunStressTest;
extern std::function<void()> OnScriptFormShown;
extern std::function<void()> OnLastScriptFormClosed;
extern std::function<void(const QString& AQuestion, const QString& AYesProc,
                          const QString& ANoProc)>
    OnAskAndCall;
extern std::function<void(const QString& ARoutinePath)> OnCallRoutine;
extern std::function<void(const QString& AText)> OnInputAccepted;
extern std::function<void(TForm* AForm)> OnFormMenuClick;
extern std::function<TZtRemoteParamResult(const QString& AModuleName, const QString& AParamName)>
    OnFetchProjectParam;

// Services of higher layers that the form runtime and its procedures use. The layer that owns
// each service installs it once per process; while one is empty the procedure that needs it
// takes its documented fallback.

// The top bar glyphs, drawn in a colour into a bitmap (the script components install them).
enum class TZtChromeGlyph { Back, More };
extern std::function<void(TBitmap* ABitmap, TZtChromeGlyph AGlyph, std::uint32_t AColor)>
    OnDrawChromeGlyph;
// The one picture loader of the Pro controls: a web address, a file relative to ABaseFolder or a
// project asset; true when ABitmap received a picture.
extern std::function<bool(TBitmap* ABitmap, const QString& ASource, const QString& ABaseFolder)>
    OnLoadPictureSource;
// Gives a Pro image or a Pro button its picture source; false when AComponent is neither.
extern std::function<bool(TComponent* AComponent, const QString& ASource)> OnSetProPicture;
// The row and column last clicked in a Pro grid; false when AObject is no Pro grid.
extern std::function<bool(TObject* AObject, int& ARow, int& ACol)> OnProGridLastClick;
// The current project's files folder as the system globals hold it.
extern std::function<QString()> OnCurrentAppFilesPath;
// Starts a barcode scan for AForm that writes into ATarget and then runs ARoutine (may be empty).
extern std::function<void(TForm* AForm, TComponent* ATarget, const QString& ARoutine)>
    OnStartBarcodeScanner;

// The hidden list view of the form chrome (the script components' list view), owned by AForm.
extern std::function<TControl*(TForm* AForm)> OnCreateFormListView;
// An item click on a list: the item's index in AList (-1 when unknown); a framework list view
// also selects it.
extern std::function<int(TObject* AList, TObject* AItem)> OnSelectListViewItem;
// The picture of a QR code event becomes the scripts' global bitmap.
extern std::function<void(TBitmap* ABitmap)> OnAssignGlobalBitmap;
// The form's keyboard panning: switched on or off, and the script's own keyboard-shown and
// keyboard-hidden handlers, which the panning calls after its own work.
extern std::function<bool(TForm* AForm)> OnKeyboardPanGetEnabled;
extern std::function<void(TForm* AForm, bool AValue)> OnKeyboardPanSetEnabled;
extern std::function<void(TForm* AForm, bool AShown, TVirtualKeyboardEvent AHandler)>
    OnKeyboardPanSetHandler;

// The files folder scripts see: the system globals' current folder, else the user's data folder.
QString ScriptFilesFolder();

}  // namespace zt
