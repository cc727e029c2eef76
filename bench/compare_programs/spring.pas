// A weight on a damped spring in two directions, integrated step by step; the weight is the
// host's Point object.
var k, c, dt, i, ax, ay, oldX, crossings;
begin
  Point.X := 10.0;
  Point.Y := -5.0;
  Point.VX := 0.0;
  Point.VY := 2.0;
  k := 4.0;
  c := 0.002;
  dt := 0.0005;
  crossings := 0;
  for i := 1 to 3000000 do
  begin
    ax := -k * Point.X - c * Point.VX;
    ay := -k * Point.Y - c * Point.VY;
    Point.VX := Point.VX + ax * dt;
    Point.VY := Point.VY + ay * dt;
    oldX := Point.X;
    Point.X := Point.X + Point.VX * dt;
    Point.Y := Point.Y + Point.VY * dt;
    if oldX * Point.X < 0.0 then crossings := crossings + 1;
  end;
  Print(crossings);
  Print(Format('%.6f %.6f', [Point.X, Point.Y]));
end.
