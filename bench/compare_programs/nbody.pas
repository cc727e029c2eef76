// No records in the language: the bodies' fields are arrays indexed by body.
var x: array[0..4];
var y: array[0..4];
var z: array[0..4];
var vx: array[0..4];
var vy: array[0..4];
var vz: array[0..4];
var mass: array[0..4];
var n, solarMass, daysPerYear;

procedure SetBody(i, bx, by, bz, bvx, bvy, bvz, bmass);
begin
  x[i] := bx;
  y[i] := by;
  z[i] := bz;
  vx[i] := bvx * daysPerYear;
  vy[i] := bvy * daysPerYear;
  vz[i] := bvz * daysPerYear;
  mass[i] := bmass * solarMass;
end;

procedure Advance(dt);
var i, j, dx, dy, dz, d2, mag;
begin
  for i := 0 to n - 1 do
    for j := i + 1 to n - 1 do
    begin
      dx := x[i] - x[j];
      dy := y[i] - y[j];
      dz := z[i] - z[j];
      d2 := dx * dx + dy * dy + dz * dz;
      mag := dt / (d2 * Sqrt(d2));
      vx[i] := vx[i] - dx * mass[j] * mag;
      vy[i] := vy[i] - dy * mass[j] * mag;
      vz[i] := vz[i] - dz * mass[j] * mag;
      vx[j] := vx[j] + dx * mass[i] * mag;
      vy[j] := vy[j] + dy * mass[i] * mag;
      vz[j] := vz[j] + dz * mass[i] * mag;
    end;
  for i := 0 to n - 1 do
  begin
    x[i] := x[i] + dt * vx[i];
    y[i] := y[i] + dt * vy[i];
    z[i] := z[i] + dt * vz[i];
  end;
end;

function Energy;
var i, j, dx, dy, dz, e;
begin
  e := 0.0;
  for i := 0 to n - 1 do
  begin
    e := e + 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
    for j := i + 1 to n - 1 do
    begin
      dx := x[i] - x[j];
      dy := y[i] - y[j];
      dz := z[i] - z[j];
      e := e - mass[i] * mass[j] / Sqrt(dx * dx + dy * dy + dz * dz);
    end;
  end;
  Result := e;
end;

var i, px, py, pz, k;
begin
  n := 5;
  solarMass := 4 * 3.141592653589793 * 3.141592653589793;
  daysPerYear := 365.24;
  SetBody(0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
  SetBody(1, 4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,
    1.66007664274403694e-03, 7.69901118419740425e-03, -6.90460016972063023e-05,
    9.54791938424326609e-04);
  SetBody(2, 8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,
    -2.76742510726862411e-03, 4.99852801234917238e-03, 2.30417297573763929e-05,
    2.85885980666130812e-04);
  SetBody(3, 1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,
    2.96460137564761618e-03, 2.37847173959480950e-03, -2.96589568540237556e-05,
    4.36624404335156298e-05);
  SetBody(4, 1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,
    2.68067772490389322e-03, 1.62824170038242295e-03, -9.51592254519715870e-05,
    5.15138902046611451e-05);
  px := 0.0;
  py := 0.0;
  pz := 0.0;
  for i := 0 to n - 1 do
  begin
    px := px + vx[i] * mass[i];
    py := py + vy[i] * mass[i];
    pz := pz + vz[i] * mass[i];
  end;
  vx[0] := -px / solarMass;
  vy[0] := -py / solarMass;
  vz[0] := -pz / solarMass;
  Print(Format('%.9f', [Energy]));
  for k := 1 to 50000 do Advance(0.01);
  Print(Format('%.9f', [Energy]));
end.
