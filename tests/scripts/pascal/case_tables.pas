// Case statements on constant labels, run many times: close together and far apart, a label
// given twice, a label that is a variable, and selectors that are no integers; then the same on
// labels of one character, with selectors that are texts of other lengths or no texts.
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
  s := 'a+ (Ab)' + #10 + ';,x';
  r := '';
  for i := 1 to Length(s) do
    case s[i] of
      ' ', #10: r := r + '_';
      '+', '-', '*': r := r + 'o';
      '(', ')', ';', ',': r := r + 'p';
      'a', '+': r := r + 'A';
    else
      r := r + '.';
    end;
  Print(r);  // expect: Ao_p..p_pp.
  r := '';
  for i := 0 to 8 do
  begin
    case i of
      0: x := '!';
      1: x := '~';
      2: x := '';
      3: x := '~~';
      4: x := '~';
      5: x := #9786;
      6: x := Null;
      7: x := '7';
      8: x := Chr(126);
    end;
    case x of
      '!': r := r + 'b';
      '~': r := r + 't';
      '7': r := r + 's';
      #9786: r := r + 'f';
    else
      r := r + '-';
    end;
  end;
  Print(r);  // expect: bt--tf-st
  k := 'q';
  r := '';
  for i := 0 to 5 do
  begin
    case i of
      0: x := 'a';
      1: x := 'k';
      2: x := '2';
      3: x := 'q';
      4: x := 'ab';
      5: x := 'c';
    end;
    case x of
      'a', '2': r := r + '1';
      'ab': r := r + '2';
      k, 'c': r := r + '3';
      'q': r := r + '4';
    else
      r := r + '-';
    end;
  end;
  Print(r);  // expect: 1-1323
end.
