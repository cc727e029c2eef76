var a: array[0..2999];
var i, j, n, t, seed;
begin
  n := 3000;
  seed := 42;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    a[i] := seed mod 100000;
  end;
  for i := 0 to n - 2 do
    for j := 0 to n - 2 - i do
      if a[j] > a[j + 1] then
      begin
        t := a[j];
        a[j] := a[j + 1];
        a[j + 1] := t;
      end;
  Print(a[0] + a[n - 1] * 100000);
end.
