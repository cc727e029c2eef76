// A Caesar cipher over a text, then back, with a checksum of the codes.
function Shift(text, key);
var i, c, r;
begin
  r := '';
  for i := 1 to Length(text) do
  begin
    c := Ord(text[i]);
    if (c >= 65) and (c <= 90) then
      c := (c - 65 + key) mod 26 + 65
    else if (c >= 97) and (c <= 122) then
      c := (c - 97 + key) mod 26 + 97;
    r := r + Chr(c);
  end;
  Result := r;
end;

var plain, line, coded, back, k, i, sum, round;
begin
  line := 'Pack my box with five dozen liquor jugs, said the Sphinx of Black Quartz! ';
  plain := '';
  for i := 1 to 30 do plain := plain + line;
  sum := 0;
  for round := 1 to 150 do
  begin
    k := round mod 25 + 1;
    coded := Shift(plain, k);
    back := Shift(coded, 26 - k);
    for i := 1 to Length(coded) do sum := (sum * 31 + Ord(coded[i])) mod 1000003;
  end;
  Print(IntToStr(sum) + ' ' + IntToStr(Length(back)) + ' ' + Copy(coded, 1, 12));
end.
