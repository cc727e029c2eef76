// An array passed to a function that sums its elements, one element changed between calls.
function SumOf(a, n);
var i, s;
begin
  s := 0;
  for i := 0 to n - 1 do
    s := s + a[i];
  Result := s;
end;

var a, i, total;
begin
  a := VarArrayCreate([0, 99], 12);
  for i := 0 to 99 do
    a[i] := i * 3 mod 17;
  total := 0;
  for i := 1 to 40000 do
  begin
    a[i mod 100] := i mod 13;
    total := total + SumOf(a, 100);
  end;
  Print(total);
end.
