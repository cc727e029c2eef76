// Sums that take a call's result: "v := v + F(x)" pushes v by reference before the call and
// reads it after, "Result := n mod 5 + F(n - 1)" takes the value pushed before the call, with
// integers of both widths, sums past 32 and 64 bits, texts, Doubles, Null, a var parameter, a
// callee that changes the variable, and an error the sum raises.
var g;

function Id(x);
begin
  Result := x;
end;

function Seventh(x);
begin
  Result := x mod 7;
end;

function Bump(x);
begin
  g := 100;
  Result := x;
end;

function Digits(n);
begin
  if n = 0 then Result := 0 else Result := n mod 10 + Digits(n div 10);
end;

function Fall(n);
begin
  if n < 2 then Result := n else Result := Fall(n - 1) - Fall(n - 2) * 3;
end;

procedure Accumulate(var total; n);
var i;
begin
  for i := 1 to n do total := total + Seventh(i);
end;

var i, s, t, u;
begin
  s := 0;
  for i := 1 to 20 do s := s + Seventh(i);
  Print(s);                             // expect: 63
  s := 2147483647 div 1;
  s := s + Seventh(8);
  Print(s);                             // expect: 2147483648
  s := 2147483647 div 1;
  s := s + Id(1 div 1);
  Print(s);                             // expect: 2147483648
  s := 9223372036854775807;
  s := s + Id(1);
  Print(s);                             // expect: 9223372036854775808
  s := 5 mod 3;
  s := s + Seventh(3);
  Print(s);                             // expect: 5
  s := 'ab';
  s := s + Id('cd');
  Print(s);                             // expect: abcd
  s := 0.5;
  s := s + Seventh(10);
  Print(s);                             // expect: 3.5
  s := 4;
  s := s + Id(0.25);
  Print(s);                             // expect: 4.25
  s := Null;
  s := s + Id(1);
  Print(s);                             // expect:
  g := 1;
  g := g + Bump(5);
  Print(g);                             // expect: 105
  t := 0;
  Accumulate(t, 10);
  Print(t);                             // expect: 27
  Print(Digits(987654321));             // expect: 45
  Print(Fall(20));                      // expect: 14725
  u := 3;
  u := u - Id(10);
  Print(u);                             // expect: -7
  s := 1;
  s := s + Id('x');
  Print(s);
end.
// expect error: Source position: 80,18
