var counts: array[0..63];
var ring: array[0..255];

function Run(steps);
var i, v, seed, head, size, total, kind;
begin
  for i := 0 to 63 do counts[i] := 0;
  seed := 12345;
  head := 0;
  size := 0;
  total := 0;
  for i := 1 to steps do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    v := seed div 65536 mod 64;
    counts[v] := counts[v] + 1;
    kind := v mod 4;
    case kind of
      0, 1:
        begin
          if size < 256 then
          begin
            ring[(head + size) mod 256] := v;
            size := size + 1;
          end;
        end;
      2:
        begin
          if size > 0 then
          begin
            total := total + ring[head];
            head := (head + 1) mod 256;
            size := size - 1;
          end;
        end;
    else
      total := total + counts[(v * 7 + i) mod 64] mod 5;
    end;
  end;
  Result := total * 1000 + size;
end;

var r, i, spread, d;
begin
  r := Run(1500000);
  spread := 0;
  for i := 0 to 63 do
  begin
    d := counts[i] - 1500000 div 64;
    if d < 0 then d := -d;
    spread := spread + d;
  end;
  Print(r + spread);
end.
