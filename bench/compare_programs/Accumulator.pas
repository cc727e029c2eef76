// {$CLASS Accumulator}
var Total, Count;

procedure Add(Value);
begin
  Total := Total + Value;
  Count := Count + 1;
end;

function Mix(a, b, c);
begin
  Result := (a + b * c) mod 1000;
end;

begin
  Total := 0;
  Count := 0;
end.
