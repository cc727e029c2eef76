/*
 * Takes a project from its unit texts to a running script and back to a closed session. Opening
 * builds a session around a new runtime, sorts the units so that dependencies come first, checks
 * and loads them one by one, compiles, and then runs the entry unit. The manager holds at most one
 * session together with a copy of its project, and the two are dropped together on close or
 * failure. Runtime creation, text stripping and name checks go through the service functions given
 * at construction. A busy session is neither replaced nor closed.
 */
#include "runtime/SessionManager.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/TStringList.h"
#include "runtime/EngineScriptRuntime.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/ImplicitUses.h"
#include "runtime/ProjectSession.h"
#include "runtime/ProjectSessionBridge.h"
#include "runtime/ScriptValidator.h"
#include "runtime/Scripter.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <thread>

namespace zt {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// No-break spaces are replaced one for one, so the length and every line and column position stay
// the same as in the text the user wrote.
QString WithPlainSpaces(const QString& text) {
  QString result = text;
  result.replace(QChar(0x00A0), QChar(u' '));
  return result;
}

// Unit names are compared trimmed and without regard to case.
QString UnitKey(const QString& name) {
  return name.trimmed().toLower();
}

bool IsMainUnitName(const QString& name) {
  return name.trimmed().compare(QStringLiteral("Main"), Qt::CaseInsensitive) == 0;
}

// The language the runtime will compile the unit in; the manager reads it by the same decision.
TZtScriptLanguage LanguageOf(const TZtScriptUnit& unit) {
  // The design is passed as it stands, because only the source is searched for words and
  // directives; the design matters here just by being blank or not.
  return TZtScripter::UnitLanguage(WithPlainSpaces(unit.SourceCode), unit.DesignResource);
}

// A character of a form class name, as the pattern this replaces took it for a word character.
bool IsClassNameChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_';
}

using TStripper = std::function<QString(const QString&, TZtScriptLanguage)>;

// The order in which units are visited: each after the units it depends on. Every unit's text is
// read once and its words looked up in tables of the project's names.
class TUnitOrder {
 public:
  // Both tables are filled before any visit, since a unit may depend on one that stands later in
  // the project. If two units share a name, the later index replaces the earlier one; units
  // sharing a form class are all kept.
  TUnitOrder(const TZtProject& project, const TZtImplicitUses& uses, TStripper strip)
      : FProject(project), FUses(uses), FStrip(std::move(strip)), FState(project.Units.size(), 0) {
    for (std::size_t i = 0; i < project.Units.size(); ++i) {
      const int index = static_cast<int>(i);
      const QString key = UnitKey(project.Units[i].UnitName);
      if (!key.isEmpty()) FIndexByName.insert(key, index);
      const QString formClass = TZtSessionManager::FormClassOfUnit(project.Units[i]);
      if (!formClass.isEmpty()) FUnitsByFormClass[formClass.toLower()].push_back(index);
    }
  }

  // Starting a visit from every unit in project order also reaches units nothing depends on.
  // Independent units therefore keep their project order.
  std::vector<int> Visit() {
    for (std::size_t i = 0; i < FProject.Units.size(); ++i) VisitUnit(static_cast<int>(i));
    return FOrder;
  }

 private:
  enum : char { kUnvisited = 0, kVisiting = 1, kVisited = 2 };

  // A depth-first walk that appends a unit only after its dependencies. If A uses B and B uses A,
  // starting at A marks it as visiting, goes to B, skips A there, and gives the order B, A.
  void VisitUnit(int index) {
    // A cycle is cut silently at the unit already on the path.
    if (FState[index] != kUnvisited) return;
    FState[index] = kVisiting;
    const TZtScriptUnit& unit = FProject.Units[index];
    const TZtScriptLanguage language = LanguageOf(unit);
    const QString source = WithPlainSpaces(unit.SourceCode);
    const QString stripped = FStrip(source, language);
    // The used names come from the completed uses clause, so units added implicitly count as
    // dependencies too. Names that match no project unit, such as libraries, are passed over.
    for (const QString& used :
         FUses.Complete(source, stripped, unit.UnitName, language).UsedUnits) {
      const auto found = FIndexByName.constFind(used.toLower());
      if (found != FIndexByName.constEnd() && *found != index) VisitUnit(*found);
    }
    // A unit that creates another unit's form may name only its class, so these references are
    // followed as well as the uses clause. The stripped text is searched, which keeps a class name
    // inside a string or comment from adding a dependency.
    for (int other : FormUnitsNamedIn(stripped))
      if (other != index) VisitUnit(other);
    FState[index] = kVisited;
    FOrder.push_back(index);
  }

  // The units whose form class the text names as a whole word, in project order.
  std::vector<int> FormUnitsNamedIn(const QString& stripped) const {
    std::vector<int> found;
    if (FUnitsByFormClass.isEmpty()) return found;
    // Words are taken as the longest run of class name characters, then looked up whole. With a
    // form class "TOrder", the word "TOrderList" is looked up as "torderlist" and does not match.
    for (qsizetype i = 0; i < stripped.size();) {
      if (!IsClassNameChar(stripped.at(i))) {
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < stripped.size() && IsClassNameChar(stripped.at(end))) ++end;
      const auto units = FUnitsByFormClass.constFind(stripped.mid(i, end - i).toLower());
      if (units != FUnitsByFormClass.constEnd())
        found.insert(found.end(), units->begin(), units->end());
      i = end;
    }
    // Hits arrive in text order and repeat for every mention. Sorting the indexes restores project
    // order, and it must come before the removal of duplicates, which only drops equal neighbours.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

  // The project and the uses index are held by reference, so both must outlive this object.
  const TZtProject& FProject;
  const TZtImplicitUses& FUses;
  TStripper FStrip;
  // One entry per project unit, parallel to the project's unit list. The initial zeros are the
  // unvisited state.
  std::vector<char> FState;
  QHash<QString, int> FIndexByName;
  QHash<QString, std::vector<int>> FUnitsByFormClass;
  std::vector<int> FOrder;
};

// The position in this table is the form template number that callers pass, so entries must not be
// reordered or removed. Template 0 has no name of its own.
const char* const kLegacyFormBaseNames[] = {
    "",         "Item",     "Product",      "Customer",   "Task",
    "Employee", "Thread",   "Type",         "Member",     "Group",
    "Master",   "Activity", "ThreadDetail", "BaseCustom", "ThreadsView",
    "Evalora"};

}  // namespace

TZtSessionManagerServices DefaultSessionManagerServices() {
  TZtSessionManagerServices services;
  services.CreateRuntime = [] { return std::make_shared<TZtEngineScriptRuntime>(); };
  services.RegisterUserDeclaredNames = &TZtScriptValidator::RegisterUserDeclaredNames;
  // The validator writes into a string list of its own kind; its lines are appended in order to
  // the caller's list, whose earlier content stays.
  services.FindUnknownMembers = [](const QString& unitName, const QString& source,
                                   TZtScriptLanguage language, QStringList& messages) {
    TStringList found;
    TZtScriptValidator::FindUnknownMembers(unitName, source, language, &found);
    for (int i = 0; i < found.Count(); ++i) messages.append(found.Strings(i));
  };
  services.StripStringsAndComments = &TZtScriptValidator::StripStringsAndComments;
  services.DocumentsFolder = [] {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  };
  return services;
}

TZtSessionManager::TZtSessionManager(TZtSessionManagerServices services)
    : FServices(std::move(services)) {}

TZtSessionManager::~TZtSessionManager() {
  // Freeing the session stops it; no close report at program end.
  std::unique_ptr<TZtProjectSession> session = std::move(FSession);
  session.reset();
}

void TZtSessionManager::Log(const TZtRuntimeLogEvent& handler, const QString& message) const {
  if (handler) handler(message);
}

// Without a strip service the source is returned unchanged, so words in strings and comments then
// count like code for the ordering and the uses completion.
QString TZtSessionManager::StripStringsAndComments(const QString& source,
                                                   TZtScriptLanguage language) const {
  return FServices.StripStringsAndComments ? FServices.StripStringsAndComments(source, language)
                                           : source;
}

// A unit far beyond any real one is refused before anything reads it: compiling one of 60 MB took
// over 2 GB.
void TZtSessionManager::CheckUnitSizes(const TZtProject& project) {
  // The limit itself is still allowed; only a longer text is refused, and the first such unit ends
  // the check. Lengths are counted in QChar units, not bytes, and go to the message as doubles
  // because the %n format takes a floating-point value.
  for (const TZtScriptUnit& unit : project.Units) {
    if (unit.SourceCode.size() <= kMaxUnitSourceLength) continue;
    throw Exception(
        Format(PickUiText("[Validate] Unit '%s' is too large to compile: %.0n characters; a unit "
                          "may have at most %.0n characters.|[Doğrulama] Unit '%s' derlenemeyecek "
                          "kadar büyük: %.0n karakter; bir unit en fazla %.0n karakter olabilir."),
               {unit.UnitName, static_cast<double>(unit.SourceCode.size()),
                static_cast<double>(kMaxUnitSourceLength)}));
  }
}

void TZtSessionManager::LoadAndCompile(const TZtProject& project, TZtRuntimeLogEvent logHandler,
                                       const QString& userGuid, const QString& userDisplayName,
                                       std::int32_t userProfile) {
  // This has to be tested before the close below: CloseSession only logs and returns when the
  // session is busy, and the assignment of a new session would then destroy one whose script is
  // still running.
  if (FSession && FSession->IsBusy())
    throw Exception(QStringLiteral(
        "Proje scripti halen çalışıyor; yinelenen açma veya yenileme isteği iptal edildi."));
  // If stopping the old session fails, its exception leaves from here and the new project is not
  // opened, but the old session is already gone.
  CloseSession();
  FProject = project;
  try {
    FSession = std::make_unique<TZtProjectSession>(project.FirmGuid, project.Guid, project.Name,
                                                   FServices.CreateRuntime());
  } catch (...) {
    // After a failed open the manager holds no session and an empty project.
    FProject = TZtProject();
    throw;
  }
  FSession->SetLogHandler(logHandler);
  // From here on a session exists, so every failure, the size check included, passes through the
  // outer handler, which lets the session go before the error travels on. The inner handlers only
  // add which stage failed.
  try {
    CheckUnitSizes(project);
    Log(logHandler, PickUiText("[Setup] Preparing the script engine…|[Hazırlık] Script motoru "
                               "hazırlanıyor…"));
    try {
      FSession->Start();
    } catch (const std::exception& e) {
      throw Exception(
          Format(PickUiText("The script engine could not start (native class registration, "
                            "before your script). Detail: %s|Script motoru hazırlanamadı "
                            "(native sınıf kaydı, scriptten önce). Ayrıntı: %s"),
                 {QString::fromUtf8(e.what())}));
    }
    SystemGlobalsSetProjectIdentity(project.FirmGuid, project.Guid, project.Name);
    SystemGlobalsSetUserIdentity(userGuid, userDisplayName, userProfile);
    // Built once from the whole project and shared by the ordering and the loading, so both
    // complete a unit's uses clause from the same index.
    const TZtImplicitUses uses(project);
    LoadUnitsInto(*FSession, OrderUnitsForLoad(project, uses), uses);
    const QString entry = EntryUnitName(project);
    Log(logHandler, Format(PickUiText("[Compile] Compiling %d unit(s); entry: %s|[Derleme] %d unit "
                                      "derleniyor; giriş: %s"),
                           {static_cast<int>(project.Units.size()), entry}));
    try {
      FSession->Compile();
    } catch (const std::exception& e) {
      throw Exception(
          Format(PickUiText("The project could not be compiled. Entry unit '%s'. Detail: "
                            "%s|Proje derlenemedi. Giriş unit'i '%s'. Ayrıntı: %s"),
                 {entry, QString::fromUtf8(e.what())}));
    }
  } catch (...) {
    LetGoOfFailedSession();
    throw;
  }
}

void TZtSessionManager::LoadUnitsInto(TZtProjectSession& session,
                                      const std::vector<TZtScriptUnit>& ordered,
                                      const TZtImplicitUses& uses) {
  // All units register their declarations before the first one is checked. In a single loop, a
  // unit that names a member declared by a later unit in the order would be reported although the
  // member exists.
  if (FServices.RegisterUserDeclaredNames)
    for (const TZtScriptUnit& unit : ordered)
      FServices.RegisterUserDeclaredNames(unit.UnitName, unit.SourceCode, LanguageOf(unit));
  for (const TZtScriptUnit& unit : ordered) {
    session.LogMessage(Format(PickUiText("[Validate] Checking unit: %s|[Doğrulama] Unit kontrol "
                                         "ediliyor: %s"),
                              {unit.UnitName}));
    // The language is decided from the text as written, before the completion changes it, and the
    // same value serves the stripping, the completion and the check.
    const TZtScriptLanguage language = LanguageOf(unit);
    const QString written = WithPlainSpaces(unit.SourceCode);
    const QString source =
        uses.Complete(written, StripStringsAndComments(written, language), unit.UnitName, language)
            .Source;
    QStringList messages;
    if (FServices.FindUnknownMembers)
      FServices.FindUnknownMembers(unit.UnitName, source, language, messages);
    // Loading stops at the first unit with unknown members. All messages of that unit are gathered
    // into one exception, while units later in the order are not checked; units already loaded go
    // away with the failed session.
    if (!messages.isEmpty()) {
      QString report;
      for (QString& message : messages) {
        // The uses completion adds no line, so the line is the user's; its text is quoted as the
        // user wrote it, without the clause the completion may have put in front of it.
        const QString line = SourceLineAt(written, LineFromValidatorMessage(message));
        if (!line.isEmpty())
          message += kLineBreak + PickUiText("  Source line: |  Kaynak satır: ") + line;
        session.LogMessage(PickUiText("[Validate] |[Doğrulama] ") + message);
        report += message + kLineBreak;
      }
      throw Exception(Format(
          PickUiText(
              "[Validate] %d unknown property/method found; the script was not run:\r\n%s|"
              "[Doğrulama] %d tanımsız property/metot bulundu; script çalıştırılmadı:\r\n%s"),
          {static_cast<int>(messages.size()), report}));
    }
    try {
      // The engine gets the completed source, the same text that was just checked, and not the one
      // stored in the project.
      session.LoadUnit(unit.UnitName, source, unit.DesignResource);
    } catch (const std::exception& e) {
      throw Exception(
          Format(PickUiText("Unit '%s' could not be loaded into the script engine. Detail: "
                            "%s|Unit '%s' script motoruna yüklenemedi. Ayrıntı: %s"),
                 {unit.UnitName, QString::fromUtf8(e.what())}));
    }
  }
}

void TZtSessionManager::LetGoOfFailedSession() {
  // The failure may have come from inside the session's own call stack; it is freed once that
  // stack has unwound.
  std::shared_ptr<TZtProjectSession> detached(FSession.release());
  // The manager is empty as soon as this returns, even though the session object itself lives on
  // until the queued call runs. The shared pointer lets the queued lambda be copied, which a
  // captured unique pointer would prevent.
  FProject = TZtProject();
  QueueToMainThread([detached]() mutable { detached.reset(); });
}

// The two steps fail differently: a compile error leaves through the deferred release in
// LoadAndCompile, a run error through the handler in RunEntry.
void TZtSessionManager::OpenProject(const TZtProject& project, TZtRuntimeLogEvent logHandler,
                                    const QString& userGuid, const QString& userDisplayName,
                                    std::int32_t userProfile) {
  LoadAndCompile(project, std::move(logHandler), userGuid, userDisplayName, userProfile);
  RunEntry();
}

// Does nothing without a session or when the project yields no entry unit name, so a project of
// that kind opens, compiles and simply stays loaded.
void TZtSessionManager::RunEntry() {
  const QString entry = EntryUnitName(FProject);
  if (!FSession || entry.isEmpty()) return;
  FSession->LogMessage(
      Format(PickUiText("[Run] Starting unit: %s|[Çalıştırma] Unit başlatılıyor: %s"), {entry}));
  try {
    FSession->RunUnit(entry);
  } catch (const std::exception& e) {
    // The text is copied out before the session is freed, so the message built below does not
    // depend on anything the session owned.
    const QString detail = QString::fromUtf8(e.what());
    std::unique_ptr<TZtProjectSession> detached = std::move(FSession);
    FProject = TZtProject();
    try {
      detached.reset();
    } catch (...) {
      // The run's own error is the one to report.
    }
    throw Exception(
        Format(PickUiText("A native error occurred while running unit '%s'. Compile "
                          "succeeded. Detail: %s|Unit '%s' çalışırken native hata oluştu. "
                          "Derleme başarılıydı. Ayrıntı: %s"),
               {entry, detail}));
  }
}

// Closing twice is harmless, since the second call finds no session. When the session is busy the
// call only logs and returns with everything still in place, so a caller that needs the session
// gone must check afterwards.
void TZtSessionManager::CloseSession() {
  if (!FSession) return;
  if (FSession->IsBusy()) {
    FSession->LogMessage(
        PickUiText("[Session] Close was deferred because the script is still "
                   "running.|[Oturum] Script çalışırken gelen kapatma isteği ertelendi."));
    return;
  }
  // The manager lets go of the session and the project before stopping it, so code called back
  // during the stop already finds no open session, and a failing stop cannot leave a half-closed
  // one behind.
  std::unique_ptr<TZtProjectSession> session = std::move(FSession);
  FProject = TZtProject();
  const std::int32_t before = session->ObjectCount();
  // A failure of the stop is kept until the log line is written, the project globals are reset and
  // the session is freed; only then is it thrown again.
  std::exception_ptr failure;
  try {
    session->Stop();
  } catch (...) {
    failure = std::current_exception();
  }
  session->LogMessage(Format(PickUiText("[Session] Closed — objects: %d -> %d|[Oturum] Kapatıldı — "
                                        "nesne: %d -> %d"),
                             {before, session->ObjectCount()}));
  SystemGlobalsResetProjectState();
  session.reset();
  if (failure) std::rethrow_exception(failure);
}

bool TZtSessionManager::IsBusy() const {
  return FSession && FSession->IsBusy();
}

std::int32_t TZtSessionManager::CurrentObjectCount() const {
  return FSession ? FSession->ObjectCount() : 0;
}

// True only when the session is gone and the bridge's hooks are clear as well; a close put off
// because of a running script therefore gives false.
bool TZtSessionManager::IsCleanAfterClose() const {
  return !FSession && SessionBridgeHooksClear();
}

// Null when there is no session, no runtime, or a runtime that does not implement the debugger
// interface. The pointer belongs to the runtime and must not be kept past the session.
IZtScriptDebugger* TZtSessionManager::Debugger() const {
  if (!FSession || !FSession->Runtime()) return nullptr;
  return dynamic_cast<IZtScriptDebugger*>(FSession->Runtime().get());
}

void TZtSessionManager::ExportApiJSON(const QString& fileName) {
  if (!FSession || !FSession->Runtime())
    throw Exception(
        QStringLiteral("Script API export requires an active compiled session (Compile first)."));
  if (fileName.trimmed().isEmpty())
    throw Exception(QStringLiteral("Script API export path is empty."));
  FSession->Runtime()->ExportApiJSON(fileName);
}

// Numbers outside the table give an empty text instead of an error. Template 3 gives "Customer";
// template 0 gives an empty text as well, through its empty entry.
QString TZtSessionManager::LegacyFormBaseName(std::int32_t formTemplate) {
  constexpr auto count = static_cast<std::int32_t>(std::size(kLegacyFormBaseNames));
  if (formTemplate < 0 || formTemplate >= count) return {};
  return QString::fromLatin1(kLegacyFormBaseNames[formTemplate]);
}

bool TZtSessionManager::ProjectHasUnit(const QString& unitName) const {
  for (const TZtScriptUnit& unit : FProject.Units)
    if (unit.UnitName.compare(unitName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A custom name takes precedence over the template number. Returns 0 when there is no session or
// no name to look for, and 1 after a unit has run; a name that matches no unit is an error.
std::int32_t TZtSessionManager::OpenLegacyForm(std::int32_t formTemplate,
                                               const QString& customFormName) {
  if (!FSession) return 0;
  QString name = customFormName.trimmed();
  if (name.isEmpty()) name = LegacyFormBaseName(formTemplate);
  if (name.isEmpty()) return 0;
  // The order decides which unit wins when several exist. For "Customer" the names tried are
  // Customer, uCustomer, FrmCustomer, uCustomerForm and CustomerForm, and only the first one found
  // in the project is run.
  const QString candidates[] = {name, QStringLiteral("u") + name, QStringLiteral("Frm") + name,
                                QStringLiteral("u") + name + QStringLiteral("Form"),
                                name + QStringLiteral("Form")};
  for (const QString& candidate : candidates) {
    if (!ProjectHasUnit(candidate)) continue;
    FSession->RunUnit(candidate);
    return 1;
  }
  throw Exception(Format(QStringLiteral("Açılacak form unit'i projede bulunamadı: %s"), {name}));
}

void TZtSessionManager::SaveProjectAs(const QString& fileName) {
  QString path = fileName.trimmed();
  if (path.isEmpty()) throw Exception(QStringLiteral("Proje dosya adı boş olamaz."));
  // A relative name is placed under the documents folder. If no folder is supplied, the empty path
  // stands for the process's current directory.
  if (QDir::isRelativePath(path)) {
    const QString documents = FServices.DocumentsFolder ? FServices.DocumentsFolder() : QString();
    path = QDir(documents).filePath(path);
  }
  // A folder that cannot be made shows as the file write's own error just below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // What is written is the manager's own copy of the open project, as a list with one entry.
  SaveProjectsToFile(path, {FProject});
}

void TZtSessionManager::ReloadFormData() {
  BridgeReloadActiveFormData();
}

// A second thread tries to enter the session while the main thread is inside a script call, and
// the attempt should be turned away. Needs an open session and a project with a Counter unit.
void TZtSessionManager::RunBusyGuardTest() {
  if (!FSession) return;
  if (!ProjectHasUnit(QStringLiteral("Counter"))) {
    FSession->LogMessage(
        PickUiText("[Demo] Open the Counter Demo project for the busy-guard test "
                   "(Counter unit required)|[Demo] Busy-guard testi için Sayaç Demo "
                   "projesini açın (Counter unit gerekli)"));
    return;
  }
  FSession->LogMessage(
      PickUiText("[Demo] Busy-guard test starting: main thread will stay busy for "
                 "2s|[Demo] Busy-guard testi başlıyor: ana thread 2 sn meşgul kalacak"));
  std::atomic<int> rejected{0};
  TZtProjectSession* session = FSession.get();
  // The delay gives the main thread time to enter its call first. If the attempt succeeds instead,
  // the run is left again at once so that the session does not stay marked as busy.
  std::thread knocker([session, &rejected, delay = FBusyGuardProbeDelay] {
    std::this_thread::sleep_for(delay);
    if (session->TryEnterRun())
      session->LeaveRun();
    else
      rejected.exchange(1);
  });
  // Joins the thread even when the script call below throws. Destroying a joinable std::thread
  // ends the program, and the thread also uses the session and a local variable of this method.
  // The guard is declared after the thread, so it is destroyed before it.
  struct Join {
    std::thread& Worker;
    ~Join() {
      if (Worker.joinable()) Worker.join();
    }
  } join{knocker};
  session->RunProc(QStringLiteral("Counter.Tick"));
  // The result is read only after this join, when the attempt has surely been made; the guard then
  // finds nothing left to join.
  knocker.join();
  if (rejected.load() == 1)
    session->LogMessage(
        PickUiText("[Demo] Background call 2 was REJECTED — busy-guard is working|[Demo] "
                   "Arka plandan gelen 2. çağrı REDDEDİLDİ — busy-guard çalışıyor"));
  else
    session->LogMessage(
        PickUiText("[Demo] Background call 2 was not seen as busy (timing "
                   "missed)|[Demo] Arka plandan gelen 2. çağrı meşgul BULUNAMADI "
                   "(zamanlama tutmadı)"));
  session->LogMessage(
      PickUiText("[Demo] Main thread call finished|[Demo] Ana thread çağrısı "
                 "tamamlandı"));
}

std::vector<TZtScriptUnit> TZtSessionManager::OrderUnitsForLoad(const TZtProject& project) const {
  return OrderUnitsForLoad(project, TZtImplicitUses(project));
}

// Units named Main are moved behind all others whatever the walk found. If the visits give A,
// Main, B, the result is A, B, Main. Several such units keep their order among themselves.
std::vector<TZtScriptUnit> TZtSessionManager::OrderUnitsForLoad(const TZtProject& project,
                                                                const TZtImplicitUses& uses) const {
  TUnitOrder order(project, uses, [this](const QString& source, TZtScriptLanguage language) {
    return StripStringsAndComments(source, language);
  });
  std::vector<TZtScriptUnit> result;
  std::vector<TZtScriptUnit> mains;
  for (int index : order.Visit()) {
    const TZtScriptUnit& unit = project.Units[index];
    (IsMainUnitName(unit.UnitName) ? mains : result).push_back(unit);
  }
  result.insert(result.end(), mains.begin(), mains.end());
  return result;
}

QString TZtSessionManager::FormClassOfUnit(const TZtScriptUnit& unit) {
  // A unit without a design has no form class, so the ordering never looks for references to it.
  if (unit.DesignResource.trimmed().isEmpty()) return {};
  static const QRegularExpression objectLine(QStringLiteral(R"(^object\s+\S+\s*:\s*(\S+))"),
                                             QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = objectLine.match(WithPlainSpaces(unit.DesignResource));
  // The first object line decides, so "object Form1: TOrderForm" gives "TOrderForm". Without such
  // a line a unit called Orders gives "TOrders".
  const QString name =
      match.hasMatch() ? match.captured(1) : QStringLiteral("T") + unit.UnitName.trimmed();
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // Anything that is not a plain identifier of at least two characters gives an empty text, which
  // keeps it out of the form class table. A unit name with a point or a space falls out here when
  // the design has no object line.
  if (name.size() < 2 || !identifier.match(name).hasMatch()) return {};
  return name;
}

// Indexes the whole project again on each call; code that handles many units should build one
// TZtImplicitUses and call Complete on it, as the loading does.
QString TZtSessionManager::InjectImplicitUses(const QString& source, const QString& unitName,
                                              const TZtProject& project,
                                              TZtScriptLanguage language) const {
  return TZtImplicitUses(project)
      .Complete(source, StripStringsAndComments(source, language), unitName, language)
      .Source;
}

// Reads back the number the validator puts at the end of its messages: "(Unit 'Orders', satır 12)"
// gives 12. The result is 0 when the word or the digits after it are absent.
std::int32_t TZtSessionManager::LineFromValidatorMessage(const QString& message) {
  const qsizetype at = message.indexOf(QStringLiteral("satır "));
  if (at < 0) return 0;
  // Six is the length of the searched word with its space, so this is the position of the first
  // digit.
  qsizetype pos = at + 6;
  std::int32_t line = 0;
  bool any = false;
  while (pos < message.size() && message[pos] >= u'0' && message[pos] <= u'9') {
    line = line * 10 + (message[pos].unicode() - u'0');
    // Stops a long digit run before it can overflow. The value is at most 100000000 before a
    // further digit is added, so the largest result is 1000000009, which still fits in 32 bits.
    if (line > 100000000) break;
    any = true;
    ++pos;
  }
  return any ? line : 0;
}

}  // namespace zt
