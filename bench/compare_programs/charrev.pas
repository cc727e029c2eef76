// A text reversed character by character, a new text built each round.
var i, k, s, r, n;
begin
  s := 'The quick brown fox jumps over the lazy dog';
  n := 0;
  for k := 1 to 20000 do
  begin
    r := '';
    for i := Length(s) downto 1 do r := r + s[i];
    if r[1] = 'g' then n := n + Length(r);
  end;
  Print(n);
end.
