// The smallest divisor of each number, a function that leaves its loop with Exit.
function SmallestDivisor(n);
var i;
begin
  Result := n;
  i := 2;
  while i * i <= n do
  begin
    if n mod i = 0 then
    begin
      Result := i;
      Exit;
    end;
    i := i + 1;
  end;
end;

var n, s;
begin
  s := 0;
  for n := 2 to 60000 do
    s := s + SmallestDivisor(n);
  Print(s);
end.
