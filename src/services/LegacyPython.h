#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>

namespace zt {

class TStrings;

// Runs Python code through the system's interpreter: the code goes to a temporary file, the
// interpreter runs it, and its standard output and standard error together are the result.
// Nothing here raises; every outcome is a text.
class TPythonEngine : public TComponent {
  ZT_CLASS(TPythonEngine, TComponent)
 public:
  explicit TPythonEngine(TComponent* AOwner = nullptr);

  // Finds the interpreter: PythonExecutable, else the PYTHON environment variable, when it names
  // an existing file; else python3, then python, on the search path.
  bool LoadDll();
  void UnloadDll() { FLoaded = false; }
  void ExecString(const QString& ACode);
  // The lines joined as one text; nil only empties LastOutput.
  void ExecStrings(TStrings* AStrings);
  QString ExecuteScript(const QString& ACode);

  TObject* IO() const { return FIO; }
  void SetIO(TObject* AValue) { FIO = AValue; }
  const QString& LastOutput() const { return FLastOutput; }
  bool Loaded() const { return FLoaded; }
  const QString& PythonExecutable() const { return FPythonExecutable; }
  void SetPythonExecutable(const QString& AValue) { FPythonExecutable = AValue; }
  bool UseLastKnownVersion() const { return FUseLastKnownVersion; }
  void SetUseLastKnownVersion(bool AValue) { FUseLastKnownVersion = AValue; }

 private:
  QString Run(const QString& ACode);

  TObject* FIO = nullptr;  // stored only
  QString FLastOutput;
  bool FLoaded = false;
  QString FPythonExecutable;
  bool FUseLastKnownVersion = true;
};

// The script-facing wrapper: owns one engine, looked up at construction.
class TztPythonEngine : public TComponent {
  ZT_CLASS(TztPythonEngine, TComponent)
 public:
  explicit TztPythonEngine(TComponent* AOwner = nullptr);
  ~TztPythonEngine() override;

  TPythonEngine* PyEngine() const;
  // A different engine replaces and frees the current one.
  void SetPyEngine(TPythonEngine* AValue);
  TObject* PyInputOutput() const { return FPyInputOutput; }
  void SetPyInputOutput(TObject* AValue) { FPyInputOutput = AValue; }
  QString ExecScript(const QString& pyScript);

 private:
  TPythonEngine* FPyEngine = nullptr;  // owned
  TObject* FPyInputOutput = nullptr;   // stored only
};

}  // namespace zt
