// The rest of a text taken with Copy is a text of its own: taking fields off the front, then
// writing the rest, the original or a field, changes nothing else.
var line, rest, field, kept, p, total, count;
begin
  line := '';
  for p := 1 to 40 do line := line + IntToStr(p) + ',';
  rest := line;
  total := 0;
  count := 0;
  p := Pos(',', rest);
  while p > 0 do
  begin
    field := Copy(rest, 1, p - 1);
    total := total + StrToInt(field);
    count := count + 1;
    rest := Copy(rest, p + 1, Length(rest));
    if count = 3 then kept := rest;
    p := Pos(',', rest);
  end;
  Print(IntToStr(count) + ' ' + IntToStr(total) + ' [' + rest + ']');  // expect: 40 820 []
  Print(Copy(kept, 1, 12));          // expect: 4,5,6,7,8,9,
  rest := Copy(line, 100);
  Print(rest);                       // expect: 37,38,39,40,
  rest := rest + 'x';
  line := line + 'y';
  Print(Copy(line, 100));            // expect: 37,38,39,40,y
  Print(rest);                       // expect: 37,38,39,40,x
  rest := UpperCase(Copy(line + 'abc', 112));
  Print(rest);                       // expect: YABC
  Print(Copy(line, Length(line)));   // expect: y
  kept := Copy(kept, 2, Length(kept));
  Print(Length(kept));               // expect: 104
  Print(kept = Copy(line, 8, 104));  // expect: True
end.
