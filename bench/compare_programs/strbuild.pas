var i, s;
begin
  s := '';
  for i := 1 to 1000000 do s := s + 'x';
  Print('done');
end.
