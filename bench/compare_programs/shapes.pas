uses Square, Rect;
var shapes, i, k, total, sh;
begin
  shapes := [TSquare.Create, TRect.Create, TSquare.Create, TRect.Create];
  total := 0;
  for i := 1 to 200000 do
  begin
    sh := shapes[i mod 4];
    total := (total + sh.Area * 3 + i) mod 1000003;
    sh.Grow(i mod 3);
  end;
  k := shapes[0].Hits + shapes[1].Hits + shapes[2].Hits + shapes[3].Hits;
  Print(total + k);
end.
