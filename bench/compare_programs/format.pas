var i, s;
begin
  s := '';
  for i := 1 to 200000 do s := s + Format('%d:%s;', [i mod 1000, 'item']);
  Print(Length(s));
end.
