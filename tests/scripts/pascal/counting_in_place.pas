// Inc and Dec step a variable that holds an Integer where it lies: globals, locals and var
// parameters, wrapping within 32 bits as the routines' Integer results do. Any other value goes
// through the routines themselves, which convert it (or refuse it) as before, also at a call that
// stepped Integers the times before.
var total, k, big, small, f, s, e, b, y, values, i, stepped;

procedure Bump(var v; times);
var j;
begin
  for j := 1 to times do Inc(v);
  Dec(v);
end;

function Twice(n);
var m;
begin
  m := n;
  Inc(m);
  Inc(m);
  Result := m;
end;

begin
  total := 0;
  k := 0;
  for i := 1 to 10 do
  begin
    Inc(total);
    if i mod 2 = 0 then Dec(k) else Inc(k);
  end;
  Print(IntToStr(total) + ' ' + IntToStr(k));       // expect: 10 0
  big := 2147483647;
  Inc(big);
  small := -2147483648;
  Dec(small);
  Print(IntToStr(big) + ' ' + IntToStr(small));     // expect: -2147483648 2147483647
  k := 10;
  Bump(k, 3);
  Print(k);                                         // expect: 12
  Print(Twice(40));                                 // expect: 42
  f := 2.5;
  Inc(f);
  s := '41';
  Inc(s);
  Inc(e);
  b := True;
  Inc(b);
  Print(VarToStr(f) + ' ' + VarToStr(s) + ' ' + VarToStr(e) + ' ' + VarToStr(b)); // expect: 3 42 1 2
  // One call site meets an Integer, then values of other kinds, then an Integer again.
  values := [7, '8', 9.75, Null, 2147483647, 5];
  stepped := '';
  for i := 0 to 5 do
  begin
    y := values[i];
    Inc(y);
    stepped := stepped + VarToStr(y) + ';';
  end;
  Print(stepped);                                   // expect: 8;9;11;1;-2147483648;6;
  y := 1;
  y := Inc(y);
  Print(VarIsNull(y));                              // expect: True
  big := 3000000000;
  Inc(big);
end.
// expect error: Overflow while converting variant of type (Int64) into type (Integer)
