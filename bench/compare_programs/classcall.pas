uses Accumulator;
var acc, i, s;
begin
  acc := TAccumulator.Create;
  s := 0;
  for i := 1 to 300000 do
  begin
    s := acc.Mix(i, s, 3);
    acc.Add(s);
  end;
  Print(acc.Total + acc.Count);
  acc.Free;
end.
