local count, total = 0, 0
local function Tick(v)
  count = count + 1
  total = total + v
end
for i = 1, 2000000 do Tick(i % 7) end
print(count) print(total)
