var i, s, n;
begin
  n := 0;
  for i := 1 to 300000 do
  begin
    s := UpperCase('abc' + IntToStr(i));
    n := n + Pos('C', s) + Length(Copy(s, 2, 3));
  end;
  Print(n);
end.
