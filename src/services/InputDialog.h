#pragma once

#include <QString>

namespace zt {

class TCustomForm;
class TObject;

// Ends the code-built input dialog with OK or Cancel.
class TZtCenteredInputDialogController {
 public:
  TCustomForm* Form = nullptr;
  void OKClick(TObject* Sender);
  void CancelClick(TObject* Sender);
};

// The scripts' input box. With a prompt it is the framework's standard input query; without one
// it is the centred dialog, and AValue receives the text it gives back. True when confirmed.
bool ShowInputDialog(const QString& ACaption, const QString& APrompt, QString& AValue);

// A 300 x 150 dialog centred on the screen: one edit holding ADefault, OK and Cancel. Confirmed:
// true and AText is the edit's text; cancelled or closed: false and AText is ADefault.
bool ShowCenteredInputDialog(const QString& ACaption, const QString& ADefault, QString& AText);

// Names of the dialog's parts, so a person's test or tool can find them.
inline constexpr const char* kInputDialogEditName = "EdtInput";
inline constexpr const char* kInputDialogOkName = "BtnOK";
inline constexpr const char* kInputDialogCancelName = "BtnCancel";

}  // namespace zt
