#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zt {

class TStringList;
class TvxCustomScripter;

// A small record-like object older scripts pass around: two integers and a list of texts.
class TZtSuperRecord : public TPersistent {
  ZT_CLASS(TZtSuperRecord, TPersistent)
 public:
  TZtSuperRecord();
  // Copies X, Y and the lines of ARecord's Def into a list of its own (nil copies nothing).
  explicit TZtSuperRecord(TZtSuperRecord* ARecord);
  ~TZtSuperRecord() override;

  std::int32_t X = 0;
  std::int32_t Y = 0;
  TStringList* Def() const { return FDef.get(); }
  // Copies the given list's lines; the record keeps its own list, so every list is freed exactly
  // once by whoever made it. Nil empties the list.
  void SetDef(TStringList* AValue);
  TZtSuperRecord* ObjToRec() { return this; }

 private:
  std::unique_ptr<TStringList> FDef;
};

// The 55 global routines older projects rely on (strings, a question box, an input box that then
// calls a script routine, routine calls by name, date arithmetic, number formats, whole-file text,
// property animations), defined on a scripter with TSuperRecord.
class TZtLegacyGlobalFunctions {
 public:
  TZtLegacyGlobalFunctions() = delete;
  static void RegisterTo(TvxCustomScripter* AScripter);
};

// The pieces with behaviour of their own, for the routines and for tests.
QString ztGetStringTo(const QString& AMain, const QString& ACondition);
QString ztGetStringAfter(const QString& AMain, const QString& ACondition);
QString ztGetStringReplace(const QString& AMain, const QString& AOld, const QString& ANew);
// CombinePath first; an empty one or an absolute file name gives the file name alone.
QString ztCombinePath(const QString& AFileName, const QString& ACombinePath);
bool ztFileExists(const QString& AFileName, const QString& ACombinePath);
// The half of "English|Türkçe" for the user's language; a text without "|" unchanged.
QString ztStrToLan(const QString& ASource, bool ATurkish);
QString ztLoadFromFile(const QString& AFileName);
QString ztSaveToFile(const QString& AFileName, const QString& AContent);
// The input box of InputAndCall: the entered text when confirmed, else ADefault; the routine
// hooks are called as the legacy routine does.
QString InputAndCall(const QString& ATitle, const QString& ADefault, const QString& AOkProc,
                     const QString& ACancelProc);

}  // namespace zt
