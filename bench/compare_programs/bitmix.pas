function Mix(n);
var i, x, acc, t;
begin
  x := 12345;
  acc := 0;
  i := 0;
  repeat
    x := (x * 48271) mod 2147483647;
    t := x shr 3;
    if (t and 1) = 0 then
      acc := acc + t div 7
    else
      acc := acc - (t shl 2) mod 1000;
    i := i + 1;
  until i >= n;
  Result := acc;
end;

begin
  Print(Mix(2000000));
end.
