// If and case statements.
var x, r;
begin
  x := 2;
  if x = 1 then r := 'one' else if x = 2 then r := 'two' else r := 'many';
  Print(r);  // expect: two
  case x of
    1: Print('a');
    2, 3: Print('b');
  else
    Print('c');
  end;        // expect: b
  case 7 of
    1: Print('a');
  else
    Print('other');
  end;        // expect: other
  case 9 of
    1: Print('no');
  end;
  Print('after');  // expect: after
end.
