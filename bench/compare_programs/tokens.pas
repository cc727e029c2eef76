// A tokenizer walking a program's text character by character: names, numbers, operators,
// punctuation and blanks, each counted.
var snippet, text, c, i, n, start, round, k;
var names, numbers, operators, punctuation, strings, blanks, longest;

function IsLetter(c);
begin
  Result := ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) or (c = '_');
end;

function IsDigit(c);
begin
  Result := (c >= '0') and (c <= '9');
end;

begin
  snippet := 'total := total + price * 12;' + #10 + 'if (count >= 10) and (name <> ''x'') then' +
    #10 + '  value_2 := (value_1 - 3) / 4.5;' + #10;
  text := '';
  for k := 1 to 2000 do text := text + snippet;
  names := 0;
  numbers := 0;
  operators := 0;
  punctuation := 0;
  strings := 0;
  blanks := 0;
  longest := 0;
  for round := 1 to 6 do
  begin
    i := 1;
    n := Length(text);
    while i <= n do
    begin
      c := text[i];
      if IsLetter(c) then
      begin
        start := i;
        while (i <= n) and (IsLetter(text[i]) or IsDigit(text[i])) do i := i + 1;
        names := names + 1;
        if i - start > longest then longest := i - start;
      end
      else if IsDigit(c) then
      begin
        while (i <= n) and (IsDigit(text[i]) or (text[i] = '.')) do i := i + 1;
        numbers := numbers + 1;
      end
      else if c = '''' then
      begin
        i := i + 1;
        while (i <= n) and (text[i] <> '''') do i := i + 1;
        i := i + 1;
        strings := strings + 1;
      end
      else
      begin
        case c of
          ' ', #10: blanks := blanks + 1;
          '+', '-', '*', '/', '=', '<', '>', ':': operators := operators + 1;
          '(', ')', ';', ',': punctuation := punctuation + 1;
        end;
        i := i + 1;
      end;
    end;
  end;
  Print(IntToStr(names) + ' ' + IntToStr(numbers) + ' ' + IntToStr(operators) + ' ' +
    IntToStr(punctuation) + ' ' + IntToStr(strings) + ' ' + IntToStr(blanks) + ' ' +
    IntToStr(longest));
end.
