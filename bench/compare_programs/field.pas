var i;
begin
  Point.X := 0.0;
  Point.Y := 100.0;
  Point.VX := 0.5;
  Point.VY := -0.25;
  for i := 1 to 300000 do
  begin
    Point.X := Point.X + Point.VX;
    Point.Y := Point.Y + Point.VY;
    if Point.Y < 0.0 then Point.VY := -Point.VY;
  end;
  Print(Round(Point.X + Point.Y));
end.
