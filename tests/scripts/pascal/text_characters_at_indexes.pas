// A character read at an index leaves the index where it was: a variable, a variable passed by
// reference or an element of an array, read again after the character, keeps its number, and
// the character read is a text of its own that later reads and writes leave alone.
var text, i, n, letters, others, codes, at, last;

function IsLetter(c);
begin
  Result := ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) or (c = '_');
end;

function CharAndIndex(var s; var k);
begin
  Result := s[k] + IntToStr(k);
  k := k + 1;
  Result := Result + s[k] + IntToStr(k);
end;

begin
  text := 'ab_1 Z' + Chr(8364) + 'é;';
  letters := '';
  others := '';
  i := 1;
  n := Length(text);
  while i <= n do
  begin
    if IsLetter(text[i]) then letters := letters + text[i] + IntToStr(i)
    else others := others + text[i];
    i := i + 1;
  end;
  Print(letters + '|' + others + '|' + IntToStr(i));  // expect: a1b2_3Z6|1 €é;|10
  i := 2;
  Print(CharAndIndex(text, i) + ' ' + IntToStr(i));  // expect: b2_3 3
  at := [3, 6];
  codes := '';
  for i := 0 to 1 do codes := codes + text[at[i]] + IntToStr(at[i] * 2);
  Print(codes);                                      // expect: _6Z12
  last := text[n];
  text := 'xyz';
  i := 2;
  Print(last + text[i] + text[n] + IntToStr(n + i)); // expect: ;y11
end.
