// Texts edited where a variable holds them (Delete, Insert), searched for short words (Pos) and
// trimmed: a text shared with another variable, an array's element or the inserted text itself
// keeps its value; positions outside the text change nothing.
var s, t, a, i, n;
begin
  s := 'alpha beta gamma';
  t := s;
  Delete(s, 7, 5);
  Insert('BETA ', s, 7);
  Print(s);                          // expect: alpha BETA gamma
  Print(t);                          // expect: alpha beta gamma
  a := VarArrayCreate([0, 1], 12);
  a[0] := 'line ' + IntToStr(0) + ': beta';
  s := a[0];
  Delete(s, 1, 5);
  Insert('#', s, 1);
  Print(s + '|' + a[0]);             // expect: #0: beta|line 0: beta
  s := 'xy';
  Insert(s, s, 2);
  Print(s);                          // expect: xxyy
  s := 'abc';
  Delete(s, 0, 1);
  Delete(s, 4, 1);
  Delete(s, 2, 0);
  Print(s);                          // expect: abc
  Delete(s, 2, 99);
  Insert('<', s, 0);
  Insert('>', s, 99);
  Print(s);                          // expect: <a>
  s := 12345;
  Delete(s, 2, 2);
  Print(s);                          // expect: 145
  // Building a text by inserting at the front and cutting its end, many times over.
  s := '';
  for i := 1 to 200 do
  begin
    Insert(IntToStr(i mod 10), s, 1);
    if Length(s) > 12 then Delete(s, 13, 1);
  end;
  Print(s);                          // expect: 098765432109
  // Pos: a needle at the start, at the end, one that begins near the end without ending there,
  // one whose first character repeats, not there, longer than the text, and the longest scanned
  // (8 code units) and one past it.
  t := 'abracadabra';
  n := IntToStr(Pos('ab', t)) + ' ' + IntToStr(Pos('bra', Copy(t, 3, 99)));
  Print(n);                          // expect: 1 7
  Print(Pos('rab', t));              // expect: 0
  Print(Pos('bras', t));             // expect: 0
  Print(Pos('aab', 'aaab'));         // expect: 2
  Print(Pos('cad', t));              // expect: 5
  Print(Pos('abracadabra!', t));     // expect: 0
  Print(Pos('cadabra', t));          // expect: 5
  Print(Pos('acadabra', t));         // expect: 4
  Print(Pos('racadabra', t));        // expect: 3
  Print(Pos('bz', t + 'bz'));        // expect: 12
  Print(Pos('ab', ''));              // expect: 0
  Print(Pos('', t));                 // expect: 0
  s := '';
  for i := 1 to 60 do s := s + 'abracadabr';
  Print(Pos('cad', s + 'cadx') - Length(s));   // expect: -595
  Print(Pos('ab!', s + 'ab!') - Length(s));    // expect: 1
  // Trim cuts blanks and control characters at both ends, nothing inside; the variable read
  // keeps its text.
  s := Chr(9) + '  a b ' + Chr(13) + Chr(10);
  t := Trim(s);
  Print('[' + t + ']');              // expect: [a b]
  Print(IntToStr(Length(TrimLeft(s))) + ' ' + IntToStr(Length(TrimRight(s))) + ' ' +
    IntToStr(Length(s)));            // expect: 6 6 9
  Print('[' + Trim('   ') + '][' + Trim('') + '][' + Trim('x') + '][' + Trim(42) + ']');  // expect: [][][x][42]
end.
