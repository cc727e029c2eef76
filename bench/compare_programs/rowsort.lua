-- An insertion sort of rows (arrays) by their first field, rows moved up one place at a time,
-- then each row's key rewritten.
local rows = {}
local seed = 7
for i = 0, 599 do
  seed = (seed * 1103515245 + 12345) % 2147483648
  rows[i] = {seed % 10000, i, 'r' .. i}
end
for k = 1, 3 do
  for i = 1, 599 do
    local row = rows[i]
    local key = row[1]
    local j = i - 1
    while j >= 0 and rows[j][1] > key do
      rows[j + 1] = rows[j]
      j = j - 1
    end
    rows[j + 1] = row
  end
  for i = 0, 599 do rows[i][1] = (rows[i][1] * 7 + k) % 10000 end
end
local s = 0
for i = 0, 599 do s = s + rows[i][1] * i end
print(s)
