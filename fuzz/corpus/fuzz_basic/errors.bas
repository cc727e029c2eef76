' Error handling: try with catch, except and finally; a runtime error raised by a routine is
' caught by the innermost try; exit and return leave through the finally part.
dim log = ""

function Guarded(v)
  try
    if v = 0 then Raise("zero")
    Guarded = 10 div v
  catch
    Guarded = -1
  end try
end function

function Cleanup(v)
  try
    log = log & "body;"
    if v > 0 then return v * 2
    log = log & "rest;"
  finally
    log = log & "finally;"
  end
  Cleanup = -v
end function

Print(Guarded(2))              ' expect: 5
Print(Guarded(0))              ' expect: -1
Print(Cleanup(4))              ' expect: 8
Print(log)                     ' expect: body;finally;
log = ""
Print(Cleanup(-3))             ' expect: 3
Print(log)                     ' expect: body;rest;finally;

dim i, n = 0
for i = 1 to 10
  try
    n = n + 1
    if i = 3 then exit for
  except
    n = -100
  end try
next
Print(n)                       ' expect: 3
try
  try
    Raise("inner")
  finally
    Print("cleanup")           ' expect: cleanup
  end
catch
  Print(LastExceptionMessage)  ' expect: inner
end try
Raise("unhandled")
' expect error: unhandled
