// A price with discounts and tax, a function of a few float locals and nested ifs.
function Price(qty, unitPrice, member);
var gross, discount, tax;
begin
  gross := qty * unitPrice;
  if qty >= 100 then
    discount := 0.15
  else if qty >= 10 then
    discount := 0.05
  else
    discount := 0.0;
  if member and (gross > 500.0) then
    discount := discount + 0.02;
  tax := (gross * (1.0 - discount)) * 0.2;
  Result := gross * (1.0 - discount) + tax;
end;

var i, total, member;
begin
  total := 0.0;
  for i := 1 to 1000000 do
  begin
    member := i mod 3 = 0;
    total := total + Price(i mod 150, 2.5 + (i mod 7) * 0.25, member);
  end;
  Print(Format('%.2f', [total]));
end.
