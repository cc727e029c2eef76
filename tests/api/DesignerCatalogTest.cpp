#include "api/DesignerCatalog.h"

#include "platform/rtl/ClassInfo.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(DesignerCatalogTest, HoldsTheSeventyTwoRowsInTheirOrderWithTheirFlags) {
  const std::vector<TZtDesignerComponentInfo> catalog = BuildDesignerCatalog();
  ASSERT_EQ(catalog.size(), 72u);
  ASSERT_NE(catalog.front().CompClass, nullptr);
  EXPECT_EQ(catalog.front().CompClass->Name, QStringLiteral("TButton"));
  ASSERT_NE(catalog.back().CompClass, nullptr);
  EXPECT_EQ(catalog.back().CompClass->Name, QStringLiteral("TZTProGrid"));
  int parents = 0;
  int guides = 0;
  for (const TZtDesignerComponentInfo& row : catalog) {
    parents += row.CanParent ? 1 : 0;
    guides += row.DesignGuide ? 1 : 0;
    // A surface-less container always takes children.
    if (row.DesignGuide) {
      EXPECT_TRUE(row.CanParent);
    }
  }
  EXPECT_EQ(parents, 21);
  EXPECT_EQ(guides, 13);
  EXPECT_EQ(catalog[19].DefaultWidth, 200.0f);  // TScrollBox
  EXPECT_EQ(catalog[7].DefaultHeight, 24.0f);   // TProgressBar
}

// The framework's class registry then knows each catalog class by name, so form texts can
// create them; a second call changes nothing.
TEST(DesignerCatalogTest, RegistersEveryCatalogClassByNameOnce) {
  RegisterDesignerClasses();
  for (const TZtDesignerComponentInfo& row : BuildDesignerCatalog()) {
    if (!row.CompClass) continue;
    EXPECT_NE(GetClass(row.CompClass->Name), nullptr) << row.CompClass->Name.toStdString();
  }
  RegisterDesignerClasses();
  EXPECT_NE(GetClass(QStringLiteral("TZtProPanel")), nullptr);
}

}  // namespace
}  // namespace zt::test
