#include <gtest/gtest.h>
#include <QApplication>
#include <QtGlobal>

// Chromium (the web browser control's page engine) keeps some of its process-wide objects until
// the process ends; the leak checker would report them after every test run that showed a page.
// Qt Multimedia's FFmpeg backend leaves a few bytes of an option dictionary behind when the media
// player opens a file.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libavutil.so\n";
}

// Chromium frees some of its own objects through a base of another size (inside
// libQt6WebEngineCore, when a page goes); the sanitizer would stop every test run that showed a
// page. Mismatched sizes in our own code still show as heap errors of other kinds.
extern "C" const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}

// Tests of layers that show forms run with a widget application (offscreen in CI).
int main(int argc, char** argv) {
  // Texts of numbers and dates follow the user's locale: tests run in the C locale whatever the
  // machine's, and tests of other locales set theirs (child processes inherit this one).
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  testing::InitGoogleTest(&argc, argv);
  // Tests run as root in CI, where Chromium's sandbox refuses to start; the program itself keeps
  // the sandbox.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web browser control's page engine is loaded with its first page; it wants shared OpenGL
  // contexts, which can only be asked for before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
