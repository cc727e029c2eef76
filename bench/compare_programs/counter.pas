var i, v, count;
begin
  count := 0;
  v := 1;
  for i := 1 to 10000000 do
  begin
    v := (v * 7 + i) mod 1000;
    if (v mod 3 = 0) or (i mod 7 = 0) then count := count + 1;
  end;
  Print(count);
  Print(v);
end.
