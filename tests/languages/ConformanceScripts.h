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

// Every conformance script, pascal (*.pas), vxo (*.vxo) and basic (*.bas), in name order.
std::vector<TScriptCase> CollectScripts();
// Whether the script asks for a host option: "// option: NAME", or "' option: NAME" in Basic.
bool HasOption(const QString& source, const char* name);
// A test name made of the language and the script's file name.
std::string CaseName(const testing::TestParamInfo<TScriptCase>& info);

}  // namespace zt::test
