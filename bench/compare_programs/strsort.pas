var a: array[0..19999];
var n, i, seed;

procedure QuickSort(lo, hi);
var i, j, pivot, t;
begin
  i := lo;
  j := hi;
  pivot := a[(lo + hi) div 2];
  while i <= j do
  begin
    while a[i] < pivot do i := i + 1;
    while a[j] > pivot do j := j - 1;
    if i <= j then
    begin
      t := a[i];
      a[i] := a[j];
      a[j] := t;
      i := i + 1;
      j := j - 1;
    end;
  end;
  if lo < j then QuickSort(lo, j);
  if i < hi then QuickSort(i, hi);
end;

begin
  n := 20000;
  seed := 7;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    a[i] := 'key' + IntToStr(seed mod 1000000);
  end;
  QuickSort(0, n - 1);
  Print(a[0] + ' ' + a[n div 2] + ' ' + a[n - 1]);
end.
