// Integers (what "mod" leaves, elements of an array of them) beside Int64s in loops whose
// statements run as computed steps: sums, differences, products, quotients, comparisons and
// shifts of either order, products of two Integers past 32 bits, a sum past the Int64 range
// (which the general operator widens), and a division by an Integer 0.
var a: array[0..4];
var i, k, big, s, d, p, q, r, c, h, z;
begin
  for i := 0 to 4 do a[i] := (i * 7) mod 5;
  big := 5000000000;
  s := 0;
  d := 0;
  p := 0;
  c := 0;
  for i := 0 to 4 do
  begin
    k := a[i];
    s := s + k;
    d := k - big;
    p := big * k;
    q := big div (k + 1);
    r := big mod (k + 3);
    if big > k then c := c + 1;
    h := big shl k;
  end;
  Print(s);  // expect: 10
  Print(d);  // expect: -4999999997
  Print(p);  // expect: 15000000000
  Print(q);  // expect: 1250000000
  Print(r);  // expect: 2
  Print(c);  // expect: 5
  Print(h);  // expect: 1345294336
  for i := 0 to 4 do a[i] := (i * 99991) mod 70000;
  for i := 1 to 4 do
  begin
    s := a[i] * a[i - 1];
    d := a[i] - a[i - 1] * 3;
    p := a[i] + a[i - 1];
  end;
  Print(s);  // expect: 997930972
  Print(d);  // expect: -9955
  Print(p);  // expect: 69937
  for i := 1 to 2 do s := a[2] * a[2] + a[4] - a[1];
  Print(s);  // expect: 3597860297
  big := 9223372036854775800;
  for i := 0 to 1 do s := big + a[1] * 5;
  Print(s);  // expect: 9223372036854925755
  z := 0 mod 7;
  for i := 0 to 1 do s := big div z;
end.
// expect error: Division by zero
