#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/EnumSet.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zt {

// Ordinals are the original's.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
ZT_RTTI_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
ZT_RTTI_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
             mbYesToAll, mbHelp, mbClose)
using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

// The standard modal dialogs. Each asks the installed responder first (tests and headless runs
// answer there); without one it shows the Qt dialog and waits.
struct TDialogRequest {
  enum class TKind { Message, Question, Input, OpenFile };
  TKind Kind = TKind::Message;
  QString Caption;
  QString Text;  // message or prompt
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  TMsgDlgButtons Buttons;
  QString Value;  // input: the value shown; open-file: the filter
};

struct TDialogAnswer {
  int ModalResult = 0;  // mrOk, mrCancel, mrYes, mrNo, ...
  QString Value;        // input text or chosen file
};

using TDialogResponder = std::function<TDialogAnswer(const TDialogRequest&)>;
void SetDialogResponder(TDialogResponder responder);

void ShowMessage(const QString& text);
// The modal result of the button pressed.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// A Yes/No question: true for Yes.
bool AskYesNo(const QString& caption, const QString& text);
// True when confirmed; `value` then holds the edited text.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// True when a file was chosen; `fileName` then holds it. `filter` as "Images (*.png *.jpg)".
bool OpenFileDialog(const QString& caption, const QString& filter, QString& fileName);

}  // namespace zt
