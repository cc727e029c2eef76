#include <QApplication>
#include <gtest/gtest.h>

// Tests of layers that show forms run with a widget application (offscreen in CI).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
