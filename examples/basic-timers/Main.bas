' Basic: controls on a form and a timed call that ticks three times, then closes
' the form.
dim Form, Info, Field, Ticks

sub Tick
  Ticks = Ticks + 1
  Zentavo.Log("tick " & Ticks)
  if Ticks < 3 then
    Zentavo.SleepAndCall(20, "", "Tick")
  else
    Zentavo.Log("done after " & Ticks & " ticks")
    Form.Close
  end if
end sub

Form = TForm.Create(Nothing)
Form.Caption = "Timers"
Info = Form.AddNewProLabel(Form, "LblInfo", "Counting")
Field = Form.AddNewProEdit(Form, "EdName", "Your name")
Field.Text = "Basic"
Zentavo.Log("label " & Info.Text & ", edit " & Field.Text)
Ticks = 0
Form.Show
Zentavo.SleepAndCall(20, "", "Tick")
