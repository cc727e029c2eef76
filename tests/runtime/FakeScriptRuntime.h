#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/QtTestPrinters.h"
#include "runtime/ScriptRuntimeContract.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace zt::test {

// A script runtime that records what the session asks of it; units "run" by calling the action
// a test gave for them, and any step can be made to fail.
class TFakeScriptRuntime : public IZtScriptRuntime {
 public:
  void Prepare() override {
    Calls << QStringLiteral("Prepare");
    Fail(QStringLiteral("Prepare"));
  }
  void AddUnit(const QString& unitName, const QString& sourceCode,
               const QString& designResource) override {
    Calls << QStringLiteral("AddUnit ") + unitName;
    Sources[unitName] = sourceCode;
    Designs[unitName] = designResource;
    Fail(QStringLiteral("AddUnit ") + unitName);
  }
  void Compile() override {
    Calls << QStringLiteral("Compile");
    Fail(QStringLiteral("Compile"));
  }
  void RunUnit(const QString& unitName) override {
    Calls << QStringLiteral("RunUnit ") + unitName;
    Fail(QStringLiteral("RunUnit ") + unitName);
    Run(unitName);
  }
  void RunProc(const QString& procPath) override {
    Calls << QStringLiteral("RunProc ") + procPath;
    Run(procPath);
  }
  void Stop() override {
    Calls << QStringLiteral("Stop");
    Fail(QStringLiteral("Stop"));
  }
  bool IsRunning() const override { return Running; }
  void SetLogHandler(TZtRuntimeLogEvent handler) override { LogHandler = std::move(handler); }
  void ExportApiJSON(const QString& fileName) override {
    Calls << QStringLiteral("ExportApiJSON ") + fileName;
  }

  void Log(const QString& line) {
    if (LogHandler) LogHandler(line);
  }

  QStringList Calls;
  std::map<QString, QString> Sources;
  std::map<QString, QString> Designs;
  std::map<QString, std::function<void()>> Actions;  // by unit name or routine path
  std::map<QString, QString> Failures;               // call text -> error message
  bool Running = false;
  TZtRuntimeLogEvent LogHandler;

 private:
  void Fail(const QString& call) {
    const auto found = Failures.find(call);
    if (found != Failures.end()) throw Exception(found->second);
  }
  void Run(const QString& name) {
    const auto found = Actions.find(name);
    if (found != Actions.end()) found->second();
  }
};

}  // namespace zt::test
