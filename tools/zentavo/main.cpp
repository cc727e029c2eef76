#include "shell/ProgramEntry.h"

#include <QDebug>
#include <exception>

int main(int argc, char** argv) {
  // The last chance: whatever escapes start-up or the loop's end is reported and ends the process.
  try {
    return zt::RunProgram(argc, argv);
  } catch (const std::exception& e) {
    qCritical().noquote() << "zentavo:" << e.what();
  } catch (...) {
    qCritical().noquote() << "zentavo: unknown error";
  }
  return 1;
}
