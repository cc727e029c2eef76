// A small VXO-Pascal program: run it with  zscript examples/hello.pas
function Fib(n);
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Swap(var a, b);
var t;
begin
  t := a; a := b; b := t;
end;

var i, x, y, primes;
begin
  Print('Hello from VXO-Pascal');
  for i := 10 to 15 do Print(Fib(i));
  x := 'left'; y := 'right';
  Swap(x, y);
  Print(x + ' ' + y);
  primes := [2, 3, 5, 7, 11];
  x := 0;
  for i := 0 to 4 do x := x + primes[i];
  Print(x);
  try
    x := 1 div 0;
  except
    Print('division by zero was caught');
  end;
end.
