// Builds report lines of several fields (widths, left-justified text, decimals, hexadecimal) in a
// function, then measures and searches them.
function Line(id, name, qty, price);
begin
  Result := Format('%5d|%-8s|%4d|%8.2f|%x', [id, name, qty, price, id * 7]);
end;

var names, i, total, text, n;
begin
  names := ['apple', 'pear', 'fig', 'melon'];
  total := 0;
  n := 0;
  for i := 1 to 60000 do
  begin
    text := Line(i, names[i mod 4], i mod 97, (i mod 1000) / 8);
    total := total + Length(text);
    if Pos('|fig', text) > 0 then n := n + 1;
  end;
  Print(total);
  Print(n);
end.
