// A number compared with labels of one character is converted as the equality converts it, which
// fails at the first character that is no number.
var i, x;
begin
  for i := 0 to 3 do
  begin
    if i < 2 then x := IntToStr(i + 6) else x := i * 5 - 3;
    case x of
      '6': Print('a');
      '7', '8': Print('b');
      '!': Print('c');
    end;
  end;
end.
// expect: a
// expect: b
// expect: b
// expect error: Could not convert variant of type (UnicodeString) into type (Double)
