/*
 * Saves a compiled script unit to bytes, loads the bytes into another host and compares results,
 * instructions and stored positions. One small program serves most tests, and its result of 18
 * shows that globals, a script routine and a host routine all survived the trip. Other tests
 * damage chosen bytes and expect a load error that names the problem, or check which copies of the
 * code the unit and the host keep. A stream must be rewound before it is read, and a host needs
 * its host routine defined before it runs the loaded code.
 */
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/StreamBinaryIO.h"
#include "platform/rtl/TMemoryStream.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// The result is 18: add(1, 2) makes x 3, total is still 3, twice(3) is 6, and 3 * 6 = 18. The call
// is spelled "twice" while the host defines "Twice", so the lookup must ignore case.
const QString kProgram = QStringLiteral(
    "global total = 3, name;\n"
    "func add(a, b) begin return a + b end\n"
    "main begin var x; x := add(1, 2); total := x * twice(total); name := 'done'; "
    "return total end");

// The host side of the program: it reads its argument from the machine and hands the result back
// through it, as a script function does not return a C++ value.
struct THostRoutines {
  static void Twice(TvxVirtualMachine* machine) {
    machine->ReturnOutputArg(Variant(machine->GetInputArgAsInteger(0) * 2));
  }
};

class CodeStreamTest : public TinyScriptFixture {
 protected:
  // The routine is defined before any test sets a source, so the program can be compiled at once.
  CodeStreamTest() { DefineTwice(*Scripter); }

  static void DefineTwice(TvxCustomScripter& scripter) {
    scripter.DefineMethod("Twice", 1, TvxTypeKind::tkInteger, nullptr,
                          TMachineProc::Function<&THostRoutines::Twice>());
  }

  // No explicit compile is needed, since saving compiles the unit first. The bytes are copied out
  // because the stream ends with this call.
  QByteArray SavedProgram() {
    SetSource(kProgram);
    TMemoryStream stream;
    SaveCodeToStream(*Unit, stream);
    return QByteArray(stream.Memory(), static_cast<qsizetype>(stream.Size()));
  }

  // The message of loading `bytes` into a fresh unit; empty when it loads.
  static QString LoadError(const QByteArray& bytes) {
    // This host does not define Twice. That is enough for loading, which succeeds without it; only
    // running the program would need the routine.
    TvxCustomScripter host;
    TvxScript* unit = host.AddScript(std::make_unique<TTinyScript>(&host));
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    try {
      LoadCodeFromStream(*unit, stream);
    } catch (const EvxInternalError& e) {
      // A load that fails must not leave the unit looking compiled.
      EXPECT_FALSE(unit->Compiled());
      return e.Message();
    }
    return {};
  }
};

// Writes the lowest byte first, so 0x40000000 becomes 00 00 00 40. The four bytes at the offset
// must already exist, as nothing is appended.
void PutInt32(QByteArray& bytes, int offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST_F(CodeStreamTest, SavedCodeRunsInAFreshHostWithTheSameResultAndPositions) {
  const QByteArray bytes = SavedProgram();
  ASSERT_GT(bytes.size(), kCompiledCodeHeaderSize);
  // The signature is 25 UTF-16 units, which take bytes 0 to 49, so the version follows at byte 50.
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), 25),
            CompiledCodeSignature());
  EXPECT_EQ(bytes[50], 4);

  TvxCustomScripter host;
  DefineTwice(host);
  TvxScript* unit = host.AddScript(std::make_unique<TTinyScript>(&host));
  host.SetCurrentScript(unit);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.constData(), bytes.size());
  stream.SetPosition(0);
  LoadCodeFromStream(*unit, stream);
  ASSERT_TRUE(unit->Compiled());
  EXPECT_EQ(host.Execute().AsInteger(), 18);
  EXPECT_EQ(unit->ScriptInfo()->Globals().FindByName("name")->Value().ToString(), "done");
  ASSERT_NE(unit->ScriptInfo()->RoutineByName("add"), nullptr);
  EXPECT_EQ(unit->ScriptInfo()->RoutineByName("add")->ArgCount, 2);
  EXPECT_EQ(unit->ScriptInfo()->MainRoutineName(), "___MAIN___");
  // Equal listings show that the instructions match; the loop below then compares the source
  // positions one by one.
  EXPECT_EQ(Disassemble(unit->Code()), Disassemble(Unit->Code()));
  for (int i = 0; i < Unit->Code().Count(); ++i)
    EXPECT_EQ(unit->Code()[i].vDebugInfo, Unit->Code()[i].vDebugInfo) << i;
}

TEST_F(CodeStreamTest, HostMembersAreBoundByNameWhenTheRegistryDiffers) {
  const QByteArray bytes = SavedProgram();
  TvxCustomScripter host;
  // Other members first, so that the stored indexes point elsewhere.
  host.DefineMethod("Other1", 0, TvxTypeKind::tkInteger, nullptr,
                    TMachineProc::Function<&THostRoutines::Twice>());
  host.DefineMethod("Other2", 0, TvxTypeKind::tkInteger, nullptr,
                    TMachineProc::Function<&THostRoutines::Twice>());
  // Twice now comes after two other methods. A result of 18 therefore needs the call to be matched
  // by name and not by its stored index.
  DefineTwice(host);
  TvxScript* unit = host.AddScript(std::make_unique<TTinyScript>(&host));
  host.SetCurrentScript(unit);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.constData(), bytes.size());
  stream.SetPosition(0);
  LoadCodeFromStream(*unit, stream);
  EXPECT_EQ(host.Execute().AsInteger(), 18);
}

TEST_F(CodeStreamTest, SavingCompilesFirstAndReplacesWhatTheStreamHeld) {
  SetSource(kProgram);
  ASSERT_FALSE(Unit->Compiled());
  TMemoryStream stream;
  // The old text leaves the stream's position at 36, so saving has to drop the content and start
  // again from the beginning.
  stream.WriteBuffer("old data that is longer than nothing", 36);
  SaveCodeToStream(*Unit, stream);
  EXPECT_TRUE(Unit->Compiled());
  // An empty stream gives the reference bytes; any rest of the old text would make the two differ.
  TMemoryStream again;
  SaveCodeToStream(*Unit, again);
  EXPECT_EQ(QByteArray(stream.Memory(), stream.Size()), QByteArray(again.Memory(), again.Size()));
}

TEST_F(CodeStreamTest, SavingAUnitThatFailsToCompileRaisesTheCompileError) {
  SetSource("main begin return ( end");
  TMemoryStream stream;
  EXPECT_THROW(SaveCodeToStream(*Unit, stream), EvxCompileError);
  // The compile comes before the first write, so a failure leaves the stream empty.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(CodeStreamTest, OneTrailingByteIsIgnored) {
  EXPECT_EQ(LoadError(SavedProgram() + QByteArray(1, '\x7f')), "");
}

TEST_F(CodeStreamTest, DamagedStreamsGiveAClearLoadError) {
  // Damage takes its argument by value, so each case changes its own copy and this one stays
  // intact for the next.
  const QByteArray good = SavedProgram();
  struct TCase {
    const char* Name;
    std::function<QByteArray(QByteArray)> Damage;
    const char* Expected;
  };
  // The offsets used below are the version at 50, the implicit class count at 52, the used unit
  // count at 56 and the symbol size at 60. The last instruction is reached from the end of the
  // stream instead, since what lies before it varies in length.
  const TCase cases[] = {
      {"empty", [](QByteArray) { return QByteArray(); }, "Invalid executable file signature"},
      {"bad signature",
       [](QByteArray b) {
         b[0] = 'Z';
         return b;
       },
       "Invalid executable file signature"},
      {"version 3",
       [](QByteArray b) {
         b[50] = 3;
         return b;
       },
       "3 not is a valid executable file version, expected 4"},
      {"huge implicit class count",
       [](QByteArray b) {
         PutInt32(b, 52, 0x7FFFFFFF);
         return b;
       },
       "Unable to read stream ("},
      {"negative used unit count",
       [](QByteArray b) {
         PutInt32(b, 56, -5);
         return b;
       },
       "Unable to read stream ("},
      {"huge symbol size",
       [](QByteArray b) {
         // The size is close to the 32-bit limit: 0x7FFFFFF0 + 60 is already more than an int32
         // can hold, so a bounds check that adds in 32 bits would wrap.
         PutInt32(b, 60, 0x7FFFFFF0);
         return b;
       },
       "Unable to read stream ("},
      {"symbol size too small",
       [](QByteArray b) {
         // A size that is too small must be refused as well, not just one that runs past the end.
         PutInt32(b, 60, 8);
         return b;
       },
       "Unable to read stream ("},
      {"truncated in an instruction", [](QByteArray b) { return b.left(b.size() - 7); },
       "Unable to read stream ("},
      {"huge text length in the last instruction",
       [](QByteArray b) {
         // The last instruction record is the end of the stream minus its strings; the main
         // block's return has none.
         PutInt32(b, b.size() - kInstructionRecordSize, 0x40000000);
         return b;
       },
       "Unable to read stream ("},
      {"unknown opcode",
       [](QByteArray b) {
         // The opcode sits 8 bytes into the record. As a signed char 250 is -6, so the expected
         // message also shows that the byte is read as unsigned.
         b[b.size() - kInstructionRecordSize + 8] = static_cast<char>(250);
         return b;
       },
       "Unable to read stream (unknown opcode 250"},
  };
  for (const TCase& c : cases) {
    const QString error = LoadError(c.Damage(good));
    // The prefix is common to all the load errors; the text after it tells the cases apart.
    EXPECT_TRUE(error.startsWith("INTERNAL ERROR\r\n")) << c.Name << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.Expected))) << c.Name << ": " << error.toStdString();
  }
}

TEST_F(CodeStreamTest, FilesRoundTripAndAnUnwritableFileIsReported) {
  QTemporaryDir dir;
  const QString path = dir.filePath("unit.bin");
  SetSource(kProgram);
  SaveCodeToFile(*Unit, path);
  TvxCustomScripter host;
  DefineTwice(host);
  TvxScript* unit = host.AddScript(std::make_unique<TTinyScript>(&host));
  host.SetCurrentScript(unit);
  LoadCodeFromFile(*unit, path);
  EXPECT_EQ(host.Execute().AsInteger(), 18);
  try {
    // The parent folder does not exist, so the file cannot be created.
    SaveCodeToFile(*Unit, dir.filePath("missing/folder/unit.bin"));
    FAIL() << "saved into a missing folder";
  } catch (const EvxInternalError& e) {
    EXPECT_TRUE(e.Message().contains("Unable to save file ")) << e.Message().toStdString();
  }
}

TEST_F(CodeStreamTest, PCodeDataCarriesTheCurrentUnitAndLeavesWhatFollows) {
  SetSource(kProgram);
  TMemoryStream data;
  WritePCodeData(*Scripter, data);
  // This number is a marker behind the unit's data. It reads back as 12345 below only if
  // ReadPCodeData consumes exactly the bytes that WritePCodeData wrote.
  WriteInt32LE(data, 12345);
  data.SetPosition(0);
  TvxCustomScripter host;
  DefineTwice(host);
  // The unit must be current before the read, because ReadPCodeData is given just the host.
  host.SetCurrentScript(host.AddScript(std::make_unique<TTinyScript>(&host)));
  ReadPCodeData(host, data);
  EXPECT_EQ(ReadInt32LE(data), 12345);
  EXPECT_EQ(host.Execute().AsInteger(), 18);

  TMemoryStream lying;
  // The length field promises 1 << 30 bytes and nothing follows, which must raise an error instead
  // of being believed.
  WriteInt32LE(lying, 1 << 30);
  lying.SetPosition(0);
  EXPECT_THROW(ReadPCodeData(host, lying), EvxInternalError);
}

QByteArray Bytes(TMemoryStream& stream) {
  return QByteArray(stream.Memory(), static_cast<qsizetype>(stream.Size()));
}

// The unit keeps the stream of its last compile or load, and the host keeps the "PCode" bytes it
// wrote or read, until the unit's source or the host's units are cleared.
TEST_F(CodeStreamTest, UnitAndHostKeepCopiesOfTheCompiledCode) {
  const QByteArray saved = SavedProgram();
  EXPECT_EQ(Bytes(Unit->CodeStream()), saved);
  EXPECT_FALSE(Scripter->PCodeHasData());
  // Switching the setting on is enough for PCodeHasData to be true; nothing has been written to
  // PCode yet.
  Scripter->SetSaveCompiledCode(true);
  EXPECT_TRUE(Scripter->PCodeHasData());

  TMemoryStream data;
  WritePCodeData(*Scripter, data);
  EXPECT_EQ(Bytes(Scripter->PCode()), saved);
  data.SetPosition(0);
  TvxCustomScripter host;
  DefineTwice(host);
  TvxScript* unit = host.AddScript(std::make_unique<TTinyScript>(&host));
  host.SetCurrentScript(unit);
  ReadPCodeData(host, data);
  EXPECT_EQ(Bytes(host.PCode()), saved);
  EXPECT_EQ(Bytes(unit->CodeStream()), saved);

  // The added blank makes this a changed source. That empties the host's PCode, while the unit's
  // own stream keeps the code of its last compile.
  SetSource(kProgram + " ");
  EXPECT_EQ(Scripter->PCode().Size(), 0);
  EXPECT_FALSE(Scripter->PCodeHasData());
  EXPECT_EQ(Bytes(Unit->CodeStream()), saved);
  host.Clear();
  EXPECT_EQ(host.PCode().Size(), 0);

  // A load that fails leaves the unit's stream as it was.
  TMemoryStream damaged;
  // 100 bytes get past the signature, version and counts, which end at byte 64, so the load fails
  // only after it has begun reading the content.
  damaged.WriteBuffer(saved.constData(), 100);
  damaged.SetPosition(0);
  EXPECT_THROW(LoadCodeFromStream(*unit, damaged), EvxInternalError);
  EXPECT_FALSE(unit->Compiled());
  EXPECT_EQ(Bytes(unit->CodeStream()), saved);
}

// A compile's stream is written when it is first asked for: binding and running the unit change
// nothing it stores, and a source change or a compile that fails leaves the stream of the last
// compile that succeeded.
TEST_F(CodeStreamTest, TheStreamAskedForLateIsTheLastSuccessfulCompiles) {
  const QByteArray saved = SavedProgram();
  SetSource(kProgram);
  Unit->Compile();
  // Running comes before the stream is first requested, so any change that binding or execution
  // made to the stored code would show in the comparison.
  EXPECT_EQ(Scripter->Execute().AsInteger(), 18);
  EXPECT_EQ(Bytes(Unit->CodeStream()), saved);

  SetSource(kProgram);
  Unit->Compile();
  // The stream of the compile above has not been asked for yet. It must still be obtainable after
  // the source is replaced and the new compile fails.
  SetSource("main begin return ( end");
  EXPECT_THROW(Unit->Compile(), EvxCompileError);
  EXPECT_EQ(Bytes(Unit->CodeStream()), saved);
}

}  // namespace
}  // namespace zt::test
