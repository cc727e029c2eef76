// Objects passed to a function that reads their fields, and methods calling methods.
uses Vec;
function Dot(a, b);
begin
  Result := a.X * b.X + a.Y * b.Y;
end;
var vs: array[0..99];
var i, k, s, v;
begin
  for i := 0 to 99 do
  begin
    v := TVec.Create;
    v.Init(i mod 7, i mod 11);
    vs[i] := v;
  end;
  s := 0;
  for k := 1 to 1000 do
    for i := 0 to 98 do
      s := s + Dot(vs[i], vs[i + 1]) + vs[i].Scaled(2);
  Print(s);
end.
