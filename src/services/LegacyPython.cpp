#include "services/LegacyPython.h"

#include "platform/os/ChildProcesses.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zt {

ZT_DEFINE_CLASS(TPythonEngine, TComponent)
ZT_DEFINE_CLASS(TztPythonEngine, TComponent)

namespace {

const QString kNotFound =
    QStringLiteral("Python runtime not found. Set TPythonEngine.PythonExecutable.");

bool IsExistingFile(const QString& APath) {
  const QFileInfo info(APath);
  return !APath.isEmpty() && info.exists() && info.isFile();
}

// A temporary file that removes itself when it goes, also when the run fails half way.
std::unique_ptr<QTemporaryFile> NewTemporaryFile(const QString& ASuffix) {
  auto file = std::make_unique<QTemporaryFile>(
      QDir(QDir::tempPath()).filePath(QStringLiteral("zt-python-XXXXXX") + ASuffix));
  if (!file->open())
    throw std::runtime_error(QStringLiteral("Cannot create a temporary file: %1")
                                 .arg(file->errorString())
                                 .toStdString());
  return file;
}

}  // namespace

TPythonEngine::TPythonEngine(TComponent* AOwner) : TComponent(AOwner) {}

bool TPythonEngine::LoadDll() {
  QString candidate = FPythonExecutable;
  if (candidate.isEmpty()) candidate = qEnvironmentVariable("PYTHON");
  QString resolved;
  if (IsExistingFile(candidate)) {
    resolved = QFileInfo(candidate).absoluteFilePath();
  } else {
    for (const char* name : {"python3", "python"}) {
      resolved = QStandardPaths::findExecutable(QString::fromLatin1(name));
      if (!resolved.isEmpty()) break;
    }
  }
  FPythonExecutable = resolved;
  FLoaded = !resolved.isEmpty();
  return FLoaded;
}

void TPythonEngine::ExecString(const QString& ACode) {
  FLastOutput = Run(ACode);
}

void TPythonEngine::ExecStrings(TStrings* AStrings) {
  if (!AStrings) {
    FLastOutput.clear();
    return;
  }
  ExecString(AStrings->Text());
}

QString TPythonEngine::ExecuteScript(const QString& ACode) {
  ExecString(ACode);
  return FLastOutput;
}

QString TPythonEngine::Run(const QString& ACode) {
  if (!FLoaded && !LoadDll()) return kNotFound;
  try {
    const auto script = NewTemporaryFile(QStringLiteral(".py"));
    const auto output = NewTemporaryFile(QStringLiteral(".out"));
    script->write(QByteArray("\xEF\xBB\xBF") + ACode.toUtf8());
    if (!script->flush()) throw std::runtime_error(script->errorString().toStdString());

    // The interpreter is started directly, with the script path as its one argument: no shell
    // ever reads the path or the code.
    QProcess process;
    process.setProgram(FPythonExecutable);
    process.setArguments({script->fileName()});
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Both streams append to one file, so their lines keep the order they were written in.
    process.setStandardOutputFile(output->fileName(), QIODevice::Append);
    process.setStandardErrorFile(output->fileName(), QIODevice::Append);
    process.start();
    if (!process.waitForStarted(-1)) throw std::runtime_error(process.errorString().toStdString());
    // No time limit, as the engine has always had; but the wait no longer freezes the window,
    // and closing the project ends the interpreter.
    WaitForChildProcess(process);
    // A process killed by a signal has no exit code of its own; it must not read as success.
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;

    output->seek(0);
    const QString text = QString::fromUtf8(output->readAll());
    if (exitCode != 0 && text.isEmpty())
      return QStringLiteral("Python process exited with code %1.").arg(exitCode);
    return text;
  } catch (const std::exception& e) {
    return QStringLiteral("Python execution failed: ") + QString::fromStdString(e.what());
  }
}

TztPythonEngine::TztPythonEngine(TComponent* AOwner) : TComponent(AOwner) {
  FPyEngine = new TPythonEngine(this);
  FPyEngine->SetUseLastKnownVersion(true);
  FPyEngine->LoadDll();
}

TztPythonEngine::~TztPythonEngine() {
  delete PyEngine();
}

TPythonEngine* TztPythonEngine::PyEngine() const {
  // A script may hand over an engine that another owner frees later; a freed one reads as none.
  return static_cast<TPythonEngine*>(
      FindLiveObject(reinterpret_cast<std::uintptr_t>(FPyEngine), TPythonEngine::StaticClass()));
}

void TztPythonEngine::SetPyEngine(TPythonEngine* AValue) {
  if (AValue == FPyEngine) return;
  delete PyEngine();
  FPyEngine = AValue;
}

QString TztPythonEngine::ExecScript(const QString& pyScript) {
  TPythonEngine* engine = PyEngine();
  if (!engine) return QStringLiteral("Python engine is not assigned.");
  return engine->ExecuteScript(pyScript);
}

ZT_RTTI_CLASS(TPythonEngine) {
  using C = TPythonEngine;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("LoadDll", &C::LoadDll);
  b.Method("UnloadDll", &C::UnloadDll);
  b.Method("ExecString", &C::ExecString, {"ACode"});
  b.Method("ExecStrings", &C::ExecStrings, {"AStrings"});
  b.Method("ExecuteScript", &C::ExecuteScript, {"ACode"});
  b.Published();
  b.Property("IO", &C::IO, &C::SetIO);
  b.Property("LastOutput", &C::LastOutput);
  b.Property("Loaded", &C::Loaded);
  b.Property("PythonExecutable", &C::PythonExecutable, &C::SetPythonExecutable);
  b.Property("UseLastKnownVersion", &C::UseLastKnownVersion, &C::SetUseLastKnownVersion)
      .Default(true);
}

ZT_RTTI_CLASS(TztPythonEngine) {
  using C = TztPythonEngine;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("ExecScript", &C::ExecScript, {"pyScript"});
  b.Property("PyEngine", &C::PyEngine, &C::SetPyEngine);
  b.Property("PyInputOutput", &C::PyInputOutput, &C::SetPyInputOutput);
}

}  // namespace zt
