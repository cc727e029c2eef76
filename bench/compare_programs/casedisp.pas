var i, s, op;
begin
  s := 0;
  for i := 1 to 2000000 do
  begin
    op := i mod 6;
    case op of
      0: s := s + i;
      1: s := s + 3;
      2: s := s + 7;
      3: s := s div 2;
      4: s := s + op * 2;
    else
      s := s - 1;
    end;
  end;
  Print(s);
end.
