local function Price(qty, unitPrice, member)
  local gross = qty * unitPrice
  local discount
  if qty >= 100 then discount = 0.15
  elseif qty >= 10 then discount = 0.05
  else discount = 0.0 end
  if member and gross > 500.0 then discount = discount + 0.02 end
  local tax = (gross * (1.0 - discount)) * 0.2
  return gross * (1.0 - discount) + tax
end
local total = 0.0
for i = 1, 1000000 do
  local member = i % 3 == 0
  total = total + Price(i % 150, 2.5 + (i % 7) * 0.25, member)
end
print(string.format('%.2f', total))
