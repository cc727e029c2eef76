// Statements that move values of every kind in and out of array elements, in loops, with
// computed indexes: texts sorted by insertion, Null, Empty, Booleans, Doubles and arrays held in
// an array, typed arrays of Integers and Doubles, elements of two indexes, an array passed by
// reference, variables copied into one another, and arrays shared by two variables (whose copy
// must not change).
var a, m, t, g, n, p, s, i, j, k, x, y, shared;

procedure Rotate(var v; count);
var first, r;
begin
  first := v[0];
  for r := 0 to count - 2 do v[r] := v[r + 1];
  v[count - 1] := first;
end;

function Joined(v, count);
var r;
begin
  Result := '';
  for r := 0 to count - 1 do Result := Result + VarToStr(v[r]) + ',';
end;

begin
  a := VarArrayCreate([0, 5], 12);
  a[0] := 'pear';
  a[1] := 'fig';
  a[2] := 'apple';
  a[3] := 'kiwi';
  a[4] := 'date';
  a[5] := 'lime';
  shared := a;
  for i := 1 to 5 do
  begin
    t := a[i];
    j := i - 1;
    while j >= 0 do
    begin
      if a[j] <= t then break;
      a[j + 1] := a[j];
      j := j - 1;
    end;
    a[j + 1] := t;
  end;
  Print(Joined(a, 6));       // expect: apple,date,fig,kiwi,lime,pear,
  Print(Joined(shared, 6));  // expect: pear,fig,apple,kiwi,date,lime,
  Rotate(a, 6);
  Print(Joined(a, 6));       // expect: date,fig,kiwi,lime,pear,apple,
  g := VarArrayCreate([0, 5], 12);
  g[0] := Null;
  g[2] := True;
  g[3] := 2.5;
  g[4] := VarArrayCreate([0, 1], 12);
  g[4][1] := 'inner';
  g[5] := 'text';
  for k := 1 to 3 do
    for i := 0 to 4 do
    begin
      x := g[i];
      g[i] := g[i + 1];
      g[i + 1] := x;
    end;
  Print(g[0]);               // expect: 2.5
  Print(g[1][1]);            // expect: inner
  Print(g[2]);               // expect: text
  Print(VarIsNull(g[3]));    // expect: True
  Print('[' + VarToStr(g[4]) + ']');  // expect: []
  Print(g[5]);               // expect: True
  n := VarArrayCreate([0, 5], 3);
  p := VarArrayCreate([0, 5], 5);
  for i := 0 to 5 do
  begin
    n[i] := (i * 5 + 2) mod 6;
    p[i] := i / 4;
  end;
  for i := 0 to 4 do
  begin
    n[i] := n[i + 1];
    p[5 - i] := p[4 - i];
    p[i] := n[i];
  end;
  Print(Joined(n, 6));       // expect: 1,0,5,4,3,3,
  Print(Joined(p, 6));       // expect: 1,1,0,4,3,1,
  m := VarArrayCreate([0, 2, 0, 2], 12);
  for i := 0 to 2 do
    for j := 0 to 2 do
      m[i, j] := Chr(65 + i * 3 + j);
  for i := 0 to 2 do
    for j := i + 1 to 2 do
    begin
      x := m[i, j];
      m[i, j] := m[j, i];
      m[j, i] := x;
    end;
  y := '';
  for i := 0 to 2 do
    for j := 0 to 2 do
    begin
      x := m[i, j];
      y := y + x;
    end;
  Print(y);                  // expect: ADGBEHCFI
  x := 'a';
  y := 'b';
  for i := 1 to 3 do
  begin
    t := x;
    x := y;
    y := t;
  end;
  Print(x + y);              // expect: ba
  shared := m;
  m[0, 1] := m[1, 0];
  Print(shared[0, 1] + m[0, 1]);  // expect: DB
  j := 5;
  a[j + 1] := a[j];
end.
// expect error: Source position: 115,11
