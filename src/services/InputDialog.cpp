/*
 * Asks the user for one line of text in a modal form and reports whether it was confirmed. A call
 * with a prompt goes to the framework's query, one without to the form built here. The buttons
 * only set the form's modal result through the controller; ShowModal returns that result, and the
 * edit's text is read while the form still exists.
 */
#include "services/InputDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

namespace zt {

void TZtCenteredInputDialogController::OKClick(TObject*) {
  if (Form) Form->SetModalResult(mrOk);
}

void TZtCenteredInputDialogController::CancelClick(TObject*) {
  if (Form) Form->SetModalResult(mrCancel);
}

bool ShowInputDialog(const QString& ACaption, const QString& APrompt, QString& AValue) {
  if (!APrompt.isEmpty()) return InputQuery(ACaption, APrompt, AValue);
  QString text;
  // The dialog reads its default through a reference to AValue, so it writes into a separate
  // string.
  const bool confirmed = ShowCenteredInputDialog(ACaption, AValue, text);
  AValue = text;
  return confirmed;
}

namespace {

TButton* AddButton(TForm& AForm, const char* AName, const QString& AText, float AX) {
  auto* button = new TButton(&AForm);
  button->SetName(QString::fromLatin1(AName));
  button->SetParent(&AForm);
  button->SetBounds(AX, 70, 75, 25);
  button->SetText(AText);
  return button;
}

}  // namespace

bool ShowCenteredInputDialog(const QString& ACaption, const QString& ADefault, QString& AText) {
  // Owned here whatever happens, so an exception from the modal loop frees both.
  auto form = std::make_unique<TForm>(nullptr);
  // The click handlers keep a raw pointer to this object, so it must live until the modal loop has
  // ended.
  auto controller = std::make_unique<TZtCenteredInputDialogController>();
  controller->Form = form.get();
  form->SetCaption(ACaption);
  form->SetBorderStyle(TFmxFormBorderStyle::Single);
  form->SetClientSize(300, 150);
  form->SetPosition(TFormPosition::ScreenCenter);

  auto* edit = new TEdit(form.get());
  edit->SetName(QString::fromLatin1(kInputDialogEditName));
  edit->SetParent(form.get());
  edit->SetBounds(28, 24, 244, 24);
  edit->SetText(ADefault);

  TZtCenteredInputDialogController* ctl = controller.get();
  AddButton(*form, kInputDialogOkName, QStringLiteral("OK"), 71)->OnClick = [ctl](TObject* s) {
    ctl->OKClick(s);
  };
  // OK spans 71 to 146 and Cancel 154 to 229, which leaves 71 on the right of the 300 wide form:
  // the pair is centred.
  AddButton(*form, kInputDialogCancelName, QStringLiteral("Cancel"), 71 + 75 + 8)->OnClick =
      [ctl](TObject* s) { ctl->CancelClick(s); };

  edit->SetFocus();
  form->SetModalResult(mrCancel);
  const bool confirmed = form->ShowModal() == mrOk;
  AText = confirmed ? edit->Text() : ADefault;
  return confirmed;
}

}  // namespace zt
