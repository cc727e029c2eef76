// A procedure that updates two globals, called in a loop.
var count, total;

procedure Tick(v);
begin
  count := count + 1;
  total := total + v;
end;

var i;
begin
  count := 0;
  total := 0;
  for i := 1 to 2000000 do
    Tick(i mod 7);
  Print(count);
  Print(total);
end.
