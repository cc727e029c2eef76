// A text scanned by Copy(s, i, 1), its length asked at every pass.
var s, i, ch, vowels, digits, sum, round;
begin
  s := '';
  for i := 1 to 200 do s := s + 'Hello World 42 ' + IntToStr(i);
  vowels := 0;
  digits := 0;
  sum := 0;
  for round := 1 to 60 do
  begin
    i := 1;
    while i <= Length(s) do
    begin
      ch := Copy(s, i, 1);
      if (ch = 'a') or (ch = 'e') or (ch = 'i') or (ch = 'o') or (ch = 'u') then
        vowels := vowels + 1
      else if (ch >= '0') and (ch <= '9') then
      begin
        digits := digits + 1;
        sum := sum + Ord(ch[1]) - 48;
      end;
      i := i + 1;
    end;
  end;
  Print(vowels);
  Print(digits);
  Print(sum);
end.
