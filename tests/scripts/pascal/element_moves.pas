// Statements that move one value into or out of an array element, run many times: swaps, copies
// between arrays with computed indexes, an index read from another array, values of several
// kinds, a global array from a procedure, through a var argument, and an array shared by two
// variables (whose copy must not change).
var a: array[0..9];
var b: array[0..9];
var p: array[0..9];
var i, j, t, s, shared;

procedure Reverse(var v; lo, hi);
var x;
begin
  while lo < hi do
  begin
    x := v[lo];
    v[lo] := v[hi];
    v[hi] := x;
    lo := lo + 1;
    hi := hi - 1;
  end;
end;

procedure RotateGlobal;
var k, first;
begin
  first := a[0];
  for k := 0 to 8 do a[k] := a[k + 1];
  a[9] := first;
end;

begin
  for i := 0 to 9 do
  begin
    a[i] := i * 10;
    p[i] := 9 - i;
  end;
  for i := 0 to 9 do b[i] := a[p[i]];
  s := '';
  for i := 0 to 9 do s := s + IntToStr(b[i]) + ',';
  Print(s);  // expect: 90,80,70,60,50,40,30,20,10,0,
  Reverse(b, 0, 9);
  RotateGlobal;
  s := '';
  for i := 0 to 9 do s := s + IntToStr(a[i] - b[i]) + ',';
  Print(s);  // expect: 10,10,10,10,10,10,10,10,10,-90,
  b[3] := 'three';
  b[4] := 2.5;
  b[5] := True;
  for i := 0 to 8 do
  begin
    t := b[i];
    b[i] := b[i + 1];
    b[i + 1] := t;
  end;
  Print(b[2]);  // expect: three
  Print(b[3]);  // expect: 2.5
  Print(b[4]);  // expect: True
  Print(b[9]);  // expect: 0
  shared := a;
  for i := 1 to 9 do a[i - 1] := a[i];
  Print(IntToStr(shared[0]) + ' ' + IntToStr(a[0]));  // expect: 10 20
  j := 10;
  a[j - 1] := a[j];
end.
// expect error: index out of bounds
