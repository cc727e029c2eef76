-- Stock items as records: each round sells some of every item, restocks the ones running low
-- and adds up the value of the stock.
local items = {}
for i = 1, 300 do
  items[i] = { id = i, qty = i % 17 + 5, price = (i % 23) * 1.25 + 0.5, sold = 0, restocks = 0 }
end
local worth = 0.0
for round = 1, 10000 do
  for i = 1, #items do
    local item = items[i]
    local sale = (round * 7 + item.id * 3) % 5
    if item.qty >= sale then
      item.qty = item.qty - sale
      item.sold = item.sold + sale
    end
    if item.qty < 3 then
      item.qty = item.qty + 20
      item.restocks = item.restocks + 1
    end
    worth = worth + item.qty * item.price
  end
end
local sold, restocks = 0, 0
for i = 1, #items do
  sold = sold + items[i].sold
  restocks = restocks + items[i].restocks
end
print(sold)
print(restocks)
print(string.format("%.2f", worth))
