// Text routines in a loop: IntToStr, Trim, UpperCase, Copy, StrToInt.
var i, s, t, n;
begin
  n := 0;
  for i := 1 to 200000 do
  begin
    s := '  Item' + IntToStr(i) + '  ';
    t := UpperCase(Trim(s));
    if Copy(t, 1, 4) = 'ITEM' then n := n + StrToInt(Copy(t, 5, Length(t) - 4)) mod 10;
  end;
  Print(n);
end.
