// Integers (Int64s, and Integers: what "mod" leaves, elements of an array of them) beside Doubles
// in loops whose statements run as computed steps: each arithmetic operator and comparison with
// the integer on either side, "div" and "mod" beside a Double, which the general operator rounds,
// and a Double divided by an integer 0.
var a: array[0..3];
var i, k, h, x, s, d, p, q, lt, ge, ne, w, t, z;
begin
  for i := 0 to 3 do a[i] := (i * 5 + 2) mod 7;
  h := 0.25;
  s := 0.0; d := 0.0; p := 0.0; q := 0.0; w := 0.0; t := 0.0;
  lt := 0; ge := 0; ne := 0;
  for i := -3 to 3 do
  begin
    k := a[(i + 3) mod 4];
    x := i * h;
    s := s + (h + i) + (k + h);
    d := d + (i - h) - (h - k) * 2;
    p := p + (h * k) * (i * h);
    q := q + (i / h) + (h / (k + 1)) + (k / h);
    if i < h then lt := lt + 1;
    if h >= k then ge := ge + 10;
    if i * 1.0 <> i then ne := ne + 1;
    if x > k then ne := ne + 100;
    w := w + x / 2 - (x - k);
  end;
  Print(s);   // expect: 20.5
  Print(d);   // expect: 28.75
  Print(p);   // expect: 0.375
  Print(q);   // expect: 68.8125
  Print(lt);  // expect: 4
  Print(ge);  // expect: 20
  Print(ne);  // expect: 100
  Print(w);   // expect: 17
  t := 0.0;
  for i := 1 to 2 do t := t + 7.5 div i + i mod 2.0;
  Print(t);   // expect: 13
  z := 0;
  for i := 1 to 2 do t := t * 2 + h / z;
end.
// expect error: Floating point division by zero
