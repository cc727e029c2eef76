function Prefix(a, n);
var s, i, j;
begin
  s := VarArrayCreate([0, n, 0, n], 12);
  for i := 0 to n do
  begin
    s[i, 0] := 0;
    s[0, i] := 0;
  end;
  for i := 1 to n do
    for j := 1 to n do
      s[i, j] := a[i - 1, j - 1] + s[i - 1, j] + s[i, j - 1] - s[i - 1, j - 1];
  Result := s;
end;

function RectSum(s, r1, c1, r2, c2);
begin
  Result := s[r2, c2] - s[r1, c2] - s[r2, c1] + s[r1, c1];
end;

var a, s, i, j, n, total, round, seed;
begin
  n := 150;
  a := VarArrayCreate([0, n - 1, 0, n - 1], 12);
  seed := 7;
  for i := 0 to n - 1 do
    for j := 0 to n - 1 do
    begin
      seed := (seed * 69069 + 1) mod 1048576;
      a[i, j] := seed mod 100;
    end;
  total := 0;
  for round := 1 to 60 do
  begin
    s := Prefix(a, n);
    for i := 0 to n - 20 do
      for j := 0 to n - 20 do
        total := total + RectSum(s, i, j, i + 20, j + 20) mod 7;
    a[round, round] := a[round, round] + total mod 13;
  end;
  Print(total);
end.
