// Counters stepped with Inc and Dec in a loop, one of them on a condition.
var i, a, b;
begin
  a := 0;
  b := 0;
  for i := 1 to 3000000 do
  begin
    Inc(a);
    if i mod 3 = 0 then Inc(b) else Dec(a);
  end;
  Print(a);
  Print(b);
end.
