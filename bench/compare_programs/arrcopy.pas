var src: array[0..9999];
var dst: array[0..9999];
var n, half, pass, s;

procedure Shuffle;
var i, j;
begin
  i := 0;
  while i < half do
  begin
    dst[i * 2] := src[i];
    dst[i * 2 + 1] := src[i + half];
    i := i + 1;
  end;
  j := n - 1;
  repeat
    src[n - 1 - j] := dst[j];
    j := j - 1;
  until j < 0;
end;

begin
  n := 10000;
  half := n div 2;
  for pass := 0 to n - 1 do src[pass] := (pass * 7919) mod 1000;
  s := 0;
  for pass := 1 to 60 do
  begin
    Shuffle;
    s := s + src[pass] + src[n - pass];
  end;
  Print(s);
end.
