/*
 * Backs four script objects, a console, a phone-like device, a word game and a printer, which work
 * independently of each other. Each is made visible to scripts by its own RTTI block. Battery
 * charge, printer names and the PDF file name come through functions that return a reference to a
 * static std::function, so assigning to that reference replaces the source for the whole process.
 * Printing is the part that depends on call order: PrepareDoc creates the printer and measures the
 * page, BeginDoc calls it and starts the painter, DrawText needs that open document and EndDoc
 * closes it.
 */
#include "services/LegacyServices.h"

#include "languages/GeneralRandom.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TztConsole, TComponent)
ZT_DEFINE_CLASS(TztDeviceManager, TPersistent)
ZT_DEFINE_CLASS(TztGameEngine, TPersistent)
ZT_DEFINE_CLASS(TztPrinterServices, TPersistent)

// Console ----------------------------------------------------------------------------------------

void TztConsole::Text(const QString& AText) {
  // With no log hook installed the text is dropped without an error. AddException comes through
  // here too, so its messages go the same way.
  if (OnScriptLog) OnScriptLog(AText);
}

void TztConsole::Show(bool AIsReadOnly) {
  FIsReadOnly = AIsReadOnly;
  // The form is not owned and may have been freed since it was set, so its address is looked up
  // among the live objects and the stored pointer is not dereferenced here. If the lookup finds
  // nothing, only the read-only flag changes.
  auto* form = static_cast<TCustomForm*>(
      FindLiveObject(reinterpret_cast<std::uintptr_t>(FConsoleForm), TCustomForm::StaticClass()));
  if (form) form->Show();
}

ZT_RTTI_CLASS(TztConsole) {
  using C = TztConsole;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("SetLanguageStyle", &C::SetLanguageStyle, {"ALanguage"});
  b.Method("SetHeaderText", &C::SetHeaderText, {"AText"});
  b.Method("Text", &C::Text, {"AText"});
  b.Method("AddException", &C::AddException, {"AMessage"});
  b.Method("Show", &C::Show, {"AIsReadOnly"});
  b.Published();
  // These three are registered with a getter only; scripts change them through SetHeaderText,
  // SetLanguageStyle and Show.
  b.Property("HeaderText", &C::HeaderText);
  b.Property("LanguageStyle", &C::LanguageStyle);
  b.Property("IsReadOnly", &C::IsReadOnly);
  b.Property("ConsoleForm", &C::ConsoleForm, &C::SetConsoleForm);
}

// Device manager
// -----------------------------------------------------------------------------------

std::function<int()>& BatteryPercentReader() {
  static std::function<int()> reader = [] {
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    // A machine can have several batteries: the first one whose capacity file opens and holds a
    // number decides, and the others are not averaged in. Without the folder the list is empty and
    // the answer is -1.
    for (const QString& name : supplies.entryList({QStringLiteral("BAT*")}, QDir::Dirs)) {
      QFile capacity(supplies.filePath(name + QStringLiteral("/capacity")));
      if (!capacity.open(QIODevice::ReadOnly)) continue;
      bool ok = false;
      // The text is trimmed because such files end in a newline: "87\n" gives 87. Text that is no
      // number leaves ok false, and the loop goes on to the next battery.
      const int percent = capacity.readAll().trimmed().toInt(&ok);
      if (ok) return percent;
    }
    return -1;
  };
  return reader;
}

// The list is created here and never replaced, so ContactsList does not return null and its
// pointer stays the same for the life of the object.
TztDeviceManager::TztDeviceManager() : FContactsList(std::make_unique<TStringList>()) {}
TztDeviceManager::~TztDeviceManager() = default;

void TztDeviceManager::SetContactsList(TStringList* AValue) {
  // Handing back the object's own list changes nothing. Another list is copied into the existing
  // one, without taking ownership of it, and null empties the contacts.
  if (AValue == FContactsList.get()) return;
  if (AValue)
    FContactsList->Assign(AValue);
  else
    FContactsList->Clear();
}

void TztDeviceManager::Vibrate(std::int32_t AVibrationTimeInMs) {
  // Zero and negative times raise before anything is logged.
  if (AVibrationTimeInMs <= 0)
    throw EArgumentOutOfRangeException(
        QStringLiteral("Vibrate: titreşim süresi sıfırdan büyük olmalıdır."));
  if (OnScriptLog)
    OnScriptLog(QStringLiteral("Vibrate: Windows cihazında titreşim donanımı desteklenmiyor."));
}

QString TztDeviceManager::BatteryStatus() {
  try {
    // A reader may have been set to an empty function, which would throw when called, so that case
    // counts as -1. The range check then covers it: 0 and 100 are reported as numbers, -1 and 101
    // as "unavailable". A reader that throws ends in the same text through the catch below.
    const int percent = BatteryPercentReader() ? BatteryPercentReader()() : -1;
    if (percent < 0 || percent > 100) return QStringLiteral("unavailable");
    return QString::number(percent);
  } catch (...) {
    return QStringLiteral("unavailable");
  }
}

void TztDeviceManager::GetAddressBookContacts(const QString& AOnAfterListProc) {
  FCallOnAfterListProcName = AOnAfterListProc;
  if (AOnAfterListProc.trimmed().isEmpty())
    throw EArgumentException(
        QStringLiteral("GetAddressBookContacts: callback prosedür adı boş olamaz."));
}

void TztDeviceManager::SetAddressBookContact(const QString& AName, const QString& ASurName,
                                             const QString& APhoneNumber) {
  // Either name alone is enough; the call raises only when both are blank.
  if ((AName + ASurName).trimmed().isEmpty())
    throw EArgumentException(QStringLiteral("SetAddressBookContact: ad veya soyad gereklidir."));
  const QString phone = APhoneNumber.trimmed();
  if (phone.isEmpty())
    throw EArgumentException(QStringLiteral("SetAddressBookContact: telefon numarası gereklidir."));
  // Trimming removes the joining space when one name is missing: "Ada", an empty surname and "555"
  // give "Ada|555".
  const QString entry = (AName + QLatin1Char(' ') + ASurName).trimmed() + QLatin1Char('|') + phone;
  const QString suffix = QLatin1Char('|') + phone;
  // The phone number is the key: the first entry that ends with it is overwritten in place and
  // keeps its position. The bar in the suffix forces a whole-number match, so "|555" does not
  // match an entry ending in "|1555".
  for (int i = 0; i < FContactsList->Count(); ++i)
    if (FContactsList->Strings(i).endsWith(suffix, Qt::CaseInsensitive)) {
      FContactsList->SetStrings(i, entry);
      return;
    }
  FContactsList->Add(entry);
}

ZT_RTTI_CLASS(TztDeviceManager) {
  using C = TztDeviceManager;
  b.Constructor<>("Create");
  b.Method("Vibrate", &C::Vibrate, {"AVibrationTimeInMs"});
  b.Method("BatteryStatus", &C::BatteryStatus);
  b.Method("GetAddressBookContacts", &C::GetAddressBookContacts, {"AOnAfterListProc"});
  b.Method("SetAddressBookContact", &C::SetAddressBookContact,
           {"AName", "ASurName", "APhoneNumber"});
  b.Published();
  b.Property("ContactsList", &C::ContactsList, &C::SetContactsList);
  b.Property("CallOnAfterListProcName", &C::CallOnAfterListProcName,
             &C::SetCallOnAfterListProcName);
}

// Game engine
// --------------------------------------------------------------------------------------

namespace {

// Each entry is the word, a bar and its meaning, in UTF-8. WordService takes the position of the
// first bar as the word's length, so a word must not contain a bar. A word listed twice, such as
// "kalem", is twice as likely to be drawn as another of its length.
const char* const kWords[] = {
    "at|Binmek veya yük taşımak için yetiştirilen hayvan.",
    "ev|İnsanların yaşadığı yapı.",
    "su|Yaşam için gerekli, renksiz ve kokusuz sıvı.",
    "arı|Bal ve balmumu üreten çalışkan böcek.",
    "yay|Ok atmaya yarayan esnek araç.",
    "elma|Kırmızı veya yeşil renkli bir meyve.",
    "kalem|Yazı yazmaya yarayan araç.",
    "kitap|Bir araya getirilmiş yazılı sayfalar bütünü.",
    "bulut|Gökyüzündeki su damlacıkları topluluğu.",
    "deniz|Yeryüzünün büyük bölümünü kaplayan tuzlu su.",
    "gezegen|Bir yıldızın çevresinde dolanan gök cismi.",
    "kelebek|Renkli kanatları olan bir böcek.",
    "bilgisayar|Verileri işleyen elektronik cihaz.",
    "arkadaşlık|İnsanlar arasındaki güven ve yakınlık bağı.",
    "merdiven|Katlar arasında inip çıkmayı sağlayan basamaklar.",
    "pencere|Bir yapının ışık ve hava alan açıklığı.",
    "oyuncak|Oyun oynamaya yarayan nesne.",
    "çiçek|Bitkilerin çoğunlukla renkli üreme organı.",
    "yıldız|Kendi ışığını üreten gök cismi.",
    "kütüphane|Kitapların düzenli biçimde kullanıma sunulduğu yer.",
    "laboratuvar|Bilimsel deney ve araştırmaların yapıldığı yer.",
    "ari|Bal yapan caliskan bocek.",
    "masa|Esya koymaya yarayan mobilya.",
    "kalem|Yazi yazmaya yarayan arac.",
    "bardak|Icecek koymaya yarayan kap.",
    "kelebek|Renkli kanatlari olan bocek.",
    "merdiven|Katlar arasinda gecis saglayan basamaklar.",
    "oyuncular|Bir oyunda yer alan kisiler.",
    "bilgisayar|Verileri isleyen elektronik cihaz.",
    "laboratuvar|Bilimsel deneylerin yapildigi yer.",
};

}  // namespace

QString TztGameEngine::WordService(const QString& ACommand, const QString& AData) {
  std::int32_t letters = 0;
  // The prefix has 8 characters, so mid(8) is the number after it. "getword:5" is accepted and
  // gives 5; "GETWORD:12" and "GETWORD:x" raise.
  if (!ACommand.startsWith(QLatin1String("GETWORD:"), Qt::CaseInsensitive) ||
      !TryStrToInt(ACommand.mid(8), letters) || letters < 2 || letters > 11)
    throw EArgumentException(
        QStringLiteral("WordService: komut GETWORD:2 ile GETWORD:11 arasında olmalıdır."));
  // A blank category and "forkids" in any case are accepted and give the same words; any other
  // raises.
  if (!AData.trimmed().isEmpty() &&
      AData.trimmed().compare(QLatin1String("forkids"), Qt::CaseInsensitive) != 0)
    throw EArgumentException(QStringLiteral("WordService: desteklenmeyen kategori: %1").arg(AData));
  std::vector<QString> matches;
  for (const char* entry : kWords) {
    // Decoding comes before the search so that the position counts characters and not bytes: in
    // "çiçek" the bar is at 5, while in the UTF-8 bytes it is at 7.
    const QString text = QString::fromUtf8(entry);
    if (text.indexOf(QLatin1Char('|')) == letters) matches.push_back(text);
  }
  // The table has a word for each length from 2 to 11, so this answer appears only if entries are
  // removed. For 3 letters the word would be "aaa".
  if (matches.empty())
    return QStringLiteral("{\"Word\":\"%1\",\"MeanText\":\"%2 harfli kelime.\"}")
        .arg(QString(letters, QLatin1Char('a')))
        .arg(letters);
  // The list has at least one entry here, and at() throws on an index outside it instead of
  // reading past the end.
  const QString& chosen =
      matches.at(static_cast<size_t>(RandomInteger(static_cast<std::int32_t>(matches.size()))));
  const qsizetype bar = chosen.indexOf(QLatin1Char('|'));
  TJSONObject object;
  object.AddPair(QStringLiteral("Word"), chosen.left(bar));
  object.AddPair(QStringLiteral("MeanText"), chosen.mid(bar + 1));
  return object.ToJSON();
}

ZT_RTTI_CLASS(TztGameEngine) {
  b.Constructor<>("Create");
  b.Method("WordService", &TztGameEngine::WordService, {"ACommand", "AData"});
}

// Printer services
// ---------------------------------------------------------------------------------

std::function<QStringList()>& PrinterNamesSource() {
  static std::function<QStringList()> source = [] { return QPrinterInfo::availablePrinterNames(); };
  return source;
}

std::function<QString()>& PdfPrintFileName() {
  // The folder is created first because a PDF cannot be written into a missing one. In the format
  // nn stands for minutes, as mm is the month, so a time of 14:07:09.123 ends the name with
  // 140709123.
  static std::function<QString()> name = [] {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Zentavo_") +
                                 FormatDateTime(QStringLiteral("yyyymmdd_hhnnsszzz"), Now()) +
                                 QStringLiteral(".pdf"));
  };
  return name;
}

// Constructor and destructor are defined here because the header only declares QPrinter and
// QPainter, and unique_ptr needs the complete types to delete them.
TztPrinterServices::TztPrinterServices() = default;

TztPrinterServices::~TztPrinterServices() {
  try {
    // A document left open is finished, not cancelled. Afterwards FPainter is destroyed before
    // FPrinter, being declared after it, and that order must stay because a painter may not
    // outlive its device.
    if (FDocumentStarted && Printing()) EndDoc();
  } catch (...) {
    // A destructor reports nothing; the document is dropped.
  }
}

// Tells whether the painter is active on a device; FDocumentStarted tells whether BeginDoc got
// through. DrawText needs both.
bool TztPrinterServices::Printing() const {
  return FPainter && FPainter->isActive();
}

void TztPrinterServices::AbortDocument() {
  // The abort must come before end(), which would complete the document. The flag below is reset
  // even with an idle painter, so that BeginDoc can be called again.
  if (Printing()) {
    FPrinter->abort();
    FPainter->end();
  }
  FDocumentStarted = false;
}

void TztPrinterServices::PrepareDoc() {
  // An open document draws on the current FPrinter, so it is ended before that object is replaced
  // below.
  if (FDocumentStarted && Printing()) EndDoc();
  const QStringList names = PrinterNamesSource() ? PrinterNamesSource()() : QStringList();
  if (names.isEmpty()) {
    // No printer on this machine: the document goes to a PDF file instead.
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FLastPdfFile = PdfPrintFileName()();
    FPrinter->setOutputFileName(FLastPdfFile);
  } else {
    // The system's default printer is used unless ztDefaultPrinter matches an offered name,
    // ignoring case. A name that matches none is not an error and leaves the default in place.
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (!ztDefaultPrinter.trimmed().isEmpty())
      for (const QString& name : names)
        if (name.compare(ztDefaultPrinter, Qt::CaseInsensitive) == 0) {
          chosen = QPrinterInfo::printerInfo(name);
          break;
        }
    FPrinter = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
  }
  // The size covers the printable area without margins, in pixels at the printer's resolution: 8
  // inches at 600 dpi give a width of 4800. DrawText takes its coordinates in the same pixels.
  const QRect page = FPrinter->pageLayout().paintRectPixels(FPrinter->resolution());
  ztPageWidth = page.width();
  ztPageHeight = page.height();
}

void TztPrinterServices::BeginDoc() {
  // This check must precede PrepareDoc, which would otherwise end the running document instead of
  // refusing the call.
  if (FDocumentStarted)
    throw EInvalidOperation(QStringLiteral("BeginDoc: belge zaten başlatılmış."));
  PrepareDoc();
  if (ztShowPrinterDialog) {
    QPrintDialog dialog(FPrinter.get());
    // Cancelling raises nothing and starts no document, so a later DrawText or EndDoc raises.
    if (dialog.exec() != QDialog::Accepted) return;
  }
  FPainter = std::make_unique<QPainter>();
  if (!FPainter->begin(FPrinter.get()))
    throw EInvalidOperation(QStringLiteral("BeginDoc: yazıcı belgesi başlatılamadı."));
  // Set only after the painter has started, so a failed start does not block the next BeginDoc.
  FDocumentStarted = true;
  // Without a draw routine the document stays open, and the script calls DrawText and EndDoc
  // itself. With one, the whole document is drawn and closed within this call.
  if (OnDrawContentProc.trimmed().isEmpty() || !OnCallRoutine) return;
  try {
    // The routine must leave EndDoc to the next line: if it closed the document itself, that call
    // would raise. An error in either step cancels the document instead of printing part of it,
    // and is then passed on to the caller.
    OnCallRoutine(OnDrawContentProc);
    EndDoc();
  } catch (...) {
    AbortDocument();
    throw;
  }
}

void TztPrinterServices::EndDoc() {
  if (!FDocumentStarted) throw EInvalidOperation(QStringLiteral("EndDoc: başlatılmış belge yok."));
  // Ending the painter completes the output. Both objects are kept until the next document
  // replaces them.
  if (Printing()) FPainter->end();
  FDocumentStarted = false;
}

QString TztPrinterServices::DrawText(std::int32_t ALeft, std::int32_t ATop, std::int32_t ARight,
                                     std::int32_t ABottom, const QString& AText, bool AWordWrapping,
                                     std::int32_t AHorizontalAlign, std::int32_t AVerticalAlign) {
  if (!FDocumentStarted || !Printing())
    throw EInvalidOperation(QStringLiteral("DrawText: önce BeginDoc çağrılmalıdır."));
  QPainter& p = *FPainter;
  // Saving and restoring keeps the font, pen and opacity set below from leaking into later
  // drawing.
  p.save();
  QFont font = p.font();
  // Zero or negative sizes fall back to 12 points, since a font needs a positive size.
  font.setPointSizeF(ztFontSize > 0 ? ztFontSize : 12);
  p.setFont(font);
  p.setPen(Qt::black);
  p.setOpacity(1);
  // 0 centres, 2 aligns right and any other code, 1 included, aligns left. The vertical version
  // maps the same codes to middle, bottom and top.
  const auto horizontal = [](std::int32_t code) {
    return code == 0 ? Qt::AlignHCenter : code == 2 ? Qt::AlignRight : Qt::AlignLeft;
  };
  const auto vertical = [](std::int32_t code) {
    return code == 0 ? Qt::AlignVCenter : code == 2 ? Qt::AlignBottom : Qt::AlignTop;
  };
  int flags = horizontal(AHorizontalAlign) | vertical(AVerticalAlign);
  if (AWordWrapping) flags |= Qt::TextWordWrap;
  // A QRect built from two corner points includes both: from 0 to 99 it is 100 pixels wide.
  p.drawText(QRect(QPoint(ALeft, ATop), QPoint(ARight, ABottom)), flags, AText);
  p.restore();
  return AText;
}

ZT_RTTI_CLASS(TztPrinterServices) {
  using C = TztPrinterServices;
  b.Constructor<>("Create");
  b.Method("PrepareDoc", &C::PrepareDoc);
  b.Method("BeginDoc", &C::BeginDoc);
  b.Method("EndDoc", &C::EndDoc);
  b.Method("DrawText", &C::DrawText,
           {"ALeft", "ATop", "ARight", "ABottom", "AText", "AWordWrapping", "AHorizontalAlign",
            "AVerticalAlign"});
  b.Published();
  b.Property("OnDrawContentProc", &C::OnDrawContentProc);
  b.Property("ztShowPrinterDialog", &C::ztShowPrinterDialog);
  b.Property("ztDefaultPrinter", &C::ztDefaultPrinter);
  b.Property("ztPageWidth", &C::ztPageWidth);
  b.Property("ztPageHeight", &C::ztPageHeight);
  b.Property("ztFontSize", &C::ztFontSize);
  // With their default values these three are the codes DrawText expects for both alignments.
  b.Property("zttCenter", &C::zttCenter);
  b.Property("zttLeading", &C::zttLeading);
  b.Property("zttTrailing", &C::zttTrailing);
}

}  // namespace zt
