#pragma once

#include "platform/rtl/TComponent.h"
#include "platform/rtl/TPersistent.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace zt {

class TCustomForm;
class TStringList;

// The legacy console object: keeps what scripts set and writes their texts to the project log.
class TztConsole : public TComponent {
  ZT_CLASS(TztConsole, TComponent)
 public:
  explicit TztConsole(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  void SetLanguageStyle(const QString& ALanguage) { FLanguageStyle = ALanguage; }
  void SetHeaderText(const QString& AText) { FHeaderText = AText; }
  void Text(const QString& AText);
  void AddException(const QString& AMessage) { Text(AMessage); }
  // Shows ConsoleForm (modeless) when one is set.
  void Show(bool AIsReadOnly);

  const QString& HeaderText() const { return FHeaderText; }
  const QString& LanguageStyle() const { return FLanguageStyle; }
  bool IsReadOnly() const { return FIsReadOnly; }
  TCustomForm* ConsoleForm() const { return FConsoleForm; }
  void SetConsoleForm(TCustomForm* AForm) { FConsoleForm = AForm; }

 private:
  QString FHeaderText;
  QString FLanguageStyle;
  bool FIsReadOnly = false;
  TCustomForm* FConsoleForm = nullptr;  // not owned
};

// Device services a phone would have. A desktop has no vibration and no address book: those only
// log or keep state.
class TztDeviceManager : public TPersistent {
  ZT_CLASS(TztDeviceManager, TPersistent)
 public:
  TztDeviceManager();
  ~TztDeviceManager() override;

  void Vibrate(std::int32_t AVibrationTimeInMs);
  // The charge in percent, or "unavailable".
  QString BatteryStatus();
  void GetAddressBookContacts(const QString& AOnAfterListProc);
  void SetAddressBookContact(const QString& AName, const QString& ASurName,
                             const QString& APhoneNumber);

  TStringList* ContactsList() const { return FContactsList.get(); }
  void SetContactsList(TStringList* AValue);
  const QString& CallOnAfterListProcName() const { return FCallOnAfterListProcName; }
  void SetCallOnAfterListProcName(const QString& AValue) { FCallOnAfterListProcName = AValue; }

 private:
  std::unique_ptr<TStringList> FContactsList;
  QString FCallOnAfterListProcName;
};

// Where the battery charge is read from: the system's power-supply folder unless a test installs
// its own reader. A reader answers -1 when it cannot tell.
std::function<int()>& BatteryPercentReader();

// Words for children's word games.
class TztGameEngine : public TPersistent {
  ZT_CLASS(TztGameEngine, TPersistent)
 public:
  // "GETWORD:n" (2 to 11 letters): {"Word":...,"MeanText":...} of a random word of that length.
  QString WordService(const QString& ACommand, const QString& AData);
};

// Prints text pages on the chosen printer, or into a PDF file when the machine has no printer.
class TztPrinterServices : public TPersistent {
  ZT_CLASS(TztPrinterServices, TPersistent)
 public:
  TztPrinterServices();
  ~TztPrinterServices() override;

  void PrepareDoc();
  void BeginDoc();
  void EndDoc();
  QString DrawText(std::int32_t ALeft, std::int32_t ATop, std::int32_t ARight, std::int32_t ABottom,
                   const QString& AText, bool AWordWrapping, std::int32_t AHorizontalAlign,
                   std::int32_t AVerticalAlign);

  QString OnDrawContentProc;
  bool ztShowPrinterDialog = false;
  QString ztDefaultPrinter;
  std::int32_t ztPageWidth = 0;
  std::int32_t ztPageHeight = 0;
  float ztFontSize = 12;
  std::int32_t zttCenter = 0;
  std::int32_t zttLeading = 1;
  std::int32_t zttTrailing = 2;

  // The PDF file of the last document printed without a printer; empty when none.
  const QString& LastPdfFile() const { return FLastPdfFile; }

 private:
  bool Printing() const;
  void AbortDocument();

  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
  bool FDocumentStarted = false;
  QString FLastPdfFile;
};

// The printers the machine offers, by name; tests replace the list. Empty: print to PDF.
std::function<QStringList()>& PrinterNamesSource();
// The file a document goes to when there is no printer; by default a new file named after the
// time in the documents folder.
std::function<QString()>& PdfPrintFileName();

}  // namespace zt
