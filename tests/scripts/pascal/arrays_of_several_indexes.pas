// Elements reached with several indexes: arrays of two and three dimensions, arrays held in
// arrays, a typed array that converts what is stored, a shared array that a write copies, a text
// held in an array indexed by character, and an index outside the second dimension's bounds.
var m, c, t, g, u, s, i, j, k, r;
begin
  m := VarArrayCreate([1, 3, 0, 2], 12);
  for i := 1 to 3 do
    for j := 0 to 2 do
      m[i, j] := i * 10 + j;
  r := 0;
  for i := 1 to 2 do
    for j := 0 to 1 do
      r := r + m[i + 1, j + 1] - m[i, j];
  Print(r);  // expect: 44
  c := VarArrayCreate([0, 1, 0, 1, 0, 1], 12);
  for i := 0 to 1 do
    for j := 0 to 1 do
      for k := 0 to 1 do
        c[i, j, k] := i * 4 + j * 2 + k;
  Print(c[1, 0, 1] * 10 + c[0, 1, 1]);  // expect: 53
  t := VarArrayCreate([0, 1, 0, 1], 3);
  t[1, 1] := 2.75;
  t[0, 1] := '12';
  Print(t[1, 1] + t[0, 1]);  // expect: 15
  g := VarArrayCreate([0, 2], 12);
  for i := 0 to 2 do g[i] := VarArrayCreate([0, 2], 12);
  g[1][2] := 5;
  g[2, 1] := 7;
  Print(g[1][2] + g[2, 1]);  // expect: 12
  u := m;
  m[2, 2] := 'x';
  Print(u[2, 2]);  // expect: 22
  Print(m[2, 2]);  // expect: x
  s := VarArrayCreate([0, 1], 12);
  s[1] := 'abc';
  Print(s[1, 2]);  // expect: b
  i := 2;
  Print(m[i, i + 1]);
end.
// expect error: index out of bounds
