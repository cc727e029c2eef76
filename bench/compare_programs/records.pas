// Stock items as records: each round sells some of every item, restocks the ones running low
// and adds up the value of the stock. The language has no records: each item is an array of
// its fields, named by constants.
const
  FId = 0;
  FQty = 1;
  FPrice = 2;
  FSold = 3;
  FRestocks = 4;
var items: array[0..299];
var i, round, sale, worth, sold, restocks;
begin
  for i := 1 to 300 do items[i - 1] := [i, i mod 17 + 5, (i mod 23) * 1.25 + 0.5, 0, 0];
  worth := 0.0;
  for round := 1 to 10000 do
    for i := 0 to 299 do
    begin
      sale := (round * 7 + items[i][FId] * 3) mod 5;
      if items[i][FQty] >= sale then
      begin
        items[i][FQty] := items[i][FQty] - sale;
        items[i][FSold] := items[i][FSold] + sale;
      end;
      if items[i][FQty] < 3 then
      begin
        items[i][FQty] := items[i][FQty] + 20;
        items[i][FRestocks] := items[i][FRestocks] + 1;
      end;
      worth := worth + items[i][FQty] * items[i][FPrice];
    end;
  sold := 0;
  restocks := 0;
  for i := 0 to 299 do
  begin
    sold := sold + items[i][FSold];
    restocks := restocks + items[i][FRestocks];
  end;
  Print(sold);
  Print(restocks);
  Print(Format('%.2f', [worth]));
end.
