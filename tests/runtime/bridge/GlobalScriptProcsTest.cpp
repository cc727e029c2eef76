// The global script routines: log, notifications, colours, and members reached by name.
#include "platform/ui/Text.h"
#include "runtime/bridge/BridgeFixture.h"

namespace zt::test {
namespace {

// Fixture for routines that scripts call without an object in front. They are defined on the
// scripter itself, and a label known as Lbl serves the routines that reach members by name.
// Several routines pass their work to a hook, so the tests set hooks that record into local
// variables, run a script and compare.
class GlobalScriptProcsTest : public BridgeFixture {
 protected:
  GlobalScriptProcsTest() {
    Define("ZentavoLog", 1, TvxTypeKind::tkNone, Host<&B::ZentavoLogProc>());
    Define("ConsoleText", 1, TvxTypeKind::tkNone, Host<&B::ConsoleTextProc>());
    Define("SendNotification", 3, TvxTypeKind::tkVariant, Host<&B::SendNotificationProc>());
    Define("SendNotifyAllUsers", 3, TvxTypeKind::tkVariant, Host<&B::SendNotifyAllUsersProc>());
    Define("GetLastNotificationError", 0, TvxTypeKind::tkString,
           Host<&B::GetLastNotificationErrorProc>());
    Define("ZentavoRunUnit", 1, TvxTypeKind::tkNone, Host<&B::ZentavoRunUnitProc>());
    Define("ZentavoSleep", 1, TvxTypeKind::tkNone, Host<&B::ZentavoSleepProc>());
    Define("ZentavoPlatformIsMobile", 0, TvxTypeKind::tkVariant,
           Host<&B::ZentavoPlatformIsMobileProc>());
    Define("ZtHexToColor", 1, TvxTypeKind::tkInteger, Host<&B::ZtHexToColorProc>());
    Define("ztRTMethod", 2, TvxTypeKind::tkVariant, Host<&B::RTMethodProc>());
    Define("ztRTGetProperty", 2, TvxTypeKind::tkVariant, Host<&B::RTGetPropertyProc>());
    Define("ztRTSetProperty", 3, TvxTypeKind::tkNone, Host<&B::RTSetPropertyProc>());
    Label.SetName("Lbl");
    Scripter.AddObject("Lbl", &Label);
  }

  void Define(const char* name, int args, TvxTypeKind result, TMachineProc proc) {
    Scripter.DefineMethod(name, args, result, nullptr, proc);
  }

  TText Label;
};

// An unset hook makes the call do nothing, not fail. With hooks set, both routines write to the
// log, but the console is revealed once for the two calls.
TEST_F(GlobalScriptProcsTest, LogAndConsoleReachTheirHooksOnlyWhenSet) {
  EXPECT_EQ(RunError("begin ZentavoLog('nobody listens'); ConsoleText('x'); end."), "");
  QStringList logged;
  int reveals = 0;
  OnScriptLog = [&logged](const QString& s) { logged << s; };
  OnRevealConsole = [&reveals] { ++reveals; };
  Run("begin ZentavoLog('one'); ConsoleText('two'); end.");
  EXPECT_EQ(logged, (QStringList{"one", "two"}));
  EXPECT_EQ(reveals, 1);
}

TEST_F(GlobalScriptProcsTest, NotificationsWithoutAProjectFailWithTheNotConnectedText) {
  Run("begin Print(SendNotification('t', 'b', 'u')); Print(GetLastNotificationError); end.");
  EXPECT_EQ(
      Output,
      (QStringList{"False", QStringLiteral("Bildirim alt sistemi şu an bağlı değil (proje "
                                           "henüz tam açılmamış ya da kapanıyor olabilir).")}));
}

TEST_F(GlobalScriptProcsTest, NotificationsPassTheirArgumentsInOrder) {
  QStringList seen;
  OnSendNotifyAllUsers = [&seen](const QString& t, const QString& b, const QString& w) {
    seen << t << b << w;
    return true;
  };
  OnGetLastNotificationError = [] { return QStringLiteral("  "); };
  // The hook above answers with two spaces, so a test for an empty string would not be enough to
  // bring this stored text forward.
  LastNotificationError = "stored";
  Run("begin Print(SendNotifyAllUsers('t', 'b', 'w')); Print(GetLastNotificationError); end.");
  EXPECT_EQ(seen, (QStringList{"t", "b", "w"}));
  EXPECT_EQ(Output, (QStringList{"True", "stored"}))
      << "a blank answer falls back to the stored text";
}

TEST_F(GlobalScriptProcsTest, UnitsAndSleepGoToTheirHooks) {
  QString unit;
  int slept = -1;
  OnRunUnit = [&unit](const QString& u) { unit = u; };
  OnSleep = [&slept](int ms) { slept = ms; };
  Run("begin ZentavoRunUnit('Reports'); ZentavoSleep(250); Print(ZentavoPlatformIsMobile); end.");
  EXPECT_EQ(unit, "Reports");
  EXPECT_EQ(slept, 250);
  EXPECT_EQ(Output, QStringList{"False"});
}

TEST_F(GlobalScriptProcsTest, HexColorsAreOpaqueAndIgnoreAnAlphaInFront) {
  // After an optional # or $, the first six digits are read as three pairs, and the alpha is FF in
  // all these cases. So #80FF8800 gives 0xFF80FF88: 80, FF and 88 become red, green and blue, and
  // the last pair is dropped. A pair that is not hexadecimal, as in #ZZ8800, or absent, as in #FF,
  // counts as 00.
  struct TCase {
    const char* Text;
    std::uint32_t Color;
  } cases[] = {
      {"#FF8800", 0xFFFF8800},   {"FF8800", 0xFFFF8800}, {"$FF8800", 0xFFFF8800},
      {"#80FF8800", 0xFF80FF88}, {"", 0xFF000000},       {"#ZZ8800", 0xFF008800},
      {"#FF", 0xFFFF0000},
  };
  for (const TCase& c : cases) {
    Run(QStringLiteral("begin Print(ZtHexToColor('%1')); end.").arg(c.Text));
    // Scripts get a signed 32-bit Integer, so 0xFFFF8800 prints as -30720.
    EXPECT_EQ(Output, QStringList{QString::number(static_cast<std::int32_t>(c.Color))}) << c.Text;
  }
}

// Values are converted to the type of the property: a text or an Integer for a colour, a name or a
// number for an alignment, a number for a text or a Boolean, and a text with a decimal comma for
// Opacity.
TEST_F(GlobalScriptProcsTest, RttiRoutinesReadAndWriteConvertedValues) {
  Run("begin\n"
      "  ztRTSetProperty(Lbl, 'Color', '#00FF00'); Print(ztRTGetProperty(Lbl, 'Color'));\n"
      "  ztRTSetProperty(Lbl, 'Color', 255); Print(ztRTGetProperty(Lbl, 'Color'));\n"
      "  ztRTSetProperty(Lbl, 'Align', 'Client'); Print(ztRTGetProperty(Lbl, 'Align'));\n"
      "  ztRTSetProperty(Lbl, 'Align', 5); Print(ztRTGetProperty(Lbl, 'Align'));\n"
      "  ztRTSetProperty(Lbl, 'Text', 12); Print(ztRTGetProperty(Lbl, 'Text'));\n"
      "  ztRTSetProperty(Lbl, 'WordWrap', 1); Print(ztRTGetProperty(Lbl, 'WordWrap'));\n"
      "  ztRTSetProperty(Lbl, 'Opacity', '0,5'); Print(ztRTGetProperty(Lbl, 'Opacity'));\n"
      "end.");
  // An Integer is taken as the whole 32 bits, so 255 gives a blue with alpha 0, where the text
  // '#00FF00' was made opaque.
  EXPECT_EQ(Label.Color(), 255u);
  ASSERT_EQ(Output.size(), 7);
  // A colour reads as the Integer of its bits, as ZtHexToColor and the colour constants give it.
  EXPECT_EQ(Output[0], QString::number(static_cast<std::int32_t>(0xFF00FF00u)));
  EXPECT_EQ(Output[1], "255");
  // Alignments travel as the script constants' values: alClient is 21, alLeft 5.
  EXPECT_EQ(Output[2], "21");
  EXPECT_EQ(Output[3], "5");
  EXPECT_EQ(Label.Align(), TAlignLayout::Left);
  EXPECT_EQ(Output[4], "12");
  EXPECT_EQ(Output[5], "True");
}

TEST_F(GlobalScriptProcsTest, RttiRoutinesReportMissingMembersAndSkipNil) {
  EXPECT_EQ(RunError("begin ztRTMethod(Lbl, 'NoSuchMethod'); end."),
            "RTTI method not found: NoSuchMethod");
  EXPECT_EQ(RunError("begin Print(ztRTGetProperty(Lbl, 'Nope')); end."),
            "RTTI property not found: Nope");
  EXPECT_EQ(RunError("begin ztRTSetProperty(Lbl, 'Nope', 1); end."),
            "RTTI property not found: Nope");
  // No member X exists, yet there is no error: the object is tested before the name is looked up.
  EXPECT_EQ(RunError("begin ztRTMethod(nil, 'X'); ztRTMethod(0, 'X'); ztRTMethod(Null, 'X');\n"
                     "  ztRTSetProperty(nil, 'X', 1); end."),
            "")
      << "nil, 0 and Null all stand for no object";
  EXPECT_EQ(RunError("begin ztRTMethod(Lbl, 'Repaint'); end."), "");
}

// Calling show by name does more than set Visible: the form also lands on the navigation stack and
// is counted as shown. The hide call takes it off the stack again.
TEST_F(GlobalScriptProcsTest, RttiMethodShowsAndHidesFormsByNameInAnyCase) {
  Run("var F: TForm; begin F := TForm.Create(nil); ztRTMethod(F, 'show'); end.");
  TForm* form = CreatedForm();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(ScriptFormNavStack().Top(), form);
  EXPECT_EQ(ShownCount, 1);
  Scripter.AddObject("F1", form);
  Run("begin ztRTMethod(F1, 'ZTHIDE'); end.");
  EXPECT_TRUE(ScriptFormNavStack().Forms().empty());
}

}  // namespace
}  // namespace zt::test
