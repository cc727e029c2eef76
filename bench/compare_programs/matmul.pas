var a: array[0..14399];
var b: array[0..14399];
var c: array[0..14399];
var i, j, k, n, s;
begin
  n := 120;
  for i := 0 to n - 1 do
    for j := 0 to n - 1 do
    begin
      a[i * n + j] := (i + j) mod 10 * 0.5;
      b[i * n + j] := (i - j + n) mod 7 * 0.25;
    end;
  for i := 0 to n - 1 do
    for j := 0 to n - 1 do
    begin
      s := 0.0;
      for k := 0 to n - 1 do s := s + a[i * n + k] * b[k * n + j];
      c[i * n + j] := s;
    end;
  s := 0.0;
  for i := 0 to n * n - 1 do s := s + c[i];
  Print(Round(s));
end.
