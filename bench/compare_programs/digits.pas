// Digit sums in a repeat/until loop with mod and div.
var i, n, s, d;
begin
  s := 0;
  for i := 1 to 1000000 do
  begin
    n := i;
    d := 0;
    repeat
      d := d + n mod 10;
      n := n div 10;
    until n = 0;
    if d mod 7 = 0 then s := s + 1;
  end;
  Print(s);
end.
