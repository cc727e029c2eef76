// Procedures with var parameters that order two numbers in place.
procedure Swap(var a, b);
var t;
begin
  t := a; a := b; b := t;
end;

procedure Order(var lo, hi);
begin
  if lo > hi then Swap(lo, hi);
end;

var i, x, y, s;
begin
  s := 0;
  for i := 1 to 1000000 do
  begin
    x := (i * 7919) mod 1000;
    y := (i * 104729) mod 1000;
    Order(x, y);
    s := s + y - x;
  end;
  Print(s);
end.
