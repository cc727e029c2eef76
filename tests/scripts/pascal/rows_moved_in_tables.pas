// Rows (arrays) moved within a table and over one another: an insertion sort that shifts rows up
// one element at a time, a row assigned over a row in variables and elements, a table replaced
// by one of its own rows, and a row assigned over itself. Each place keeps its own values when
// one of the places sharing a row is written afterwards.
var rows: array[0..7];
var i, j, row, key, a, b, t, s;
begin
  for i := 0 to 7 do rows[i] := [(i * 5) mod 8, 'r' + IntToStr(i)];
  for i := 1 to 7 do
  begin
    row := rows[i];
    key := row[0];
    j := i - 1;
    while j >= 0 do
    begin
      if rows[j][0] <= key then break;
      rows[j + 1] := rows[j];
      j := j - 1;
    end;
    rows[j + 1] := row;
  end;
  s := '';
  for i := 0 to 7 do s := s + rows[i][1];
  Print(s);  // expect: r0r5r2r7r4r1r6r3
  row[1] := 'changed';
  Print(rows[6][1]);  // expect: r6
  rows[2] := rows[3];
  rows[3][1] := 'three';
  Print(rows[2][1] + ' ' + rows[3][1]);  // expect: r7 three
  a := [1, 2];
  b := [3, 4, 5];
  a := b;
  b[0] := 30;
  Print(IntToStr(a[0]) + ' ' + IntToStr(b[0]) + ' ' + IntToStr(VarArrayHighBound(a, 1)));  // expect: 3 30 2
  a := a;
  Print(a[2]);  // expect: 5
  t := [[1, [2, 3]], [4, [5, 6]]];
  t := t[1];
  Print(t[0] + t[1][1]);  // expect: 10
  t := t[1];
  Print(t[0]);  // expect: 5
  rows[0] := 'text';
  rows[0] := rows[1];
  Print(rows[0][1]);  // expect: r5
end.
