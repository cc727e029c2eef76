// {$CLASS Particle}
var X, Y, VX, VY: Double;

procedure Place(ax, ay, avx, avy);
begin
  X := ax;
  Y := ay;
  VX := avx;
  VY := avy;
end;

begin
  X := 0.0;
  Y := 0.0;
  VX := 0.0;
  VY := 0.0;
end.
