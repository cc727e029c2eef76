// {$CLASS Vec}
var X, Y;

procedure Init(ax, ay);
begin
  X := ax;
  Y := ay;
end;

function Len2;
begin
  Result := X * X + Y * Y;
end;

function Scaled(k);
begin
  Result := Len2 * k;
end;

begin
  X := 0;
  Y := 0;
end.
