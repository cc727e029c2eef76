// Arrays declared with bounds and built with brackets.
var a: array[0..4];
var b, i, s;
begin
  for i := 0 to 4 do a[i] := i * i;
  Print(a[3]);  // expect: 9
  b := [1, 2, 3];
  s := 0;
  for i := 0 to 2 do s := s + b[i];
  Print(s);     // expect: 6
end.
