// A case on text labels in a function, the command taken from an array.
function Apply(cmd, acc, v);
begin
  case cmd of
    'add': Result := acc + v;
    'sub': Result := acc - v;
    'mul': Result := acc * v mod 100003;
    'neg': Result := -acc;
  else
    Result := acc;
  end;
end;

var cmds, i, acc;
begin
  cmds := VarArrayCreate([0, 4], 12);
  cmds[0] := 'add';
  cmds[1] := 'mul';
  cmds[2] := 'sub';
  cmds[3] := 'neg';
  cmds[4] := 'nop';
  acc := 1;
  for i := 1 to 1000000 do
    acc := Apply(cmds[i mod 5], acc, i mod 1000);
  Print(acc);
end.
