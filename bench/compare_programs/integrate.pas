// Simpson's rule, each integral with more and more intervals.
function F(x);
begin
  Result := x * x * x - 2.0 * x + 1.0 / (1.0 + x * x);
end;

function Simpson(a, b, n);
var h, s, i;
begin
  h := (b - a) / n;
  s := F(a) + F(b);
  for i := 1 to n - 1 do
    if i mod 2 = 1 then
      s := s + 4.0 * F(a + i * h)
    else
      s := s + 2.0 * F(a + i * h);
  Result := s * h / 3.0;
end;

var n, round;
begin
  n := 1000;
  for round := 1 to 13 do
  begin
    Print(Format('%d %.12f', [n, Simpson(0.0, 2.0, n)]));
    n := n * 2;
  end;
end.
