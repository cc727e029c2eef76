// Every loop kind, steps, break and continue.
var i, s;
begin
  s := 0;
  for i := 1 to 3 do s := s + i;
  Print(s);  // expect: 6
  Print(i);  // expect: 4
  for i := 3 downto 1 do s := s + 1;
  Print(i);  // expect: 0
  for i := 10 to 1 step -3 do Print(i);
  // expect: 10
  // expect: 7
  // expect: 4
  // expect: 1
  s := 0;
  for i := 1 to 2 step 0.5 do s := s + i;
  Print(s);  // expect: 4.5
  i := 0;
  while i < 10 do
  begin
    i := i + 1;
    if i = 5 then break;
  end;
  Print(i);  // expect: 5
  s := 0; i := 0;
  repeat
    i := i + 1;
    if i mod 2 = 0 then continue;
    s := s + i;
  until i >= 9;
  Print(s);  // expect: 25
  s := 0;
  for i := 1 to 10 do
  begin
    if i > 3 then break;
    s := s + i;
  end;
  Print(s);  // expect: 6
end.
