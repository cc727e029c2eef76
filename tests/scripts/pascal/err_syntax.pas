begin
  x := ;
end.
// expect error: Syntax error
