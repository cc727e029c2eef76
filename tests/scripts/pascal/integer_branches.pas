// Branches on comparisons of two integer expressions whose ways out go on with no computed step
// (a count in place, a call): each side a variable, a constant or one operator on two of them
// (+, -, *, div, mod, and, or, xor, div and mod by powers of two), of locals and globals, of
// Integers and Int64s, negative and past 32 bits, under each comparison. Where a value is no
// integer (a Double, a text, a Boolean, a var parameter), one is an integer only in some passes,
// or the arithmetic leaves the integers (an overflow, a division by -1 or by 0), the outcome is
// still the general operators'.
var g, gd, gn, i, k, big, flag;
var small: array[0..3];

function Sides(lo, hi, d);
var i, n, a, b, c, e, f, h, m, q;
begin
  a := 0; b := 0; c := 0; e := 0; f := 0; h := 0; m := 0; q := 0;
  n := 0;
  for i := lo to hi do
  begin
    Inc(n);
    if i mod 3 = 0 then Inc(a) else Dec(a);
    Inc(n);
    if i div 4 >= d then Inc(b);
    Inc(n);
    if i * d < i + d then Inc(c) else Dec(c);
    Inc(n);
    if i mod 8 <> d mod 8 then Inc(e);
    Inc(n);
    if i and 5 > i xor d then Inc(f) else Dec(f);
    Inc(n);
    if 7 - i <= d - i div 2 then Inc(h);
    Inc(n);
    if (i or 3) - d = i mod 4 then Inc(m);
    Inc(n);
    if d > i mod d then Inc(q) else Dec(q);
  end;
  Result := Format('%d %d %d %d %d %d %d %d %d', [a, b, c, e, f, h, m, q, n]);
end;

procedure Stepped(var x);
var t, i;
begin
  t := 0;
  for i := 1 to 10 do
  begin
    Inc(x);
    if x mod 2 = 0 then Inc(t) else Dec(t);
  end;
  Print(t);
end;

function Mixed(count);
var i, v, w, n;
begin
  w := 0;
  n := 0;
  for i := 1 to count do
  begin
    if i mod 150 < 100 then v := i * 0.5 else v := i;
    Inc(n);
    if v * 2 > i + 40 then Inc(w) else Dec(w);
  end;
  Result := Format('%d %d', [w, n]);
end;

begin
  Print(Sides(-20, 20, 3));            // expect: -15 9 3 38 3 14 1 41 328
  Print(Sides(-20, 20, -3));           // expect: -15 36 -1 38 9 2 1 -41 328
  Print(Sides(0, 40, 7));              // expect: -13 13 -37 36 -33 41 1 41 328
  for k := 0 to 3 do small[k] := (k * 13 + 5) mod 11;
  Print(Sides(small[0], small[2], small[1]));   // expect: -1 0 -5 4 1 5 0 5 40
  big := 5000000000;
  Print(Sides(big, big + 20, 3));      // expect: -7 21 -21 18 -21 21 0 21 168
  Print(Sides(-big - 20, -big, 5));    // expect: -7 0 21 21 21 0 0 21 168
  Print(Sides(-5, 5, 2.5));            // expect: -5 0 3 10 -1 0 0 11 88
  Print(Sides(-5, 5, -1));             // expect: -5 11 -1 10 9 0 1 -11 88
  Print(Sides(-5, 5, '3'));            // expect: -5 0 3 10 1 0 1 11 88
  k := 4;
  Stepped(k);                          // expect: 0
  Print(k);                            // expect: 14
  Print(Mixed(90));                    // expect: -90 90
  Print(Mixed(600));                   // expect: -200 600
  g := 0;
  gn := 0;
  gd := 2;
  for i := -30 to 30 do
  begin
    Inc(gn);
    if g mod 4 = gd then Dec(g) else Inc(g);
    Inc(gn);
    if i * gd > g - i then Dec(g);
    Inc(gn);
    if i mod 16 >= gd mod 16 then Inc(g);
  end;
  Print(g);                            // expect: 2
  Print(gn);                           // expect: 183
  k := 0;
  for i := 1 to 3 do
  begin
    Inc(k);
    if big * big > big then Inc(k);
    Inc(k);
    if 9223372036854775807 + i > 0 then Dec(k);
  end;
  Print(k);                            // expect: 6
  flag := True;
  k := 0;
  for i := 1 to 3 do
  begin
    Inc(k);
    if flag = True then Inc(k);
  end;
  Print(k);                            // expect: 6
  Print(Sides(-5, 5, 0));
end.
// expect error: Division by zero
