#include <gtest/gtest.h>
#include <QCoreApplication>

// Tests run with a core application so that the main-thread queue, timers and Qt's
// string conversions behave as in the program.
int main(int argc, char** argv) {
  // Texts of numbers and dates follow the user's locale: tests run in the C locale whatever the
  // machine's, and tests of other locales set theirs (child processes inherit this one).
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
