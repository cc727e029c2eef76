-- Builds report lines of several fields (widths, left-justified text, decimals, hexadecimal) in a
-- function, then measures and searches them.
local function line(id, name, qty, price)
  return string.format("%5d|%-8s|%4d|%8.2f|%X", id, name, qty, price, id * 7)
end

local names = {"apple", "pear", "fig", "melon"}
local total, n = 0, 0
for i = 1, 60000 do
  local text = line(i, names[i % 4 + 1], i % 97, (i % 1000) / 8)
  total = total + #text
  if string.find(text, "|fig", 1, true) then n = n + 1 end
end
print(total)
print(n)
