// Case statements on constant labels, run many times: close together and far apart, a label
// given twice, a label that is a variable, and selectors that are no integers.
var i, s, k, x, r;
begin
  s := 0;
  k := 4;
  for i := -2 to 12 do
    case i mod 7 of
      0: s := s + 1;
      1, 3: s := s + 10;
      2: s := s + 100;
      3: s := s + 100000;
      k: s := s + 1000;
      6: s := s + 10000;
    else
      s := s - 1;
    end;
  Print(s);  // expect: 12238
  s := '';
  for i := 0 to 6 do
  begin
    case i * 1000000007 of
      0: x := 'z';
      1000000007: x := 'a';
      3000000021: x := 'c';
      -5: x := 'n';
    else
      x := '-';
    end;
    s := s + x;
  end;
  Print(s);  // expect: za-c---
  r := '';
  for i := 0 to 3 do
  begin
    case i / 2 of
      0: x := 'z';
      1: x := 'o';
    else
      x := '-';
    end;
    r := r + x;
    case IntToStr(i) of
      1: x := 'O';
      '2': x := 'T';
    else
      x := '.';
    end;
    r := r + x;
  end;
  Print(r);  // expect: z.-OoT-.
end.
