// "v := t + IntToStr(n)": the text and the number's digits written into v at once, into v's own
// text where v holds it alone; the same texts and errors as the call, the addition and the store.
var g, kept;

function Show(x);
begin
  kept := x;
  Result := Length(x);
end;

procedure Into(var t; n);
begin
  t := 'r' + IntToStr(n);
end;

function Named(n);
var s;
begin
  s := 'local' + IntToStr(n);
  Result := s;
end;

var s, t, u, i, n, names;
begin
  s := 'opt' + IntToStr(7);
  Print(s);                  // expect: opt7
  for i := 8 to 12 do s := 'opt' + IntToStr(i);
  Print(s);                  // expect: opt12
  s := 'n' + IntToStr(-9223372036854775807 - 1);
  Print(s);                  // expect: n-9223372036854775808
  s := '' + IntToStr(0);
  Print(s + '|');            // expect: 0|
  // a text another variable holds too keeps its value
  s := 'a' + IntToStr(1);
  t := s;
  s := 'b' + IntToStr(2);
  Print(s + ' ' + t);        // expect: b2 a1
  // an argument of a call that is still running, then a global
  s := 'x' + IntToStr(5);
  Print(Show(s));            // expect: 2
  s := 'yy' + IntToStr(123456);
  Print(kept + ' ' + s);     // expect: x5 yy123456
  g := 'g' + IntToStr(1);
  for i := 1 to 3 do g := g + IntToStr(i);
  Print(g);                  // expect: g1123
  g := 'g' + IntToStr(42);
  Print(g);                  // expect: g42
  // the head is the variable itself, or a text made of it
  s := 'ab';
  s := s + IntToStr(3);
  Print(s);                  // expect: ab3
  s := Copy(s, 1, 2) + IntToStr(44);
  Print(s);                  // expect: ab44
  // a var parameter, a routine's own local, names built in a loop
  u := 'old';
  Into(u, 9);
  Print(u);                  // expect: r9
  Print(Named(3) + Named(40));  // expect: local3local40
  names := '';
  for i := 1 to 12 do
  begin
    s := 'item' + IntToStr(i * 1000 - 1);
    names := names + s + ',';
  end;
  Print(Copy(names, 1, 30));  // expect: item999,item1999,item2999,item
  Print(Length(names));      // expect: 109
  // a variable that held another kind
  s := 5;
  s := 'k' + IntToStr(6);
  Print(s);                  // expect: k6
  // heads and numbers of other kinds take the general way
  n := 2;
  s := n + IntToStr(3);
  Print(s);                  // expect: 5
  s := 'q' + IntToStr('17');
  Print(s);                  // expect: q17
  s := 'd' + IntToStr(2.0);
  Print(s);                  // expect: d2
  s := 'e' + IntToStr(Null);
  Print(s);                  // expect: e0
end.
