var i, s;
begin
  s := 0;
  for i := 1 to 1000000 do s := HostAdd(s, 1);
  Print(s);
end.
