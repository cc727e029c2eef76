// Settings read from "name=value" lines, then looked up by name many times: a hit adds the
// value and updates it, a miss is counted. The names and values are kept side by side in two
// arrays and looked up as a string list looks up a name.
var names: array[0..63];
var values: array[0..63];
var count;

function IndexOfName(name);
var i;
begin
  Result := -1;
  for i := 0 to count - 1 do
    if names[i] = name then
    begin
      Result := i;
      break;
    end;
end;

var i, line, p, name, k, total, misses;
begin
  count := 0;
  for i := 0 to 29 do
  begin
    line := 'opt' + IntToStr(i) + '=' + IntToStr(i * 37 mod 101);
    p := Pos('=', line);
    names[count] := Copy(line, 1, p - 1);
    values[count] := StrToInt(Copy(line, p + 1, Length(line)));
    count := count + 1;
  end;
  total := 0;
  misses := 0;
  for i := 1 to 2000000 do
  begin
    name := 'opt' + IntToStr(i mod 32);
    k := IndexOfName(name);
    if k >= 0 then
    begin
      total := total + values[k];
      values[k] := (values[k] + i) mod 1000;
    end
    else
      misses := misses + 1;
  end;
  Print(total);
  Print(misses);
  Print(values[IndexOfName('opt17')]);
end.
