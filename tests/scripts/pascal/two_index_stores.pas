// Numbers stored at two indexes in loops whose statements run as computed steps: a grid of
// Doubles relaxed in place, a copy that shares the grid until a store (which must leave the
// copy as it was), an array of Integers given Doubles (converted), an array that keeps whole
// Variants once it holds a text, and a store past the second dimension's bounds.
var g, h, t, m, i, j, pass, sum;
begin
  g := VarArrayCreate([0, 5, 1, 6], 12);
  for i := 0 to 5 do
    for j := 1 to 6 do
      if (i = 0) or (j = 1) or (i = 5) or (j = 6) then g[i, j] := 100.0 else g[i, j] := 0.0;
  for pass := 1 to 20 do
    for i := 1 to 4 do
      for j := 2 to 5 do
        g[i, j] := (g[i - 1, j] + g[i + 1, j] + g[i, j - 1] + g[i, j + 1]) * 0.25;
  sum := 0.0;
  for i := 0 to 5 do
    for j := 1 to 6 do sum := sum + g[i, j];
  Print(Round(sum * 1000));  // expect: 3599628
  h := g;
  for i := 1 to 4 do g[i, 3] := i;
  Print(h[2, 3] = g[2, 3]);  // expect: False
  Print(g[2, 3]);  // expect: 2
  Print(Round(h[2, 3] * 1000));  // expect: 99958
  t := VarArrayCreate([0, 1, 0, 1], 3);
  for i := 0 to 1 do
    for j := 0 to 1 do t[i, j] := i * 2.5 + j;
  Print(t[1, 0] + t[1, 1]);  // expect: 6
  m := VarArrayCreate([0, 1, 0, 2], 12);
  m[0, 0] := 'text';
  for i := 0 to 1 do
    for j := 0 to 2 do
      if (i > 0) or (j > 0) then m[i, j] := i * 3 + j;
  Print(m[0, 0] + IntToStr(m[1, 2]));  // expect: text5
  j := 7;
  for i := 0 to 1 do g[i, j] := 1.5;
end.
// expect error: index out of bounds
