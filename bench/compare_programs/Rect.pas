// {$CLASS Rect}
var W, H, Hits;

function Area;
begin
  Hits := Hits + 1;
  Result := W * H;
end;

procedure Grow(d);
begin
  W := W + d;
  H := H + 1;
  if W > 40 then W := 2;
  if H > 30 then H := 1;
end;

begin
  W := 2;
  H := 3;
  Hits := 0;
end.
