#include "platform-stub/DemoData.h"
#include "platform-stub/StubServer.h"

#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The handler just sets this flag, whose type a signal handler may write; Stop() runs in main,
// outside the handler.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
  gStop = 1;
}

int Usage() {
  std::cerr << "usage: platform-stub [--port N] [--data DIR] [--min-version X.Y.Z]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string dataDir;
  std::string minimumVersion;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      // "80x" leaves end at the x and is refused, as is 65536.
      if (*end != '\0' || value < 0 || value > 65535) return Usage();
      port = static_cast<int>(value);
    } else if (arg == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg == "--min-version" && i + 1 < argc) {
      // Builds below this version are told to update: shows the program's update gate.
      minimumVersion = argv[++i];
    } else {
      return Usage();
    }
  }
  try {
    zt::stub::TPlatformStub stub(dataDir);
    stub.SetMinimumVersion(minimumVersion);
    stub.Start(port);
    std::cout << "listening on " << stub.BaseUrl() << std::endl;
    std::cout << "demo account: demo@zentavo.test / Demo.12345" << std::endl;
    std::cout << "join code of a project that does not compile: " << zt::stub::kBrokenJoinCode
              << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop) pause();
    stub.Stop();
  } catch (const std::exception& e) {
    std::cerr << "platform-stub: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
