// Scripts that try to take the process down: each runs in a child zscript whose memory is
// limited, and must end with the script's error text and exit status 1 (or its normal output),
// never with a signal.
#include "platform/rtl/AddressChecked.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zt::test {
namespace {

#if defined(ZT_ADDRESS_CHECKED)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct TChildOutcome {
  bool Exited = false;
  int Status = -1;  // exit status, or the signal number when not Exited
  std::string Out;
  std::string Err;
};

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Runs zscript on `source` with the address space limited (a sanitized build reserves terabytes
// of address space for itself, so there the allocator's own limit stands in for it).
// `cpuSeconds` > 0 also limits the CPU time. `reuseAddresses` lets a sanitized build give a freed
// block to the next allocation at once, as the plain allocator does.
TChildOutcome RunLimited(const std::string& source, int cpuSeconds = 0,
                         bool reuseAddresses = false) {
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("script.pas"));
  const QString out = dir.filePath(QStringLiteral("out.txt"));
  const QString err = dir.filePath(QStringLiteral("err.txt"));
  {
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(source.c_str());
  }
  const std::string scriptPath = script.toStdString();
  const std::string outPath = out.toStdString();
  const std::string errPath = err.toStdString();
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (kAddressSanitizer) {
      // Allocations above 1 GB fail (operator new then ends the process in a sanitized build,
      // which the caps below keep from happening); the whole process stays below 3 GB.
      std::string options =
          "allocator_may_return_null=1:max_allocation_size_mb=1024:hard_rss_limit_mb=3072:"
          "detect_leaks=0";
      if (reuseAddresses) options += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    } else {
      const rlimit limit{rlim_t{3} << 30, rlim_t{3} << 30};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (cpuSeconds > 0) {
      const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 1};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(ZT_ZSCRIPT_PATH, ZT_ZSCRIPT_PATH, scriptPath.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  TChildOutcome outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.Exited = WIFEXITED(status);
  outcome.Status = outcome.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
  outcome.Out = ReadAll(out);
  outcome.Err = ReadAll(err);
  return outcome;
}

struct THostileCase {
  const char* Name;
  const char* Source;
  const char* Error;  // part of the error text
  // A runtime error carries its source position; the code that sets up the globals runs
  // without the run loop's error report, so its errors come bare.
  bool Positioned = true;
};

class HostileScriptTest : public testing::TestWithParam<THostileCase> {};

TEST_P(HostileScriptTest, EndsWithTheScriptErrorNotASignal) {
  const TChildOutcome outcome = RunLimited(GetParam().Source);
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Status, 1) << outcome.Err;
  EXPECT_NE(outcome.Err.find(GetParam().Error), std::string::npos) << outcome.Err;
  if (GetParam().Positioned) {
    EXPECT_NE(outcome.Err.find("Position:"), std::string::npos) << outcome.Err;
  }
}

const THostileCase kCrashCases[] = {
    {"StringDoubledInALoop", "var s; begin s := 'x'; while true do s := s + s; end.",
     "Out of memory"},
    {"StringDoubledByConcatenation",
     "var s, t; begin s := 'x'; while true do begin t := s; s := t + t; end; end.",
     "Out of memory"},
    {"HugeVariantArray", "var a; begin a := VarArrayCreate([0, 200000000], 12); end.",
     "Out of memory"},
    {"HugeDeclaredArray", "var a: array[200000000]; begin a[1] := 2; end.", "Out of memory", false},
    {"HugeLocalArray", "procedure P; var a: array[200000000]; begin a[1] := 2; end; begin P; end.",
     "Out of memory"},
    {"HugeHexPadding", "var s; begin s := IntToHex(255, 2147483647); end.", "Out of memory"},
    {"FormatWidthFromArgument", "var s; begin s := Format('%*d', [2147483647, 1]); end.",
     "invalid or incompatible with argument"},
    {"FormatLiteralWidth", "var s; begin s := Format('%2147483647d', [1]); end.",
     "invalid or incompatible with argument"},
    {"FormatLiteralPrecision", "var s; begin s := Format('%.2000000000d', [1]); end.",
     "invalid or incompatible with argument"},
    {"InterpretRunningItself",
     "var q, s; begin q := Chr(39); s := 'var q, s; begin q := Chr(39); s := @; "
     "Interpret(Copy(s, 1, Pos(Chr(64), s) - 1) + q + s + q + Copy(s, Pos(Chr(64), s) + 1, "
     "99999)); end.'; Interpret(Copy(s, 1, Pos(Chr(64), s) - 1) + q + s + q + Copy(s, "
     "Pos(Chr(64), s) + 1, 99999)); end.",
     "Stack overflow"},
};

INSTANTIATE_TEST_SUITE_P(Crashes, HostileScriptTest, testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HostileScriptTest, OutOfMemoryIsCaughtByTheScript) {
  const TChildOutcome outcome = RunLimited(
      "var s; begin s := 'x'; try while true do s := s + s; except Print('caught: ' + "
      "LastExceptionMessage); end; s := ''; Print('goes on'); end.");
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Status, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out, "caught: Out of memory\ngoes on\n");
}

TEST(HostileScriptTest, ReadLnOfALineWithoutEnd) {
  const TChildOutcome outcome =
      RunLimited("var f, s; begin AssignFile(f, '/dev/zero'); Reset(f); s := ReadLn(f); end.");
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_NE(outcome.Err.find("Out of memory"), std::string::npos) << outcome.Err;
}

TEST(HostileScriptTest, DeeplyNestedArrayIsBuiltAndDropped) {
  const TChildOutcome outcome = RunLimited(
      "var a, i; begin a := 0; for i := 1 to 400000 do a := [a];\n"
      "Print(Length(a)); a := 0; Print('dropped'); end.");
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Status, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out, "1\ndropped\n");
}

// Each level keeps a try statement's run loop on the native stack: however large a build makes
// those frames, the run ends in the machine's own error, which the script can catch.
TEST(HostileScriptTest, RecursionWithATryPerLevelEndsInStackOverflow) {
  const TChildOutcome outcome = RunLimited(
      "var n; procedure R(d); begin try if d < 990 then R(d + 1) else n := d; finally "
      "n := n + 0; end; end;\n"
      "procedure E(d); begin try if d < 990 then E(d + 1) else n := d; except n := -d; end; end;\n"
      "begin try R(1); except Print(LastExceptionMessage); end; E(1); Print(n < 0); end.");
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Status, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out, "Stack overflow\nTrue\n");
}

TEST(HostileScriptTest, StaleFileVariableIsRefusedForever) {
  // The freed file object's address goes to one of the file objects made after it; writing
  // through the stale variable must be refused every time, never land in the newer file.
  QTemporaryDir dir;
  const std::string first = dir.filePath(QStringLiteral("first.txt")).toStdString();
  const std::string second = dir.filePath(QStringLiteral("second.txt")).toStdString();
  const TChildOutcome outcome =
      RunLimited("var f, g, i, refused, reused; begin AssignFile(f, '" + first +
                     "'); f.Free; refused := 0; reused := 0;\n"
                     "for i := 1 to 40 do begin AssignFile(g, '" +
                     second +
                     "'); Rewrite(g); if g = f then reused := reused + 1;\n"
                     "try WriteLn(f, 'oops'); except if Pos('Invalid object reference', "
                     "LastExceptionMessage) > 0 then refused := refused + 1; end;\n"
                     "CloseFile(g); g.Free; end;\n"
                     "Print(refused); Print(reused > 0); Print(Assigned(f)); Rewrite(f); end.",
                 0, true);
  ASSERT_TRUE(outcome.Exited) << "signal " << outcome.Status << "\n" << outcome.Err;
  EXPECT_EQ(outcome.Out, "40\nTrue\nFalse\n");
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_NE(outcome.Err.find("Invalid object reference"), std::string::npos) << outcome.Err;
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("second.txt"))), "");
}

TEST(HostileScriptTest, TopLevelAbortEndsTheRunWithoutAReport) {
  const TChildOutcome outcome = RunLimited("begin Print('before'); Abort; Print('after'); end.");
  ASSERT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_EQ(outcome.Out, "before\n");
  EXPECT_EQ(outcome.Err, "");
}

TEST(HostileScriptTest, ErrorTextCutsLongValues) {
  // A 1 MB string is on the stack when the conversion fails.
  const TChildOutcome outcome =
      RunLimited("var s, i; begin s := 'x'; for i := 1 to 20 do s := s + s; i := s - 1; end.");
  ASSERT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_NE(outcome.Err.find("Stack content is: [1,UnicodeString:xxxx"), std::string::npos)
      << outcome.Err.substr(0, 300);
  EXPECT_NE(outcome.Err.find("x..."), std::string::npos) << outcome.Err.substr(0, 300);
  EXPECT_LT(outcome.Err.size(), 4000u);
}

TEST(HostileScriptTest, PrintedLinesSurviveADeathBySignal) {
  // The script prints, then spins until the CPU-time limit kills it with a signal. The limit
  // leaves a sanitized start-up on a loaded machine time to reach the print.
  const TChildOutcome outcome =
      RunLimited("var i; begin Print('kept'); i := 0; while true do i := i + 1; end.", 3);
  EXPECT_FALSE(outcome.Exited);
  EXPECT_EQ(outcome.Out, "kept\n");
}

}  // namespace
}  // namespace zt::test
