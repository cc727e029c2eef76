#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

namespace zt::test {

// One conformance script of tests/scripts/<language>/.
struct TScriptCase {
  QString Language;
  QString Path;
};

// Every conformance script, pascal (*.pas) and vxo (*.vxo), in name order.
std::vector<TScriptCase> CollectScripts();
// A test name made of the language and the script's file name.
std::string CaseName(const testing::TestParamInfo<TScriptCase>& info);

}  // namespace zt::test
