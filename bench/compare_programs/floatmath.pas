// A sum of library math calls (Sqrt, Sin, Cos) in one statement.
var i, x, s;
begin
  s := 0.0;
  for i := 1 to 1000000 do
  begin
    x := i * 0.001;
    s := s + Sqrt(x) * Sin(x) + Cos(x) / (1.0 + x);
  end;
  Print(Round(s));
end.
