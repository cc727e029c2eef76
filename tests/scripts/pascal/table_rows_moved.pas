// Whole rows stored into the elements of a table, in loops: a sort that swaps rows, a row changed
// after it was stored (the table keeps what was stored), a copy of the table taken before the
// stores (it keeps its rows), the table stored into one of its own elements (that element holds
// the table as it was), a row stored into two elements and then written through one of them,
// and a row stored at an index outside the bounds.
var rows: array[0..5];
var i, j, tmp, row, copy, s;
begin
  for i := 0 to 5 do rows[i] := [(i * 5) mod 6, 'r' + IntToStr(i)];
  copy := rows;
  for i := 0 to 4 do
    for j := 0 to 4 - i do
      if rows[j][0] > rows[j + 1][0] then
      begin
        tmp := rows[j];
        rows[j] := rows[j + 1];
        rows[j + 1] := tmp;
      end;
  s := '';
  for i := 0 to 5 do s := s + IntToStr(rows[i][0]) + rows[i][1] + ';';
  Print(s);  // expect: 0r0;1r5;2r4;3r3;4r2;5r1;
  s := '';
  for i := 0 to 5 do s := s + copy[i][1];
  Print(s);  // expect: r0r1r2r3r4r5
  row := [10, 'x'];
  rows[2] := row;
  row[0] := 11;
  Print(rows[2][0]);  // expect: 10
  rows[3] := row;
  rows[4] := row;
  rows[3][0] := 12;
  Print(rows[4][0]);  // expect: 11
  Print(row[0]);  // expect: 11
  rows[0] := rows;
  Print(rows[0][2][0]);  // expect: 10
  Print(rows[0][0][1]);  // expect: r0
  rows[5] := rows[0];
  rows[0][1] := 'y';
  Print(rows[5][1][1]);  // expect: r5
  rows[6] := row;
end.
// expect error: index out of bounds
