// Jobs pass through a ring buffer: each tick brings zero to two new jobs, and the worker takes
// one job off the front, when there is one, and serves it.
var queue: array[0..511];
var capacity, head, tail, size, seed, served, dropped, waited, longest, tick, r, arrivals, a;
begin
  capacity := 512;
  for a := 0 to capacity - 1 do queue[a] := 0;
  head := 0;
  tail := 0;
  size := 0;
  seed := 1;
  served := 0;
  dropped := 0;
  waited := 0;
  longest := 0;
  for tick := 1 to 4000000 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    r := seed div 65536 mod 8;
    arrivals := 0;
    if r >= 6 then arrivals := 2 else if r >= 3 then arrivals := 1;
    for a := 1 to arrivals do
      if size < capacity then
      begin
        queue[tail] := tick;
        tail := (tail + 1) mod capacity;
        size := size + 1;
      end
      else
        dropped := dropped + 1;
    if size > longest then longest := size;
    if (size > 0) and (seed mod 10 <> 0) then
    begin
      waited := waited + tick - queue[head];
      head := (head + 1) mod capacity;
      size := size - 1;
      served := served + 1;
    end;
  end;
  Print(IntToStr(served) + ' ' + IntToStr(dropped) + ' ' + IntToStr(waited) + ' ' +
    IntToStr(longest) + ' ' + IntToStr(size));
end.
