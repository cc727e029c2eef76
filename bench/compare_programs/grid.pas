var g, h, t;
var i, j, n, gen, live, alive;
begin
  n := 64;
  g := VarArrayCreate([0, n + 1, 0, n + 1], 12);
  h := VarArrayCreate([0, n + 1, 0, n + 1], 12);
  for i := 0 to n + 1 do
    for j := 0 to n + 1 do
    begin
      g[i, j] := 0;
      h[i, j] := 0;
    end;
  for i := 1 to n do
    for j := 1 to n do
      if (i * i + j * 3 + i * j) mod 7 < 3 then g[i, j] := 1;
  for gen := 1 to 60 do
  begin
    for i := 1 to n do
      for j := 1 to n do
      begin
        live := g[i - 1, j - 1] + g[i - 1, j] + g[i - 1, j + 1] + g[i, j - 1] + g[i, j + 1]
          + g[i + 1, j - 1] + g[i + 1, j] + g[i + 1, j + 1];
        case live of
          2: h[i, j] := g[i, j];
          3: h[i, j] := 1;
        else
          h[i, j] := 0;
        end;
      end;
    t := g;
    g := h;
    h := t;
  end;
  alive := 0;
  for i := 1 to n do
    for j := 1 to n do
      alive := alive + g[i, j];
  Print(alive);
end.
