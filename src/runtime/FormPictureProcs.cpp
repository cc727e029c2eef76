// Form procedures that fetch or paint pictures and colours: assets from the web, the form's
// background picture, pictures of image controls, the form's fill, barcode scanning.
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LegacyBasisForm.h"
#include "runtime/ScriptColorText.h"
#include "runtime/ScriptFormChrome.h"
#include "runtime/ZentavoRttiBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace zt {

namespace {

// Only the start of the text is tested, so callers trim it first; a leading space would make a web
// address look like a file name.
bool IsWebPicture(const QString& ASource) {
  return ASource.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         ASource.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The status is left to the callers, which differ: DownloadInto accepts 200 to 299,
// FormSetBGImageProc only 200.
THttpResponse HttpGet(const QString& AUrl) {
  THttpClient client;
  THttpRequest request;
  request.Url = AUrl;
  return client.Execute(request);
}

// Takes what follows the last slash of the URL's path, so a query never reaches the file name:
// "/img/a.png?v=2" gives "a.png". A path without a slash is kept whole, since lastIndexOf then
// gives -1 and mid starts at 0. A path that is empty or ends in a slash gets a name built from the
// current time, down to the millisecond.
QString AssetFileName(const QString& AUrl) {
  const QString path = QUrl(AUrl).path();
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  if (name.isEmpty())
    name = QStringLiteral("asset_") + FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), Now());
  return name;
}

void DownloadInto(const QString& AUrl, const QString& ATarget) {
  QFile file(ATarget);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw Exception(file.errorString());
  const THttpResponse response = HttpGet(AUrl);
  if (response.Status < 200 || response.Status > 299)
    throw Exception(QStringLiteral("Asset indirilemedi: HTTP %1").arg(response.Status));
  if (file.write(response.Body) != response.Body.size()) throw Exception(file.errorString());
}

// A picture from a file path: relative paths are taken from the project's files folder.
QString FilesFolderPath(const QString& ASource) {
  return QDir::isAbsolutePath(ASource) ? ASource : QDir(ScriptFilesFolder()).filePath(ASource);
}

// Relative names are taken from the project's files folder.
bool LoadPicture(TBitmap* ABitmap, const QString& ASource) {
  // When the hook is set its answer is final: a false from it is not followed by a try at the
  // local file.
  if (OnLoadPictureSource) return OnLoadPictureSource(ABitmap, ASource, ScriptFilesFolder());
  // Without the Pro controls' loader only local files are read.
  try {
    ABitmap->LoadFromFile(FilesFolderPath(ASource));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void ApplyFormPicture(TForm* AForm, const TBitmap& APicture) {
  // The kind is switched last, so the fill becomes a bitmap fill only once the new picture and its
  // wrap mode are in place.
  AForm->Fill()->Bitmap()->Bitmap()->Assign(APicture);
  AForm->Fill()->Bitmap()->SetWrapMode(TWrapMode::TileStretch);
  AForm->Fill()->SetKind(TBrushKind::Bitmap);
}

// The low 32 bits of the number are the colour, so "#AARRGGBB" keeps its alpha.
std::uint32_t ParseColor(const QString& AText, std::uint32_t ADefault) {
  std::int64_t value = 0;
  // The mask also brings negative numbers into range: -1 becomes 0xFFFFFFFF. Text that does not
  // parse gives ADefault.
  return TryParseColorText(AText, value) ? static_cast<std::uint32_t>(value & 0xFFFFFFFF)
                                         : ADefault;
}

// Whether a routine "Unit.Routine" (first dot) or "Routine" of the calling unit exists.
bool RoutineExists(TvxVirtualMachine* AMachine, const QString& AName, QString& ARoutine) {
  // ARoutine is set even when the result is false, because the caller quotes it in its error text.
  // "Main.Scan" looks for "Scan" in unit "Main"; "A.B.C" looks for "B.C" in unit "A".
  TvxScript* unit = AMachine->Script();
  ARoutine = AName;
  const int dot = AName.indexOf(u'.');
  if (dot >= 0) {
    ARoutine = AName.mid(dot + 1);
    // Clearing the unit makes an unknown prefix fail instead of falling back to the calling unit.
    // It also lets the loop stop at the first unit whose name matches.
    unit = nullptr;
    if (TvxCustomScripter* scripter = AMachine->Scripter())
      for (int i = 0; i < scripter->ScriptCount() && !unit; ++i)
        if (scripter->Scripts(i)->UnitName.compare(AName.left(dot), Qt::CaseInsensitive) == 0)
          unit = scripter->Scripts(i);
  }
  TvxScriptInfo* info = unit ? unit->ScriptInfo() : nullptr;
  return info && info->RoutineByName(ARoutine);
}

}  // namespace

void TZentavoRttiBridge::FormAddAssetFromUrlProc(TvxVirtualMachine* AMachine) {
  const QString url = InputString(AMachine, 0).trimmed();
  if (url.isEmpty()) return;
  const QString folder = ScriptFilesFolder();
  const QString target = QDir(folder).filePath(AssetFileName(url));
  // Any Exception from creating the folder, the request or the write reaches the script as one
  // error naming the URL, the target and the cause.
  try {
    if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("Cannot create ") + folder);
    DownloadInto(url, target);
  } catch (const Exception& e) {
    // DownloadInto opens the target before it sends the request, so a failed request would
    // otherwise leave an empty file. Its QFile is already closed here, as the unwinding destroyed
    // it.
    if (QFile::exists(target)) QFile::remove(target);
    throw Exception(
        QStringLiteral("AddAssetFromUrl basarisiz (%1 -> %2): %3").arg(url, target, e.Message()));
  }
}

void TZentavoRttiBridge::FormSetBGImageProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  const QString source = InputString(AMachine, 0).trimmed();
  if (!form || source.isEmpty()) return;
  // The picture is loaded into a local bitmap first, so the form's fill is touched only after a
  // load has succeeded.
  TBitmap picture;
  try {
    if (IsWebPicture(source)) {
      const THttpResponse response = HttpGet(source);
      if (response.Status != 200) return;
      picture.LoadFromBytes(response.Body);
    } else if (QFile::exists(FilesFolderPath(source))) {
      picture.LoadFromFile(FilesFolderPath(source));
    } else if (!OnLoadPictureSource || !OnLoadPictureSource(&picture, source, QString())) {
      // The hook is the last resort, asked only for a source that is neither a web address nor an
      // existing file.
      return;
    }
  } catch (const Exception&) {
    // A picture that cannot be fetched or decoded leaves the fill as it was.
    return;
  }
  ApplyFormPicture(form, picture);
}

void TZentavoRttiBridge::FormSetImageProc(TvxVirtualMachine* AMachine) {
  auto* component = ObjectAs<TComponent>(InputObject(AMachine, 0));
  const QString source = InputString(AMachine, 1).trimmed();
  if (!component) return;
  // The hook comes first and sees every component, also with an empty source; true means it has
  // dealt with the picture and the TImage path is skipped.
  if (OnSetProPicture && OnSetProPicture(component, source)) return;
  auto* image = ObjectAs<TImage>(component);
  if (!image) return;
  // An empty source is a request to blank the image, whereas a source that fails to load further
  // down keeps the current picture.
  if (source.isEmpty()) {
    image->Bitmap()->Clear(0x00000000);
    return;
  }
  TBitmap picture;
  if (LoadPicture(&picture, source)) image->Bitmap()->Assign(picture);
}

void TZentavoRttiBridge::FormCallBarcodeReaderProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  // The target is passed on unchecked here, while the variant with a script throws when it has
  // none.
  if (form && OnStartBarcodeScanner)
    OnStartBarcodeScanner(form, ObjectAs<TComponent>(InputObject(AMachine, 0)), QString());
}

void TZentavoRttiBridge::FormCallBarcodeReaderWithScriptProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  if (!form) return;
  auto* target = ObjectAs<TComponent>(InputObject(AMachine, 0));
  const QString name = InputString(AMachine, 1).trimmed();
  // These checks run before the scanner starts, so a missing target or a misspelled routine is
  // reported at the call and not after a scan. A missing form, by contrast, ends the call
  // silently.
  if (!target)
    throw Exception(
        QStringLiteral("CallBarcodeReaderWithScript: hedef metin bileseni bulunamadi."));
  if (name.isEmpty())
    throw Exception(
        QStringLiteral("CallBarcodeReaderWithScript: calistirilacak prosedur adi bos olamaz."));
  QString routine;
  if (!RoutineExists(AMachine, name, routine))
    throw Exception(QStringLiteral("CallBarcodeReaderWithScript: '%1' adinda bir prosedur script "
                                   "icinde tanimli degil. Once 'void %2 { ... }' ile tanimlayin.")
                        .arg(name, routine));
  // The hook gets the name as the script wrote it, unit prefix included, not the shortened
  // routine. Without a hook the call ends after the checks.
  if (OnStartBarcodeScanner) OnStartBarcodeScanner(form, target, name);
}

void TZentavoRttiBridge::SetFormColorProc(TvxVirtualMachine* AMachine) {
  TForm* form = CheckedCast<TForm>(AMachine->CurrentObject());
  const QString color = InputString(AMachine, 0);
  if (!form || color.isEmpty()) return;
  const QString borderColor = InputString(AMachine, 1);
  const int gradientKind = AMachine->GetInputArgAsInteger(2);
  const std::uint32_t c1 = ParseColor(color, 0xFFF6F8FC);
  // An unreadable second colour falls back to the first, so a gradient then runs between two equal
  // colours and looks solid.
  const std::uint32_t c2 = ParseColor(borderColor, c1);
  TBrush* fill = form->Fill();
  // A gradient needs both a nonzero kind and a second colour that is not blank; otherwise the fill
  // is solid in the first colour.
  if (gradientKind != 0 && !borderColor.trimmed().isEmpty()) {
    fill->SetKind(TBrushKind::Gradient);
    fill->Gradient()->SetColor(c1);
    fill->Gradient()->SetColor1(c2);
    // Only kind 2 runs left to right, from (0, 0.5) to (1, 0.5). Every other nonzero kind runs top
    // to bottom, from (0.5, 0) to (0.5, 1).
    const bool horizontal = gradientKind == 2;
    fill->Gradient()->SetStartPosition(horizontal ? TPointF{0, 0.5f} : TPointF{0.5f, 0});
    fill->Gradient()->SetStopPosition(horizontal ? TPointF{1, 0.5f} : TPointF{0.5f, 1});
  } else {
    fill->SetKind(TBrushKind::Solid);
    fill->SetColor(c1);
  }
  // The top bar loses its own fill and outline so that the form's new colour shows through it. A
  // form without that rectangle skips this step.
  if (auto* topBar = OwnedComponentAs<TRectangle>(form, chrome::kTopBar)) {
    topBar->Fill()->SetKind(TBrushKind::None);
    topBar->Stroke()->SetKind(TBrushKind::None);
  }
  // Comes last, when the form's fill already holds its new colours.
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(form)) legacy->ApplyStatusBarStyle();
}

}  // namespace zt
