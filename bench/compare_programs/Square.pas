// {$CLASS Square}
var Side, Hits;

function Area;
begin
  Hits := Hits + 1;
  Result := Side * Side;
end;

procedure Grow(d);
begin
  Side := Side + d;
  if Side > 50 then Side := 1;
end;

begin
  Side := 1;
  Hits := 0;
end.
