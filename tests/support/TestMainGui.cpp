#include <gtest/gtest.h>
#include <QApplication>

// Tests of layers that show forms run with a widget application (offscreen in CI).
int main(int argc, char** argv) {
  // Texts of numbers and dates follow the user's locale: tests run in the C locale whatever the
  // machine's, and tests of other locales set theirs (child processes inherit this one).
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
