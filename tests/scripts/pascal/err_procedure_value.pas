// A procedure has no value: using it as one is refused, not given the previous call's result.
function F;
begin
  result := 42;
end;
procedure P;
begin
end;
var x;
begin
  x := F;
  x := P;
  Print(x);
end.
// expect error: Method 'P' not result any value
