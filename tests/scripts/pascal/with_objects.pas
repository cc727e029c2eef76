// Undeclared variables become locals when assigned; reading one is an error.
begin
  x := 1;
  y := x + z;
end.
// expect error: Unknown identifier or variable is not declared: 'z'
