var x, y, i, count, cr, ci, zr, zi, t;
begin
  count := 0;
  for y := 0 to 199 do
    for x := 0 to 199 do
    begin
      cr := x * 3.0 / 200 - 2.0;
      ci := y * 2.0 / 200 - 1.0;
      zr := 0.0;
      zi := 0.0;
      i := 0;
      while (i < 50) and (zr * zr + zi * zi < 4.0) do
      begin
        t := zr * zr - zi * zi + cr;
        zi := 2.0 * zr * zi + ci;
        zr := t;
        i := i + 1;
      end;
      if i = 50 then count := count + 1;
    end;
  Print(count);
end.
