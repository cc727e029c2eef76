// Primes counted by trial division, a Boolean function with a while loop on `and`.
function IsPrime(n): Boolean;
var d;
begin
  Result := n >= 2;
  d := 2;
  while Result and (d * d <= n) do
  begin
    if n mod d = 0 then Result := False;
    d := d + 1;
  end;
end;

var n, count, last;
begin
  count := 0;
  last := 0;
  for n := 1 to 120000 do
    if IsPrime(n) then
    begin
      count := count + 1;
      last := n;
    end;
  Print(count);
  Print(last);
end.
