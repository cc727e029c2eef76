// Case statements on text labels of any length, run many times: a label given twice keeps its
// first branch, the empty text is a label like any other, labels of one character beside longer
// ones, texts that differ only past their fourth character or in letter case, and selectors that
// are no texts (compared as the tests one by one compare them, which may fail) or reach the case through a var
// parameter.
function Kind(var w);
begin
  case w of
    'add', 'plus': Result := '+';
    'sub': Result := '-';
    'add': Result := 'never';
    '': Result := 'e';
    'x': Result := 'X';
    'multiply': Result := '*';
    'multiplied': Result := 'm';
    'ADD': Result := 'A';
    '7': Result := 's';
  else
    Result := '.';
  end;
end;

var words: array[0..13];
var i, r, w, n;
begin
  words[0] := 'add'; words[1] := 'plus'; words[2] := 'sub'; words[3] := '';
  words[4] := 'x'; words[5] := 'multiply'; words[6] := 'multiplied'; words[7] := 'ADD';
  words[8] := 'Add'; words[9] := 'adds'; words[10] := 'multiplx'; words[11] := '7';
  words[12] := 'xy'; words[13] := 'su';
  r := '';
  for n := 1 to 3 do
    for i := 0 to 13 do
    begin
      w := words[i];
      r := r + Kind(w);
    end;
  Print(r);  // expect: ++-eX*mA...s..++-eX*mA...s..++-eX*mA...s..
  w := 'one';
  case w of
    'one': Print('first');
  end;  // expect: first
  case 'abc' + 'def' of
    'abcdef': Print('joined');
    'abc': Print('no');
  end;  // expect: joined
  n := 4;
  case n of
    'add': Print('no');
    '4': Print('four');
  end;  // expect error: Could not convert variant of type (UnicodeString) into type (Double)
end.
