// Elements of arrays held in arrays written where they lie, in loops: a copy of an inner array or
// of the outer one taken before or amid the writes keeps its values, as does an inner array that
// two elements share, and an array stored into one of its own inner arrays holds its old value.
// Also texts and arrays as the values stored, a text in an array written by character, three
// levels, and an index outside an inner array's bounds.
var items: array[0..4];
var i, j, row, outer, mid, cube, s;
begin
  for i := 0 to 4 do items[i] := [i, i * 10, 0];
  row := items[1];
  outer := items;
  for i := 1 to 100 do
  begin
    j := i mod 5;
    items[j][2] := items[j][2] + i;
    if i = 50 then mid := items[3];
  end;
  Print(items[1][2]);  // expect: 970
  Print(row[2]);  // expect: 0
  Print(outer[1][2]);  // expect: 0
  Print(mid[2]);  // expect: 255
  Print(items[3][2]);  // expect: 1010
  row[0] := 'r';
  Print(items[1][0]);  // expect: 1
  items[2] := items[4];
  for i := 1 to 3 do items[2][1] := items[2][1] + 1;
  Print(items[2][1]);  // expect: 43
  Print(items[4][1]);  // expect: 40
  for i := 0 to 4 do items[i][0] := 'n' + IntToStr(i);
  Print(items[3][0] + items[4][0]);  // expect: n3n4
  items[0][1] := items;
  Print(items[0][1][3][0]);  // expect: n3
  items[0][1][3][0] := 'changed';
  Print(items[3][0]);  // expect: n3
  items[1][1] := items[1];
  Print(items[1][1][1]);  // expect: 10
  items[4][2] := [7, 8];
  items[4][2][1] := 9;
  Print(items[4][2][0] + items[4][2][1]);  // expect: 16
  s := items;
  items[4][2][0] := 1;
  Print(s[4][2][0]);  // expect: 7
  cube := [[[0, 1], [2, 3]], [[4, 5], [6, 7]]];
  mid := cube[1];
  for i := 1 to 70 do cube[1][i mod 2][1] := cube[1][i mod 2][1] + 1;
  Print(cube[1][0][1] + cube[1][1][1]);  // expect: 82
  Print(mid[0][1] + mid[1][1]);  // expect: 12
  items[3][0] := 'abc';
  items[3][0][2] := 'Z';
  Print(items[3][0]);  // expect: aZc
  items[3][3] := 1;
end.
// expect error: index out of bounds
