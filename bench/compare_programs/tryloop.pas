// A try/except in a loop, one pass in a thousand raising a division by zero.
var i, s, e;
begin
  s := 0;
  for i := 1 to 300000 do
  begin
    try
      if i mod 1000 = 0 then s := s + 1 div (i - i);
      s := s + i mod 7;
    except
      s := s + 1;
    end;
  end;
  Print(s);
end.
