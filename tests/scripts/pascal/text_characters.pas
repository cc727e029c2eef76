// A text's characters read one by one, and texts of one character made by Chr, are texts like
// any other: changing one changes nothing else, and every index reads as the general read does.
var s, t, u, i, big, codes, list;

procedure Upper(var x);
begin
  x[1] := UpperCase(x[1]);
end;

function CodeAt(var x; k);
begin
  Result := Ord(x[k]);
end;

begin
  s := 'aZ' + Chr(233) + Chr(8364) + '9';
  codes := '';
  for i := 1 to Length(s) do codes := codes + IntToStr(Ord(s[i])) + ' ';
  Print(Trim(codes));                               // expect: 97 90 233 8364 57
  Print(s[0] + s[-5] + '|' + s[6] + '|' + s[100]);   // expect: aa||
  i := 2;
  big := i * 1000000000 * 3;
  Print(s[i * 1] + s[2.0] + s['3']);             // expect: ZZé
  t := s[1];
  u := Chr(97);
  t := t + 'b';
  u[1] := 'q';
  Upper(s);
  Print(t + ' ' + u + ' ' + s + ' ' + Chr(97) + s[1] + Chr(97));  // expect: ab q AZé€9 aAa
  t := Chr(98);
  t := UpperCase(t);
  Print(t + Chr(98) + LowerCase(Chr(66)));       // expect: Bbb
  Print(CodeAt(s, 4) + CodeAt(s, 1));            // expect: 8429
  list := [Chr(120), s[2], Chr(300)];
  Print(list[0] + list[1] + IntToStr(Ord(list[2])));  // expect: xZ300
  Print(Ord(Chr(65) + 'b') + Ord('') + Ord(s[7])); // expect: 65
  Print(Pos(Chr(233), s) + Pos(s[5], '0123456789'));  // expect: 13
  t := Copy(s, 1, 1);
  t[1] := 'q';
  u := Copy(s, 2, 1) + Copy(s, 5, 1);
  Print(t + Copy(s, 3, 1) + Copy(s, 4, 1) + Copy(s, 0, 1) + '|' + Copy(s, 9, 1) + '|' + u + s);  // expect: qé€A||Z9AZé€9
  Print(Length(Chr(0)) + Ord(Chr(0)) + Ord(Chr(65536 + 66)));  // expect: 67
  Print(s[big - 5999999998] + s[big div 3000000000]);  // expect: ZZ
  Print(s[big]);  // expect error: Overflow while converting variant of type (Int64) into type (Integer)
end.
