// Routines, var parameters, recursion, forward declarations, exit with a result.
function Fib(n);
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Swap(var a, b);
var t;
begin
  t := a; a := b; b := t;
end;

function Later(x); forward;

function First(x);
begin
  Result := Later(x) + 1;
end;

function Later(x);
begin
  Result := x * 10;
  if x > 0 then exit;
  Result := -1;
end;

var x, y;
begin
  Print(Fib(20));   // expect: 6765
  x := 1; y := 2;
  Swap(x, y);
  Print(x);         // expect: 2
  Print(y);         // expect: 1
  Print(First(3));  // expect: 31
  Print(Later(0));  // expect: -1
end.
