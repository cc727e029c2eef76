#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zt {

// The project session's only view of the script engine, and the records both sides share.

struct TZtBreakpoint {
  QString UnitName;
  std::int32_t Line = 0;  // 1-based
};

struct TZtDebugFrame {
  QString UnitName;
  std::int32_t Line = 0;
  QString Routine;
};

struct TZtWatchValue {
  QString Expression;
  QString Value;
  QString Error;  // empty when the expression evaluated
};

struct TZtDebugState {
  bool Paused = false;
  bool Running = false;
  QString UnitName;
  std::int32_t Line = 0;
  QString ExceptionText;
  std::vector<TZtDebugFrame> Stack;
  std::vector<TZtWatchValue> Watches;
};

// An empty function means "no handler".
using TZtRuntimeLogEvent = std::function<void(const QString& message)>;
using TZtDebugPausedEvent = std::function<void(const TZtDebugState& state)>;

class IZtScriptRuntime {
 public:
  virtual ~IZtScriptRuntime() = default;
  virtual void Prepare() = 0;
  virtual void AddUnit(const QString& unitName, const QString& sourceCode,
                       const QString& designResource) = 0;
  virtual void Compile() = 0;
  virtual void RunUnit(const QString& unitName) = 0;
  virtual void RunProc(const QString& procPath) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  virtual void SetLogHandler(TZtRuntimeLogEvent handler) = 0;
  virtual void ExportApiJSON(const QString& fileName) = 0;
};

class IZtScriptDebugger {
 public:
  virtual ~IZtScriptDebugger() = default;
  virtual void SetDebugEnabled(bool enabled) = 0;
  virtual void SetBreakpoints(const std::vector<TZtBreakpoint>& items) = 0;
  virtual void SetWatchExpressions(const QStringList& expressions) = 0;
  virtual void EvaluateWatch(const QString& expression, QString& value, QString& error) = 0;
  virtual void DebugContinue() = 0;
  virtual void DebugStepInto() = 0;
  virtual void DebugStepOver() = 0;
  virtual void DebugPause() = 0;
  virtual TZtDebugState GetDebugState() = 0;
  virtual void SetOnDebugPaused(TZtDebugPausedEvent handler) = 0;
};

// The debugger is the runtime object's second interface and shares its lifetime; empty when the
// runtime has none.
inline std::shared_ptr<IZtScriptDebugger> AsScriptDebugger(
    const std::shared_ptr<IZtScriptRuntime>& runtime) {
  return std::dynamic_pointer_cast<IZtScriptDebugger>(runtime);
}

}  // namespace zt
