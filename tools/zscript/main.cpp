// zscript [--lang pascal|vxo|basic] [--explicit] [--bench-host] [--save-code OUT] [--unit FILE]...
//         FILE [ARGS...]
// Compiles and runs one script file headless. Print(Value) writes the value's text and a line
// break to standard output. A compile or runtime error goes to standard error with status 1; a
// silent abort (Abort) ends the run with status 0 and no report.
// --bench-host adds what bench/compare measures host calls with: the routine HostAdd(a, b) and
// the object Bench whose integer property Value is read and written through getter and setter
// and whose method Mix(a, b, c) gives (a + b * c) mod 1000, and the object Point with the number
// properties X, Y, VX and VY.
// --unit FILE (any number of times) adds a unit that FILE's uses clause may name, by its file
// name without the extension, in the language of its extension: a class unit ("{$CLASS TName}")
// whose objects the script creates, or a unit of shared routines, as a project has them.
// --save-code OUT compiles only and writes the unit's compiled-code stream to OUT (seeds for the
// code-stream loader's fuzz target, and a way to look at what the compiler stores).
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/AddressChecked.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TOptions {
  QString Language;
  bool Explicit = false;
  bool BenchHost = false;
  QString SaveCode;
  QStringList Units;
  QString FileName;
};

void PrintValue(zt::TvxVirtualMachine* machine) {
  const QByteArray text = zt::VariantToString(machine->GetInputArg(0)).toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  std::fputc('\n', stdout);
}

class TBenchObject : public zt::TObject {
  ZT_CLASS(TBenchObject, zt::TObject)
 public:
  std::int64_t Value = 0;
};

// A record-like host object for the field-access benchmark: four numbers, each a property.
class TBenchPoint : public zt::TObject {
  ZT_CLASS(TBenchPoint, zt::TObject)
 public:
  double X = 0, Y = 0, VX = 0, VY = 0;
};

void HostAdd(zt::TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(
      zt::Variant::FromInt64(machine->GetInputArgAsInt64(0) + machine->GetInputArgAsInt64(1)));
}

void GetBenchValue(zt::TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(
      zt::Variant::FromInt64(static_cast<TBenchObject*>(machine->CurrentObject())->Value));
}

void SetBenchValue(zt::TvxVirtualMachine* machine) {
  static_cast<TBenchObject*>(machine->CurrentObject())->Value = machine->GetInputArgAsInt64(0);
}

// Bench.Mix(a, b, c): a host method with arguments called on an object, for the method-call
// benchmark.
void BenchMix(zt::TvxVirtualMachine* machine) {
  const std::int64_t a = machine->GetInputArgAsInt64(0), b = machine->GetInputArgAsInt64(1),
                     c = machine->GetInputArgAsInt64(2);
  machine->ReturnOutputArg(zt::Variant::FromInt64((a + b * c) % 1000));
}

template <double TBenchPoint::*kField>
void GetPointField(zt::TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(
      zt::Variant::FromDouble(static_cast<TBenchPoint*>(machine->CurrentObject())->*kField));
}

template <double TBenchPoint::*kField>
void SetPointField(zt::TvxVirtualMachine* machine) {
  static_cast<TBenchPoint*>(machine->CurrentObject())->*kField = machine->GetInputArgAsFloat(0);
}

void AddBenchPoint(zt::TvxCustomScripter& scripter, TBenchPoint& point) {
  zt::TvxClass* entry = scripter.DefineClass(TBenchPoint::StaticClass());
  entry->DefineFloatProp(QStringLiteral("X"),
                         zt::TMachineProc::Function<&GetPointField<&TBenchPoint::X>>(),
                         zt::TMachineProc::Function<&SetPointField<&TBenchPoint::X>>());
  entry->DefineFloatProp(QStringLiteral("Y"),
                         zt::TMachineProc::Function<&GetPointField<&TBenchPoint::Y>>(),
                         zt::TMachineProc::Function<&SetPointField<&TBenchPoint::Y>>());
  entry->DefineFloatProp(QStringLiteral("VX"),
                         zt::TMachineProc::Function<&GetPointField<&TBenchPoint::VX>>(),
                         zt::TMachineProc::Function<&SetPointField<&TBenchPoint::VX>>());
  entry->DefineFloatProp(QStringLiteral("VY"),
                         zt::TMachineProc::Function<&GetPointField<&TBenchPoint::VY>>(),
                         zt::TMachineProc::Function<&SetPointField<&TBenchPoint::VY>>());
  scripter.AddObject(QStringLiteral("Point"), &point);
}

void AddBenchHost(zt::TvxCustomScripter& scripter, TBenchObject& object, TBenchPoint& point) {
  scripter.DefineMethod(QStringLiteral("HostAdd"), 2, zt::TvxTypeKind::tkInteger, nullptr,
                        zt::TMachineProc::Function<&HostAdd>());
  zt::TvxClass* entry = scripter.DefineClass(TBenchObject::StaticClass());
  entry->DefineIntegerProp(QStringLiteral("Value"), zt::TMachineProc::Function<&GetBenchValue>(),
                           zt::TMachineProc::Function<&SetBenchValue>());
  entry->DefineMethod(QStringLiteral("Mix"), 3, zt::TvxTypeKind::tkInteger, nullptr,
                      zt::TMachineProc::Function<&BenchMix>());
  scripter.AddObject(QStringLiteral("Bench"), &object);
  AddBenchPoint(scripter, point);
}

int Fail(const QString& message) {
  const QByteArray text = message.toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
  std::fputc('\n', stderr);
  return 1;
}

bool ReadWholeFile(const QString& fileName, QByteArray& bytes);

// Adds the units of --unit; an empty text when all were added, else what went wrong.
QString AddUnits(zt::TvxCustomScripter& scripter, const QStringList& files) {
  for (const QString& file : files) {
    std::unique_ptr<zt::TvxScript> unit =
        zt::CreateLanguageUnit(zt::LanguageOfFileName(file), &scripter);
    if (!unit) return QStringLiteral("Unknown script language of unit %1").arg(file);
    QByteArray bytes;
    if (!ReadWholeFile(file, bytes)) return QStringLiteral("Cannot open file %1").arg(file);
    unit->UnitName = QFileInfo(file).completeBaseName();
    unit->SetSourceText(QString::fromUtf8(bytes));
    scripter.AddScript(std::move(unit));
  }
  return {};
}

#if defined(ZT_ADDRESS_CHECKED)
constexpr bool kReleaseAtExit = true;
#else
constexpr bool kReleaseAtExit = false;
#endif

// Ends the run with `status`. A large unit leaves its compile behind as hundreds of thousands of
// small allocations (symbols, instructions, texts, the machine's records): freeing them one by
// one costs a few percent of the compile, for memory the kernel takes back whole as the process
// ends. The sanitized build frees them normally, so that its leak check still sees what the
// engine fails to release.
int Finish(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (!kReleaseAtExit) std::_Exit(status);
  return status;
}

// The command line as texts, decoded as Qt decodes it. No application object is made: nothing
// the engine runs here needs an event loop, and making one costs the locale set-up and the
// event dispatcher at every start.
QStringList ArgumentsOf(int argc, char** argv) {
  QStringList args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  return args;
}

// The file's bytes, read with the system's calls: a start that reads one small file has no use
// for the file device's buffers and the code behind them, whose first use costs a page fault
// each. The room for the compile is made before the bytes are read (PrepareMemoryForSource), so
// that the source's lines come from it.
bool ReadWholeFile(const QString& fileName, QByteArray& bytes) {
  const int file = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat status {};
  if (::fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(file);
    return false;
  }
  const bool regular = S_ISREG(status.st_mode);
  zt::PrepareMemoryForSource(regular ? static_cast<qsizetype>(status.st_size) : 0);
  // A pipe or device says no size: it is read to its end in steps.
  qsizetype used = 0;
  bytes.resize(regular ? static_cast<qsizetype>(status.st_size) + 1 : 4096);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got =
        ::read(file, bytes.data() + used, static_cast<std::size_t>(bytes.size() - used));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(file);
      bytes.truncate(used);
      return got == 0;
    }
    used += got;
  }
}

bool ParseOptions(const QStringList& args, TOptions& options, QString& error) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--lang") && i + 1 < args.size()) {
      options.Language = args[++i];
    } else if (arg == QLatin1String("--explicit")) {
      options.Explicit = true;
    } else if (arg == QLatin1String("--bench-host")) {
      options.BenchHost = true;
    } else if (arg == QLatin1String("--save-code") && i + 1 < args.size()) {
      options.SaveCode = args[++i];
    } else if (arg == QLatin1String("--unit") && i + 1 < args.size()) {
      options.Units << args[++i];
    } else if (arg.startsWith(QLatin1String("--"))) {
      error = QStringLiteral("Unknown option %1").arg(arg);
      return false;
    } else {
      options.FileName = arg;
      return true;  // the rest are the script's arguments
    }
  }
  error = QStringLiteral(
      "Usage: zscript [--lang pascal|vxo|basic] [--explicit] [--bench-host] [--save-code OUT] "
      "[--unit FILE]... FILE [ARGS...]");
  return false;
}

}  // namespace

ZT_DEFINE_CLASS(TBenchObject, zt::TObject)
ZT_DEFINE_CLASS(TBenchPoint, zt::TObject)

int main(int argc, char** argv) {
  // Printed lines reach a file or pipe at once, so they are kept when the script dies or the
  // process is killed; a terminal is line-buffered anyway.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TOptions options;
  QString error;
  if (!ParseOptions(ArgumentsOf(argc, argv), options, error)) return Fail(error);
  if (options.Language.isEmpty()) options.Language = zt::LanguageOfFileName(options.FileName);

  QByteArray bytes;
  if (!ReadWholeFile(options.FileName, bytes))
    return Fail(QStringLiteral("Cannot open file %1").arg(options.FileName));
  QString source = QString::fromUtf8(bytes);
  bytes = QByteArray();

  zt::TvxCustomScripter scripter;
  std::unique_ptr<zt::TvxScript> unit = zt::CreateLanguageUnit(options.Language, &scripter);
  if (!unit) return Fail(QStringLiteral("Unknown script language '%1'").arg(options.Language));
  scripter.SetOptionExplicit(options.Explicit);
  scripter.DefineMethod(QStringLiteral("Print"), 1, zt::TvxTypeKind::tkNone, nullptr,
                        zt::TMachineProc::Function<&PrintValue>());
  TBenchObject benchObject;
  TBenchPoint benchPoint;
  if (options.BenchHost) AddBenchHost(scripter, benchObject, benchPoint);
  error = AddUnits(scripter, options.Units);
  if (!error.isEmpty()) return Fail(error);
  zt::TvxScript* script = scripter.AddScript(std::move(unit));
  scripter.SetCurrentScript(script);
  try {
    script->SetSourceText(source);
    // The unit keeps a text of its own: the room of this one goes to the compile.
    source = QString();
    script->Compile();
    if (!options.SaveCode.isEmpty()) {
      zt::TMemoryStream code;
      zt::SaveCodeToStream(*script, code);
      code.SaveToFile(options.SaveCode);
      return 0;
    }
    scripter.Execute();
  } catch (const zt::EAbort&) {
    // A silent abort ends the run without an error report.
  } catch (const zt::Exception& e) {
    std::fflush(stdout);
    return Finish(Fail(e.Message()));
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    return Finish(Fail(QStringLiteral("Out of memory")));
  }
  return Finish(0);
}
