/*
 * Checks that InstallRunnerServiceLinks connects legacy form opening and the notification calls to
 * the running project. The project is opened with stub services and a fake runtime, and
 * OnOpenLegacyForm must then run the unit that belongs to the requested form. The links are
 * global, so the test removes them at its end.
 */
#include "services/RunnerServiceLinks.h"

#include "runtime/FakeScriptRuntime.h"
#include "runtime/ProjectRunner.h"
#include "runtime/SessionManager.h"
#include "runtime/SystemGlobalsHooks.h"
#include "services/LegacyDataAccess.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(RunnerServiceLinksTest, LegacyFormParametersOpenTheirUnitThroughTheRunner) {
  InstallRunnerServiceLinks();
  EXPECT_TRUE(InstalledNotificationCalls().SendToUser &&
              InstalledNotificationCalls().SendToAllWithoutUsers &&
              InstalledNotificationCalls().GetNotifications);

  auto runtime = std::make_shared<test::TFakeScriptRuntime>();
  TProjectRunnerServices services;
  // Reports success before returning, so the runner is already running when OpenProject comes
  // back.
  services.BuildProject = [](const QString&, const QString&, const QString&,
                             TProjectBuildSuccess onSuccess, TProjectParamError) {
    TZtProject project;
    project.Units = {{"Main", "begin end.", ""}, {"uProductForm", "begin end.", ""}};
    onSuccess(project);
  };
  // Hands out the runtime the test holds, so its recorded calls can be read below.
  services.CreateSessionManager = [runtime] {
    TZtSessionManagerServices managerServices;
    managerServices.CreateRuntime = [runtime] { return runtime; };
    return std::make_unique<TZtSessionManager>(managerServices);
  };
  services.HasOpenScriptForm = [] { return true; };
  TProjectRunner runner(services);
  runner.OpenProject("F", "P", "Demo", 0, {}, {}, {}, {});
  ASSERT_TRUE(runner.IsRunning());

  TOpenFormParams params;
  params.FOpenFormTemplate = TFormTemplate::ftProducts;
  EXPECT_EQ(OnOpenLegacyForm(&params), 1);
  EXPECT_EQ(runtime->Calls.last(), "RunUnit uProductForm");
  EXPECT_EQ(OnOpenLegacyForm(nullptr), 0);
  // The custom name takes precedence over the template still set, and no unit matches it.
  params.FCustomFormName = "Missing";
  EXPECT_THROW(OnOpenLegacyForm(&params), Exception);

  runner.CloseProject();
  ClearSystemGlobalsHooks();
  InstallNotificationCalls({});
  InstallLegacyFormParamsReader({});
}

}  // namespace
}  // namespace zt
