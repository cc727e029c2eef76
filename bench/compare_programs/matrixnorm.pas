// The three vectors lie in one array, each at its own offset, as routines take no array
// parameters by reference here.
var w: array[0..1199];
var n;

function A(i, j);
var ij;
begin
  ij := i + j;
  Result := 1.0 / (ij * (ij + 1) div 2 + i + 1);
end;

procedure MulAv(v, av);
var i, j, s;
begin
  for i := 0 to n - 1 do
  begin
    s := 0.0;
    for j := 0 to n - 1 do s := s + A(i, j) * w[v + j];
    w[av + i] := s;
  end;
end;

procedure MulAtv(v, atv);
var i, j, s;
begin
  for i := 0 to n - 1 do
  begin
    s := 0.0;
    for j := 0 to n - 1 do s := s + A(j, i) * w[v + j];
    w[atv + i] := s;
  end;
end;

procedure MulAtAv(v, atav, t);
begin
  MulAv(v, t);
  MulAtv(t, atav);
end;

var i, u, v, t, vBv, vv;
begin
  n := 300;
  u := 0;
  v := n;
  t := 2 * n;
  for i := 0 to n - 1 do w[u + i] := 1.0;
  for i := 1 to 10 do
  begin
    MulAtAv(u, v, t);
    MulAtAv(v, u, t);
  end;
  vBv := 0.0;
  vv := 0.0;
  for i := 0 to n - 1 do
  begin
    vBv := vBv + w[u + i] * w[v + i];
    vv := vv + w[v + i] * w[v + i];
  end;
  Print(Format('%.9f', [Sqrt(vBv / vv)]));
end.
