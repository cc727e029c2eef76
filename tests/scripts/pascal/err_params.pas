procedure P(var a);
begin
end;
begin
  P(1 + 2);
end.
// expect error: Subroutine 'P' expects variable reference
