#include <gtest/gtest.h>
#include <QApplication>
#include <QtGlobal>

// Chromium (the web browser control's page engine) keeps some of its process-wide objects until
// the process ends; the leak checker would report them after every test run that showed a page.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n";
}

// Tests of layers that show forms run with a widget application (offscreen in CI).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests run as root in CI, where Chromium's sandbox refuses to start; the program itself keeps
  // the sandbox.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
