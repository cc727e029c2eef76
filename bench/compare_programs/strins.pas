// Lines of text edited in place: a word is taken out where it occurs, else put in the middle;
// a line grown too long loses its head.
var lines: array[0..39];
var i, round, s, word, p, found, total;
begin
  for i := 0 to 39 do lines[i] := 'line ' + IntToStr(i) + ':';
  found := 0;
  for round := 1 to 8000 do
    for i := 0 to 39 do
    begin
      s := lines[i];
      word := ' w' + IntToStr((round * 7 + i) mod 13);
      p := Pos(word, s);
      if p > 0 then
      begin
        Delete(s, p, Length(word));
        found := found + 1;
      end
      else
        Insert(word, s, Length(s) div 2 + 1);
      if Length(s) > 60 then s := Copy(s, 21, Length(s) - 20);
      lines[i] := s;
    end;
  total := 0;
  for i := 0 to 39 do total := total + Length(lines[i]);
  Print(found);
  Print(total);
  Print(lines[7]);
end.
