' Basic: native controls, a string list and a timer that ticks three times, then closes the form.
dim Form, Caption, Field, Ticker, Ticks, Seen

sub Tick()
  Ticks = Ticks + 1
  Seen.Add("tick " & Ticks)
  Zentavo.Log("tick " & Ticks)
  if Ticks = 3 then
    Ticker.Enabled = false
    Zentavo.Log("seen: " & Seen.Count & " lines, last " & Seen.Strings(Seen.Count - 1))
    Form.Close
  end if
end sub

Form = TForm.Create(nil)
Form.Caption = "Timers"
Caption = Form.AddNewLabel(Form, "LblInfo", "Counting")
Field = Form.AddNewEdit(Form, "EdName", "Your name")
Field.Text = "Basic"
Zentavo.Log("label " & Caption.Text & ", edit " & Field.Text)
Seen = Form.NewStringList()
Ticks = 0
Ticker = Form.AddNewTimer(Form, "Ticker", 20)
Form.AddNewEvent(Ticker, tbeOnTimer, "Tick")
Ticker.Enabled = true
Form.Show
