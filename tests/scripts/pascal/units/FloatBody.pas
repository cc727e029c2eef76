// {$CLASS FloatBody}
var X, Y, VX, VY: Double;
var Mass, Spin;

procedure Place(ax, ay, avx, avy);
begin
  X := ax;
  Y := ay;
  VX := avx;
  VY := avy;
end;

function Energy;
begin
  Result := 0.5 * Mass * (VX * VX + VY * VY);
end;

// Frees `other` from inside a statement that reads its fields next.
function Drop(other);
begin
  other.Free;
  Result := 1;
end;

begin
  X := 0.0;
  Y := 0.0;
  VX := 0.0;
  VY := 0.0;
  Mass := 2;
  Spin := 0.125;
end.
