uses Particle;
var particles: array[0..399];
var size, count, seed, bounces, dt, frame, i, k, p, sx, sy;

function NextRandom;
begin
  seed := (seed * 1103515245 + 12345) mod 2147483648;
  Result := seed mod 1000 / 1000.0;
end;

begin
  size := 100.0;
  count := 400;
  seed := 42;
  for i := 0 to count - 1 do
  begin
    p := TParticle.Create;
    p.Place(NextRandom * size, NextRandom * size, NextRandom * 2.0 - 1.0, NextRandom * 2.0 - 1.0);
    particles[i] := p;
  end;
  bounces := 0;
  dt := 0.5;
  for frame := 1 to 8000 do
  begin
    for i := 0 to count - 1 do
    begin
      p := particles[i];
      p.X := p.X + p.VX * dt;
      p.Y := p.Y + p.VY * dt;
      if (p.X < 0.0) or (p.X > size) then
      begin
        p.VX := -p.VX;
        bounces := bounces + 1;
      end;
      if (p.Y < 0.0) or (p.Y > size) then
      begin
        p.VY := -p.VY;
        bounces := bounces + 1;
      end;
    end;
    // the oldest particle leaves and a new one comes in at the centre
    k := frame mod count;
    particles[k].Free;
    p := TParticle.Create;
    p.Place(size / 2, size / 2, NextRandom - 0.5, NextRandom - 0.5);
    particles[k] := p;
  end;
  sx := 0.0;
  sy := 0.0;
  for i := 0 to count - 1 do
  begin
    sx := sx + particles[i].X;
    sy := sy + particles[i].Y;
  end;
  Print(bounces);
  Print(Format('%.4f %.4f', [sx, sy]));
  for i := 0 to count - 1 do particles[i].Free;
end.
