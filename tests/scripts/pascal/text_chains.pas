// "v := v + e1 + e2 ..." builds the sum after v's text; v keeps its value until the store, and
// the result is the same as a plain addition for every kind.
var g, calls, kept;

function ReadG;
begin
  Result := g;
end;

function SetG;
begin
  g := 'zz';
  Result := '!';
end;

function ChainG;
begin
  g := g + '1' + IntToStr(2);
  Result := '!';
end;

function Raise1;
begin
  calls := calls + 1;
  Result := 1 div 0;
end;

procedure AddTo(var t; x);
begin
  t := t + x + ';';
end;

function Keep(x);
begin
  kept := x;
  Result := '+';
end;

// A routine that builds a text of its own the same way, called among the operands of another.
function Wrap(x);
var r;
begin
  r := '<';
  r := r + IntToStr(x) + '>';
  r := r + '' + '';
  Result := r;
end;

// A chain of its own on a text that shares the buffer of the caller's sum (the caller's g).
function TakeAndGrow;
begin
  kept := g;
  kept := kept + 'x' + 'y';
  Result := '!';
end;

function Build(n);
var i;
begin
  Result := '';
  for i := 1 to n do Result := Result + IntToStr(i) + ';';
end;

procedure Locals;
var s, i;
begin
  s := '';
  for i := 1 to 4 do s := s + IntToStr(i) + ',';
  Print(s);
end;

var s, t, u, w, n, x, nothing, i, k;
begin
  s := '';
  for i := 1 to 5 do s := s + IntToStr(i) + '-';
  Print(s);          // expect: 1-2-3-4-5-
  Locals;            // expect: 1,2,3,4,
  s := 'a';
  AddTo(s, 'b');
  Print(s);          // expect: ab;
  s := 'ab';
  s := s + 'c' + s;
  Print(s);          // expect: abcab
  g := 'x';
  g := g + 'y' + ReadG();
  Print(g);          // expect: xyx
  g := 'x';
  g := g + 'y' + SetG() + 'w';
  Print(g);          // expect: xy!w
  g := 'a';
  g := g + 'b' + ChainG() + 'c';
  Print(g);          // expect: ab!c
  g := 'a';
  t := g + 'q';
  g := g + 'b' + ChainG() + ReadG();
  Print(g);          // expect: ab!a12
  Print(t);          // expect: aq
  // a later operand raises: v keeps its old value, and its text its end
  s := 'k';
  try
    s := s + 'x' + (1 div 0);
  except
  end;
  Print(s);          // expect: k
  calls := 0;
  try
    s := s + 'x' + 'y' + Raise1() + 'z';
  except
  end;
  Print(s + '|' + IntToStr(calls));  // expect: k|1
  s := s + 'm' + 'n';
  Print(s);          // expect: kmn
  // kinds: a text turned number, numbers, Null and Empty
  s := '5';
  x := 1;
  try
    s := s + x + 'a';
  except
    Print('raised');  // expect: raised
  end;
  Print(s);          // expect: 5
  s := '5';
  s := s + x + IntToStr(2);
  Print(s);          // expect: 8
  n := 5;
  n := n + '1' + IntToStr(2);
  Print(n);          // expect: 8
  n := 5;
  n := n + Length('abc') + x;
  Print(n);          // expect: 9
  n := 2.5;
  n := n + Length('abc') + x;
  Print(n);          // expect: 6.5
  s := 'x';
  s := s + '' + '' + 'y';
  Print(s);          // expect: xy
  s := Null;
  s := s + 'a' + 'b';
  Print(VarIsNull(s));  // expect: True
  s := nothing;
  s := s + 'a' + 'b';
  Print(VarIsNull(s));  // expect: True
  s := Unassigned;
  s := s + 'a' + 'b';
  Print(s);          // expect: ab
  s := '';
  s := s + 'a' + 'b';
  Print(s);          // expect: ab
  // a text shared with another variable is not written into
  s := 'base';
  t := s;
  s := s + '1' + '2';
  u := s + 'X';
  w := s + 'Y';
  k := t + 'Z' + 'W';
  Print(s + ' ' + t + ' ' + u + ' ' + w + ' ' + k);  // expect: base12 base base12X base12Y baseZW
  // an operand keeps v's value at its read; the text it keeps grows on later
  s := 'base';
  s := s + '1' + Keep(s) + '2';
  kept := kept + 'K' + 'L';
  Print(s + ' ' + kept);  // expect: base1+2 baseKL
  g := 'base';
  g := g + 'q';
  g := g + 'abc' + TakeAndGrow() + 'd';
  Print(g + ' ' + kept);  // expect: baseqabc!d baseqxy
  s := 'q';
  s := s + s + 'r' + s;
  Print(s);          // expect: qqrq
  s := '';
  for i := 1 to 3 do s := s + Wrap(i) + ',' + Wrap(i * 10);
  Print(s);          // expect: <1>,<10><2>,<20><3>,<30>
  Print(Build(4) + Build(2));  // expect: 1;2;3;4;1;2;
  // after an error on the way v is whole, and reads and grows as any text
  s := 'abc';
  s := s + 'd';
  try
    s := s + 'x' + 'y' + (1 div 0);
  except
  end;
  Print(Length(s));  // expect: 4
  Print(Pos('d', s));  // expect: 4
  Print(s = 'abcd');  // expect: True
  Print(s + '!');    // expect: abcd!
  t := s;
  s := s + 'e' + 'f';
  Print(s + ' ' + t);  // expect: abcdef abcd
  s := '';
  for i := 1 to 3000 do s := s + Chr(65 + i mod 26) + IntToStr(i mod 10);
  Print(Length(s));  // expect: 6000
  Print(Copy(s, 5991, 10));  // expect: G6H7I8J9K0
end.
