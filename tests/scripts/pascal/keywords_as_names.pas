// Words of the grammar that are not keywords are identifiers.
var else, of, downto;
begin
  else := 1; of := 2; downto := 3;
  Print(else + of + downto);  // expect: 6
end.
