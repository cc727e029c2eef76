// Conditions that join Boolean flags held in variables, comparisons and the Integer that "and"
// and "or" leave of two Booleans, in loops whose statements run as computed steps: the values
// such joins leave, a flag that holds an integer, Int64 operands, and a Double beside a flag,
// which the general operator rounds.
var i, j, n, done, flag, mask, big, hits, v, w, f;
begin
  hits := 0;
  for n := 1 to 40 do
  begin
    i := n;
    j := 0;
    done := False;
    while (i > 1) and not done and ((j < 6) or (i mod 2 = 0)) do
    begin
      if i mod 2 = 0 then i := i div 2 else i := 3 * i + 1;
      j := j + 1;
      if (i = 16) and not (j < 3) then done := True;
    end;
    if done or ((j > 5) and (n mod 3 <> 0)) then hits := hits + 1;
  end;
  Print(hits);  // expect: 25
  flag := True;
  v := 0;
  w := 0;
  for i := 1 to 3 do
  begin
    v := (i > 1) and flag;
    w := ((i > 2) or not flag) xor flag;
  end;
  Print(v);  // expect: -1
  Print(w);  // expect: 0
  mask := 6;
  big := 12884901888 + 5;
  for i := 1 to 2 do
  begin
    v := ((i > 0) and mask) or (big and 3);
    w := flag and big;
  end;
  Print(v);  // expect: 7
  Print(w);  // expect: 5
  flag := 0;
  hits := 0;
  for i := 1 to 4 do
    if not flag and (i > 2) then hits := hits + 1;
  Print(hits);  // expect: 2
  f := 2.6;
  for i := 1 to 2 do v := (i > 0) and f;
  Print(v);  // expect: 3
end.
