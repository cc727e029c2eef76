' Basic: controls on a form, a string list and a timed call that ticks three times, then closes
' the form.
dim Form, Info, Field, Ticks, Seen

sub Tick()
  Ticks = Ticks + 1
  Seen.Add("tick " & Ticks)
  Zentavo.Log("tick " & Ticks)
  if Ticks < 3 then
    Zentavo.SleepAndCall(20, "", "Tick")
  else
    Zentavo.Log("seen: " & Seen.Count & " lines, last " & Seen.Strings(Seen.Count - 1))
    Form.Close
  end if
end sub

Form = TForm.Create(nil)
Form.Caption = "Timers"
Info = Form.AddNewProLabel(Form, "LblInfo", "Counting")
Field = Form.AddNewProEdit(Form, "EdName", "Your name")
Field.Text = "Basic"
Zentavo.Log("label " & Info.Text & ", edit " & Field.Text)
Seen = Zentavo.StringListNew()
Ticks = 0
Form.Show
Zentavo.SleepAndCall(20, "", "Tick")
