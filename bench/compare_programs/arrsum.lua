local function SumOf(a, n)
  local s = 0
  for i = 0, n - 1 do s = s + a[i] end
  return s
end
local a = {}
for i = 0, 99 do a[i] = i * 3 % 17 end
local total = 0
for i = 1, 40000 do
  a[i % 100] = i % 13
  total = total + SumOf(a, 100)
end
print(total)
