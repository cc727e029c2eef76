var start, n, steps, best, bestStart;
begin
  best := 0;
  bestStart := 0;
  for start := 1 to 149999 do
  begin
    n := start;
    steps := 1;
    while n <> 1 do
    begin
      if n mod 2 = 0 then
        n := n div 2
      else
        n := 3 * n + 1;
      steps := steps + 1;
    end;
    if steps > best then
    begin
      best := steps;
      bestStart := start;
    end;
  end;
  Print(bestStart);
  Print(best);
end.
