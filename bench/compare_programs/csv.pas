var line, rest, p, total, r, f;
begin
  line := '';
  for f := 1 to 200 do line := line + IntToStr(f * 37 mod 1000) + ',';
  total := 0;
  for r := 1 to 2000 do
  begin
    rest := line;
    p := Pos(',', rest);
    while p > 0 do
    begin
      total := total + StrToInt(Copy(rest, 1, p - 1));
      rest := Copy(rest, p + 1, Length(rest));
      p := Pos(',', rest);
    end;
  end;
  Print(total);
end.
