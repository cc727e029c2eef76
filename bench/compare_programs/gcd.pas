// Greatest common divisors by Euclid's loop, in a function called for every pair.
function Gcd(a, b);
var t;
begin
  while b <> 0 do
  begin
    t := a mod b;
    a := b;
    b := t;
  end;
  Result := a;
end;
var i, j, s;
begin
  s := 0;
  for i := 1 to 600 do
    for j := 1 to 600 do
      if Gcd(i, j) = 1 then s := s + 1;
  Print(s);
end.
