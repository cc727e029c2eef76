/*
 * Checks two wrappers through plain objects, without a form. For the image, its settings object
 * decides the wrap mode; for the motion sensor, a subclass feeds in fixed readings that are turned
 * into direction codes.
 */
#include "components/NativeImageWrappers.h"
#include "components/NativeSensorWrappers.h"
#include "components/ProSettings.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(NativeImageWrapper, ProSettingsPickTheWrapMode) {
  TZtImage image;
  struct Case {
    bool stretch, autoFit;
    TImageWrapMode mode;
  };
  const Case cases[] = {{true, true, TImageWrapMode::Stretch},
                        {false, true, TImageWrapMode::Fit},
                        {false, false, TImageWrapMode::Original}};
  for (const Case& c : cases) {
    image.ztProSettings()->SetPictureStretch(c.stretch);
    image.ztProSettings()->SetPictureAutoFit(c.autoFit);
    EXPECT_EQ(image.WrapMode(), c.mode);
  }

  TZtProSettings other;
  other.SetPictureStretch(true);
  // Assigning copies the values and keeps the image's own object, so the two settings stay
  // separate.
  image.SetztProSettings(&other);
  EXPECT_NE(image.ztProSettings(), &other);
  EXPECT_TRUE(image.ztProSettings()->PictureStretch());
  EXPECT_EQ(image.WrapMode(), TImageWrapMode::Stretch);

  image.SetWrapMode(TImageWrapMode::Tile);
  // Null leaves the settings as they are but applies them again, so the Tile set by hand gives way
  // to Stretch.
  image.SetztProSettings(nullptr);
  EXPECT_EQ(image.WrapMode(), TImageWrapMode::Stretch);
}

// A sensor giving fixed readings, as the device's would.
class TFixedMotionSensor : public TZtMotionSensor {
 public:
  double X = 0, Y = 0;
  double SensorAccelerationX() const override { return X; }
  double SensorAccelerationY() const override { return Y; }
};

TEST(NativeSensorWrapper, DirectionsLeaveADeadBand) {
  EXPECT_EQ(TZtMotionSensor().GetDirectionX(), 0);
  TFixedMotionSensor sensor;
  struct Case {
    double reading;
    int x, y;
  };
  // Both axes get the same reading but code it the other way round: a negative one gives 1 for X
  // and 2 for Y. The dead band ends between 0.1, which still gives 0, and 0.111.
  const Case cases[] = {{-0.2, 1, 2}, {0.2, 2, 1}, {0.1, 0, 0}, {-0.1, 0, 0}, {0.111, 2, 1}};
  for (const Case& c : cases) {
    sensor.X = sensor.Y = c.reading;
    EXPECT_EQ(sensor.GetDirectionX(), c.x) << c.reading;
    EXPECT_EQ(sensor.GetDirectionY(), c.y) << c.reading;
  }
}

}  // namespace
}  // namespace zt
