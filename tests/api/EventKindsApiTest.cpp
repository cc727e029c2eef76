// Each event kind a script binds with AddNewEvent, fired by the user action it stands for, and
// the values the script's routine reads back from its form.
#include "ScriptRegistryTestSupport.h"

#include "api/GlobalObject.h"
#include "api/ScriptRegistryDefine.h"
#include "api/SystemGlobals.h"
#include "components/LegacyForms.h"
#include "components/ProWebBrowser.h"
#include "components/ScriptListView.h"
#include "platform/net/LoopbackServer.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/QRCode.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WebBrowser.h"
#include "services/ScriptWebBrowser.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <atomic>
#include <chrono>
#include <functional>

namespace zt::test {

// Stand-ins for controls whose own classes raise these typed events: a grid whose columns are
// its child controls, a QR code component and a browser that reports navigations with their
// details. Clicking the grid reports the column under the pointer and the row.
class TKindsCellGrid : public TControl {
  ZT_CLASS(TKindsCellGrid, TControl)
 public:
  using TControl::TControl;
  // Column and row come from integer division of the grid's own coordinates: x 75, y 65 gives
  // column 75 / 50 = 1 and row 65 / 20 = 3. A click to the right of the last child's column raises
  // no event.
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override {
    TControl::MouseUp(button, shift, x, y);
    const int column = int(x / 50);
    if (column < ChildrenCount()) OnCellClick(Children()[std::size_t(column)], int(y / 20));
  }
  TCellClick OnCellClick;
};

class TKindsQRCode : public TControl {
  ZT_CLASS(TKindsQRCode, TControl)
 public:
  using TControl::TControl;
  // The bitmap lives on the stack, so a handler that needs the picture after this call must keep
  // its own copy.
  void Generate() {
    TBitmap code(21, 21);
    OnGetQRCode(this, &code);
  }
  TQRCodeEvent OnGetQRCode;
};

class TKindsPackBrowser : public TControl {
  ZT_CLASS(TKindsPackBrowser, TControl)
 public:
  using TControl::TControl;
  // True when the navigation went ahead.
  bool Navigate(const QString& AURL, bool AFail = false) {
    // The handler answers through this record: setting Cancel makes Navigate return false before
    // any completion event is raised. The record is new for each call, so one refusal does not
    // carry over to the next navigation.
    TWebBeforeNavigateParams before{AURL, false};
    OnBeforeNavigate(this, before);
    if (before.Cancel) return false;
    // A failed navigation still completes, with success false and code 404; a good one reports
    // code 0.
    TWebNavigateCompleteParams done{AURL, !AFail, AFail ? 404 : 0};
    OnNavigateComplete(this, done);
    return true;
  }
  TWebBeforeNavigateEvent OnBeforeNavigate;
  TWebNavigateCompleteEvent OnNavigateComplete;
};

ZT_DEFINE_CLASS(TKindsCellGrid, TControl)
ZT_DEFINE_CLASS(TKindsQRCode, TControl)
ZT_DEFINE_CLASS(TKindsPackBrowser, TControl)
ZT_RTTI_CLASS(TKindsCellGrid) {
  // Scripts and AddNewEvent work from run-time type information, so the event has to be described
  // here under its name, in the published section that the fixture asks for when it defines the
  // class.
  b.Published();
  b.Event("OnCellClick", &TKindsCellGrid::OnCellClick);
}
ZT_RTTI_CLASS(TKindsQRCode) {
  b.Published();
  b.Event("OnGetQRCode", &TKindsQRCode::OnGetQRCode);
}
ZT_RTTI_CLASS(TKindsPackBrowser) {
  b.Published();
  b.Event("OnBeforeNavigate", &TKindsPackBrowser::OnBeforeNavigate);
  b.Event("OnNavigateComplete", &TKindsPackBrowser::OnNavigateComplete);
}

namespace {

class EventKindsApiTest : public TApiRuntimeFixture {
 protected:
  EventKindsApiTest() {
    // The current hook is copied before the global is overwritten. The lambda calls that copy;
    // calling RegisterScriptApiHook there would call itself without end.
    auto registerApi = RegisterScriptApiHook;
    RegisterScriptApiHook = [this, registerApi](TvxCustomScripter* scripter) {
      // The ordinary API is registered first, so the additions below join a scripter that already
      // holds it.
      registerApi(scripter);
      // TargetIs takes one argument and returns nothing. It is bound to this fixture object, so
      // scripts must not call it once the fixture is gone.
      scripter->DefineMethod(QStringLiteral("TargetIs"), 1, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<&EventKindsApiTest::TargetIs>(this));
      for (TClass cls : {TKindsCellGrid::StaticClass(), TKindsQRCode::StaticClass(),
                         TKindsPackBrowser::StaticClass()})
        scripter->DefineClassByRTTI(cls, cls->Name, kPublicAndPublished, false,
                                    TRedefineOption::roInclude);
    };
  }

  // Keeps a plain pointer without taking ownership. It goes stale when the form that owns the
  // object is freed, which is why the table test resets it after each case.
  void TargetIs(TvxVirtualMachine* machine) { Target = VariantToObject(machine->GetInputArg(0)); }

  // Returns the first form in creation order, or null when the script made none. Callers running
  // several scripts must clear Created in between, or they would get a form of an earlier run.
  TForm* MainForm() const {
    for (TObject* object : Created)
      if (auto* form = ObjectAs<TForm>(object)) return form;
    return nullptr;
  }

  TObject* Target = nullptr;
};

// Delivers a two-finger gesture straight to the form's view, with the same point as local, scene
// and global position. sendEvent is synchronous, so the script's routine has run by the time this
// returns and the event on the stack may go.
void SendGesture(TForm* AForm, Qt::NativeGestureType AType, QPointF APoint, double AValue) {
  QNativeGestureEvent event(AType, QPointingDevice::primaryPointingDevice(), 2, APoint, APoint,
                            APoint, AValue, QPointF{}, 1);
  QCoreApplication::sendEvent(AForm->View(), &event);
}

// One row of the table: the pieces of a script, the native action to perform once that script has
// ended, and the output expected from that action.
struct TKindCase {
  const char* Name;
  // Makes the form f (of this class) and the bound object c.
  const char* FormClass;
  // Script statements that must leave the bound object in c. The last one carries no semicolon,
  // since the script template adds it; d is declared as a spare variable.
  const char* Target;
  // The number handed to AddNewEvent as the event kind.
  int Kind;
  // What the routine prints; Sender is its parameter when it takes one.
  const char* Routine;
  // Runs after the script's main block has finished and Printed has been cleared, so the event
  // must come from here and not from building the form.
  std::function<void(TForm* AForm, TObject* ATarget)> Act;
  // The complete output in order; an extra line fails the case as surely as a missing one, which
  // also catches a routine that runs twice.
  QStringList Expected;
};

TEST_F(EventKindsApiTest, EachKindRunsItsRoutineWithTheEventsValues) {
  const TKindCase cases[] = {
      {"click",
       "TForm",
       "c := TButton.Create(f); c.Parent := f",
       0,
       "procedure Handler(Sender);\nbegin\n  Print(f.ZtSender = c);\n  Print(f.ztSenderRow);\nend;",
       [](TForm* form, TObject* target) {
         // The button gets fixed bounds before the harness clicks it. A plain click has no row,
         // hence the expected -1.
         auto* button = ObjectAs<TControl>(target);
         button->SetBounds(10, 100, 80, 30);
         TFormHarness(*form).Click(button);
       },
       {"True", "-1"}},
      {"item click on the form's list view",
       "TForm",
       "c := f.FormZtListView",
       3,
       "procedure Handler;\nbegin\n  Print(f.ZtSender = c);\n  Print(f.ztSenderRow);\nend;",
       [](TForm* form, TObject* target) {
         // The list is made visible, released from alignment so that its bounds hold, and brought
         // to the front so that no other control takes the click.
         auto* list = ObjectAs<TztListView>(target);
         list->SetVisible(true);
         list->SetAlign(TAlignLayout::None);
         list->SetBounds(0, 60, 300, 400);
         list->BringToFront();
         for (int i = 0; i < 3; ++i) list->Items()->Add()->SetText(QString::number(i));
         // Aims at the middle of the second item: the list's top at 60, plus that item's own top,
         // plus half an item's height. Rows count from zero, so the routine prints 1.
         TFormHarness(*form).Click(10, 60 + list->ItemRect(1).Top + list->ItemHeight() / 2);
         EXPECT_EQ(list->ItemIndex(), 1) << "the framework list view selects the item";
       },
       {"True", "1"}},
      {"QR code made",
       "TForm",
       "c := TKindsQRCode.Create(f); c.Parent := f",
       6,
       "procedure Handler(Sender);\nbegin\n  Print(Sender = c);\nend;",
       [](TForm*, TObject* target) { ObjectAs<TKindsQRCode>(target)->Generate(); },
       {"True"}},
      {"QR code generator given a text",
       "TForm",
       "c := f.AddNewQRCodeGenerator(f, 'QR', '')",
       6,
       "procedure Handler(Sender);\nbegin\n  Print(Sender = c);\n  Print(f.ZtSender = c);\nend;",
       [](TForm*, TObject* target) {
         // The generator was created with an empty text; giving it one after the event is bound is
         // what raises the event.
         ObjectAs<TQRCode>(target)->SetText(QStringLiteral("https://zentavo.example"));
       },
       {"True", "True"}},
      {"sensor choosing on activation",
       "TztForm",
       "c := f.FormOrientationSensor",
       19,
       "procedure Handler(Sender);\nbegin\n  Print(f.ZtSender = c);\nend;",
       [](TForm*, TObject* target) { ObjectAs<TOrientationSensor>(target)->SetActive(true); },
       {"True"}},
      {"keyboard shown",
       "TForm",
       "c := f",
       23,
       "procedure Handler(Sender);\nbegin\n  Print(f.ztVKVisible);\n"
       "  Print(f.ztVKBoundsHeight);\nend;",
       [](TForm* form, TObject*) {
         // The rectangle is left, top, right, bottom, so the height the script reads is 760 - 500
         // = 260.
         form->VirtualKeyboardChanged(true, {0, 500, 700, 760});
       },
       {"True", "260"}},
      {"keyboard hidden",
       "TForm",
       "c := f",
       24,
       "procedure Handler(Sender);\nbegin\n  Print(f.ztVKVisible);\nend;",
       [](TForm* form, TObject*) {
         // The keyboard has to be shown before it can be hidden. The single expected line also
         // proves that showing it does not run a routine bound to the hidden kind.
         form->VirtualKeyboardChanged(true, {0, 500, 700, 760});
         form->VirtualKeyboardChanged(false, {0, 760, 700, 760});
       },
       {"False"}},
      {"cell click",
       "TForm",
       "c := TKindsCellGrid.Create(f); c.Parent := f",
       25,
       "procedure Handler;\nbegin\n  Print(f.ZtSender = c);\n  Print(f.ztSenderRow);\n"
       "  Print(f.ztSenderCol);\nend;",
       [](TForm* form, TObject* target) {
         auto* grid = ObjectAs<TControl>(target);
         grid->SetBounds(0, 100, 150, 200);
         // The grid takes hits and its columns do not, so the click reaches the grid's MouseUp
         // instead of ending at a child.
         grid->SetHitTest(true);
         for (int i = 0; i < 2; ++i) {
           auto* column = new TControl(form);
           column->SetParent(grid);
           column->SetHitTest(false);
         }
         // The grid's top is at 100, so this point is (75, 65) inside it: column 75 / 50 = 1, row
         // 65 / 20 = 3. Two children are needed for column 1 to exist.
         TFormHarness(*form).Click(75, 100 + 65);
       },
       {"True", "3", "1"}},
      {"cell click on a string grid that holds a label besides its columns",
       "TForm",
       "c := f.AddNewStringGrid(f, 'Grid'); d := f.AddNewLabel(c, 'Note', 'note');"
       " d.Visible := False; c.ColumnCount := 3; c.RowCount := 4",
       25,
       "procedure Handler;\nbegin\n  Print(f.ZtSender = c);\n  Print(f.ztSenderRow);\n"
       "  Print(f.ztSenderCol);\nend;",
       [](TForm* form, TObject* target) {
         // The click lands at x 138 and y 153. Column 138 / 64 = 2; below the grid's top and
         // header 29 remain, so row 29 / 24 = 1. The hidden label is a child of the grid as well
         // and must not shift the column index.
         auto* grid = ObjectAs<TControl>(target);
         grid->SetAlign(TAlignLayout::None);
         grid->SetBounds(0, 100, 300, 200);
         // Columns 64 wide under a header one row (24) high: the third column, second row.
         TFormHarness(*form).Click(2 * 64 + 10, 100 + 24 + 24 + 5);
       },
       {"True", "1", "2"}},
      {"zoom gesture on the form",
       "TForm",
       "c := f",
       26,
       "procedure Handler;\nbegin\n  Print(f.ztFormGestureEvent);\n"
       "  Print(f.ztFormGestureEvent_GestureID);\n  Print(VarIsNull(f.ztObjectGestureEvent));\n"
       "end;",
       [](TForm* form, TObject*) {
         // With the form itself as target the form's gesture values are filled, while the object's
         // gesture event stays Null.
         SendGesture(form, Qt::ZoomNativeGesture, {300, 500}, 0.25);
       },
       {"True", "257", "True"}},
      {"rotate gesture on a control",
       "TForm",
       "c := TButton.Create(f); c.Parent := f",
       26,
       "procedure Handler;\nbegin\n  Print(f.ZtSender = c);\n"
       "  Print(f.ztObjectGestureEvent_GestureID);\nend;",
       [](TForm* form, TObject* target) {
         // The button spans x 100 to 300 and y 300 to 400, so the gesture at (150, 350) falls
         // inside it and is reported through the object's gesture values.
         ObjectAs<TControl>(target)->SetBounds(100, 300, 200, 100);
         SendGesture(form, Qt::RotateNativeGesture, {150, 350}, 30);
       },
       {"True", "259"}},
      {"Pro browser before navigate",
       "TForm",
       "c := f.AddNewProWebBrowser(f, 'Web')",
       35,
       "procedure Handler(Sender);\nbegin\n  Print(Sender = c);\nend;",
       [](TForm*, TObject* target) {
         // Raises the event on the inner browser directly, so the case does not depend on a page
         // being loaded. The routine must still see the outer Pro browser as Sender.
         ObjectAs<TZTProWebBrowser>(target)->Browser()->DoBeforeNavigate(
             QStringLiteral("http://127.0.0.1:1/a"));
       },
       {"True"}},
      {"Pro browser navigate complete",
       "TForm",
       "c := f.AddNewProWebBrowser(f, 'Web')",
       36,
       "procedure Handler(Sender);\nbegin\n  Print(Sender = c);\nend;",
       [](TForm*, TObject* target) {
         ObjectAs<TZTProWebBrowser>(target)->Browser()->DoDidFinishLoad();
       },
       {"True"}},
      {"browser before navigate with details",
       "TForm",
       "c := TKindsPackBrowser.Create(f); c.Parent := f",
       35,
       "procedure Handler(Sender);\nbegin\n  Print(f.ztSenderNavigateURL);\n"
       "  Print(f.ztSenderNavigateCancel);\nend;",
       [](TForm*, TObject* target) {
         ObjectAs<TKindsPackBrowser>(target)->Navigate(QStringLiteral("http://127.0.0.1/x"));
       },
       {"http://127.0.0.1/x", "False"}},
      {"browser navigate complete with details",
       "TForm",
       "c := TKindsPackBrowser.Create(f); c.Parent := f",
       36,
       "procedure Handler(Sender);\nbegin\n  Print(f.ztSenderNavigateURL);\n"
       "  Print(f.ztSenderNavigateSuccess);\n  Print(f.ztSenderNavigateErrorCode);\nend;",
       [](TForm*, TObject* target) {
         // The second argument makes the navigation fail, which gives the routine False for
         // success and 404 for the error code.
         ObjectAs<TKindsPackBrowser>(target)->Navigate(QStringLiteral("http://127.0.0.1/y"), true);
       },
       {"http://127.0.0.1/y", "False", "404"}},
  };
  for (const TKindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Forgets the objects of the previous case, so that MainForm finds the form of this one.
    Created.clear();
    // The three texts go in with a single arg call, which does not search inserted text for
    // markers. The later arg call then fills the lowest marker left, %4, so a case's text must not
    // contain a percent sign followed by a digit.
    const QString source = QStringLiteral(
                               "var f, c, d;\n%1\nbegin\n  f := %2.Create(nil);\n"
                               "  %3;\n  f.AddNewEvent(c, %4, 'Handler');\n"
                               "  f.Show;\n  TargetIs(c);\nend.")
                               .arg(QString::fromLatin1(c.Routine),
                                    QString::fromLatin1(c.FormClass), QString::fromLatin1(c.Target))
                               .arg(c.Kind);
    const QString error = RunMainError(source);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << Log.join('\n').toStdString();
    TForm* form = MainForm();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Target, nullptr);
    // Drops whatever the script printed while building the form, leaving just the output of the
    // action.
    Printed.clear();
    c.Act(form, Target);
    EXPECT_EQ(Printed, c.Expected) << Log.join('\n').toStdString();
    // Frees this case's form before the next script runs. The bound object is the form or belongs
    // to it, so Target is cleared too; otherwise the next null check could pass on a stale
    // pointer.
    FreeCreated(TForm::StaticClass());
    Target = nullptr;
  }
}

TEST_F(EventKindsApiTest, ABeforeNavigateRoutineCancelsTheNavigation) {
  // Pos gives 0 when the text is absent, so the routine sets Cancel to True for the blocked
  // address and to False for the other.
  ASSERT_EQ(
      RunMainError("var f, c;\n"
                   "procedure Handler(Sender);\nbegin\n"
                   "  f.ztSenderNavigateCancel := Pos('blocked', f.ztSenderNavigateURL) > 0;\n"
                   "end;\nbegin\n  f := TForm.Create(nil);\n"
                   "  c := TKindsPackBrowser.Create(f);\n"
                   "  f.AddNewEvent(c, 35, 'Handler');\n  TargetIs(c);\nend."),
      QString())
      << Log.join('\n').toStdString();
  auto* browser = ObjectAs<TKindsPackBrowser>(Target);
  ASSERT_NE(browser, nullptr);
  EXPECT_FALSE(browser->Navigate(QStringLiteral("http://127.0.0.1/blocked")));
  // The second navigation goes ahead, which shows that the earlier refusal did not stick.
  EXPECT_TRUE(browser->Navigate(QStringLiteral("http://127.0.0.1/open")));
}

// The script's own web browser on a real page engine: the before-navigate routine reads the
// address and refuses one, which the server then never sees; the finished load names the browser.
TEST_F(EventKindsApiTest, AWebBrowserTellsTheScriptWhereItGoesAndTheScriptCanStopIt) {
  using namespace std::chrono_literals;
  TLoopbackServer server;
  // The counter is atomic because the server answers requests on threads of its own while the test
  // reads it.
  std::atomic<int> blockedRequests{0};
  server.Server().Get("/first", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body><a id='away' href='/blocked'>away</a></body></html>", "text/html");
  });
  server.Server().Get("/blocked", [&](const httplib::Request&, httplib::Response& res) {
    ++blockedRequests;
    res.set_content("<html><body>should not load</body></html>", "text/html");
  });
  server.Start();
  // Both routines are bound before Navigate is called, so the events of the first page cannot be
  // missed.
  const QString source =
      QStringLiteral(
          "var f, c;\n"
          "procedure Before(Sender);\nbegin\n"
          "  Print('before ' + f.ztSenderNavigateURL);\n  Print(f.ztSenderNavigateCancel);\n"
          "  f.ztSenderNavigateCancel := Pos('blocked', f.ztSenderNavigateURL) > 0;\nend;\n"
          "procedure Done(Sender);\nbegin\n  Print('done');\n  Print(Sender = c);\nend;\n"
          "begin\n  f := TForm.Create(nil);\n  c := f.AddNewWebBrowser(f, 'Web');\n"
          "  f.AddNewEvent(c, tbeOnProWebBrowserBeforeNavigate, 'Before');\n"
          "  f.AddNewEvent(c, tbeOnProWebBrowserNavigateComplete, 'Done');\n"
          "  f.Show;\n  c.Navigate('%1');\n  TargetIs(c);\nend.")
          .arg(server.Url("/first"));
  ASSERT_EQ(RunMainError(source), QString()) << Log.join('\n').toStdString();
  // Loading is asynchronous, so events are pumped until four lines exist: two from Before and two
  // from Done.
  ASSERT_TRUE(PumpUntil([&] { return Printed.size() >= 4; }, 60s)) << Log.join('\n').toStdString();
  EXPECT_EQ(Printed, QStringList({"before " + server.Url("/first"), "False", "done", "True"}));

  auto* browser = ObjectAs<TZtWebBrowser>(Target);
  ASSERT_NE(browser, nullptr);
  // Following the link inside the page makes the page start the navigation itself, not the
  // script's Navigate; the routine must be asked then as well.
  browser->EvaluateJavaScript(QStringLiteral("document.getElementById('away').click();"));
  ASSERT_TRUE(PumpUntil([&] { return Printed.size() >= 6; }, 60s));
  EXPECT_EQ(Printed.mid(4), QStringList({"before " + server.Url("/blocked"), "False"}));
  // The condition never holds, so this pumps for the full 300 ms and gives a late request or a
  // late finished load time to show up.
  PumpUntil([] { return false; }, 300ms);
  EXPECT_EQ(blockedRequests, 0);
  EXPECT_EQ(Printed.size(), 6) << "a refused navigation finishes no load";
  EXPECT_EQ(browser->URL(), server.Url("/first"));
}

TEST_F(EventKindsApiTest, AQRCodePictureBecomesTheGlobalBitmap) {
  // The bound routine is empty on purpose of the check: the picture reaches the global bitmap
  // through the event binding, without script code.
  ASSERT_EQ(RunMainError("var f, c;\nprocedure Handler;\nbegin\nend;\n"
                         "begin\n  f := TForm.Create(nil);\n  c := TKindsQRCode.Create(f);\n"
                         "  f.AddNewEvent(c, tbeOnGetQRCode, 'Handler');\n  TargetIs(c);\nend."),
            QString())
      << Log.join('\n').toStdString();
  ObjectAs<TKindsQRCode>(Target)->Generate();
  ASSERT_NE(TZtSystemGlobals::GlobalObject(), nullptr);
  // Generate's own 21 by 21 bitmap is destroyed by now, so the width has to come from a picture
  // kept by the global object.
  EXPECT_EQ(TZtSystemGlobals::GlobalObject()->GetGlobalBitmap()->Width(), 21);
}

}  // namespace
}  // namespace zt::test
