// option: short
function Touch(v);
begin
  Print('touched');
  Result := v;
end;

begin
  if (1 = 1) or Touch(True) then Print('yes');   // expect: yes
  if (1 = 2) and Touch(True) then Print('no');
  if (1 = 2) or Touch(True) then Print('reached'); // expect: touched
                                                   // expect: reached
end.
