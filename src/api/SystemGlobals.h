#pragma once

#include <QString>

namespace zt {

class TBitmap;
class TForm;
class TvxCustomScripter;
class TZentavoGlobalObj;

// Folders of the running program. Projects keep their files beside the executable, one folder
// per firm and project, so projects of different firms never see each other's files.

// The executable's folder; the user's documents folder when the executable path is unknown.
QString AppBaseFolder();
// <executable folder>/Assets/Projects, created with its parents on every call, no trailing
// delimiter.
QString ProjectsBaseFolder();
// AValue made safe as one path component: trimmed, separators and characters no file system
// accepts replaced by "_", ".." sequences broken up; ADefault when nothing is left.
QString SanitizePathPart(const QString& AValue, const QString& ADefault);
// The project files folder of a firm and project, created, with a trailing delimiter.
QString BuildProjectFilesPath(const QString& AFirmGuid, const QString& AProjectGuid);
QString WithTrailingDelimiter(const QString& AFolder);

// The process-wide state scripts reach through the global object, and the calls the runtime and
// the component factories make on it. The global object is made on first need and lives until
// the process ends; without it every call here does nothing or answers a default.
class TZtSystemGlobals {
 public:
  TZtSystemGlobals() = delete;

  // Publishes the global routines, the service objects and the global object on a scripter: the
  // last step of the script API's registration.
  static void RegisterTo(TvxCustomScripter* AScripter);

  static void SetProjectIdentity(const QString& AFirmGuid, const QString& AProjectGuid,
                                 const QString& AProjectName);
  static void SetUserIdentity(const QString& AUserGuid, const QString& AUserDisplayName,
                              int AUserProfile);
  static QString CurrentAppFilesPath();
  static QString CurrentProjectGuid();
  static QString CurrentUserGuid();
  static void AssignGlobalBitmap(TBitmap* ABitmap);
  // Forgets everything one project left behind; the user identity and the device values stay.
  static void ResetProjectState();
  // Shows the signed-in user's panel on a script form whose menu button was pressed.
  static void ShowUserProfileForForm(TForm* AForm);

  // The process-wide global object; nil until first needed.
  static TZentavoGlobalObj* GlobalObject();
  // Frees the global object (program end, tests); the next need makes a new one.
  static void FreeGlobalObject();
};

// Connects the runtime's identity calls and the project files folder of the form procedures to
// TZtSystemGlobals and fixes the process's default date and time formats. Calling it again
// installs the same calls.
void InstallSystemGlobals();

}  // namespace zt
