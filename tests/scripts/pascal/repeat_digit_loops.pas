// Repeat loops whose body begins with "v := v + a op b", taken apart digit by digit, run many
// times: the body's first statement goes on from the loop's test; with a Double, and an Int64 sum
// that overflows into a Double, among the values it meets, such a statement gives way where the
// instructions one by one decide.
var n, m, s, rev, total, x;
begin
  total := 0;
  for n := 1 to 2000 do
  begin
    m := n;
    s := 0;
    rev := 0;
    repeat
      s := s + m mod 10;
      rev := rev * 10 + m mod 10;
      m := m div 10;
    until m = 0;
    if rev = n then total := total + s;
  end;
  Print(total);  // expect: 1550
  m := 5;
  s := 0.5;
  repeat
    s := s + m * 2;
    m := m - 1;
  until m = 0;
  Print(s);  // expect: 30.5
  m := 2;
  x := 9223372036854775000;
  repeat
    x := x + m * 400;
    m := m - 1;
  until m = 0;
  Print(x);  // expect: 9223372036854776200
end.
