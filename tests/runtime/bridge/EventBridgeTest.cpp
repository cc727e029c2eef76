// AddNewEvent bindings, their event slots and the form's event state, driven by VXO-Pascal.
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/EventBridgeDispatchers.h"
#include "runtime/FormEventState.h"
#include "runtime/bridge/BridgeFixture.h"

#include <functional>

namespace zt::test {
namespace {

// The smallest control with a grid's click event. Publishing OnCellClick under that name is what
// lets AddNewEvent find it; a TButton, which lacks it, is refused for kind 25.
class TCellGrid : public TControl {
  ZT_CLASS(TCellGrid, TControl)
 public:
  using TControl::TControl;
  TNotifyEvent OnCellClick;
};
ZT_DEFINE_CLASS(TCellGrid, TControl)
ZT_RTTI_CLASS(TCellGrid) {
  b.Published();
  b.Event("OnCellClick", &TCellGrid::OnCellClick);
}

// The form and controls are members rather than objects made by a script, so they are in neither
// Created nor the base class's care.
class EventBridgeTest : public BridgeFixture {
 protected:
  EventBridgeTest() {
    // Two separate names: SetName gives what a script reads as Sender.Name, AddObject the
    // identifier by which scripts reach the object.
    Button.SetName("Btn1");
    Scripter.AddObject("Btn1", &Button);
    Scripter.AddObject("Frm", &Form);
    Scripter.AddObject("Lines", &Lines);
    // Inline code run after the script has ended finds the form under this component name.
    Form.SetName("Frm");
  }
  ~EventBridgeTest() override {
    // The slots are the form's; drop them before the unit that they call goes.
    Form.DestroyComponents();
  }

  // Runs a script whose main part is this one binding and returns the error text, empty on
  // success. Bind("0, 'P'") executes Frm.AddNewEvent(Btn1, 0, 'P'). The target is filled in before
  // kindAndName is appended, so a percent sign in the latter is left alone.
  QString Bind(const QString& kindAndName, const QString& routines = {},
               const QString& target = QStringLiteral("Btn1")) {
    return RunError(routines + QStringLiteral("\nbegin\n  Frm.AddNewEvent(%1, ").arg(target) +
                    kindAndName + QStringLiteral(");\nend."));
  }

  TForm Form;
  TButton Button;
  TStringList Lines;
};

TEST_F(EventBridgeTest, AClickRunsTheRoutineWithTheSenderAndRecordsIt) {
  // Switched off first so that the check below can see the binding turn it on.
  Button.SetHitTest(false);
  Run(QStringLiteral(
      "procedure Clicked(Sender: TObject);\nbegin\n  Print(TComponent(Sender).Name);\n"
      "  Print(Frm.ztSenderRow);\nend;\nbegin\n  Frm.AddNewEvent(Btn1, 0, 'Clicked');\nend."));
  EXPECT_TRUE(Button.HitTest()) << "a click binding switches hit testing on";
  Output.clear();
  Button.Click();
  // The row is -1 because a button has no grid row to report.
  EXPECT_EQ(Output, (QStringList{"Btn1", "-1"}));
  EXPECT_EQ(B::GetFormEventState(&Form, false)->ZtSender(), &Button);
}

TEST_F(EventBridgeTest, NamesAreCompactedAndCheckedAgainstTheCallingUnit) {
  const QString routine = QStringLiteral("procedure MyProc;\nbegin\n  Print('my');\nend;");
  // Spaces are removed inside the name as well as around it, so ' My Proc ' finds MyProc.
  EXPECT_EQ(Bind("0, ' My Proc '", routine), "");
  Output.clear();
  Button.Click();
  EXPECT_EQ(Output, QStringList{"my"});

  // A bare name that the unit does not declare fails while binding, not at the later click.
  EXPECT_EQ(Bind("0, 'Missing'", routine),
            "AddNewEvent: 'Missing' adinda bir prosedur script icinde tanimli degil. Once 'void "
            "Missing { ... }' ile tanimlayin.");
}

TEST_F(EventBridgeTest, EmptyNamesAndUnknownKindsBindNothing) {
  EXPECT_EQ(Bind("0, ''"), "");
  EXPECT_EQ(Bind("0, '   '"), "");
  // Kind 55 is ignored without an error even though the routine P exists.
  EXPECT_EQ(Bind("55, 'P'", "procedure P;\nbegin\nend;"), "");
  EXPECT_FALSE(Button.OnClick.Assigned());
  // Slots and the event state are components of the form, so a count of zero shows that neither
  // was made.
  EXPECT_EQ(Form.ComponentCount(), 0) << "no slot and no state were made";
}

// Each row names a target lacking the event its kind needs. Lines is a string list rather than a
// control, so it has no key or mouse events; the button lacks the more special ones. The routine P
// exists throughout, so the failure can only come from the target.
TEST_F(EventBridgeTest, MissingOrMistypedEventPropertiesAreReported) {
  const QString routine = QStringLiteral("procedure P;\nbegin\nend;");
  struct TCase {
    const char* Target;
    const char* Kind;
    const char* Message;
  } cases[] = {
      {"Btn1", "23", "AddNewEvent: TButton sanal klavye olayi icin TForm olmali"},
      {"Btn1", "10", "AddNewEvent: TButton sinifinda OnClose (TCloseEvent) property'si yok"},
      {"Btn1", "4", "AddNewEvent: TButton sinifinda OnChange (TNotifyEvent) property'si yok"},
      {"Lines", "15", "AddNewEvent: TStringList sinifinda OnKeyDown (TKeyEvent) property'si yok"},
      {"Lines", "27",
       "AddNewEvent: TStringList sinifinda OnMouseDown (TMouseEvent) property'si yok"},
      {"Lines", "28",
       "AddNewEvent: TStringList sinifinda OnMouseMove (TMouseMoveEvent) property'si yok"},
      {"Btn1", "34", "AddNewEvent: TButton sinifinda OnMessage (TZTOnMessage) property'si yok"},
      {"Btn1", "6", "AddNewEvent: TButton sinifinda OnGetQRCode property'si yok"},
      {"Btn1", "36", "AddNewEvent: TButton sinifinda desteklenen web yukleme olayi yok"},
      {"Btn1", "25", "AddNewEvent: TButton sinifinda OnCellClick (TCellClick) property'si yok"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Bind(QString("%1, 'P'").arg(c.Kind), routine, c.Target), c.Message) << c.Kind;
  // Counted before the last Bind, which succeeds and would add to the form.
  EXPECT_EQ(Form.ComponentCount(), 0) << "a failed binding makes no slot";
  // Kind 15 is the one refused for Lines above: it depends on the target having OnKeyDown, not on
  // its being a form.
  EXPECT_EQ(Bind("15, 'P'", routine), "") << "a control's key-down event is a key event";
}

TEST_F(EventBridgeTest, ThreeParameterRoutinesGetColumnAndRowOnlyFromGridRows) {
  Run(QStringLiteral(
      "procedure Cell(Sender: TObject; ACol, ARow: Integer);\nbegin\n  Print('cell');\nend;\n"
      "begin\n  Frm.AddNewEvent(Btn1, 0, 'Cell');\nend."));
  Output.clear();
  Button.Click();
  EXPECT_EQ(Output, QStringList{"cell"}) << "outside a grid it runs without arguments";
}

// An event gives a routine other than as many arguments as it declares. Fewer: a click, key or
// mouse slot none to a routine of three parameters, a bound OnClick only the sender; the ones not
// given read Null. More: a bound mouse event its five or four values to a routine of one or three
// parameters, or of none; the routine takes the leading ones in order, so that its Sender is the
// control. Either way writing the parameters changes nothing of the script's: its globals lie
// below the routine's frame after the script ended, and its running main when it clicks itself.
// The slots give a routine only what it declares (mouse and key ones give no sender at all).
TEST_F(EventBridgeTest, ARoutineTakesTheLeadingArgumentsOfAnEventAndNullForTheRest) {
  // Needed for the rows that assign a routine name straight to an event, as in Btn1.OnClick :=
  // 'Three'. Bindings through AddNewEvent work without these two calls.
  RegisterBridgeEventAdapters();
  Scripter.SetEventSupport(true);
  // %1 takes the binding and %2 statements to run after it in the main part. Shown makes Null and
  // the button readable. Each routine overwrites its parameters and then prints the three globals:
  // anything but "onetwothree" means that a write went outside the routine's own frame.
  const QString script = QStringLiteral(
      "var G1, G2, G3;\n"
      "function Shown(V): String;\nbegin\n"
      "  if VarIsNull(V) then Result := 'null'\n"
      "  else if V = Btn1 then Result := 'Btn1'\n  else Result := VarToStr(V);\nend;\n"
      "procedure Three(Sender, A, B);\nbegin\n"
      "  Print(Shown(Sender) + ' ' + Shown(A) + ' ' + Shown(B));\n"
      "  Sender := 'x'; A := 'x'; B := 'x';\n  Print(G1 + G2 + G3);\nend;\n"
      "procedure One(Sender);\nbegin\n"
      "  Print(Shown(Sender));\n  Sender := 'x';\n  Print(G1 + G2 + G3);\nend;\n"
      "procedure None;\nbegin\n  Print('none');\n  Print(G1 + G2 + G3);\nend;\n"
      "begin\n  G1 := 'one'; G2 := 'two'; G3 := 'three';\n  %1;\n%2end.");
  const auto click = [](TButton& b) { b.Click(); };
  // Raised on the event itself with fixed values, so the expected text can be worked out: right
  // button, Alt, X 7 and Y 9.
  const auto mouseDown = [](TButton& b) {
    b.OnMouseDown(&b, TMouseButton::mbRight, TShiftState{TShiftStateItem::ssAlt}, 7, 9);
  };
  const auto mouseMove = [](TButton& b) {
    b.OnMouseMove(&b, TShiftState{TShiftStateItem::ssAlt}, 7, 9);
  };
  const auto keyDown = [](TButton& b) {
    std::uint16_t key = 65;
    QChar keyChar(u'a');
    b.OnKeyDown(&b, key, keyChar, {});
  };
  // Seen is the line the routine prints about its arguments. For Btn1.OnMouseDown := 'Three' the
  // event offers sender, button, shift, X and Y; the routine takes the first three, printed as
  // "Btn1 1 2" (mbRight as 1, ssAlt as 2). OnMouseMove has no button, so there the third argument
  // is X: "Btn1 2 7".
  struct TCase {
    const char* Binding;
    std::function<void(TButton&)> Fire;
    const char* Seen;
  } cases[] = {
      {"Frm.AddNewEvent(Btn1, 0, 'Three')", click, "null null null"},
      {"Frm.AddNewEvent(Btn1, 0, 'One')", click, "Btn1"},
      {"Frm.AddNewEvent(Btn1, 27, 'Three')", mouseDown, "null null null"},
      {"Frm.AddNewEvent(Btn1, 27, 'One')", mouseDown, "null"},
      {"Frm.AddNewEvent(Btn1, 39, 'Three')", keyDown, "null null null"},
      {"Frm.AddNewEvent(Btn1, 39, 'One')", keyDown, "null"},
      {"Btn1.OnClick := 'Three'", click, "Btn1 null null"},
      {"Btn1.OnMouseDown := 'One'", mouseDown, "Btn1"},
      {"Btn1.OnMouseDown := 'Three'", mouseDown, "Btn1 1 2"},
      {"Btn1.OnMouseDown := 'None'", mouseDown, "none"},
      {"Btn1.OnMouseMove := 'One'", mouseMove, "Btn1"},
      {"Btn1.OnMouseMove := 'Three'", mouseMove, "Btn1 2 7"},
  };
  for (const TCase& c : cases) {
    // The button is shared by the rows, so the events are emptied to keep an earlier row's binding
    // from answering.
    Button.OnClick = nullptr;
    Button.OnMouseDown = nullptr;
    Button.OnMouseMove = nullptr;
    Button.OnKeyDown = nullptr;
    Run(script.arg(QString::fromUtf8(c.Binding), QString()));
    Output.clear();
    c.Fire(Button);
    EXPECT_EQ(Output, (QStringList{c.Seen, "onetwothree"})) << c.Binding;
  }
  // Here the click comes from the running main part, whose own values are in use while the routine
  // writes its parameters.
  EXPECT_EQ(Run(script.arg("Frm.AddNewEvent(Btn1, 0, 'Three')", "  Btn1.Click;\n")),
            (QStringList{"null null null", "onetwothree"}));
  // A routine without parameters is offered the sender; main must go on undisturbed afterwards and
  // still read G1 as "one".
  EXPECT_EQ(Run(script.arg("Btn1.OnClick := 'None'", "  Btn1.Click;\n  Print(G1);\n")),
            (QStringList{"none", "onetwothree", "one"}));
}

// Text that is more than a name is run as code; the doubled quotes are Pascal's way to write a
// quote within a string. The second binding of the same kind replaces the first, since the second
// click prints only "Btn1". Both clicks finish before "after" is printed.
TEST_F(EventBridgeTest, CodeAndRoutinesRunInsideTheRunningScript) {
  Run(QStringLiteral(
      "procedure Say(S: String);\nbegin\n  Print(S);\nend;\n"
      "procedure Clicked(Sender: TObject);\nbegin\n  Print(TComponent(Sender).Name);\nend;\n"
      "begin\n  Frm.AddNewEvent(Btn1, 0, 'Say(''inline'')');\n  Btn1.Click;\n"
      "  Frm.AddNewEvent(Btn1, 0, 'Clicked');\n  Btn1.Click;\n  Print('after');\nend."));
  EXPECT_EQ(Output, (QStringList{"inline", "Btn1", "after"}));
}

TEST_F(EventBridgeTest, InlineCodeAfterTheScriptEndedRunsInATemporaryUnit) {
  // Sets the language of the unit made for inline code. The code below is written for it: there a
  // single = assigns, which in Pascal would be a comparison.
  Scripter.SetScriptClass(
      [](TvxCustomScripter* s) { return CreateLanguageUnit(QStringLiteral("vxo"), s); });
  Run(QStringLiteral("begin\n  Frm.AddNewEvent(Btn1, 0, 'Frm.NewObject = 7');\nend."));
  // Counted after binding and before the click, so a leftover temporary unit would show as one
  // more.
  const int units = Scripter.ScriptCount();
  Button.Click();
  EXPECT_EQ(VariantToIntegerLenient(B::GetFormEventState(&Form, false)->Value("NewObject")), 7)
      << "the form is visible to the code under its name, and the missing ';' was added";
  EXPECT_EQ(Scripter.ScriptCount(), units) << "the temporary unit is gone";

  // Binding does not compile the code, so this Run succeeds. The error comes out of the click, and
  // the temporary unit must be removed on that path too.
  Run(QStringLiteral("begin\n  Frm.AddNewEvent(Btn1, 0, 'Frm.NewObject = (');\nend."));
  EXPECT_THROW(Button.Click(), Exception);
  EXPECT_EQ(Scripter.ScriptCount(), units) << "also when it does not compile";
}

TEST_F(EventBridgeTest, AnUnknownRoutineNameBoundAsCodeIsIgnored) {
  Run(
      QStringLiteral("procedure Later;\nbegin\n  Print('later');\nend;\n"
                     "begin\n  Frm.AddNewEvent(Btn1, 0, 'Later');\nend."));
  // Recompiling with an empty main part removes Later from the unit, but the slot on the button
  // still holds its name.
  Run(QStringLiteral("begin\nend."));
  Output.clear();
  EXPECT_NO_THROW(Button.Click()) << "the routine is gone from the recompiled unit";
  EXPECT_TRUE(Output.isEmpty());
}

TEST_F(EventBridgeTest, WebLoadKindsBindTheBrowsersFinishedLoadEvent) {
  TWebBrowser browser;
  Scripter.AddObject("Web", &browser);
  Run(
      QStringLiteral("procedure Loaded(Sender: TObject);\nbegin\n  Print('loaded');\nend;\n"
                     "begin\n  Frm.AddNewEvent(Web, 36, 'Loaded');\nend."));
  Output.clear();
  // Raises the browser's finished-load event directly, so no page has to be loaded.
  browser.DoDidFinishLoad();
  EXPECT_EQ(Output, QStringList{"loaded"});
  // Kind 41 also needs a web load event, so a string list is refused with the same message as for
  // kind 36.
  EXPECT_EQ(Bind("41, 'P'", "procedure P;\nbegin\nend;", "Lines"),
            "AddNewEvent: TStringList sinifinda desteklenen web yukleme olayi yok");
}

TEST_F(EventBridgeTest, GridRowKindsPassColumnAndRowToThreeParameterRoutines) {
  TCellGrid grid;
  Scripter.AddObject("Grid", &grid);
  // Answers where the last click fell. It reports row before column, while the routine receives
  // column before row: row 4 and column 2 must print as 2, 4. For an object other than this grid
  // it returns false, meaning no cell is known.
  OnProGridLastClick = [&grid](TObject* o, int& row, int& col) {
    if (o != &grid) return false;
    row = 4;
    col = 2;
    return true;
  };
  Run(
      QStringLiteral("procedure Cell(Sender: TObject; ACol, ARow: Integer);\nbegin\n"
                     "  Print(ACol); Print(ARow); Print(Frm.ztSenderRow);\nend;\n"
                     "procedure One(Sender: TObject);\nbegin\n  Print('one');\nend;\n"
                     "begin\n  Frm.AddNewEvent(Grid, 30, 'Cell');\nend."));
  Output.clear();
  grid.OnCellClick(&grid);
  EXPECT_EQ(Output, (QStringList{"2", "4", "4"}));
  // The same event with a routine of one parameter: it must still run, without a column or row
  // being forced on it.
  Run(
      QStringLiteral("procedure Cell(Sender: TObject; ACol, ARow: Integer);\nbegin\nend;\n"
                     "procedure One(Sender: TObject);\nbegin\n  Print('one');\nend;\n"
                     "begin\n  Frm.AddNewEvent(Grid, 30, 'One');\nend."));
  Output.clear();
  grid.OnCellClick(&grid);
  EXPECT_EQ(Output, QStringList{"one"});
  // The hook refers to the local grid and is not among those ClearHooks empties, so it must be
  // reset before the test returns.
  OnProGridLastClick = nullptr;
}

// No event is raised here: the routine runs during the AddNewEvent call itself, with the target of
// the binding as sender.
TEST_F(EventBridgeTest, FormCreateKindRunsAtOnce) {
  Run(QStringLiteral(
      "procedure Made(Sender: TObject);\nbegin\n  Print('made ' + TComponent(Sender).Name);\nend;\n"
      "begin\n  Frm.AddNewEvent(Btn1, 40, 'Made');\nend."));
  EXPECT_EQ(Output, QStringList{"made Btn1"});
}

// Close runs the routine bound as kind 11 and then reads ztCanClose. The value counts as True
// until it is written, so only an explicit False keeps the form visible.
TEST_F(EventBridgeTest, ACloseQueryRoutineCanKeepTheFormOpen) {
  Run(
      QStringLiteral("procedure Ask;\nbegin\n  Frm.ztCanClose := False;\nend;\n"
                     "begin\n  Frm.AddNewEvent(Frm, 11, 'Ask');\nend."));
  Form.Show();
  Form.Close();
  EXPECT_TRUE(Form.Visible());
}

TEST_F(EventBridgeTest, HardwareBackNavigatesBeforeTheKeyRoutineWhichSeesZero) {
  Run(
      QStringLiteral("procedure Key;\nbegin\n  Print(Frm.ztSenderKey);\nend;\n"
                     "begin\n  Frm.AddNewEvent(Frm, 15, 'Key');\nend."));
  // Puts the form on the navigation stack, so that the back key has something to leave.
  B::ShowScriptForm(&Form, false);
  // The fixture's destructor deletes forms still on the stack, so this member must not be left
  // there either; the last check shows that it is gone.
  Form.OnClose = nullptr;  // the form is the fixture's: it is hidden, not freed
  Output.clear();
  // KeyDown takes the key by reference. Navigation handles 137 first and the routine then reads 0,
  // so a script cannot act on the same key press again.
  std::uint16_t key = 137;
  QChar keyChar;
  Form.KeyDown(key, keyChar, {});
  EXPECT_EQ(Output, QStringList{"0"});
  EXPECT_TRUE(ScriptFormNavStack().Forms().empty());
}

TEST_F(EventBridgeTest, KeyAndMouseEventsWriteTheirValues) {
  Run(QStringLiteral(
      "procedure Key;\nbegin\n  Print(Frm.ztSenderKey);\n  Print(Frm.ztSenderKeyShift);\nend;\n"
      "procedure Down;\nbegin\n  Print(Frm.ztSenderMousePosX);\nend;\n"
      "begin\n  Frm.AddNewEvent(Btn1, 39, 'Key');\n  Frm.AddNewEvent(Btn1, 27, 'Down');\nend."));
  Output.clear();
  std::uint16_t key = 65;
  QChar keyChar(u'a');
  // The shift state is passed on as a number: Shift counts 1 and Ctrl 4, giving 5. The mouse
  // button flag ssLeft adds nothing to it.
  Button.OnKeyDown(
      &Button, key, keyChar,
      TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssCtrl, TShiftStateItem::ssLeft});
  // The position keeps its fraction; 12.5 is exact in a float, so the printed text is reliable.
  Button.OnMouseDown(&Button, TMouseButton::mbLeft, {}, 12.5f, 3);
  EXPECT_EQ(Output, (QStringList{"65", "5", "12.5"}));
  EXPECT_EQ(B::GetFormEventState(&Form, false)->ZtSenderKeyChar(), u'a');
}

TEST_F(EventBridgeTest, EventStateKeysIgnoreCaseAndUnwrittenKeysReadNull) {
  Run(QStringLiteral(
      "begin\n  Frm.NewObject := 5;\n  Print(Frm.NEWOBJECT);\n  Print(Frm.ztSenderKey);\n"
      "  Print(Frm.ztCanClose);\nend."));
  // An unwritten ztSenderKey is Null and prints as an empty string, whereas ztCanClose starts as
  // True.
  EXPECT_EQ(Output, (QStringList{"5", "", "True"}));
  // Writing NewObject created the state as a component of the form under this fixed name; its row
  // is still -1 because no event has set one.
  auto* state = ObjectAs<TZtFormEventState>(Form.FindComponent("__ZtEventState"));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->ZtSenderRow(), -1);
}

// Reading these two properties must not create the state: a form that a script merely asks keeps
// its list of components unchanged.
TEST_F(EventBridgeTest, SenderPropertiesReadNeutralValuesWithoutState) {
  Run(QStringLiteral("begin\n  Print(Frm.ztSenderRow);\n  Print(Frm.ZtSender = nil);\nend."));
  EXPECT_EQ(Output, (QStringList{"-1", "True"}));
  EXPECT_EQ(Form.FindComponent("__ZtEventState"), nullptr);
}

TEST_F(EventBridgeTest, VirtualKeyboardBoundsArePublishedAsIntegers) {
  // The corners are left, top, right and bottom, so the width is 330 - 10 = 320 and the height 700
  // - 400 = 300. The width is read back in capitals because keys ignore case.
  B::PublishVirtualKeyboard(&Form, true, TRectF{10, 400, 330, 700});
  TZtFormEventState* state = B::GetFormEventState(&Form, false);
  EXPECT_EQ(VariantToString(state->Value("ztVKVisible")), "True");
  EXPECT_EQ(VariantToIntegerLenient(state->Value("ZTVKBOUNDSWIDTH")), 320);
  EXPECT_EQ(VariantToIntegerLenient(state->Value("ztVKBoundsHeight")), 300);
}

// Covers events assigned by name in the script rather than through AddNewEvent. The dispatcher
// converts the arguments to what a script can hold: the shift set becomes the integer 2 for Alt,
// and X stays 4.5.
TEST_F(EventBridgeTest, DispatchersCallTheAssignedRoutine) {
  RegisterBridgeEventAdapters();
  Scripter.SetEventSupport(true);
  Run(
      QStringLiteral("procedure Clicked(Sender: TObject);\nbegin\n  Print('notify');\nend;\n"
                     "procedure Moved(Sender: TObject; Shift: Integer; X, Y: Double);\nbegin\n"
                     "  Print(Shift);\n  Print(X);\nend;\n"
                     "begin\n  Btn1.OnClick := 'Clicked';\n  Btn1.OnMouseMove := 'Moved';\nend."));
  Output.clear();
  Button.OnClick(&Button);
  Button.OnMouseMove(&Button, TShiftState{TShiftStateItem::ssAlt}, 4.5f, 1);
  EXPECT_EQ(Output, (QStringList{"notify", "2", "4.5"}));
}

// A script's 0 is a 64-bit integer: assigning it undoes a binding as nil and '' do, rather than
// naming a routine "0" that the click then fails to find.
TEST_F(EventBridgeTest, AssigningZeroNilOrNothingToAnEventUnbindsIt) {
  RegisterBridgeEventAdapters();
  Scripter.SetEventSupport(true);
  for (const char* none : {"0", "nil", "''"}) {
    // The event is bound first and undone in the same script, so an assignment that was merely
    // ignored would leave Clicked in place and print "clicked".
    Run(QStringLiteral("procedure Clicked(Sender: TObject);\nbegin\n  Print('clicked');\nend;\n"
                       "begin\n  Btn1.OnClick := 'Clicked';\n  Btn1.OnClick := %1;\nend.")
            .arg(QString::fromUtf8(none)));
    Output.clear();
    // Calls the event directly, without a check that it is assigned; an unbound one must do
    // nothing.
    EXPECT_NO_THROW(Button.OnClick(&Button)) << none;
    EXPECT_EQ(Output, QStringList{}) << none;
  }
}

}  // namespace
}  // namespace zt::test
