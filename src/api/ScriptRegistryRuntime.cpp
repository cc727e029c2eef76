#include "api/ScriptRegistry.h"
#include "api/ScriptRegistryDefine.h"
#include "components/BridgeStyleProcs.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/scripter/Scripter.h"
#include "languages/MathLibrary.h"
#include "platform/rtl/PathFunctions.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TValueRecord.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Position.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/DataSetFromJsonProc.h"
#include "services/JsonQuery.h"

namespace zt {

namespace {

using namespace kinds;
using B = TZentavoRttiBridge;

void DefineReflectionRoutines(TvxCustomScripter* AScripter) {
  AScripter->DefineMethod(QStringLiteral("ztRTMethod"), 2, tkVariant, nullptr,
                          Host<&B::RTMethodProc>(), true, 2,
                          QStringLiteral("MethodObject:TFmxObject; MethodName:String"));
  AScripter->DefineMethod(QStringLiteral("ztRTGetProperty"), 2, tkVariant, nullptr,
                          Host<&B::RTGetPropertyProc>(), false, 2,
                          QStringLiteral("PropertyObject:TFmxObject; PropName:String"));
  AScripter->DefineMethod(
      QStringLiteral("ztRTSetProperty"), 3, tkNone, nullptr, Host<&B::RTSetPropertyProc>(), false,
      3, QStringLiteral("PropertyObject:TFmxObject; PropName:String; PropValue:Variant"));
}

// A set type under its own name, so that routines may declare parameters of it. Its values
// travel as integer masks that scripts test with the member constants (ssShift...); the entry
// has no type information of a record, so creating one from a script fails with the engine's
// message instead of building something without fields.
void DefineSetType(TvxCustomScripter* AScripter, const QString& AName) {
  AScripter->Classes().DefineRecordClass(nullptr, AName);
}

// The records scripts receive from events and geometry, the typed value, the path functions and
// the shift state of mouse and key events.
void DefineRuntimeRecords(TvxCustomScripter* AScripter) {
  AScripter->DefineRecordByRTTI(TRttiTraits<TGestureEventInfo>::Type());
  AScripter->DefineRecordByRTTI(TRttiTraits<TRectF>::Type());
  AScripter->DefineRecordByRTTI(TRttiTraits<TPointF>::Type());
  AScripter->DefineRecordByRTTI(TRttiTraits<TPoint3D>::Type());
  AScripter->DefineRecordByRTTI(TRttiTraits<TValue>::Type());
  AScripter->DefineRecordByRTTI(TRttiTraits<io::TPath>::Type());
  DefineSetType(AScripter, QStringLiteral("TShiftState"));
}

void DefineDrawingClasses(TvxCustomScripter* AScripter) {
  constexpr TMemberVisibilitySet visibility = kVisibilityPublic | kVisibilityPublished;
  for (TClass cls : {TBounds::StaticClass(), TGradient::StaticClass(), TBrush::StaticClass()})
    AScripter->DefineClassByRTTI(cls, cls->Name, visibility, false, TRedefineOption::roNone);
  TvxClass* font = AScripter->DefineClass(TFont::StaticClass(), QStringLiteral("TFont"));
  font->DefineProp(QStringLiteral("Style"), tkVariant,
                   Host<&TZtBridgeStyleProcs::FontStyleGetProc>(),
                   Host<&TZtBridgeStyleProcs::FontStyleSetProc>());
}

struct TLegacyRoutine {
  const char* Name;
  int ArgCount;
  TvxTypeKind Result;
  TMachineProc Proc;
  const char* Hints;
  TClass ResultClass = nullptr;
};

}  // namespace

void TZtScriptRegistry::RegisterRuntimeRecordsAndMath(TvxCustomScripter* AScripter) {
  TvxHostLibraries::Of(*AScripter).AddLibrary(TvxMathLibrary::StaticClass(), true);
  DefineReflectionRoutines(AScripter);
  DefineRuntimeRecords(AScripter);
  DefineDrawingClasses(AScripter);
}

// Every argument is optional: old scripts call these with fewer arguments than declared.
void TZtScriptRegistry::RegisterLegacyGlobalRoutines(TvxCustomScripter* AScripter) {
  const TLegacyRoutine routines[] = {
      {"ZentavoLog", 1, tkNone, Host<&B::ZentavoLogProc>(), "AMessage:String"},
      {"ZentavoRunUnit", 1, tkNone, Host<&B::ZentavoRunUnitProc>(), "AUnitName:String"},
      {"ZentavoSleep", 1, tkNone, Host<&B::ZentavoSleepProc>(), "AMilliseconds:Integer"},
      {"ZentavoRunAutoTest", 1, tkNone, Host<&B::ZentavoRunAutoTestProc>(), "AUnitNamesCsv:String"},
      {"ZentavoRunStressTest", 2, tkNone, Host<&B::ZentavoRunStressTestProc>(),
       "AUnitNamesCsv:String; ARepeatCount:Integer"},
      {"ZentavoAskAndCall", 3, tkNone, Host<&B::ZentavoAskAndCallProc>(),
       "AAskStr:String; AYesProc:String; ANoProc:String"},
      {"ZentavoPlatformIsMobile", 0, tkVariant, Host<&B::ZentavoPlatformIsMobileProc>(), ""},
      {"ZentavoDataSetFromJSON", 1, TvxTypeKind::tkClass,
       Host<&TZtDataSetFromJsonProc::ZentavoDataSetFromJSONProc>(), "AJson:String",
       TZtJsonQuery::StaticClass()},
      {"ZtHexToColor", 1, TvxTypeKind::tkInteger, Host<&B::ZtHexToColorProc>(), "AHex:String"},
      {"ShowMessage", 1, tkNone, Host<&B::ShowMessageProc>(), "AMessage:String"},
      {"TaskDialogMessage", 1, tkNone, Host<&B::ShowMessageProc>(), "AMessage:String"},
  };
  for (const TLegacyRoutine& r : routines)
    AScripter->DefineMethod(QString::fromLatin1(r.Name), r.ArgCount, r.Result, r.ResultClass,
                            r.Proc, true, r.ArgCount, QString::fromLatin1(r.Hints));
}

}  // namespace zt
