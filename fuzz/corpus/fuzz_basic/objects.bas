' Objects: new calls the class's Create, members of a value of unknown class are bound when
' the code runs, Nothing is the empty object reference.
dim o = new TObject
Print(o <> Nothing)            ' expect: True
dim keep = o
o.Free
set o = Nothing
Print(o = Nothing)             ' expect: True
dim t = new TObject()
try
  t.NoSuchMember(1)
catch
  Print("late-bound call failed")  ' expect: late-bound call failed
end try
t.Free
