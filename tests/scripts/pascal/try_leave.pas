// Exit, break and continue leave try statements properly: the finally part runs, the code after
// the loop does not run inside the handler, and an error after the loop is not caught by the
// loop's except part.
procedure ExitInFinallyTry;
begin
  try
    Print('body');
    exit;
    Print('never');
  finally
    Print('finally');
  end;
  Print('never');
end;

procedure ExitInExceptTry;
begin
  try
    exit;
  except
    Print('never');
  end;
  Print('never');
end;

var i, s;
begin
  ExitInFinallyTry;   // expect: body
                      // expect: finally
  ExitInExceptTry;
  for i := 1 to 3 do
    try
      if i = 2 then break;
      Print(i);
    finally
      Print(-i);
    end;
  // expect: 1
  // expect: -1
  // expect: -2
  Print('after for');  // expect: after for
  i := 0;
  while i < 3 do
  begin
    i := i + 1;
    try
      if i = 2 then continue;
      Print(i);
    except
      Print('never');
    end;
  end;
  // expect: 1
  // expect: 3
  i := 0;
  repeat
    i := i + 1;
    try
      Print(100 + i);
    finally
      if i = 2 then break;
    end;
  until i = 5;
  // expect: 101
  // expect: 102
  Print(i);     // expect: 2
  s := 0;
  try
    for i := 1 to 5 do
      try
        if i = 3 then break;
      except
        Print('loop handler');
      end;
    s := 1 div 0;
    Print('never');
  except
    Print('outer handler');  // expect: outer handler
  end;
  for i := 1 to 2 do
    try
      try
        if i = 1 then continue;
        Print(10 + i);
      finally
        Print(20 + i);
      end;
    finally
      Print(30 + i);
    end;
  // expect: 21
  // expect: 31
  // expect: 12
  // expect: 22
  // expect: 32
end.
