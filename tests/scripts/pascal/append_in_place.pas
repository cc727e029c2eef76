// "v := v + e" appends in place; the result is the same as a plain addition.
var g;

procedure AddTo(var t; x);
begin
  t := t + x;
end;

var s, i, n;
begin
  s := 'ab';
  s := s + s;
  Print(s);          // expect: abab
  n := 5;
  i := 2;
  n := n + i;
  Print(n);          // expect: 7
  s := 'x';
  AddTo(s, 'y');
  Print(s);          // expect: xy
  s := '';
  for i := 1 to 5 do s := s + 'z';
  Print(s);          // expect: zzzzz
  g := 'g';
  g := g + 'h';
  Print(g);          // expect: gh
  s := 'k';
  try
    s := s + (1 div 0);
  except
  end;
  Print(s);          // expect: k
  s := 'q';
  s := s + 1.5;
end.
// expect error: Could not convert variant of type (UnicodeString) into type (Double)
