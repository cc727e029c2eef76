procedure P(a);
begin
end;
begin
  P(1, 2);
end.
// expect error: Too many parameters for subroutine 'P'. Expected 1 parameters
