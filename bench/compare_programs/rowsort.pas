// An insertion sort of rows (arrays) by their first field, rows moved up one place at a time,
// then each row's key rewritten.
var rows: array[0..599];
var i, j, k, key, row, seed, s;
begin
  seed := 7;
  for i := 0 to 599 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    rows[i] := [seed mod 10000, i, 'r' + IntToStr(i)];
  end;
  for k := 1 to 3 do
  begin
    for i := 1 to 599 do
    begin
      row := rows[i];
      key := row[0];
      j := i - 1;
      while j >= 0 do
      begin
        if rows[j][0] <= key then break;
        rows[j + 1] := rows[j];
        j := j - 1;
      end;
      rows[j + 1] := row;
    end;
    for i := 0 to 599 do rows[i][0] := (rows[i][0] * 7 + k) mod 10000;
  end;
  s := 0;
  for i := 0 to 599 do s := s + rows[i][0] * i;
  Print(s);
end.
