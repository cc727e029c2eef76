// Counts each word of a list by comparing texts, keeps the most frequent, then trims and
// upper-cases many built lines.
var a: array[0..3999];
var i, j, k, n, w, best, bestCount, cnt, line, s, r;
begin
  n := 4000;
  w := 7;
  for i := 0 to n - 1 do
  begin
    w := (w * 1103515245 + 12345) mod 2147483648;
    a[i] := 'w' + IntToStr(w mod 300);
  end;
  best := '';
  bestCount := 0;
  for i := 0 to 299 do
  begin
    s := 'w' + IntToStr(i);
    cnt := 0;
    for j := 0 to n - 1 do
      if a[j] = s then cnt := cnt + 1;
    if (cnt > bestCount) or ((cnt = bestCount) and (s < best)) then
    begin
      best := s;
      bestCount := cnt;
    end;
  end;
  r := 0;
  for k := 1 to 40000 do
  begin
    line := '  Item ' + IntToStr(k) + ' of the list  ';
    line := UpperCase(Trim(line));
    r := r + Length(line);
  end;
  Print(best + ' ' + IntToStr(bestCount) + ' ' + IntToStr(r));
end.
