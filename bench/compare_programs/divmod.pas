var i, n, d, digits, reversed, total, palindromes;
begin
  total := 0;
  palindromes := 0;
  for i := 1 to 2000000 do
  begin
    n := i;
    digits := 0;
    reversed := 0;
    while n > 0 do
    begin
      d := n mod 10;
      digits := digits + d;
      reversed := reversed * 10 + d;
      n := n div 10;
    end;
    if reversed = i then palindromes := palindromes + 1;
    total := total + digits;
  end;
  Print(total);
  Print(palindromes);
end.
