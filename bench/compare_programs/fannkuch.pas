var perm: array[0..15];
var perm1: array[0..15];
var count: array[0..15];
var n, i, j, k, t, r, flips, maxFlips, checksum, sign, perm0, done;
begin
  n := 9;
  for i := 0 to n - 1 do perm1[i] := i;
  r := n;
  maxFlips := 0;
  checksum := 0;
  sign := 1;
  done := False;
  while not done do
  begin
    while r <> 1 do
    begin
      count[r - 1] := r;
      r := r - 1;
    end;
    for i := 0 to n - 1 do perm[i] := perm1[i];
    flips := 0;
    k := perm[0];
    while k <> 0 do
    begin
      i := 0;
      j := k;
      while i < j do
      begin
        t := perm[i];
        perm[i] := perm[j];
        perm[j] := t;
        i := i + 1;
        j := j - 1;
      end;
      flips := flips + 1;
      k := perm[0];
    end;
    if flips > maxFlips then maxFlips := flips;
    checksum := checksum + sign * flips;
    sign := -sign;
    // the next permutation
    done := True;
    while r < n do
    begin
      perm0 := perm1[0];
      for i := 0 to r - 1 do perm1[i] := perm1[i + 1];
      perm1[r] := perm0;
      count[r] := count[r] - 1;
      if count[r] > 0 then
      begin
        done := False;
        break;
      end;
      r := r + 1;
    end;
  end;
  Print(checksum);
  Print(maxFlips);
end.
