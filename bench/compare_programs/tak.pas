// Takeuchi's function: deep recursion of a function of three arguments.
function Tak(x, y, z);
begin
  if y < x then Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))
  else Result := z;
end;
var i, s;
begin
  s := 0;
  for i := 1 to 8 do s := s + Tak(18, 12, 6);
  Print(s);
end.
