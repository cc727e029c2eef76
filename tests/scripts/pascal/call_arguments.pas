// Calls of several arguments of mixed kinds: constants, locals, globals, var parameters, the
// results of other calls as arguments, mutual recursion, and an error raised inside a callee.
var g;

function Blend(a, b, c, d, e);
begin
  Result := a * 100 + b * 10 + c + d * e;
end;

procedure Advance(var lo, hi; k);
begin
  lo := lo + k;
  hi := hi - k;
end;

function IsEven(n); forward;

function IsOdd(n);
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

function IsEven(n);
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function Divide(a, b, c);
begin
  Result := a + b div c;
end;

var i, lo, hi, s, t;
begin
  g := 7;
  Print(Blend(1, 2, 3, 4, 5));           // expect: 143
  s := 1;
  Print(Blend(s, g, 2.5, 2, 0.5));       // expect: 173.5
  Print(Blend(s, g, '5', 0, 0));         // expect: 175
  lo := 0;
  hi := 100;
  for i := 1 to 10 do Advance(lo, hi, i);
  Print(lo);                             // expect: 55
  Print(hi);                             // expect: 45
  Advance(g, g, 3);
  Print(g);                              // expect: 7
  t := 0;
  for i := 1 to 5 do t := t + Blend(i, t, g, i, 2);
  Print(t);                              // expect: 1919665
  Print(Blend(Blend(0, 0, 1, 0, 0), Blend(0, 0, 2, 0, 0), Blend(0, 0, 3, 0, 0), g, 1)); // expect: 130
  if IsOdd(7) then Print('odd') else Print('even');  // expect: odd
  if IsEven(100) then Print('even') else Print('odd');  // expect: even
  for i := 1 to 3 do s := s + Divide(i, 10, 3 - i);
  Print(s);                              // never reached: Divide(3, 10, 0) fails inside
end.
// expect error: Source position: 30,23
