var i, x;
begin
  x := 0.0;
  for i := 1 to 5000000 do x := x + i * 0.5 - x / 3.0;
  Print(Round(x));
end.
