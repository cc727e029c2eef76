// Texts compared for equality and inequality in loops, as a search compares names with a name:
// texts of one length that differ at each place (the first, the last of a group of four, past
// it), equal texts made apart, empty texts, characters beyond ASCII and texts compared with
// constants and with a variable.
var names: array[0..11];
var i, k, pairs, name, found;

function IndexOfName(n);
var j;
begin
  Result := -1;
  for j := 0 to 11 do
    if names[j] = n then
    begin
      Result := j;
      break;
    end;
end;

begin
  names[0] := '';
  names[1] := 'a';
  names[2] := 'abcd';
  names[3] := 'abce';
  names[4] := 'abcdefgh';
  names[5] := 'abcdefgi';
  names[6] := 'xbcdefgh';
  names[7] := 'abcdefghi';
  names[8] := 'abcdefghj';
  names[9] := Chr(228) + Chr(8364) + 'a';
  names[10] := Chr(228) + Chr(8365) + 'a';
  names[11] := 'abcd' + 'efgh' + 'i';
  Print(IndexOfName(''));  // expect: 0
  Print(IndexOfName('a'));  // expect: 1
  Print(IndexOfName('ab' + 'ce'));  // expect: 3
  Print(IndexOfName(Copy('zabcdefgi', 2, 8)));  // expect: 5
  Print(IndexOfName('xbcdefgh'));  // expect: 6
  Print(IndexOfName('abcdefgh' + 'j'));  // expect: 8
  Print(IndexOfName(Chr(228) + Chr(8365) + 'a'));  // expect: 10
  Print(IndexOfName('abcdefghi'));  // expect: 7
  Print(IndexOfName('abcdefghk'));  // expect: -1
  Print(IndexOfName('abcdefg'));  // expect: -1
  Print(IndexOfName('b'));  // expect: -1
  pairs := 0;
  for i := 0 to 11 do
    for k := 0 to 11 do
      if names[i] <> names[k] then pairs := pairs + 1;
  Print(pairs);  // expect: 130
  found := 0;
  for i := 0 to 11 do
  begin
    name := names[i];
    if name = 'abcdefgi' then found := found + i;
    if name <> 'abce' then found := found + 100;
  end;
  Print(found);  // expect: 1105
end.
