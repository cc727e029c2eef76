function Count(n: Integer);
var i, j, k, c: Integer;
begin
  c := 0;
  for i := 1 to n do
    for j := 1 to n do
      for k := 1 to n do
        if (i + j + k) mod 5 = 0 then c := c + i - j + k;
  Result := c;
end;

begin
  Print(Count(280));
end.
