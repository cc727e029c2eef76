// Conway's Game of Life on a grid whose edges wrap around, kept in one flat array.
var cells: array[0..3599];
var next: array[0..3599];
var w, h, seed, i, gen, x, y, dx, dy, n, c, alive;
begin
  w := 60;
  h := 60;
  seed := 7;
  for i := 0 to w * h - 1 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    if seed div 65536 mod 3 = 0 then cells[i] := 1 else cells[i] := 0;
    next[i] := 0;
  end;
  for gen := 1 to 150 do
  begin
    for y := 0 to h - 1 do
      for x := 0 to w - 1 do
      begin
        n := 0;
        for dy := -1 to 1 do
          for dx := -1 to 1 do
            if (dx <> 0) or (dy <> 0) then
              n := n + cells[((y + dy + h) mod h) * w + (x + dx + w) mod w];
        c := cells[y * w + x];
        if (c = 1) and ((n = 2) or (n = 3)) then
          next[y * w + x] := 1
        else if (c = 0) and (n = 3) then
          next[y * w + x] := 1
        else
          next[y * w + x] := 0;
      end;
    for i := 0 to w * h - 1 do cells[i] := next[i];
  end;
  alive := 0;
  for i := 0 to w * h - 1 do alive := alive + cells[i];
  Print(alive);
end.
