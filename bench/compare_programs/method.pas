var i, s;
begin
  s := 0;
  for i := 1 to 1000000 do s := s + Bench.Mix(i, s, 3);
  Print(s);
end.
