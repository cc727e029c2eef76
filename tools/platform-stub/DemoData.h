#pragma once

#include "platform-stub/StubStore.h"

#include <string>
#include <vector>

namespace zt::stub {

inline constexpr const char* kDemoEmail = "demo@zentavo.test";
inline constexpr const char* kDemoPassword = "Demo.12345";
inline constexpr const char* kDemoFirmGuid = "6F1C2A10-0D5E-4B8A-9C31-2E7A5B0C9D01";
// Join codes are five characters a side, as the join dialog takes them.
inline constexpr const char* kDemoFirmCode = "ZDEMO";
// The demo projects each show a form with their result and react to its button.
// "Math Sums": sums of squares on a form unit; "Next number" moves the range on.
inline constexpr const char* kHelloProjectGuid = "A3D95E42-71B8-4C0F-8E26-5B1F0C7A3E11";
// "Hello Zentavo": writes to the console and shows its greeting form, whose "Count" button counts
// its clicks.
inline constexpr const char* kHelloZentavoProjectGuid = "F6C9DAEB-7B48-4CAF-B6A3-1D7B4C5F9A66";
// "Task Board" (VXObject): lists its tasks; "Add a task" adds one.
inline constexpr const char* kTasksProjectGuid = "B7E0C4F1-2A93-4D5B-A1C8-6E2F9D0B4C22";
// "Showcase": greets the user; the demo account joins it with kShowcaseJoinCode.
inline constexpr const char* kShowcaseJoinCode = "ZDEMO-SHOWC";
inline constexpr const char* kShowcaseProjectGuid = "C9F2A6B3-4E15-4F7C-B3D0-8A4E1F2C6D33";
// A project whose main unit does not compile; the demo account is not a member until it joins
// with kBrokenJoinCode.
inline constexpr const char* kBrokenProjectGuid = "D4A7B8C9-5F26-4A8D-94E1-9B5F2A3D7E44";
inline constexpr const char* kBrokenProjectName = "Broken Sums";
inline constexpr const char* kBrokenJoinCode = "ZDEMO-BROKN";

// One script unit of a project the stand-in serves.
struct TStubUnit {
  std::string Module;    // "PROJECT.SCRIPT" for the main unit, "PROJECT.SCRIPT.UNIT" for others
  std::string Name;      // unit name ("MAIN" for the main unit)
  std::string Language;  // "VXOPascal", "VXObject", "VXLibrary", ...
  std::string Text;
};

// Creates the tables when they are missing.
void CreateSchema(TStubStore& store);
// Fills a new database with the demo firm, account, projects, units, lists and assets; does
// nothing when the database was seeded before. `dataDir` receives the projects' query sandboxes.
void SeedDemoData(TStubStore& store, const std::string& dataDir);
// Adds a project of the demo firm with its units; with `member` the demo account joins it.
void AddStubProject(TStubStore& store, const std::string& guid, const std::string& name,
                    const std::string& projectCode, const std::vector<TStubUnit>& units,
                    bool member);
// The per-project database that "Template/ExecuteQuery" reads.
std::string ProjectSandboxPath(const std::string& dataDir, const std::string& projectGuid);

}  // namespace zt::stub
