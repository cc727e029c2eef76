function Mix(a, b, c);
begin
  Result := (a + b * c) mod 1000;
end;

var i, s;
begin
  s := 0;
  for i := 1 to 2000000 do s := s + Mix(i, s, 3);
  Print(s);
end.
