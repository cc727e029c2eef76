var i;
begin
  Bench.Value := 0;
  for i := 1 to 1000000 do Bench.Value := Bench.Value + 1;
  Print(Bench.Value);
end.
