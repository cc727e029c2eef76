#pragma once

#include "platform-stub/StubStore.h"

#include <string>

namespace zt::stub {

inline constexpr const char* kDemoEmail = "demo@zentavo.test";
inline constexpr const char* kDemoPassword = "Demo.12345";
inline constexpr const char* kDemoFirmGuid = "6F1C2A10-0D5E-4B8A-9C31-2E7A5B0C9D01";
inline constexpr const char* kDemoFirmCode = "DEMOFIRM";
inline constexpr const char* kHelloProjectGuid = "A3D95E42-71B8-4C0F-8E26-5B1F0C7A3E11";
inline constexpr const char* kTasksProjectGuid = "B7E0C4F1-2A93-4D5B-A1C8-6E2F9D0B4C22";
inline constexpr const char* kShowcaseProjectGuid = "C9F2A6B3-4E15-4F7C-B3D0-8A4E1F2C6D33";

// Creates the tables when they are missing.
void CreateSchema(TStubStore& store);
// Fills a new database with the demo firm, account, projects, units, lists and assets; does
// nothing when the database was seeded before. `dataDir` receives the projects' query sandboxes.
void SeedDemoData(TStubStore& store, const std::string& dataDir);
// The per-project database that "Template/ExecuteQuery" reads.
std::string ProjectSandboxPath(const std::string& dataDir, const std::string& projectGuid);

}  // namespace zt::stub
