// Legacy script forms created by scripts: their own stack and back button, their chrome modes,
// keyboard panning, and the drawing and Python forms.
#include "ScriptRegistryTestSupport.h"

#include "components/KeyboardPan.h"
#include "components/LegacyForms.h"
#include "components/LegacyPaintBox.h"
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TrackBar.h"

namespace zt::test {

// Counts how many times the form that owns it is freed.
class TFreeCounter : public TComponent {
  ZT_CLASS(TFreeCounter, TComponent)
 public:
  // The form passed as owner destroys the counter along with itself, so nothing else may delete
  // it. The integer must outlive the form, because the destructor still writes to it.
  TFreeCounter(TComponent* AOwner, int* ACount) : TComponent(AOwner), FCount(ACount) {}
  ~TFreeCounter() override { ++*FCount; }

 private:
  int* FCount;
};
ZT_DEFINE_CLASS(TFreeCounter, TComponent)

namespace {

class LegacyFormsApiTest : public TApiRuntimeFixture {
 protected:
  // Keeps the order of Created, which lets the tests take forms[0] as the first form their script
  // made. The pointers are borrowed and go stale once a form is freed.
  std::vector<TFrmZentavoBasisForm*> LegacyForms() const {
    std::vector<TFrmZentavoBasisForm*> forms;
    for (TObject* object : Created)
      if (auto* form = ObjectAs<TFrmZentavoBasisForm>(object)) forms.push_back(form);
    return forms;
  }
};

TEST_F(LegacyFormsApiTest, ThreeFormsAndTwoBacksShowTheFirstAndFreeEachOnce) {
  ASSERT_EQ(RunMainError("var a, b, c;\nbegin\n"
                         "  a := TztForm.Create(nil);\n  a.ztSetCaption('A');\n  a.Run;\n"
                         "  b := TztDrawForm.Create(nil);\n  b.ztSetCaption('B');\n  b.Run;\n"
                         "  c := TztPythonForm.Create(nil);\n  c.ztSetCaption('C');\n  c.Run;\n"
                         "end."),
            QString())
      << Log.join('\n').toStdString();
  const std::vector<TFrmZentavoBasisForm*> forms = LegacyForms();
  ASSERT_EQ(forms.size(), 3u);
  TFrmZentavoBasisForm* a = forms[0];
  TFrmZentavoBasisForm* b = forms[1];
  TFrmZentavoBasisForm* c = forms[2];
  // The stack lists the oldest form first and the one on screen last, whatever form class each
  // entry has.
  EXPECT_EQ(LegacyFormStack(), forms);
  int freed = 0;
  for (TFrmZentavoBasisForm* form : forms) new TFreeCounter(form, &freed);

  // Going back takes the top form off the stack, hides it and shows the one below. The form itself
  // stays alive, which is why c can still be asked whether it is visible.
  TFormHarness(*c).Click(c->BtnGoBack);
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(LegacyFormStack(), (std::vector<TFrmZentavoBasisForm*>{a, b}));

  TFormHarness(*b).Click(b->BtnGoBack);
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->LblFormTitle->Text(), "A");
  EXPECT_EQ(LegacyFormStack(), std::vector<TFrmZentavoBasisForm*>{a});

  // With nothing below it the form leaves the stack but stays visible, so the user is not left
  // without a form.
  TFormHarness(*a).Click(a->BtnGoBack);
  EXPECT_TRUE(a->Visible()) << "back on the only form leaves it on screen";
  EXPECT_TRUE(LegacyFormStack().empty());

  // The counters point at the local variable freed, so the forms have to go while it is still in
  // scope. A count of 3 means that no form was skipped.
  FreeCreated(TForm::StaticClass());
  EXPECT_EQ(freed, 3);
  EXPECT_TRUE(LegacyFormStack().empty());
}

TEST_F(LegacyFormsApiTest, AModallyRunFormClosesOnBack) {
  ASSERT_EQ(RunMainError("var a, b;\nbegin\n  a := TztForm.Create(nil);\n  a.Run;\n"
                         "  b := TztGuideForm.Create(nil);\n  b.RunModal;\nend."),
            QString())
      << Log.join('\n').toStdString();
  const std::vector<TFrmZentavoBasisForm*> forms = LegacyForms();
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_TRUE(forms[1]->IsModalRun());
  // The address is kept as a number because the form will be gone by the time it is looked up, and
  // a freed pointer must not be used.
  const auto modal = reinterpret_cast<std::uintptr_t>(forms[1]);
  TFormHarness(*forms[1]).Click(forms[1]->BtnGoBack);
  // The form is freed after the click has returned, so events are pumped until it disappears. The
  // wait can also end by running out of time, which is why the lookup is repeated as an
  // expectation.
  PumpUntil([modal] { return FindLiveObject(modal, nullptr) == nullptr; });
  EXPECT_EQ(FindLiveObject(modal, nullptr), nullptr) << "the close frees the form";
  EXPECT_EQ(LegacyFormStack(), std::vector<TFrmZentavoBasisForm*>{forms[0]});
}

TEST_F(LegacyFormsApiTest, TopBarAndStatusBarModesFromAScript) {
  // The style reads back exactly as written, blanks included. A plain TForm accepts both
  // properties without an error but keeps its top bar value at True and reports an empty style.
  EXPECT_EQ(RunMain("var a, f;\nbegin\n  a := TztForm.Create(nil);\n"
                    "  Print(a.ztTopBarVolume);\n  a.ztTopBarVolume := False;\n"
                    "  Print(a.ztTopBarVolume);\n  a.ztStatusBarStyle := ' Dark ';\n"
                    "  Print(a.ztStatusBarStyle);\n  a.SetFormColor('#0F172A', '', 0);\n"
                    "  f := TForm.Create(nil);\n  f.ztTopBarVolume := False;\n"
                    "  Print(f.ztTopBarVolume);\n  Print('[' + f.ztStatusBarStyle + ']');\nend."),
            QStringList({"True", "False", " Dark ", "True", "[]"}))
      << Log.join('\n').toStdString();
  TFrmZentavoBasisForm* a = LegacyForms().at(0);
  EXPECT_EQ(a->BtnGoBack->Parent(), a) << "the back button floats on the form";
  // With the top bar off, the button is 52 by 52 and sits 8 in from the left and top edges of the
  // form.
  EXPECT_EQ(a->BtnGoBack->BoundsRect(), (TRectF{8, 8, 60, 60}));
  EXPECT_FALSE(a->LytTopBar->Visible());
  // Switching the bar on again moves the button back into it, so the button's parent depends on
  // the current mode and should not be assumed.
  a->SetztTopBarVolume(true);
  EXPECT_EQ(a->BtnGoBack->Parent(), a->LytTopBar);
  EXPECT_TRUE(a->LytTopBar->Visible());
  EXPECT_EQ(a->LytTopBar->Height(), 52);
}

TEST_F(LegacyFormsApiTest, WidthAndHeightLeaveOutTheSafeArea) {
  ASSERT_EQ(RunMainError("var a;\nbegin\n  a := TztForm.Create(nil);\nend."), QString());
  TFrmZentavoBasisForm* a = LegacyForms().at(0);
  a->SafeAreaChanged({10, 0, 20, 0});
  EXPECT_EQ(a->ztWidth(), 677);
  // These insets are larger than the form, 400 + 400 across and 30 + 800 down, so both sizes stop
  // at 0 instead of turning negative.
  a->SafeAreaChanged({400, 30, 400, 800});
  EXPECT_EQ(a->ztWidth(), 0);
  EXPECT_EQ(a->ztHeight(), 0);
}

TEST_F(LegacyFormsApiTest, TheDrawingFormDrawsWithItsPaintBox) {
  EXPECT_EQ(RunMain("var d;\nbegin\n  d := TztDrawForm.Create(nil);\n  d.DrawApp(True);\n"
                    "  d.Run;\n  Print(d.LineWidthText.Text);\nend."),
            QStringList{"3"})
      << Log.join('\n').toStdString();
  auto* draw = ObjectAs<TztDrawForm>(LegacyForms().at(0));
  ASSERT_NE(draw, nullptr);
  TztPaintBox* paint = draw->PaintBox();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->Parent(), draw);
  EXPECT_TRUE(paint->Visible());
  EXPECT_EQ(paint->Thickness(), 3);

  // Eraser, then the pen again: the colours from before the eraser come back.
  draw->ForegroundColorBox->SetColor(0xFF2563EB);
  // Row 7 of the list is the eraser and row 1 the pen. While the eraser is chosen the foreground
  // reads as opaque black, although the colour box was just set to blue.
  draw->DrawListBox->SetItemIndex(7);
  EXPECT_EQ(paint->ForegroundColor(), 0xFF000000u);
  draw->DrawListBox->SetItemIndex(1);
  EXPECT_EQ(paint->ForegroundColor(), 0xFF2563EB);
  EXPECT_EQ(paint->FuncDraw, fdPen);

  // A click with the pen leaves a dot on the drawing.
  const TPointF centre = paint->LocalToAbsolute({paint->Width() / 2, paint->Height() / 2});
  // The harness takes form coordinates, which is why the centre was mapped with LocalToAbsolute.
  // The bitmap below is indexed from the paint box's own corner instead.
  TFormHarness harness(*draw);
  harness.Click(centre.X, centre.Y);
  TBitmap drawn;
  paint->SaveToBitmap(&drawn);
  // One exact match in a 5 by 5 square around the centre is enough, so rounding half the width or
  // height to a whole pixel cannot fail the test.
  bool inked = false;
  const int cx = int(paint->Width() / 2);
  const int cy = int(paint->Height() / 2);
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x) inked = inked || drawn.Pixel(x, y) == 0xFF2563EB;
  EXPECT_TRUE(inked) << "a dot in the pen colour at the click point";
  // Twenty pixels to the right the drawing is still opaque white, so the click left a small dot
  // and did not fill the area.
  EXPECT_EQ(drawn.Pixel(cx + 20, cy), 0xFFFFFFFF);
}

TEST_F(LegacyFormsApiTest, ThePythonFormWritesTheScriptToItsOutput) {
  // The engine is a static member shared by all forms of this class, so the installed one is kept
  // and put back at the end; the next test depends on it.
  const auto installed = TztPythonForm::PythonEngine;
  TztPythonForm::PythonEngine = nullptr;
  EXPECT_EQ(RunMain("var p;\nbegin\n  p := TztPythonForm.Create(nil);\n"
                    "  Print('[' + p.ExecPyScript('print(42)') + ']');\nend."),
            QStringList{"[]"})
      << Log.join('\n').toStdString();
  auto* python = ObjectAs<TztPythonForm>(LegacyForms().at(0));
  ASSERT_NE(python, nullptr);
  // Without an engine the call returns an empty string and the script's own text becomes the one
  // line of output.
  ASSERT_EQ(python->pyOut->Lines()->Count(), 1);
  EXPECT_EQ(python->pyOut->Lines()->Get(0), "print(42)");
  // This engine answers only "1+1", so the "2" printed below can come only from its return value.
  TztPythonForm::PythonEngine = [](TztPythonForm*, const QString& AScript) {
    return AScript == "1+1" ? QStringLiteral("2") : QString();
  };
  EXPECT_EQ(RunMain("var p;\nbegin\n  p := TztPythonForm.Create(nil);\n"
                    "  Print(p.ExecPyScript('1+1'));\nend."),
            QStringList{"2"});
  TztPythonForm::PythonEngine = installed;
}

// The script API runs the form's scripts through the system's Python interpreter.
TEST_F(LegacyFormsApiTest, ThePythonFormRunsItsScriptOnThePythonEngine) {
  ASSERT_TRUE(TztPythonForm::PythonEngine);
  // Python's print ends its output with a line break, which Trim removes before the comparison.
  EXPECT_EQ(RunMain("var p;\nbegin\n  p := TztPythonForm.Create(nil);\n"
                    "  Print(Trim(p.ExecPyScript('print(6 * 7)')));\nend."),
            QStringList{"42"})
      << Log.join('\n').toStdString();
}

TEST_F(LegacyFormsApiTest, KeyboardPanningKeepsTheFocusedEditInView) {
  EXPECT_EQ(RunMain("var f;\nbegin\n  f := TForm.Create(nil);\n  Print(f.KeyboardPan);\n"
                    "  f.KeyboardPan := True;\n  Print(f.KeyboardPan);\n  f.Show;\nend."),
            QStringList({"False", "True"}))
      << Log.join('\n').toStdString();
  TForm* form = nullptr;
  for (TObject* object : Created)
    if ((form = ObjectAs<TForm>(object))) break;
  ASSERT_NE(form, nullptr);
  auto* box = new TVertScrollBox(form);
  box->SetParent(form);
  // The box is 400 high and the edit ends at 330 inside it, so the content fits and there is
  // nothing to scroll until panning adds room.
  box->SetBounds(0, 60, 400, 400);
  auto* edit = new TEdit(form);
  edit->SetParent(box);
  edit->SetBounds(10, 300, 200, 30);
  box->UpdateContent();
  edit->SetFocus();
  ASSERT_EQ(form->Focused(), edit);

  // The keyboard's top edge is 10 px below the edit's bottom (form at the screen's origin).
  form->SetLeft(0);
  form->SetTop(0);
  const float keyboardTop = edit->LocalToAbsolute({0, 30}).Y + 10;
  form->VirtualKeyboardChanged(true, {0, keyboardTop, 700, 760});
  TZtKeyboardPanState* state = TZtKeyboardPan::FindState(form);
  ASSERT_NE(state, nullptr);
  // The edit's bottom is at 60 + 330 = 390 in the form, so the keyboard starts at 400. The box
  // then shows 400 - 60 = 340, less a margin of 16, which is 324 and above the floor of 80. That
  // gives an extra height of 400 - 324 + 24 = 100 and a scroll of 330 - 324 = 6.
  const float visibleBottom = std::max(80.0f, std::min(400.0f, keyboardTop - 60) - 16);
  EXPECT_FLOAT_EQ(state->Extra(), 400 - visibleBottom + 24);
  EXPECT_FLOAT_EQ(box->ViewportPosition().Y, 330 - visibleBottom);

  // Hiding the keyboard scrolls back and drops the extra height, but the state object stays with
  // the form, so the pointer found earlier is still used.
  form->VirtualKeyboardChanged(false, {0, 760, 700, 760});
  EXPECT_FLOAT_EQ(box->ViewportPosition().Y, 0);
  EXPECT_FLOAT_EQ(state->Extra(), 0);
}

TEST_F(LegacyFormsApiTest, KeyboardPanningShiftsAFreeContainerAndUndoesItWhenSwitchedOff) {
  ASSERT_EQ(RunMainError("var f;\nbegin\n  f := TForm.Create(nil);\n  f.KeyboardPan := True;\n"
                         "  f.Show;\nend."),
            QString());
  TForm* form = nullptr;
  for (TObject* object : Created)
    if ((form = ObjectAs<TForm>(object))) break;
  ASSERT_NE(form, nullptr);
  form->SetLeft(0);
  form->SetTop(0);
  auto* panel = new TControl(form);
  panel->SetParent(form);
  // The panel cannot scroll, so panning has to move the panel itself. The edit's bottom lies at
  // 400 + 200 + 30 = 630 in the form.
  panel->SetBounds(0, 400, 700, 300);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  edit->SetBounds(10, 200, 200, 30);
  edit->SetFocus();

  // A keyboard that covers less than a pixel of the form changes nothing.
  form->VirtualKeyboardChanged(true, {0, 759.5f, 700, 760});
  EXPECT_FLOAT_EQ(panel->Position()->Y(), 400);

  // Edit bottom at 630: a keyboard from 500 up shifts the panel by 630 + 16 - 500.
  form->VirtualKeyboardChanged(true, {0, 500, 700, 760});
  EXPECT_FLOAT_EQ(panel->Position()->Y(), 400 - 146);
  // The keyboard is not reported as hidden here, so SetEnabled alone has to bring the panel back
  // from 254 to 400.
  TZtKeyboardPan::SetEnabled(form, false);
  EXPECT_FLOAT_EQ(panel->Position()->Y(), 400) << "switching off while the keyboard is up undoes";
}

}  // namespace
}  // namespace zt::test
