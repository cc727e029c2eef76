// Functions that take and give texts: a text wrapped in two others, then cut by Copy.
function Wrap(s, left, right);
begin
  Result := left + s + right;
end;

function Middle(s);
begin
  Result := Copy(s, 2, Length(s) - 2);
end;

var i, total, w, names;
begin
  names := VarArrayCreate([0, 3], 12);
  names[0] := 'alpha';
  names[1] := 'beta';
  names[2] := 'gamma';
  names[3] := 'delta';
  total := 0;
  for i := 1 to 400000 do
  begin
    w := Wrap(names[i mod 4], '<', '>');
    total := total + Length(Middle(w));
  end;
  Print(total);
end.
