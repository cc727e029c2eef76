// "e0 + e1 + e2 ..." of any first operand makes one text with room for the operands after the
// first two, which later additions fill; the sum is the same as plain additions give for every
// kind, wherever it goes, also when an operand is longer than the room left for it or changes
// before it is pushed. A function's result read back at once moves out of the call's result
// slot: the caller's copies, the variable it came from and later calls keep their own values.
var g, kept, calls;

function Wrap(s, left, right);
begin
  Result := left + s + right;
end;

function Middle(s);
begin
  Result := Copy(s, 2, Length(s) - 2);
end;

function Grow;
begin
  g := g + 'GROWN';
  Result := '!';
end;

function Keep(x);
begin
  kept := x;
  Result := '+';
end;

function Raise1;
begin
  calls := calls + 1;
  Result := 1 div 0;
end;

function Echo(x);
begin
  Result := x;
end;

function ReadG;
begin
  Result := g;
end;

function Nest(n);
begin
  if n = 0 then
    Result := '.'
  else
    Result := '(' + Nest(n - 1) + IntToStr(n) + Nest(n - 1) + ')';
end;

procedure AddTo(var t; x);
begin
  t := x + t + x;
end;

var s, t, u, a, b, i, n, x, total, names, arr, nothing;
begin
  // operands of each kind of push: constants, locals, globals, a call's result, an element
  s := 'mid';
  t := 'R';
  Print(Wrap(s, '<', '>'));  // expect: <mid>
  Print(Wrap('', '', ''));   // expect:
  Print('a' + s + 'b' + t + IntToStr(42) + 'c');  // expect: amidbR42c
  names := VarArrayCreate([0, 1], 12);
  names[0] := 'zero';
  names[1] := 'one';
  u := '[' + names[1] + '|' + names[0] + ']';
  Print(u);  // expect: [one|zero]
  Print(Middle(Wrap('alpha', '<', '>')) + '/' + Middle('xy') + '/' + Middle('xyz'));  // expect: alpha//y
  total := 0;
  for i := 1 to 40 do
    total := total + Length(Middle(Wrap(names[i mod 2], '<', '>')));
  Print(total);  // expect: 140
  // an operand longer than the room the join left, one that changes before its push
  g := 'g';
  u := g + '-' + Grow() + g + g;
  Print(u);  // expect: g-!gGROWNgGROWN
  a := 'x';
  b := '';
  for i := 1 to 200 do b := b + 'y';
  u := a + a + b + a;
  Print(Length(u));  // expect: 203
  Print(Copy(u, 1, 4) + Copy(u, 201, 3));  // expect: xxyyyyx
  // the sum kept by others: later joins and appends do not write into it
  t := 'p' + 'q' + 'r';
  u := t;
  t := t + 's';
  u := u + 'u' + 'v';
  Print(t + ' ' + u);  // expect: pqrs pqruv
  kept := '';
  u := 'k' + Keep('a' + 'b' + 'c') + 'm';
  kept := kept + 'K' + 'L';
  Print(u + ' ' + kept);  // expect: k+m abcKL
  // the same variable several times, nested joins, a join compared and passed as an argument
  s := 'ab';
  Print(s + s + s);  // expect: ababab
  Print('<' + (s + '-' + s) + '>' + ('[' + s + ']'));  // expect: <ab-ab>[ab]
  Print(('a' + 'b' + 'c') = 'abc');  // expect: True
  if s + '|' + s = 'ab|ab' then Print('equal');  // expect: equal
  Print(Length('a' + s + 'c'));  // expect: 4
  t := 'v';
  AddTo(t, '*');
  Print(t);  // expect: *v*
  arr := VarArrayCreate([0, 2], 12);
  for i := 0 to 2 do arr[i] := 'e' + IntToStr(i) + '.' + names[i mod 2];
  Print(arr[0] + ' ' + arr[1] + ' ' + arr[2]);  // expect: e0.zero e1.one e2.zero
  // kinds: numbers, Null, Empty and texts of digits, as the plain additions take them
  x := 5;
  Print(x + 1 + 2);  // expect: 8
  Print('5' + 1 + 2);  // expect: 8
  Print(1 + '5' + '5');  // expect: 11
  Print(2.5 + 1 + '1');  // expect: 4.5
  try
    Print(1 + '5' + 'a');
  except
    Print('raised');  // expect: raised
  end;
  Print('a' + 'b' + Unassigned + 'c');  // expect: abc
  Print(VarIsNull('a' + 'b' + nothing));  // expect: True
  Print(VarIsNull('a' + Null + 'b'));  // expect: True
  Print(VarIsNull('a' + 'b' + Null));  // expect: True
  try
    Print('a' + 'b' + 1);
  except
    Print('raised');  // expect: raised
  end;
  // an operand that raises leaves the target as it was
  s := 'old';
  calls := 0;
  try
    s := 'n' + 'e' + Raise1() + 'w';
  except
  end;
  Print(s + '|' + IntToStr(calls));  // expect: old|1
  // results moved out of their slots: recursion, a result that shares a global's text or
  // array, read back as an argument, into a sum, stored
  Print(Nest(3));  // expect: (((.1.)2(.1.))3((.1.)2(.1.)))
  g := 'glob';
  t := ReadG();
  t := t + '!';
  Print(g + ' ' + t + ' ' + ReadG() + ReadG());  // expect: glob glob! globglob
  arr := VarArrayCreate([0, 1], 12);
  arr[0] := 'first';
  b := Echo(arr);
  b[0] := 'changed';
  Print(arr[0] + ' ' + b[0]);  // expect: first changed
  u := Echo('e') + Echo('f') + Echo(Echo('g'));
  Print(u);  // expect: efg
  n := 0;
  for i := 1 to 3 do n := n + Length(Echo(Wrap(IntToStr(i), '', '')));
  Print(n);  // expect: 3
end.
