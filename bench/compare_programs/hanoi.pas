var moves, checksum;

procedure Hanoi(n, source, target, via);
begin
  if n > 0 then
  begin
    Hanoi(n - 1, source, via, target);
    moves := moves + 1;
    checksum := (checksum + source * 3 + target) mod 1000003;
    Hanoi(n - 1, via, target, source);
  end;
end;

begin
  moves := 0;
  checksum := 0;
  Hanoi(22, 1, 3, 2);
  Print(moves);
  Print(checksum);
end.
