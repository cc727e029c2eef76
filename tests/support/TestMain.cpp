#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests run with a core application so that the main-thread queue, timers and Qt's
// string conversions behave as in the program.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
