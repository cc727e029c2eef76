// The result of a script call taken right after the call in each way the code reads it back:
// pushed alone (an argument of another call), as the first of two pushes (an argument before
// another), in a step that begins with it (a store, a sum, a comparison, a jump), or not at all
// (a procedure, a function called as a statement, which a push of something else follows); of
// numbers and texts, from recursion, from a function left by exit inside a loop, a try
// statement and a case, and after an error a callee raised that its caller caught.
var g;

function Twice(x);
begin
  Result := x + x;
end;

function Pair(a, b);
begin
  Result := a * 10 + b;
end;

function Up(s);
begin
  Result := UpperCase(s);
end;

procedure SetG(v);
begin
  g := v;
end;

function Tak(x, y, z);
begin
  if y < x then Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))
  else Result := z;
end;

function FirstAbove(limit);
var i;
begin
  Result := -1;
  for i := 1 to 100 do
    if i * i > limit then
    begin
      Result := i;
      exit;
    end;
end;

function Guarded(n);
begin
  try
    Result := 100 div n;
    exit;
  finally
    g := g + 1;
  end;
end;

function Named(n);
begin
  case n of
    1: begin Result := 'one'; exit; end;
    2: Result := 'two';
  else
    Result := 'many';
  end;
end;

function Fails(n);
begin
  Result := 10 div n;
end;

var a, b, s, i;
begin
  b := 4;
  Print(Pair(Twice(1), Twice(2)));        // expect: 24
  Print(Pair(Twice(3), b));               // expect: 64
  Print(Pair(b, Twice(3)));               // expect: 46
  a := Twice(21);
  Print(a);                               // expect: 42
  a := Twice(5) + b;
  Print(a);                               // expect: 14
  a := b - Twice(5);
  Print(a);                               // expect: -6
  a := Twice(Twice(Twice(1))) * Pair(1, 2);
  Print(a);                               // expect: 96
  if Twice(2) = b then Print('equal') else Print('not equal');  // expect: equal
  if Twice(3) < b then Print('less') else Print('not less');    // expect: not less
  SetG(7);
  Print(Pair(b, g));                      // expect: 47
  SetG(8);
  a := 5;
  Print(a + g);                           // expect: 13
  Twice(9);
  Print(Pair(b, b));                      // expect: 44
  Twice(9);
  b := 3;
  Print(Pair(b, b));                      // expect: 33
  s := Up('ab') + Up('cd');
  Print(s);                               // expect: ABCD
  Print(Pair(Length(Up('xyz')), Length(Up(s))));  // expect: 34
  s := '';
  for i := 1 to 3 do s := s + Up('k') + IntToStr(Twice(i));
  Print(s);                               // expect: K2K4K6
  Print(Tak(12, 8, 4));                   // expect: 5
  Print(FirstAbove(50) + FirstAbove(3));  // expect: 10
  g := 0;
  Print(Guarded(4) + Guarded(5));         // expect: 45
  Print(g);                               // expect: 2
  Print(Named(1) + Named(2) + Named(3));  // expect: onetwomany
  a := 0;
  for i := 3 downto 0 do
    try
      a := a + Fails(i);
    except
      Print('caught');                    // expect: caught
    end;
  Print(a);                               // expect: 18
  Print(Pair(Twice(2), Fails(5)));        // expect: 42
end.
