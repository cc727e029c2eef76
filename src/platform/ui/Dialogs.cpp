/*
 * Runs the modal dialogs by one of two routes. Each function fills a TDialogRequest and, if a
 * responder is installed, hands it over and translates the answer; otherwise it opens the matching
 * Qt dialog over the active form and blocks until the user is done. The functions with an output
 * parameter write it only on confirmation, so after a cancel the caller's variable is unchanged.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextLayout.h"

#include <QFileDialog>
#include <QGraphicsView>
#include <QInputDialog>
#include <QMessageBox>

namespace zt {

namespace {

// A function-local static is built on first use, so a responder can be installed even while other
// globals are still being initialized.
TDialogResponder& Responder() {
  static TDialogResponder responder;
  return responder;
}

// Without an active form the result is null, and Qt then shows the dialog with no parent window.
QWidget* DialogParent() {
  auto* form = Application().ActiveForm();
  return form ? form->View() : nullptr;
}

QMessageBox::Icon IconFor(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct TButtonMap {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Qt;
  int Result;
};

// Read in both directions by MessageDlg: from the requested kind to the Qt button, and from the
// pressed button to the modal result. The "to all" buttons give the same result as plain yes and
// no. A kind with no row here gets no button in the Qt box.
const TButtonMap kButtons[] = {
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, mrNo},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, mrAbort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry, mrRetry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, mrIgnore},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll, mrYes},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll, mrNo},
    {TMsgDlgBtn::mbClose, QMessageBox::Close, mrClose},
};

TDialogAnswer Ask(const TDialogRequest& request) {
  return Responder()(request);
}

}  // namespace

// Passing an empty function brings the Qt dialogs back.
void SetDialogResponder(TDialogResponder responder) {
  Responder() = std::move(responder);
}

void ShowMessage(const QString& text) {
  TDialogRequest r;
  r.Text = text;
  r.Buttons = {TMsgDlgBtn::mbOK};
  if (Responder()) {
    Ask(r);
    return;
  }
  QMessageBox::information(DialogParent(), Application().Title(), CapLaidOutText(text));
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  TDialogRequest r;
  r.Text = text;
  r.Type = type;
  // An empty set becomes a single OK, for the responder as well as for the Qt box.
  r.Buttons = buttons.Empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : buttons;
  if (Responder()) return Ask(r).ModalResult;
  QMessageBox box(IconFor(type), Application().Title(), CapLaidOutText(text), QMessageBox::NoButton,
                  DialogParent());
  for (const auto& b : kButtons)
    if (r.Buttons.Contains(b.Button)) box.addButton(b.Qt);
  // For standard buttons exec returns the button's enum value, which is what the table is searched
  // for.
  const int pressed = box.exec();
  for (const auto& b : kButtons)
    if (pressed == b.Qt) return b.Result;
  // A value that matches no row counts as a cancel.
  return mrCancel;
}

bool AskYesNo(const QString& caption, const QString& text) {
  TDialogRequest r;
  r.Kind = TDialogRequest::TKind::Question;
  r.Caption = caption;
  r.Text = text;
  r.Type = TMsgDlgType::mtConfirmation;
  r.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
  if (Responder()) return Ask(r).ModalResult == mrYes;
  return QMessageBox::question(DialogParent(), CapLaidOutText(caption), CapLaidOutText(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  TDialogRequest r;
  r.Kind = TDialogRequest::TKind::Input;
  r.Caption = caption;
  r.Text = prompt;
  r.Value = value;
  r.Buttons = {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
  if (Responder()) {
    // The answer's text is copied only for mrOk; with another result the caller keeps its old
    // value.
    const TDialogAnswer a = Ask(r);
    if (a.ModalResult != mrOk) return false;
    value = a.Value;
    return true;
  }
  bool ok = false;
  const QString text =
      QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = text;
  return ok;
}

bool OpenFileDialog(const QString& caption, const QString& filter, QString& fileName) {
  TDialogRequest r;
  r.Kind = TDialogRequest::TKind::OpenFile;
  r.Caption = caption;
  r.Value = filter;
  if (Responder()) {
    const TDialogAnswer a = Ask(r);
    // An empty name counts as a cancel, just as Qt's dialog returns an empty string when it is
    // dismissed.
    if (a.ModalResult != mrOk || a.Value.isEmpty()) return false;
    fileName = a.Value;
    return true;
  }
  const QString chosen = QFileDialog::getOpenFileName(DialogParent(), caption, QString(), filter);
  if (chosen.isEmpty()) return false;
  fileName = chosen;
  return true;
}

}  // namespace zt
