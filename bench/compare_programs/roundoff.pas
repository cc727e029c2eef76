// Sums of square roots rounded and truncated, and how far each is from a whole number.
var n, x, near, whole, spread, bins, pass;
begin
  near := 0;
  whole := 0;
  spread := 0.0;
  bins := 0;
  for pass := 1 to 4 do
    for n := 1 to 150000 do
    begin
      x := Sqrt(n);
      if Abs(x - Round(x)) < 0.05 then near := near + 1;
      whole := whole + Trunc(x) mod 10;
      spread := spread + Sqr(x - Trunc(x));
      bins := bins + Abs(Round(x * 3.0) - n mod 17);
    end;
  Print(IntToStr(near) + ' ' + IntToStr(whole) + ' ' + IntToStr(bins) + ' ' + Format('%.4f', [spread]));
end.
